/*
 * Launches the program inside the test process and checks what startup sets up or refuses:
 * settings copied to the controller, the feature gate, the event tap, the permission poll, the
 * emergency hot key and the rule of one running copy. A harness takes JSON describing the stored
 * defaults and the desktop, and launch runs the given block once startup is through. A startup
 * that ends early never runs the block. Checks on the live program therefore sit inside it, and
 * checks on what shutdown leaves behind come after launch returns.
 */
#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "host/system/HotKeys.h"
#include "host/ui/Application.h"
#include "main/interception/AccessibilityTrust.h"
#include "main/interception/EmergencyQuit.h"
#include "main/menu/QuickActionsRow.h"
#include "support/ProgramHarness.h"

namespace startup_test {

using testing_support::ProgramHarness;
using namespace velmora;
namespace hs = host::system;

namespace {

TEST(Startup, EmptyDomainGivesTheCodedDefaults) {
  ProgramHarness harness;
  harness.launch([&] {
    auto& c = harness.controller();
    EXPECT_FALSE(c.settings.focusTargetApplication);
    EXPECT_EQ(c.settings.mouseButtonLayout, MouseButtonLayout::twoButton);
    EXPECT_EQ(c.settings.menuTriggerMode, MenuTriggerMode::rightClick);
    EXPECT_DOUBLE_EQ(c.settings.launcherHoldDelay, 0.75);
    EXPECT_DOUBLE_EQ(c.settings.menuHoldDelay, 1.0);
    EXPECT_TRUE(c.settings.showQuickActions && c.settings.showFileFolderActions && c.settings.showDesktopControls &&
                c.settings.showQuickTagsFlags);
    EXPECT_FALSE(c.settings.showAppleMenu);
    EXPECT_TRUE(c.settings.hideHelp);
    EXPECT_EQ(c.settings.menuSectionOrder, defaultMenuSectionOrder());
    // With neither feature switch stored the gate is open, so an absent switch counts as on.
    EXPECT_TRUE(c.mayUseFeatures());
    EXPECT_TRUE(c.tap->onRunningStateChanged != nullptr);
    EXPECT_TRUE(c.tap->isPointerInsideLauncher != nullptr);
    EXPECT_TRUE(c.tap->onShowLauncher && c.tap->shouldSuppressLauncherTriggerAtPointer);
    EXPECT_FALSE(c.tap->shouldSuppressLauncherTriggerAtPointer());
    // The pass-through hook comes with the settings window.
    EXPECT_FALSE(c.tap->shouldPassThroughRightButtonGesture);
    EXPECT_EQ(host::ui::Application::shared().activationPolicy(), host::ui::ActivationPolicy::Accessory);
  });
}

// The stored values are of mixed quality on purpose: the text "yes" reads as true, the number 0 as
// false, and a value out of range gives way to the default.
TEST(Startup, StoredSettingsReachTheController) {
  ProgramHarness harness(R"({"defaults": {
      "MenuHoldDelay": 0.5, "OstrelHoldDelay": -1, "MouseButtonLayout": "threeButton",
      "MenuTriggerMode": "optionRightClick", "FocusTargetApplication": "yes", "HideHelp": 0,
      "ShowLauncherInDock": true,
      "MenuSectionOrder": ["desktopControls", "applicationMenus", "quickActions", "customisedFolders"]}})");
  harness.launch([&] {
    auto& c = harness.controller();
    EXPECT_DOUBLE_EQ(c.settings.menuHoldDelay, 0.5);
    // The stored delay of -1 is not used; the default of 0.75 stands.
    EXPECT_DOUBLE_EQ(c.settings.launcherHoldDelay, 0.75);
    EXPECT_EQ(c.settings.mouseButtonLayout, MouseButtonLayout::threeButton);
    EXPECT_EQ(c.settings.menuTriggerMode, MenuTriggerMode::optionRightClick);
    EXPECT_TRUE(c.settings.focusTargetApplication);
    EXPECT_FALSE(c.settings.hideHelp);
    EXPECT_EQ(c.settings.menuSectionOrder.front(), MenuSection::desktopControls);
    // ShowLauncherInDock makes the program a regular one; with nothing stored it is an accessory.
    EXPECT_EQ(host::ui::Application::shared().activationPolicy(), host::ui::ActivationPolicy::Regular);
  });
}

TEST(Startup, BeforeTheDelegateInstallsItTheFeatureGateRefuses) {
  VelmoraController controller;
  EXPECT_FALSE(controller.mayUseFeatures());
  EXPECT_NE(controller.menu->buildGeneration(), controller.menu->rows().quickActions->probeToken());
}

// One feature is enough to open the gate. It is shut while both switches are off and opens as soon
// as the launcher's alone is turned on, with no new launch.
TEST(Startup, FeatureGateFollowsBothSwitchesAndTheDelegate) {
  ProgramHarness harness(R"({"defaults": {"VelmoraEnabled": false, "OstrelEnabled": false}})");
  harness.launch([&] {
    auto& c = harness.controller();
    EXPECT_FALSE(c.mayUseFeatures());
    host::defaults::Defaults::standard()->set("OstrelEnabled", true);
    EXPECT_TRUE(c.mayUseFeatures());
  });
}

// The tap reads these three at every event from the controller's copies, which follow whoever writes
// the standard domain: the settings window, a script, another domain put in its place.
TEST(Startup, TheTapsSwitchesFollowTheStandardDomain) {
  ProgramHarness harness(R"({"defaults": {"VelmoraEnabled": false, "OstrelTriggerMode": "optionClick"}})");
  harness.launch([&] {
    auto& c = harness.controller();
    EXPECT_FALSE(c.settings.menuEnabled);
    // OstrelEnabled is not stored here, so the launcher is on by default while the menu is off.
    EXPECT_TRUE(c.settings.launcherEnabled);
    EXPECT_EQ(c.settings.launcherTriggerMode, OstrelTriggerMode::optionClick);
    auto domain = host::defaults::Defaults::standard();
    domain->set("VelmoraEnabled", "yes");
    domain->set("OstrelEnabled", 0);
    // Mode names are matched with their case: "OptionClick" is not "optionClick", so the mode
    // falls back to leftHold and does not stay at its previous value.
    domain->set("OstrelTriggerMode", "OptionClick");
    EXPECT_TRUE(c.settings.menuEnabled);
    EXPECT_FALSE(c.settings.launcherEnabled);
    EXPECT_EQ(c.settings.launcherTriggerMode, OstrelTriggerMode::leftHold);
    // Removing the key brings back the default, on, and does not keep the last stored 0.
    domain->remove("OstrelEnabled");
    EXPECT_TRUE(c.settings.launcherEnabled);
    // Replacing the whole domain has to refresh the copies too, though no key of the old domain
    // was written. Putting the old one back restores its "yes".
    host::defaults::Defaults::setStandard(host::defaults::Defaults::inMemory({{"VelmoraEnabled", false}}));
    EXPECT_FALSE(c.settings.menuEnabled);
    host::defaults::Defaults::setStandard(domain);
    EXPECT_TRUE(c.settings.menuEnabled);
  });
}

// The run loop's clock is advanced by hand, so the poll is tested without real waiting.
TEST(Startup, WithoutTrustThePermissionPollStartsInterceptionOnceGranted) {
  ProgramHarness harness(R"({"trusted": false})");
  harness.launch([&] {
    EXPECT_FALSE(accessibilityTrusted());
    // The pointer handler asked once, with the system's prompt, and now polls.
    EXPECT_EQ(harness.desktop->permissionPromptsShown(), 1);
    EXPECT_FALSE(harness.controller().tap->eventTap);
    // Polls during these three seconds find no trust and must leave the tap unstarted.
    host::core::RunLoop::main().advance(3);
    EXPECT_FALSE(harness.controller().tap->eventTap);
    harness.desktop->trusted = true;
    // Long enough for the next poll to come round and see the trust just granted.
    host::core::RunLoop::main().advance(0.75);
    EXPECT_TRUE(harness.controller().tap->eventTap);
    EXPECT_TRUE(accessibilityTrusted());
    // The poll ends itself once interception has started.
    EXPECT_FALSE(harness.delegate().permissionTimer);
  });
}

// Trust is withheld here as well, so the absence of a prompt shows that permission is not asked
// for when no feature needs it.
TEST(Startup, BothFeaturesOffStartNothing) {
  ProgramHarness harness(R"({"defaults": {"VelmoraEnabled": false, "OstrelEnabled": false}, "trusted": false})");
  harness.launch([&] {
    EXPECT_FALSE(harness.controller().tap->eventTap);
    EXPECT_FALSE(harness.delegate().permissionTimer);
    EXPECT_EQ(harness.desktop->permissionPromptsShown(), 0);
  });
}

TEST(EmergencyQuit, HotKeyEndsTheProgramOnALaterTurn) {
  ProgramHarness harness;
  // Starts as true so that the later check fails if the block never runs or stops at one of its
  // ASSERTs.
  bool terminatedDuringHandler = true;
  harness.launch([&] {
    auto& hotkey = harness.delegate().emergencyQuitHotkey;
    ASSERT_TRUE(hotkey.registeredKey && hotkey.handler);
    // The handler runs within this call, but it only schedules the quit: the program is still
    // alive on the next line and has ended by the time launch returns.
    ASSERT_TRUE(hs::pressHotKey(kEmergencyQuitKeyCode, kEmergencyQuitModifiers));
    terminatedDuringHandler = host::ui::Application::shared().hasTerminated();
  });
  EXPECT_FALSE(terminatedDuringHandler);
  EXPECT_TRUE(host::ui::Application::shared().hasTerminated());
  // Shutdown let go of the key and its handler.
  auto& hotkey = harness.delegate().emergencyQuitHotkey;
  EXPECT_FALSE(hotkey.registeredKey || hotkey.handler);
  hs::EventHotKeyRef again = 0;
  // Registering the same keys again succeeds only if shutdown released them; a key still held
  // would be refused, as in the test of a key in use.
  EXPECT_EQ(hs::registerEventHotKey(kEmergencyQuitKeyCode, kEmergencyQuitModifiers, {1, 1}, 0, &again), hs::noErr);
}

// Each event is wrong in one way: its number, its signature, or no readable identifier at all. All
// three go to the handler directly and through the dispatcher, and both must report them as not
// handled.
TEST(EmergencyQuit, OtherIdentifiersAndUnreadableEventsAreNotHandled) {
  ProgramHarness harness;
  harness.launch([&] {
    const hs::EventTypeSpec pressed{hs::kEventClassKeyboard, hs::kEventHotKeyPressed};
    const hs::Event wrongNumber(pressed, hs::EventHotKeyID{hs::fourCharCode("VLMQ"), 2});
    const hs::Event wrongSignature(pressed, hs::EventHotKeyID{hs::fourCharCode("VLMX"), 1});
    const hs::Event unreadable(pressed, std::nullopt);
    for (const auto* event : {&wrongNumber, &wrongSignature, &unreadable}) {
      EXPECT_EQ(emergencyQuitEventHandler(nullptr, event, nullptr), hs::eventNotHandledErr);
      EXPECT_EQ(hs::dispatchApplicationEvent(*event), hs::eventNotHandledErr);
    }
    // A quit would come on a later turn, so the loop has to run before its absence means anything.
    host::core::RunLoop::main().advance(1);
    EXPECT_FALSE(host::ui::Application::shared().hasTerminated());
    // The right identifier is accepted, and its quit is seen only after launch returns.
    EXPECT_EQ(handleEmergencyQuitHotKey(hs::Event(pressed, kEmergencyQuitHotKeyID)), hs::noErr);
  });
  EXPECT_TRUE(host::ui::Application::shared().hasTerminated());
}

TEST(EmergencyQuit, KeyInUseShowsTheAlertAndQuitsBeforeAnythingStarts) {
  ProgramHarness harness(R"({"hotKeysInUse": ["control+option+command+q"]})");
  bool ranAfterLaunch = false;
  // Quitting because the key is taken still gives exit code 0, so the code alone does not tell
  // this launch from a normal one.
  EXPECT_EQ(harness.launch([&] { ranAfterLaunch = true; }), 0);
  EXPECT_FALSE(ranAfterLaunch);
  EXPECT_TRUE(host::ui::Application::shared().hasTerminated());
  auto alerts = harness.desktop->takeAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message, "Velmora cannot register Emergency Quit");
  EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Quit"});
  auto& delegate = harness.delegate();
  // A failed registration leaves neither half behind, neither key nor handler.
  EXPECT_FALSE(delegate.emergencyQuitHotkey.registeredKey || delegate.emergencyQuitHotkey.handler);
  // Nothing of the launch after the hot key happened.
  EXPECT_FALSE(delegate.controller->mayUseFeatures());
  EXPECT_FALSE(delegate.controller->tap->onRunningStateChanged);
}

}  // namespace

namespace {

TEST(SingleCopy, AnotherCopyRunningShowsTheAlertAndQuits) {
  // The program's beta identifier counts as a copy as well. The other program's name and path
  // differ, so the bundle identifier alone gives it away.
  for (const char* other : {"local.drelbrook.Velmora", "local.drelbrook.Velmora.beta"}) {
    ProgramHarness harness(std::string(R"({"apps": [{"bundleID": ")") + other +
                           R"(", "name": "Velmora Copy", "path": "/Applications/Other/Velmora.app"}]})");
    bool ranAfterLaunch = false;
    harness.launch([&] { ranAfterLaunch = true; });
    EXPECT_FALSE(ranAfterLaunch) << other;
    EXPECT_TRUE(host::ui::Application::shared().hasTerminated());
    auto alerts = harness.desktop->takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Velmora is already running");
    EXPECT_EQ(alerts[0].informative, "Only one copy of Velmora can run at a time.");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
    // Nothing further of the launch: the hot key was never registered.
    EXPECT_FALSE(harness.delegate().emergencyQuitHotkey.handler);
    // The program itself is in front when it ends; the other copy has not been brought forward.
    EXPECT_EQ(harness.desktop->frontmostPid(), sim::Desktop::kProgramPid);
  }
}

// The identifier is one letter short of the program's own, so a comparison that settled for a
// common beginning would wrongly quit here.
TEST(SingleCopy, ARelatedButDifferentIdentifierIsNoCopy) {
  ProgramHarness harness(R"({"apps": [{"bundleID": "local.drelbrook.Velmor", "name": "Other"}]})");
  bool ranAfterLaunch = false;
  harness.launch([&] { ranAfterLaunch = true; });
  EXPECT_TRUE(ranAfterLaunch);
  EXPECT_TRUE(harness.desktop->takeAlerts().empty());
}

}  // namespace

}  // namespace startup_test
