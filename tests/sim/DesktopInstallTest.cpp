/*
 * Installs simulated desktops as the host behind process-wide state and checks what is left of
 * that state when a desktop is destroyed, replaced or installed again. One test destroys an older
 * desktop while a newer one is installed and expects the newer one's state to be untouched. The
 * other dirties the clock, run loop, application, windows, hot keys, settings and event taps,
 * starts anew in three ways and looks for leftovers. Because the state is shared by the whole
 * process, both tests end by resetting the host.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/events/EventTap.h"
#include "host/fs/FileSystem.h"
#include "host/system/HotKeys.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Application.h"
#include "host/ui/Screen.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"
#include "host/workspace/Workspace.h"
#include "sim/Desktop.h"

namespace desktop_install_test {

using host::core::ProcessGlobals;
using host::core::RunLoop;

namespace {

// The text on the pasteboard is what tells two desktops apart once they are installed. A fixture
// that fails to load is reported here, but the null pointer is still returned.
std::unique_ptr<sim::Desktop> desktopWithPasteboard(const std::string& text) {
  std::string error;
  auto desktop =
      sim::Desktop::fromFixture({{"pasteboard", text}, {"screens", {{{"frame", {0, 0, 1280, 800}}}}}}, &error);
  EXPECT_TRUE(desktop) << error;
  return desktop;
}

// A view that keeps the mouse events it handles.
class RecordingView : public host::ui::View {
 public:
  using View::View;
  void mouseDown(const host::ui::Event&) override { events.push_back("down"); }
  void mouseUp(const host::ui::Event&) override { events.push_back("up"); }
  // Accepting the first mouse event lets a press reach the view even if its window was not the key
  // window before.
  bool acceptsFirstMouse(const host::ui::Event&) override { return true; }
  std::vector<std::string> events;
};

// The last argument is the counter given when the tap was created. Returning the event unchanged
// passes it on, so the tap only counts.
std::shared_ptr<host::events::Event> tapCalled(host::events::TapProxy, host::events::EventType,
                                               const std::shared_ptr<host::events::Event>& event, void* calls) {
  ++*static_cast<int*>(calls);
  return event;
}

host::system::OSStatus handled(host::system::EventHandlerCallRef, const host::system::Event*, void*) {
  return host::system::noErr;
}

// The type is empty because only the identity of its shared instance matters.
struct Marker {};

TEST(DesktopInstall, TearingDownAnOlderDesktopLeavesTheNewerOneInstalled) {
  auto older = desktopWithPasteboard("older");
  auto newer = desktopWithPasteboard("newer");
  older->install();
  newer->install();
  // From here on the log line, the window and the activation policy belong to the newer desktop's
  // process, and each is checked again after the older one is gone.
  host::core::Log::write("newer's process");
  auto window =
      std::make_shared<host::ui::Window>(host::gfx::Rect{{0, 0}, {100, 100}}, host::ui::WindowStyleMask::borderless,
                                         host::ui::BackingStoreType::buffered, false);
  window->orderFront();
  host::ui::Application::shared().setActivationPolicy(host::ui::ActivationPolicy::Accessory);

  // The older desktop is destroyed while it is no longer the installed one. If its teardown
  // cleared the global state without checking that, the newer one would lose its backends, files
  // and windows here.
  older.reset();

  EXPECT_EQ(ProcessGlobals::backends(), newer->backends());
  EXPECT_EQ(host::system::Pasteboard::general().string(), "newer");
  EXPECT_EQ(host::ui::Screen::main()->frame.size.width, 1280);
  EXPECT_EQ(host::workspace::currentProcessIdentifier(), sim::Desktop::kProgramPid);
  EXPECT_EQ(host::fs::root(), newer->rootPath());
  EXPECT_EQ(host::core::Log::lines(), std::vector<std::string>{"newer's process"});
  EXPECT_EQ(host::ui::Window::orderedWindows(), std::vector<std::shared_ptr<host::ui::Window>>{window});
  EXPECT_EQ(host::ui::Application::shared().activationPolicy(), host::ui::ActivationPolicy::Accessory);

  newer.reset();
  // Destroying the desktop that is installed does clear the backends, in contrast to the teardown
  // above.
  EXPECT_EQ(ProcessGlobals::backends(), host::core::Backends{});
  sim::resetHost();
}

// Every piece of the program's process state, dirtied, and then gone once the host starts anew: by
// the same desktop installed again, by another desktop, or with no desktop at all.
TEST(DesktopInstall, StartingAnewLeavesNothingOfTheEarlierProcess) {
  auto desktop = desktopWithPasteboard("");
  auto other = desktopWithPasteboard("");
  const std::vector<std::pair<const char*, std::function<void()>>> ways{
      {"the same desktop again", [&] { desktop->install(); }},
      {"another desktop", [&] { other->install(); }},
      {"no desktop", [] { sim::resetHost(); }},
  };
  auto& loop = RunLoop::main();
  for (const auto& [way, startAnew] : ways) {
    SCOPED_TRACE(way);
    // Every round begins by installing the same desktop, since the round before may have left
    // another one installed, or none.
    desktop->install();

    // The run loop, the clock and the log.
    int fired = 0, driven = 0;
    auto timer = host::core::Timer::scheduled(1, true, [&](host::core::Timer&) { ++fired; });
    host::core::DispatchQueue::main().asyncAfter(2, [&] { ++fired; });
    loop.advance(5);
    // The repeating timer fires at seconds 1 to 5 and the delayed block once at second 2, which
    // makes six.
    ASSERT_EQ(fired, 6);
    // The driver returns false each time, as the count is at least 1 by then. It matters only that
    // it is counted: any call after the new start would raise the count above 0.
    loop.setDriver([&] { return ++driven < 0; });
    host::core::Log::write("earlier");
    // The application object, which ends every run of the loop as it terminates.
    auto delegate = std::make_shared<host::ui::ApplicationDelegate>();
    // The reference is kept across the new start and read again afterwards, so the application
    // object has to be reset in place and not replaced.
    auto& application = host::ui::Application::shared();
    application.setDelegate(delegate);
    application.setActivationPolicy(host::ui::ActivationPolicy::Accessory);
    application.setAppearance(host::ui::AppearanceName::darkAqua);
    application.activate(true);
    // The window server: a key window, and the view that took a press still waiting for its release.
    auto window =
        std::make_shared<host::ui::Window>(host::gfx::Rect{{0, 0}, {100, 100}}, host::ui::WindowStyleMask::titled,
                                           host::ui::BackingStoreType::buffered, false);
    auto view = std::make_shared<RecordingView>(host::gfx::Rect{{0, 0}, {100, 100}});
    window->setContentView(view);
    window->orderFront();
    // The press is sent without its release on purpose, so the view is still waiting for one when
    // the host starts anew.
    host::ui::dispatchMouseEvent(host::ui::EventType::leftMouseDown, {50, 50}, 0, window, true);
    ASSERT_EQ(view->events, std::vector<std::string>{"down"});
    ASSERT_TRUE(window->isKeyWindow());
    // Hot keys, shared instances, the standard settings domain and an event tap.
    host::system::EventHandlerRef handler = 0;
    host::system::EventHotKeyRef hotKey = 0;
    const host::system::EventTypeSpec pressed{host::system::kEventClassKeyboard, host::system::kEventHotKeyPressed};
    ASSERT_EQ(host::system::installApplicationEventHandler(handled, pressed, nullptr, &handler), host::system::noErr);
    ASSERT_EQ(host::system::registerEventHotKey(49, host::system::cmdKey, {1, 1}, 0, &hotKey), host::system::noErr);
    const auto marker = ProcessGlobals::shared<Marker>([] { return std::make_shared<Marker>(); });
    const auto domain = host::defaults::Defaults::inMemory();
    host::defaults::Defaults::setStandard(domain);
    int tapCalls = 0;
    // The mask has every bit set, so the tap takes events of every type and a single posted event
    // is enough to show whether it is still alive.
    auto tap =
        host::events::EventTap::create(host::events::TapPlacement::tailAppend, host::events::TapOptions::defaultTap,
                                       ~std::uint64_t{0}, tapCalled, &tapCalls);
    ASSERT_TRUE(tap);
    loop.addSource(tap->createRunLoopSource(), host::core::Modes::common());
    // Terminating comes last because it stops the run loop for good, and the timers above needed a
    // loop that still advances.
    application.terminate();
    ASSERT_TRUE(loop.isStoppedForGood());

    startAnew();

    EXPECT_EQ(host::core::Clock::now(), 0);
    EXPECT_TRUE(host::core::Log::lines().empty());
    EXPECT_FALSE(loop.isStoppedForGood());
    // The loop has to run again although it was stopped for good, and ten more seconds would let
    // the repeating timer fire again if it were still scheduled. The count therefore has to stay
    // at six.
    loop.run(host::core::RunLoopMode::Default);
    loop.advance(10);
    EXPECT_EQ(fired, 6);
    EXPECT_EQ(driven, 0);

    EXPECT_FALSE(application.delegate());
    EXPECT_FALSE(application.hasTerminated());
    EXPECT_FALSE(application.isActive());
    EXPECT_EQ(application.activationPolicy(), host::ui::ActivationPolicy::Regular);
    EXPECT_EQ(application.effectiveAppearance(), host::ui::AppearanceName::aqua);

    EXPECT_TRUE(host::ui::Window::orderedWindows().empty());
    // The test still holds the window, so the object outlives the new start and can be asked
    // whether the window server has let go of it.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isKeyWindow());
    // No window is given, so the release could reach the view only through the memory of the
    // earlier press. The view must still have seen nothing but that press.
    host::ui::dispatchMouseEvent(host::ui::EventType::leftMouseUp, {50, 50}, 0, nullptr, false);
    EXPECT_EQ(view->events, std::vector<std::string>{"down"});

    EXPECT_EQ(host::system::pressHotKey(49, host::system::cmdKey), false);
    // The old handler reference is now unknown, so removing it is a parameter error. Registering
    // the same key and identifier again then succeeds, with no trace of the first registration in
    // its way.
    EXPECT_EQ(host::system::removeEventHandler(handler), host::system::paramErr);
    EXPECT_EQ(host::system::registerEventHotKey(49, host::system::cmdKey, {1, 1}, 0, &hotKey), host::system::noErr);
    // The old instance is still held by marker, so a new one cannot get the same address and the
    // comparison is reliable.
    EXPECT_NE(ProcessGlobals::shared<Marker>([] { return std::make_shared<Marker>(); }), marker);
    EXPECT_NE(host::defaults::Defaults::standard(), domain);
    host::events::post(host::events::TapLocation::hid,
                       host::events::Event::createMouseEvent(nullptr, host::events::EventType::mouseMoved, {5, 5}, 0));
    EXPECT_EQ(tapCalls, 0);
    // This holds only in the round that installs the same desktop again. In the other two its
    // event stream is not the one in use.
    if (ProcessGlobals::backends() == desktop->backends()) {
      EXPECT_TRUE(desktop->eventStream().taps().empty());
    }
    // The timer's callback refers to a counter local to this round, so it is stopped before that
    // counter goes out of scope.
    timer->invalidate();
  }
  sim::resetHost();
}

}  // namespace

}  // namespace desktop_install_test
