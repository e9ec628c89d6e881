// Global event monitors see the mouse events that go to other applications, and only those; the
// system appearance comes from the desktop unless the program sets its own, and its changes reach
// the views on screen that inherit it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/events/EventTap.h"
#include "host/ui/Application.h"
#include "host/ui/EventMonitor.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"

namespace global_monitor_test {

using host::gfx::Point;
using host::gfx::Rect;
namespace ui = host::ui;

namespace {

// A null answer drops the event instead of passing it on, which keeps the clicks in the tap test
// from the monitors.
std::shared_ptr<host::events::Event> swallow(host::events::TapProxy, host::events::EventType,
                                             const std::shared_ptr<host::events::Event>&, void*) {
  return nullptr;
}

class GlobalMonitorTest : public testing_support::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // The program's window at the event rectangle (100, 100, 200, 100).
    window = std::make_shared<ui::Panel>(ui::frameworkRectFromEventRect({{100, 100}, {200, 100}}),
                                         ui::WindowStyleMask::borderless, ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<ui::View>());
    window->orderFront();
    const auto all = ui::EventMask::leftMouseDown | ui::EventMask::leftMouseUp | ui::EventMask::mouseMoved;
    // Writes the type's number, a mark if the event carries a window, and the location cut to
    // whole points. The expected strings lack the mark: an event bound for another application
    // names no window here, so its location is a screen position.
    global = ui::addGlobalMonitorForEvents(all, [this](const ui::Event& event) {
      seen.push_back("global " + std::to_string(static_cast<int>(event.type)) + (event.window ? " window" : "") +
                     " at " + std::to_string(static_cast<int>(event.locationInWindow.x)) + "," +
                     std::to_string(static_cast<int>(event.locationInWindow.y)));
    });
    local = ui::addLocalMonitorForEvents(all, [this](const ui::Event& event) -> std::optional<ui::Event> {
      seen.push_back("local " + std::to_string(static_cast<int>(event.type)));
      return event;
    });
  }
  // Both callbacks hold this fixture's address, so they go before it does. The first test has
  // removed the global monitor by then, so a second removal of the same token has to do no harm.
  void TearDown() override {
    ui::removeMonitor(global);
    ui::removeMonitor(local);
    window->orderOut();
    DesktopTest::TearDown();
  }

  std::shared_ptr<ui::Window> window;
  ui::EventMonitorToken global, local;
  std::vector<std::string> seen;
};

TEST_F(GlobalMonitorTest, EventsForOtherApplicationsReachTheGlobalMonitorsAndTheProgramsReachTheLocalOnes) {
  // Event coordinates count y down from the top, so event y 500 becomes the height minus 500: 400
  // on a display 900 points high.
  const double height = ui::Screen::main()->frame.height();
  // The window covers x 100 to 300 and y 100 to 200 in event coordinates, so (600, 500) lies
  // outside it and (150, 150) inside.
  moveTo({600, 500});
  click();
  moveTo({150, 150});
  click();
  // Framework coordinates: y counts up from the bottom of the main display.
  const auto y = std::to_string(static_cast<int>(height - 500));
  // A move and a click give three events: 5 for the move, 1 for the press, 2 for the release. Each
  // appears once, so no event reaches both monitors.
  EXPECT_EQ(seen, (std::vector<std::string>{"global 5 at 600," + y, "global 1 at 600," + y, "global 2 at 600," + y,
                                            "local 5", "local 1", "local 2"}));

  // Removed, it sees nothing more.
  seen.clear();
  ui::removeMonitor(global);
  moveTo({600, 500});
  click();
  EXPECT_TRUE(seen.empty());
}

TEST_F(GlobalMonitorTest, AnEventATapSwallowedReachesNobody) {
  // The mask names only the left press and release. Mouse moves pass the tap and are still
  // recorded, so the list is emptied after a move, before a click is judged.
  auto tap =
      host::events::EventTap::create(host::events::TapPlacement::headInsert, host::events::TapOptions::defaultTap,
                                     host::events::maskForType(host::events::EventType::leftMouseDown) |
                                         host::events::maskForType(host::events::EventType::leftMouseUp),
                                     swallow, nullptr);
  ASSERT_TRUE(tap);
  auto source = tap->createRunLoopSource();
  host::core::RunLoop::main().addSource(source, host::core::Modes::common());
  moveTo({600, 500});
  seen.clear();
  click();
  moveTo({150, 150});
  seen.clear();
  click();
  EXPECT_TRUE(seen.empty());
  tap->invalidate();
}

class DarkDesktopTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override { return R"({"appearance": "dark"})"; }
};

// An appearance set on the application hides the system's, and an empty optional uncovers it
// again. A view in no window with no setting of its own gives the application's answer.
TEST_F(DarkDesktopTest, TheProgramsOwnAppearanceWinsOverTheSystems) {
  auto& application = ui::Application::shared();
  EXPECT_EQ(application.effectiveAppearance(), ui::AppearanceName::darkAqua);
  application.setAppearance(ui::AppearanceName::aqua);
  EXPECT_EQ(application.effectiveAppearance(), ui::AppearanceName::aqua);
  application.setAppearance(std::nullopt);
  EXPECT_EQ(application.effectiveAppearance(), ui::AppearanceName::darkAqua);
  auto view = std::make_shared<ui::View>();
  EXPECT_EQ(view->effectiveAppearance(), ui::AppearanceName::darkAqua);
}

// A view that counts the changes of its effective appearance it hears of, and what it was then.
class ListeningView : public ui::View {
 public:
  // Reading the value inside the callback shows that the change is already in force when the view
  // is told of it.
  void viewDidChangeEffectiveAppearance() override { heard.push_back(effectiveAppearance()); }
  std::vector<ui::AppearanceName> heard;
};

TEST_F(GlobalMonitorTest, EveryViewOnScreenThatInheritsTheSystemsAppearanceHearsItChange) {
  using Heard = std::vector<ui::AppearanceName>;
  const auto dark = ui::AppearanceName::darkAqua, light = ui::AppearanceName::aqua;
  // These form two chains under the content view. Neither nested nor inner sets an appearance, so
  // both follow the system; belowOwn sets none either but inherits light from ownLight.
  auto nested = std::make_shared<ListeningView>(), inner = std::make_shared<ListeningView>();
  auto ownLight = std::make_shared<ListeningView>(), belowOwn = std::make_shared<ListeningView>();
  window->contentView()->addSubview(nested);
  nested->addSubview(inner);
  ownLight->setAppearance(light);
  ownLight->heard.clear();
  window->contentView()->addSubview(ownLight);
  ownLight->addSubview(belowOwn);
  // A window with an appearance of its own, one that is not on screen, and a view in no window.
  auto keepsLight = std::make_shared<ui::Panel>(ui::frameworkRectFromEventRect({{400, 100}, {50, 50}}),
                                                ui::WindowStyleMask::borderless, ui::BackingStoreType::buffered, false);
  keepsLight->appearance = light;
  auto inLightWindow = std::make_shared<ListeningView>();
  keepsLight->setContentView(inLightWindow);
  keepsLight->orderFront();
  auto away = std::make_shared<ui::Panel>(ui::frameworkRectFromEventRect({{500, 100}, {50, 50}}),
                                          ui::WindowStyleMask::borderless, ui::BackingStoreType::buffered, false);
  auto inAwayWindow = std::make_shared<ListeningView>();
  away->setContentView(inAwayWindow);
  auto loose = std::make_shared<ListeningView>();

  // The desktop's value changes before the application is told, because the views read their
  // appearance while they hear of the change. One entry in each list means that nobody is told
  // twice.
  desktop->setSystemAppearance(dark);
  ui::Application::shared().systemAppearanceDidChange();
  EXPECT_EQ(nested->heard, (Heard{dark}));
  EXPECT_EQ(inner->heard, (Heard{dark}));
  // Each stays quiet for a different reason: its own light, a light parent, a light window, a
  // window never ordered front, no window at all.
  for (const auto* quiet : {ownLight.get(), belowOwn.get(), inLightWindow.get(), inAwayWindow.get(), loose.get()})
    EXPECT_TRUE(quiet->heard.empty());
  // Views that come on screen later read the new appearance when they draw.
  EXPECT_EQ(inAwayWindow->effectiveAppearance(), dark);

  // While the program has an appearance of its own, the system's changes reach no view.
  ui::Application::shared().setAppearance(dark);
  // From here only the system's change counts. It turns light while the program's dark still hides
  // it; dropping the program's setting then changes the effective appearance to light, and nested
  // hears that once.
  nested->heard.clear();
  desktop->setSystemAppearance(light);
  ui::Application::shared().systemAppearanceDidChange();
  EXPECT_TRUE(nested->heard.empty());
  ui::Application::shared().setAppearance(std::nullopt);
  EXPECT_EQ(nested->heard, (Heard{light}));
  EXPECT_TRUE(inLightWindow->heard.empty());
}

TEST(SystemAppearance, LightWithoutADesktopAndTheFixtureKeyTakesOnlyLightOrDark) {
  sim::resetHost();
  EXPECT_EQ(ui::Application::shared().effectiveAppearance(), ui::AppearanceName::aqua);
  // An unknown name and a value that is not a string fail alike, with no desktop and the same
  // message.
  for (const char* fixture : {R"({"appearance": "sepia"})", R"({"appearance": 1})"}) {
    std::string error;
    EXPECT_EQ(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error), nullptr);
    EXPECT_EQ(error, "\"appearance\" must be light or dark");
  }
  std::string error;
  auto light = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"appearance": "light"})"), &error);
  ASSERT_TRUE(light) << error;
  EXPECT_EQ(light->systemAppearance(), ui::AppearanceName::aqua);
}

}  // namespace

}  // namespace global_monitor_test
