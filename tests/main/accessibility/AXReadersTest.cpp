#include <gtest/gtest.h>

#include "host/ax/Accessibility.h"
#include "host/core/Clock.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXMenuActionTarget.h"
#include "main/accessibility/AXReaders.h"
#include "main/settings/IgnoredApplications.h"
#include "sim/AccessibilityServer.h"
#include "support/ProgramHarness.h"

namespace ax_readers_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// Editor in front with a normal window, a faint one and a fixed one; a full-screen game behind;
// the screenshot interface showing a strip; a second display to the right.
const char* kDesktop = R"({
  "screens": [{"frame": [0, 0, 1440, 900], "menuBarHeight": 24, "safeAreaTop": 0},
              {"frame": [1440, 0, 1000, 800], "menuBarHeight": 24, "safeAreaTop": 32}],
  "apps": [
    {"bundleID": "com.example.Editor", "name": "Editor", "frontmost": true, "windows": [
      {"title": "Untitled", "frame": [100, 100, 400, 300]},
      {"title": "Faint", "frame": [600, 100, 100, 100], "alpha": 0.01},
      {"title": "Light", "frame": [800, 100, 100, 100], "alpha": 0.02},
      {"title": "Pinned", "frame": [100, 500, 200, 100], "movable": false}]},
    {"bundleID": "com.example.Viewer", "name": "Viewer", "axLatency": 0.01, "windows": [
      {"title": "Behind", "frame": [50, 50, 300, 300]},
      {"title": "Big", "frame": [1500, 100, 800, 500], "fullScreen": true}]},
    {"kind": "screenshot", "windows": [{"title": "Capture", "frame": [1000, 700, 200, 50], "layer": 1001}]}]})";

class AXReadersTest : public ::testing::Test {
 protected:
  void SetUp() override { buildIgnoredApplicationSets(); }
  std::int32_t pidOf(const char* bundleID) { return harness.desktop->appWithBundleID(bundleID)->pid; }
  ProgramHarness harness{kDesktop};
};

TEST_F(AXReadersTest, TopmostOrdinaryWindowOwner) {
  const auto editor = pidOf("com.example.Editor"), viewer = pidOf("com.example.Viewer");
  EXPECT_EQ(windowOwnerPidAtPoint(false, 200, 200), editor);
  EXPECT_EQ(windowOwnerPidAtPoint(false, 60, 60), viewer);          // only the viewer's window there
  EXPECT_EQ(windowOwnerPidAtPoint(false, 650, 150), std::nullopt);  // alpha 0.01 is skipped...
  EXPECT_EQ(windowOwnerPidAtPoint(false, 850, 150), editor);        // ...0.02 is taken
  // The screenshot strip is no ordinary window, and the element there is not Finder's.
  EXPECT_EQ(windowOwnerPidAtPoint(false, 1100, 720), std::nullopt);
  // The right edge of a window is outside it: there only the Finder desktop answers.
  EXPECT_EQ(windowOwnerPidAtPoint(false, 499, 200), editor);
  EXPECT_EQ(windowOwnerPidAtPoint(false, 500, 200), harness.desktop->appOfKind(sim::AppKind::finder)->pid);
}

TEST_F(AXReadersTest, OwnWindowsCountOnlyWhenAskedFor) {
  harness.desktop->setProgramWindowProvider([] {
    return std::vector<sim::ProgramWindow>{{77, {{150, 150}, {100, 100}}, 0, "Menu"}};
  });
  EXPECT_EQ(windowOwnerPidAtPoint(false, 160, 160), pidOf("com.example.Editor"));
  EXPECT_EQ(windowOwnerPidAtPoint(true, 160, 160), host::workspace::currentProcessIdentifier());
}

TEST_F(AXReadersTest, FinderDesktopAnswersOnlyForFinder) {
  EXPECT_EQ(windowOwnerPidAtPoint(false, 1300, 500), harness.desktop->appOfKind(sim::AppKind::finder)->pid);
  harness.desktop->appOfKind(sim::AppKind::finder)->terminated = true;
  EXPECT_EQ(windowOwnerPidAtPoint(false, 1300, 500), std::nullopt);
}

TEST_F(AXReadersTest, MenuBarStripAndItsRoles) {
  auto overBar = [](double x, double y) {
    const auto f = host::ui::frameworkPointFromEventPoint({x, y});
    return isPointOverMenuBar(x, y, false, f.x, f.y);
  };
  EXPECT_TRUE(overBar(20, 5));      // the Apple menu
  EXPECT_TRUE(overBar(1400, 5));    // a menu extra
  EXPECT_TRUE(overBar(700, 23.5));  // bottom edge of the strip (framework y = maximum y - bar height)
  EXPECT_FALSE(overBar(700, 24.5));
  EXPECT_FALSE(overBar(20, 30));
  // The second display's strip is as tall as its safe area; x at its maximum is outside it.
  EXPECT_TRUE(overBar(1500, 30));
  EXPECT_FALSE(overBar(2440, 5));
  // With the pointer taken from a new event.
  harness.desktop->pointer = {20, 5};
  const auto f = host::ui::frameworkPointFromEventPoint({700, 500});
  EXPECT_FALSE(isPointOverMenuBar(700, 500, true, f.x, f.y));  // the strip test uses the given point
  const auto g = host::ui::frameworkPointFromEventPoint({700, 5});
  EXPECT_TRUE(isPointOverMenuBar(700, 5, true, g.x, g.y));
}

TEST_F(AXReadersTest, MenuBarHiddenBehindAFullScreenApplication) {
  auto viewer = harness.desktop->appWithBundleID("com.example.Viewer");
  viewer->windows[1].frame = {{0, 0}, {1440, 900}};
  viewer->windows.at(1).fullScreen = true;
  ASSERT_TRUE(host::workspace::runningApplication(viewer->pid)->activate());
  harness.desktop->raiseWindow(viewer->pid, viewer->windows[1].number);
  const auto f = host::ui::frameworkPointFromEventPoint({20, 5});
  // The element there is the full-screen window, which is no part of a menu bar.
  EXPECT_FALSE(isPointOverMenuBar(20, 5, false, f.x, f.y));
}

TEST_F(AXReadersTest, DockAndScreenshotInterface) {
  const auto dock = harness.desktop->dockFrame();
  EXPECT_TRUE(isDockAtPoint(dock.midX(), dock.midY()));
  EXPECT_FALSE(isDockAtPoint(200, 200));
  EXPECT_TRUE(isScreenshotInterfaceAtPoint(1100, 720));
  EXPECT_FALSE(isScreenshotInterfaceAtPoint(1100, 690));
}

TEST_F(AXReadersTest, WindowsUnderAPointAndWhetherTheyMove) {
  const auto editor = pidOf("com.example.Editor"), viewer = pidOf("com.example.Viewer");
  auto window = windowAtPoint(editor, 150, 150);
  ASSERT_TRUE(window);
  EXPECT_EQ(axStringAttribute(*window, "AXTitle"), "Untitled");
  EXPECT_TRUE(canMoveWindow(*window));
  EXPECT_FALSE(canMoveWindow(*windowAtPoint(editor, 150, 550)));   // not movable
  EXPECT_FALSE(canMoveWindow(*windowAtPoint(viewer, 1600, 200)));  // full screen
  EXPECT_FALSE(canMoveWindow(axChildren(*window).at(0)));          // not a window
  EXPECT_EQ(windowAtPoint(editor, 1000, 1000), std::nullopt);
  EXPECT_EQ(axBoolAttribute(*window, "AXTitle"), std::nullopt);  // a title is no Boolean
  EXPECT_EQ(axPosition(*window), (host::gfx::Point{100, 100}));
  EXPECT_EQ(axSize(*window), (host::gfx::Size{400, 300}));
}

TEST_F(AXReadersTest, FocusingActivatesEvenWithoutAWindowThere) {
  const auto viewer = pidOf("com.example.Viewer");
  focusApplicationWindow(viewer, 5000, 5000);
  EXPECT_EQ(host::workspace::frontmostApplication()->processIdentifier, viewer);
  focusApplicationWindow(viewer, 1600, 200);
  EXPECT_EQ(axStringAttribute(*windowAtPoint(viewer, 60, 60), "AXTitle"), "Behind");
  auto windows = host::ax::copyAttributeValue(host::ax::applicationElement(viewer), "AXWindows");
  EXPECT_EQ(axStringAttribute(windows.value->as<std::vector<host::ax::Element>>()->front(), "AXTitle"), "Big");
}

TEST_F(AXReadersTest, BehaviourUnderThePointer) {
  auto& defaults = *host::defaults::Defaults::standard();
  defaults.set("AppMenuBehaviourOverrides", host::defaults::Dictionary{{"com.example.Viewer", "macOSFirst"}});
  defaults.set("AppMenuBehaviourDefault", "velmoraOnly");
  EXPECT_EQ(behaviourUnderPointer(200, 200), AppMenuBehaviour::velmoraOnly);
  EXPECT_EQ(behaviourUnderPointer(60, 60), AppMenuBehaviour::macOSFirst);
  EXPECT_EQ(behaviourUnderPointer(1100, 720), AppMenuBehaviour::macOSOnly);  // the screenshot interface

  harness.desktop->accessibility().takeCallCounts();
  defaults.set("VelmoraEnabled", false);
  EXPECT_EQ(behaviourUnderPointer(200, 200), AppMenuBehaviour::macOSOnly);
  EXPECT_TRUE(harness.desktop->accessibility().takeCallCounts().empty());
}

TEST_F(AXReadersTest, HungApplicationCostsTheTimeOutAndReadsAsAbsent) {
  harness.desktop->appWithBundleID("com.example.Editor")->hung = true;
  const double before = host::core::Clock::now();
  EXPECT_EQ(axElementAtPoint(200, 200), std::nullopt);
  EXPECT_DOUBLE_EQ(host::core::Clock::now() - before, 6.0);
  // A time-out set on the system-wide element becomes every element's.
  host::ax::setMessagingTimeout(host::ax::systemWideElement(), 0.15f);
  const double again = host::core::Clock::now();
  EXPECT_EQ(windowAtPoint(pidOf("com.example.Editor"), 200, 200), std::nullopt);
  EXPECT_NEAR(host::core::Clock::now() - again, 0.15, 1e-6);
  // Its window still owns the point in the window server's list.
  EXPECT_EQ(windowOwnerPidAtPoint(false, 200, 200), pidOf("com.example.Editor"));
}

TEST_F(AXReadersTest, RevokedTrustFailsEveryCall) {
  harness.desktop->trusted = false;
  EXPECT_EQ(axElementAtPoint(200, 200), std::nullopt);
  auto result = host::ax::copyAttributeValue(host::ax::applicationElement(pidOf("com.example.Editor")), "AXRole");
  EXPECT_EQ(result.error, host::ax::Error::apiDisabled);
}

TEST_F(AXReadersTest, MirroredItemTargetRunsItsHookThenPresses) {
  const auto editor = pidOf("com.example.Editor");
  auto copyItem = harness.desktop->accessibility().element(editor, "mb/3/menu/4");
  ASSERT_EQ(axStringAttribute(copyItem, "AXTitle"), "Copy");
  int hooked = 0;
  AXMenuActionTarget target(copyItem, [&] { ++hooked; });
  target.invoke();
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(harness.desktop->accessibility().takeMenuPresses(),
            std::vector<std::string>{"com.example.Editor: Edit > Copy"});
}

TEST(Candidates, KeepFirstAppearanceWithoutOwnOrAbsentProcesses) {
  std::vector<std::int32_t> list;
  for (auto pid : {std::optional<std::int32_t>(5), std::optional<std::int32_t>(), std::optional<std::int32_t>(500),
                   std::optional<std::int32_t>(7), std::optional<std::int32_t>(5)})
    appendCandidate(pid, 500, list);
  EXPECT_EQ(list, (std::vector<std::int32_t>{5, 7}));
}

}  // namespace

}  // namespace ax_readers_test
