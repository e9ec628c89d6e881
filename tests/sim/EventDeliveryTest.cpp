// Where the window server sends a button's drags and release: to the owner of its press, with the
// user's presses and the presses the program posts owned apart.
#include <gtest/gtest.h>

#include <map>

#include "host/core/RunLoop.h"
#include "host/events/EventTap.h"
#include "host/ui/Control.h"
#include "host/ui/Window.h"
#include "sim/ProgramWindows.h"
#include "support/DesktopFixture.h"
#include "support/ProgramHarness.h"

namespace event_delivery_test {

namespace {

using host::events::EventType;

// The editor on the left, a Finder window on the right.
const char* kFixture = R"({"apps": [
    {"kind": "editor", "frontmost": true, "windows": [{"title": "Untitled", "frame": [100, 100, 600, 400]}]},
    {"kind": "finder", "windows": [{"title": "Documents", "folder": "/Users/alex/Documents", "view": "list",
                                    "frame": [800, 100, 500, 400]}]}]})";
// Each point lies inside its application's window: the editor's spans 100 to 700 across and
// Finder's 800 to 1300.
constexpr host::gfx::Point kEditor{300, 300}, kFinder{1000, 300};

// "com.example.Editor" gives "Editor". Without a dot rfind returns npos, adding 1 wraps to 0, and
// the whole string is kept.
std::string shortName(const std::string& bundleID) { return bundleID.substr(bundleID.rfind('.') + 1); }

// Types without a case of their own, such as plain moves, all come out as "other".
std::string typeName(EventType type) {
  switch (type) {
    case EventType::leftMouseDown:
      return "left-down";
    case EventType::leftMouseUp:
      return "left-up";
    case EventType::leftMouseDragged:
      return "left-dragged";
    case EventType::rightMouseDown:
      return "right-down";
    case EventType::rightMouseUp:
      return "right-up";
    case EventType::rightMouseDragged:
      return "right-dragged";
    case EventType::otherMouseDown:
      return "other-down";
    case EventType::otherMouseUp:
      return "other-up";
    default:
      return "other";
  }
}

// "Editor right-up", with " synthetic" for what the program posted.
std::vector<std::string> described(const std::vector<sim::DeliveredEvent>& events) {
  std::vector<std::string> lines;
  for (const auto& e : events)
    lines.push_back(shortName(e.bundleID) + " " + typeName(e.type) + (e.synthetic ? " synthetic" : ""));
  return lines;
}

class EventDeliveryTest : public testing_support::DesktopTest {
 protected:
  // The base fixture builds its desktop from this text.
  std::string fixtureJSON() const override { return kFixture; }
};

TEST_F(EventDeliveryTest, ThePostedPressesOwnTheirReleasesApartFromTheUsers) {
  // One step: the user's hand (press, release or move to a point) or the program posting an event.
  struct Step {
    // Only a posted event uses type; the other kinds carry EventType::null to fill the place.
    enum { press, release, move, post } kind;
    EventType type;  // for post
    host::gfx::Point at;
  };
  const auto press = [](host::gfx::Point at) { return Step{Step::press, EventType::null, at}; };
  // Has no point of its own, because the user lets go wherever the pointer is by then.
  const Step release{Step::release, EventType::null, {}};
  const auto move = [](host::gfx::Point at) { return Step{Step::move, EventType::null, at}; };
  const auto post = [](EventType type, host::gfx::Point at) { return Step{Step::post, type, at}; };
  // The steps, the deliveries they must cause in order, and whether the right button still counts
  // as held after the last step.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> delivered;
    bool heldAtEnd;
  };
  // In the first case the user's press belongs to the editor, so its drags and release go there
  // even over Finder, while the posted pair goes to Finder. In the second the posted release is
  // aimed at the editor but follows its press to Finder. In the last the editor gets a release,
  // yet the button stays held because the user has not let go.
  const Case cases[] = {
      {"a posted click while the user holds the button",
       {press(kEditor), move(kFinder), post(EventType::rightMouseDown, kFinder), post(EventType::rightMouseUp, kFinder),
        move(kFinder), release},
       {"Editor right-down", "Editor right-dragged", "finder right-down synthetic", "finder right-up synthetic",
        "Editor right-dragged", "Editor right-up"},
       false},
      {"a posted release goes where its posted press went",
       {press(kEditor), post(EventType::rightMouseDown, kFinder), post(EventType::rightMouseUp, kEditor), release},
       {"Editor right-down", "finder right-down synthetic", "finder right-up synthetic", "Editor right-up"},
       false},
      {"a posted press alone keeps the button held until its release",
       {post(EventType::rightMouseDown, kFinder)},
       {"finder right-down synthetic"},
       true},
      {"a posted release without a posted press lets go of the user's press",
       {press(kEditor), post(EventType::rightMouseUp, kFinder)},
       {"Editor right-down", "Editor right-up synthetic"},
       true},
  };
  for (const auto& c : cases) {
    for (const auto& step : c.steps) {
      switch (step.kind) {
        case Step::press:
          // A press happens at the pointer, so the pointer has to be moved there first.
          moveTo(step.at);
          sim::postMousePress(*desktop, sim::MouseButton::right, 0);
          break;
        case Step::release:
          sim::postMouseRelease(*desktop, sim::MouseButton::right);
          break;
        case Step::move:
          moveTo(step.at);
          break;
        case Step::post:
          // Goes in the way a program posts events, not as input from the user's hand, which is
          // what marks its deliveries as synthetic.
          host::events::post(host::events::TapLocation::hid,
                             host::events::Event::createMouseEvent(nullptr, step.type, step.at, 1));
          break;
      }
    }
    EXPECT_EQ(described(desktop->takeDeliveredEvents()), c.delivered) << c.name;
    EXPECT_EQ(desktop->isButtonDown(1), c.heldAtEnd) << c.name;
    // Gives the next case a fresh desktop; otherwise a button left held by one case would carry
    // over. After the last case this also leaves a set-up fixture for the framework's own
    // TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(EventDeliveryTest, AProgramButtonTrackingItsPressKeepsItsDragsAndReleaseFromTheApplications) {
  // The window covers part of the editor's, and (250, 220) below is its middle, so the press lands
  // on the program's button and not on the editor.
  auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{200, 200}, {100, 40}}),
                                                   host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  window->setContentView(std::make_shared<host::ui::View>());
  auto button = std::make_shared<host::ui::Button>(host::gfx::Rect{{0, 0}, {100, 40}});
  window->contentView()->addSubview(button);
  window->orderFrontRegardless();
  moveTo({250, 220});
  // The button tracks the press until its release; the user drags over Finder and lets go there.
  auto& loop = host::core::RunLoop::main();
  bool released = false;
  // Called by the loop while the button waits for its release. The first call drags over Finder
  // and lets go; any later one returns false, having no more input to give.
  loop.setDriver([&] {
    if (released) return false;
    released = true;
    moveTo(kFinder);
    sim::postMouseRelease(*desktop, sim::MouseButton::left);
    return true;
  });
  // The call returns only after the button has finished tracking, so the drag and the release have
  // to come from the driver set above.
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  // The driver refers to local variables and must not stay behind in the shared main loop.
  loop.setDriver(nullptr);
  ASSERT_TRUE(released);
  // Neither the drag nor the release over Finder may reach an application, since the press was the
  // program's own.
  EXPECT_EQ(described(desktop->takeDeliveredEvents()), std::vector<std::string>{});
  EXPECT_FALSE(desktop->isButtonDown(0));
  // The next press over Finder is Finder's, press and release.
  click();
  EXPECT_EQ(described(desktop->takeDeliveredEvents()),
            (std::vector<std::string>{"finder left-down", "finder left-up"}));
}

TEST(EventDeliveryWithProgram, AMiddleClickHandedToFinderLeavesTheEditorItsRightButton) {
  // Position 1 is just after the opening brace, and the inserted text ends in a comma, so "apps"
  // follows as the next key.
  testing_support::ProgramHarness harness(std::string(kFixture).insert(1, R"("defaults": {
      "MouseButtonLayout": "threeButton", "AppMenuBehaviourDefault": "velmoraFirst",
      "AppMenuBehaviourOverrides": {"com.apple.finder": "macOSOnly"}}, )"));
  harness.launch([&] {
    auto& desktop = *harness.desktop;
    auto& loop = host::core::RunLoop::main();
    sim::postMouseMove(desktop, kEditor);
    // The user keeps this right button down through the whole middle click below.
    sim::postMousePress(desktop, sim::MouseButton::right, 0);
    loop.settle();
    sim::postMouseMove(desktop, kFinder);
    loop.settle();
    sim::postMousePress(desktop, sim::MouseButton::middle, 0);
    loop.settle();
    sim::postMouseRelease(desktop, sim::MouseButton::middle);
    loop.advance(0.2);  // the program brings Finder forward, then posts its right click there
    // The program's posted right release must not count as the user's: the button is still
    // physically down.
    EXPECT_TRUE(desktop.isButtonDown(1));
    sim::postMouseRelease(desktop, sim::MouseButton::right);
    loop.settle();
    const auto events = desktop.takeDeliveredEvents();
    // No "other-down" or "other-up" appears: the middle click itself reaches no application, only
    // the right click posted in its place.
    EXPECT_EQ(described(events),
              (std::vector<std::string>{"Editor right-down", "Editor right-dragged", "finder right-down synthetic",
                                        "finder right-up synthetic", "Editor right-up"}));
    // Every application saw each press of a button released.
    std::map<std::pair<std::string, int>, int> held;
    // Adds one for a press and takes one off for a release, for each application and button. Drags
    // match neither test, so the button number worked out for them does not matter.
    for (const auto& e : events) {
      const int button = e.type == EventType::rightMouseDown || e.type == EventType::rightMouseUp ? 1 : 2;
      if (host::events::isMouseDown(e.type)) ++held[{e.bundleID, button}];
      if (host::events::isMouseUp(e.type)) --held[{e.bundleID, button}];
    }
    // A count above zero would be an application left with a button it believes held, and one
    // below zero a release without a press.
    for (const auto& [who, count] : held) EXPECT_EQ(count, 0) << who.first << " button " << who.second;
    for (int button : {0, 1, 2}) EXPECT_FALSE(desktop.isButtonDown(button)) << button;
    // One menu for each right press, in order: the user's over the editor, then the posted one
    // over Finder.
    const auto menus = desktop.takeNativeMenus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].bundleID, "com.example.Editor");
    EXPECT_EQ(menus[1].bundleID, "com.apple.finder");
  });
}

}  // namespace

}  // namespace event_delivery_test
