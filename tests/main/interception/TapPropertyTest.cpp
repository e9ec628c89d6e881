// Long random sequences of mouse input through the program's tap: whatever happens, no application
// is left with a button held down, none gets a drag or a release of the user's whose press it did not
// get, no release the tap waits for outlives the next press of its button, and at the end the tap is
// on and the trigger opens the own menu. Title strips (where a right drag is replayed as a Command
// left drag), Finder items, both button layouts and both launcher gestures are in play, and other
// presses and tap time-outs fall in the middle of gestures.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "host/ax/Accessibility.h"
#include "host/core/RunLoop.h"
#include "host/events/EventTap.h"
#include "host/ui/Menu.h"
#include "host/workspace/Workspace.h"
#include "sim/AccessibilityServer.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace tap_property_test {

using testing_support::ProgramHarness;

namespace {

const char* kFixture = R"({"files": [
      {"path": "/Users/alex/Documents/a.txt", "text": "a"},
      {"path": "/Users/alex/Documents/Projects", "dir": true}],
    "apps": [
    {"kind": "editor", "frontmost": true, "windows": [{"title": "Untitled", "frame": [100, 100, 700, 600], "text": "hi"}]},
    {"kind": "finder", "windows": [{"title": "Documents", "frame": [900, 520, 500, 300],
      "folder": "/Users/alex/Documents", "view": "list"}]},
    {"bundleID": "com.example.Viewer", "name": "Viewer", "windows": [{"title": "Picture", "frame": [900, 100, 400, 400]}]},
    {"kind": "screenshot", "windows": [{"title": "Capture", "frame": [600, 760, 200, 40], "layer": 1001}]}]})";

struct Spot {
  double x, y;
};
// The editor, the viewer, the menu bar, the Dock, the desktop, the screenshot strip, where an open
// menu lies, the editor's and the viewer's title strips, and Finder's title strip and two items.
const Spot kSpots[] = {{300, 300}, {1000, 300}, {40, 10},    {720, 870},  {850, 750},  {700, 780}, {330, 330},
                       {310, 320}, {400, 110},  {1100, 108}, {1100, 530}, {1065, 622}, {1065, 642}};
constexpr int kSpotCount = sizeof(kSpots) / sizeof(kSpots[0]);

class TapPropertyTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(TapPropertyTest, NoButtonIsLeftHeldNoneIsLetGoUnpressedAndNoReleaseOutlivesTheNextPress) {
  ProgramHarness harness(kFixture);
  std::mt19937 random(GetParam());
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  harness.launch([&] {
    auto& desktop = *harness.desktop;
    auto& controller = harness.controller();
    auto& loop = host::core::RunLoop::main();
    // Per application and button, whether it holds a press of the user's, and one the program posted:
    // the desktop keeps the two apart, so a click the program posts while the user holds the same
    // button takes neither the user's drags nor their release.
    struct Presses {
      bool user = false, posted = false;
    };
    std::map<std::pair<std::string, int>, Presses> held;
    int step = 0;
    auto absorbEvents = [&](const std::vector<sim::DeliveredEvent>& events) {
      for (const auto& e : events) {
        using T = host::events::EventType;
        const int b = e.type == T::leftMouseDown || e.type == T::leftMouseUp || e.type == T::leftMouseDragged      ? 0
                      : e.type == T::rightMouseDown || e.type == T::rightMouseUp || e.type == T::rightMouseDragged ? 1
                                                                                                                   : 2;
        auto& presses = held[{e.bundleID, b}];
        const bool up = host::events::isMouseUp(e.type);
        if (host::events::isMouseDown(e.type)) {
          (e.synthetic ? presses.posted : presses.user) = true;
        } else if (!e.synthetic && (up || host::events::isMouseDragged(e.type))) {
          // The user's drags and release follow a press the application got: the user's own, or one
          // the program posted in its place (a title-bar drag replayed as a Command left drag).
          EXPECT_TRUE(presses.user || presses.posted)
              << e.bundleID << " got a drag or release of button " << b << " whose press it did not get, step " << step
              << ", seed " << GetParam();
          if (up) (presses.user ? presses.user : presses.posted) = false;
        } else if (up) {
          // A posted release without a posted press lets go of the user's, as after a hold.
          (presses.posted ? presses.posted : presses.user) = false;
        }
      }
    };
    auto absorb = [&] { absorbEvents(desktop.takeDeliveredEvents()); };
    int triggerSetBy = -1;  // the button whose press last set the pending trigger release
    const char* behaviours[] = {"velmoraFirst", "macOSFirst", "macOSOnly", "ignoreApplication", "velmoraOnly"};
    for (step = 0; step < 150; ++step) {
      const auto spot = kSpots[pick(kSpotCount)];
      sim::postMouseMove(desktop, {spot.x, spot.y});
      loop.settle();
      if (pick(10) == 0) {
        host::defaults::Defaults::standard()->set(
            "AppMenuBehaviourOverrides", host::defaults::Dictionary{{"com.example.Editor", behaviours[pick(5)]}});
      }
      if (pick(8) == 0) {
        controller.settings.mouseButtonLayout =
            pick(2) ? velmora::MouseButtonLayout::threeButton : velmora::MouseButtonLayout::twoButton;
        host::defaults::Defaults::standard()->set("OstrelTriggerMode", pick(2) ? "optionClick" : "leftHold");
      }
      if (pick(12) == 0) {
        for (const auto& tap : desktop.eventStream().taps())
          desktop.eventStream().disable(tap, pick(2) ? host::events::EventType::tapDisabledByTimeout
                                                     : host::events::EventType::tapDisabledByUserInput);
        loop.advance(1.0);  // the permission poll starts the tap again
      }
      const auto button = static_cast<sim::MouseButton>(pick(3));
      const int b = static_cast<int>(button);
      const std::uint64_t modifiers[] = {
          0, 0, 0, host::events::kFlagOption, host::events::kFlagControl, host::events::kFlagCommand};
      absorb();
      const bool wasPending = controller.tap->tapMemory.pendingTriggerMouseUp;
      sim::postMousePress(desktop, button, modifiers[pick(6)]);
      const bool pressReachedAnApplication = [&] {
        auto events = desktop.takeDeliveredEvents();
        absorbEvents(events);
        // The program's own clicks (a Command-click on a Finder item) are not the press itself.
        for (const auto& e : events)
          if (!e.synthetic && host::events::isMouseDown(e.type)) return true;
        return false;
      }();
      // A press that reached an application set nothing; what an earlier press of the same button
      // left waiting is gone.
      if (pressReachedAnApplication && !desktop.eventStream().taps().empty()) {
        if (triggerSetBy == b) {
          EXPECT_FALSE(controller.tap->tapMemory.pendingTriggerMouseUp) << "seed " << GetParam() << " step " << step;
        }
        if (b == 1) {
          EXPECT_FALSE(controller.tap->tapMemory.pendingAdjustMenuMouseUp) << "seed " << GetParam() << " step " << step;
          EXPECT_FALSE(controller.tap->tapMemory.swallowAdjustMouseUp) << "seed " << GetParam() << " step " << step;
        }
        if (b == 0) {
          EXPECT_FALSE(controller.tap->tapMemory.suppressLauncherOptionClickUntilMouseUp ||
                       controller.tap->tapMemory.pendingSavedCopyOptionMouseUp);
        }
      }
      if (controller.tap->tapMemory.pendingTriggerMouseUp && (!wasPending || !pressReachedAnApplication))
        triggerSetBy = b;
      loop.settle();
      // Hold, drag, a click of another button, a tap time-out, or nothing, in the middle of the gesture.
      switch (pick(6)) {
        case 0:
          loop.advance(pick(2) ? 1.2 : 0.3);
          break;
        case 1:
        case 2: {
          const auto to = kSpots[pick(kSpotCount)];
          sim::postMouseMove(desktop, {spot.x + 1, spot.y + 2});
          sim::postMouseMove(desktop, {to.x, to.y});
          loop.settle();
          break;
        }
        case 3: {
          const auto other = static_cast<sim::MouseButton>((b + 1 + pick(2)) % 3);
          sim::postMouseMove(desktop, {spot.x + 5, spot.y});
          sim::postMousePress(desktop, other, 0);
          sim::postMouseRelease(desktop, other);
          loop.settle();
          break;
        }
        case 4:
          sim::postMouseMove(desktop, {spot.x + 5, spot.y});
          for (const auto& tap : desktop.eventStream().taps())
            desktop.eventStream().disable(tap, host::events::EventType::tapDisabledByTimeout);
          loop.settle();
          break;
        default:
          break;
      }
      sim::postMouseRelease(desktop, button);
      loop.advance(0.2);
      if (!controller.tap->tapMemory.pendingTriggerMouseUp) triggerSetBy = -1;
      absorb();
      for (const auto& [key, presses] : held)
        EXPECT_FALSE(presses.user || presses.posted)
            << key.first << " holds button " << key.second << " after step " << step << ", seed " << GetParam();
      if (pick(4) == 0) {
        sim::postMousePress(desktop, sim::MouseButton::left, 0);
        sim::postMouseRelease(desktop, sim::MouseButton::left);
        loop.advance(0.2);
        absorb();
      }
    }

    // Whatever the run did to it, the tap is on and the trigger still opens the own menu.
    controller.settings.mouseButtonLayout = velmora::MouseButtonLayout::twoButton;
    ASSERT_TRUE(controller.tap->eventTap) << "seed " << GetParam();
    EXPECT_TRUE(controller.tap->eventTap->isEnabled()) << "seed " << GetParam();
    host::defaults::Defaults::standard()->set("AppMenuBehaviourOverrides", host::defaults::Dictionary{});
    // Left of every spot where a menu may have opened.
    sim::postMouseMove(desktop, {60, 750});
    sim::postMousePress(desktop, sim::MouseButton::left, 0);
    sim::postMouseRelease(desktop, sim::MouseButton::left);
    loop.settle();
    ASSERT_FALSE(controller.menu->isShowingMenu()) << "seed " << GetParam();
    // Title-bar drags may have moved the editor's window: put it back in front where it began.
    auto* editor = desktop.appWithBundleID("com.example.Editor");
    host::workspace::runningApplication(editor->pid)->activate();
    const auto window = desktop.accessibility().element(editor->pid, "w:" + std::to_string(editor->windows[0].number));
    host::ax::setAttributeValue(window, "AXPosition", host::gfx::Point{100, 100});
    host::ax::setAttributeValue(window, "AXSize", host::gfx::Size{700, 600});
    sim::postMouseMove(desktop, {300, 300});
    sim::postMousePress(desktop, sim::MouseButton::right, 0);
    loop.advance(0.1);
    ASSERT_TRUE(controller.menu->isShowingMenu() && controller.menu->currentMenu()) << "seed " << GetParam();
    EXPECT_EQ(controller.menu->currentMenu()->itemArray().front()->title, "Editor") << "seed " << GetParam();
    sim::postMouseRelease(desktop, sim::MouseButton::right);
    loop.settle();
  });
}

INSTANTIATE_TEST_SUITE_P(Seeds, TapPropertyTest, ::testing::Range(1u, 13u));

TEST(TapFlags, AReleasePassedElsewhereDoesNotCostTheNextClickItsRelease) {
  ProgramHarness harness(kFixture);
  harness.launch([&] {
    auto& desktop = *harness.desktop;
    auto& controller = harness.controller();
    auto& loop = host::core::RunLoop::main();
    // A right press on the editor is swallowed and opens the menu; its release lands on the Dock,
    // which keeps its own right clicks, so it passes.
    sim::postMouseMove(desktop, {300, 300});
    sim::postMousePress(desktop, sim::MouseButton::right, 0);
    loop.settle();
    sim::postMouseMove(desktop, {720, 870});
    sim::postMouseRelease(desktop, sim::MouseButton::right);
    loop.settle();
    ASSERT_TRUE(controller.tap->tapMemory.pendingTriggerMouseUp);
    // The next right press, on an application that keeps its own menu, reaches it with its release.
    host::defaults::Defaults::standard()->set("AppMenuBehaviourOverrides",
                                              host::defaults::Dictionary{{"com.example.Viewer", "macOSOnly"}});
    desktop.takeDeliveredEvents();
    sim::postMouseMove(desktop, {1000, 300});
    sim::postMousePress(desktop, sim::MouseButton::right, 0);
    EXPECT_FALSE(controller.tap->tapMemory.pendingTriggerMouseUp);
    sim::postMouseRelease(desktop, sim::MouseButton::right);
    loop.settle();
    const auto events = desktop.takeDeliveredEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, host::events::EventType::rightMouseUp);
  });
}

}  // namespace

}  // namespace tap_property_test
