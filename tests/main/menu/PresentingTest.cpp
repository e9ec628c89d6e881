#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "host/ui/Screen.h"
#include "main/menu/PersistentMenu.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace presenting_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

const char* kDesktop = R"({"apps": [
    {"kind": "editor", "frontmost": true, "windows": [{"title": "Untitled", "frame": [100, 100, 700, 600], "text": "hi"}]},
    {"bundleID": "com.example.Viewer", "name": "Viewer", "windows": [{"title": "Picture", "frame": [900, 100, 400, 400]}]}]})";

TEST(Presenting, APressOnTheProgramsOwnPanelFallsThroughToTheWindowBelow) {
  ProgramHarness harness(kDesktop);
  harness.launch([&] {
    auto& c = harness.controller();
    c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, 300, 300);
    ASSERT_TRUE(c.menu->panel());
    auto first = c.menu->panel();
    // (310, 310) lies in the open panel; the editor's window is below it.
    harness.desktop->pointer = {310, 310};
    c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, 310, 310);
    ASSERT_TRUE(c.menu->panel());
    EXPECT_NE(c.menu->panel(), first);
    EXPECT_EQ(c.menu->currentMenu()->itemArray().front()->title, "Editor");
  });
}

TEST(Presenting, NativeOnlyApplicationsGetTheirOwnMenuUnlessAfterAHold) {
  ProgramHarness harness(R"({"apps": [
      {"kind": "editor", "frontmost": true, "windows": [{"title": "Untitled", "frame": [100, 100, 700, 600]}]}],
      "defaults": {"AppMenuBehaviourDefault": "velmoraFirst",
                   "AppMenuBehaviourOverrides": {"com.example.Editor": "macOSOnly"}}})");
  harness.launch([&] {
    auto& c = harness.controller();
    c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, 300, 300);
    EXPECT_FALSE(c.menu->isShowingMenu());
    host::core::RunLoop::main().settle();
    EXPECT_EQ(harness.desktop->takeNativeMenus().size(), 1u);
    // The tap let exactly the two posted events through, counting them off.
    EXPECT_EQ(harness.desktop->takeDeliveredEvents().size(), 2u);
    EXPECT_EQ(c.tap->tapMemory.nativeContextSyntheticEventsRemaining, 0);
    c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, true, 300, 300);
    EXPECT_TRUE(c.menu->isShowingMenu());
  });
}

TEST(Presenting, TheNativeHandOffWaitsForABackgroundApplicationToComeForward) {
  ProgramHarness harness(kDesktop);
  harness.launch([&] {
    auto& c = harness.controller();
    auto& loop = host::core::RunLoop::main();
    // The user still holds the right press that the tap kept from the viewer.
    c.tap->tapMemory.withheldPresses.insert(1);
    c.tap->focusThenOpenNativeMenu(true, 1000, 300);
    EXPECT_TRUE(harness.desktop->takeNativeMenus().empty());
    loop.advance(0.05);
    EXPECT_TRUE(harness.desktop->takeNativeMenus().empty());
    loop.advance(0.02);
    const auto menus = harness.desktop->takeNativeMenus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].bundleID, "com.example.Viewer");
    // After a hold: a release first, then the click; three events in all.
    const auto events = harness.desktop->takeDeliveredEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, host::events::EventType::rightMouseUp);
    EXPECT_TRUE(events[0].synthetic);
    EXPECT_EQ(c.tap->tapMemory.nativeContextSyntheticEventsRemaining, 0);

    // A hand-off that comes once that press is let go posts no release for it: the click alone.
    c.tap->tapMemory.withheldPresses.clear();
    c.tap->focusThenOpenNativeMenu(true, 1000, 300);
    loop.advance(0.07);
    EXPECT_EQ(harness.desktop->takeNativeMenus().size(), 1u);
    const auto click = harness.desktop->takeDeliveredEvents();
    ASSERT_EQ(click.size(), 2u);
    EXPECT_EQ(click[0].type, host::events::EventType::rightMouseDown);
    EXPECT_EQ(c.tap->tapMemory.nativeContextSyntheticEventsRemaining, 0);
  });
}

}  // namespace

}  // namespace presenting_test
