// The delegate's side of the settings window: the hooks it installs and what making the window
// writes.
#include <gtest/gtest.h>

#include "host/defaults/Defaults.h"
#include "host/ui/Screen.h"
#include "main/app/AppDelegate.h"
#include "main/app/SettingsWindowController.h"
#include "sim/Desktop.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace settings_wiring_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// Where the view is once its window has laid out, in event coordinates.
host::gfx::Point eventCentre(const host::ui::View& view) {
  // Layout has to run first, or the bounds may be those from before the page was shown. The
  // rectangle then goes from the view to its window, to the screen, and its centre to the event
  // coordinates that the simulated mouse uses.
  const auto window = view.window();
  window->contentView()->layoutSubtreeIfNeeded();
  const auto r = window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr));
  return host::ui::eventPointFromFrameworkPoint({r.midX(), r.midY()});
}

TEST(SettingsWiring, TheLauncherTriggerIsSuppressedOnlyOverTheShownLayoutEditor) {
  ProgramHarness harness;
  harness.launch([&] {
    auto& controller = harness.controller();
    // Launch installs the suppression hook but not the pass-through one, so only the former can be
    // called before the settings window exists; it answers false then.
    EXPECT_FALSE(controller.tap->shouldPassThroughRightButtonGesture);
    EXPECT_FALSE(controller.tap->shouldSuppressLauncherTriggerAtPointer());
    harness.delegate().showSettings();
    // The hook has to be there before the next line can call it.
    ASSERT_TRUE(controller.tap->shouldPassThroughRightButtonGesture);
    EXPECT_FALSE(controller.tap->shouldPassThroughRightButtonGesture());
    auto settings = harness.delegate().settingsWindowController;
    const auto& editor = *settings->menuSectionOrderView;

    // The editor's page is chosen before its centre is worked out, so that the point belongs to
    // the page on show.
    settings->velmoraPageButton->performClick();
    sim::postMouseMove(*harness.desktop, eventCentre(editor));
    EXPECT_TRUE(controller.tap->shouldSuppressLauncherTriggerAtPointer());
    // A control elsewhere on the same page shows that the pointer's position decides, and not the
    // page alone.
    sim::postMouseMove(*harness.desktop, eventCentre(*settings->appBehaviourButton));
    EXPECT_FALSE(controller.tap->shouldSuppressLauncherTriggerAtPointer());

    // The same point on the General page, and with the window closed, is no longer the editor's.
    sim::postMouseMove(*harness.desktop, eventCentre(editor));
    settings->generalPageButton->performClick();
    EXPECT_FALSE(controller.tap->shouldSuppressLauncherTriggerAtPointer());
    // Suppression is brought back before closing, so the last false can come only from the closed
    // window.
    settings->velmoraPageButton->performClick();
    sim::postMouseMove(*harness.desktop, eventCentre(editor));
    EXPECT_TRUE(controller.tap->shouldSuppressLauncherTriggerAtPointer());
    settings->window()->performClose();
    EXPECT_FALSE(controller.tap->shouldSuppressLauncherTriggerAtPointer());
  });
}

// The editing switch is stored as true and keeps that value, although the group switch
// ShowQuickActions is off. The utilities switch is not stored and is written as false.
TEST(SettingsWiring, MakingTheWindowWritesOnlyTheQuickSubgroupSwitchesNotStoredYet) {
  ProgramHarness harness(R"({"defaults": {"ShowQuickActions": false, "MenuQuickEditingEnabled": true}})");
  harness.launch([&] {
    harness.delegate().showSettings();
    const auto defaults = host::defaults::Defaults::standard();
    EXPECT_TRUE(defaults->boolForKey("MenuQuickEditingEnabled"));
    // Checked first because a false from boolForKey alone would not show that the key was stored.
    ASSERT_TRUE(defaults->hasObject("MenuQuickUtilitiesEnabled"));
    EXPECT_FALSE(defaults->boolForKey("MenuQuickUtilitiesEnabled"));
  });
}

}  // namespace

}  // namespace settings_wiring_test
