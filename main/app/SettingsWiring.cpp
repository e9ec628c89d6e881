// The delegate's side of the settings window: making it once, bringing it up to date at every
// showing, and the change closures through which its controls reach the settings and the controller.
#include "host/system/LoginItem.h"
#include "host/ui/Alert.h"
#include "main/app/AppDelegate.h"
#include "main/app/AppSettings.h"
#include "main/app/SettingsWindowController.h"
#include "main/app/SettingsWindowRules.h"
#include "main/launcher/LauncherStore.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::ui::ControlStateValue;

// Requiring approval counts as on: the item is registered and the system only waits for the user.
bool isLaunchAtLoginOn() {
  // The status is asked of the system at each call and no copy is kept in the defaults, so a
  // change made outside the app shows at the next refresh.
  const auto status = host::system::LoginItemService::mainApp().status();
  return status == host::system::LoginItemStatus::enabled || status == host::system::LoginItemStatus::requiresApproval;
}

// The editor's cards are rebuilt only when what they show changed.
void setEditorOrder(MenuSectionOrderView& editor, const std::vector<MenuSection>& order) {
  // Without this test every showing of the window would rebuild the cards, even with nothing
  // changed.
  if (editor.order == order) return;
  editor.order = order;
  editor.rebuildRows();
}
void setEditorAppleMenuShown(MenuSectionOrderView& editor, bool shown) {
  if (editor.appleMenuShown == shown) return;
  editor.appleMenuShown = shown;
  editor.rebuildRows();
}
void setEditorHelpMenuHidden(MenuSectionOrderView& editor, bool hidden) {
  if (editor.helpMenuHidden == hidden) return;
  editor.helpMenuHidden = hidden;
  editor.rebuildRows();
}

}  // namespace

// Creates the window on the first call and reuses it afterwards, since closing only hides it. The
// controller and its tap must exist by the first call, because the creation branch dereferences
// both.
void AppDelegate::showSettings() {
  const auto& d = *velmoraDefaults;
  if (!settingsWindowController) {
    SettingsWindowInitialValues initial;
    initial.statusIconShown = statusIconVisible;
    initial.launchAtLogin = isLaunchAtLoginOn();
    initial.settings = readPointerMenuSettings(d);
    initial.launcherTriggerMode = launcherTriggerMode();
    initial.showLauncherInDock = readShowLauncherInDock(d);
    initial.clockForLauncherIcon = readClockForLauncherIcon(d);
    auto window = SettingsWindowController::make(initial, velmoraDefaults);
    // The closures do nothing until settingsWindowController is assigned below, so a change
    // reported while the window is still being set up is dropped.
    installSettingsClosures(*window);
    // Nothing of the settings window needs a right-button gesture to pass through.
    std::weak_ptr<SettingsWindowController> weakWindow = window;
    controller->tap->shouldPassThroughRightButtonGesture = [weakWindow] {
      (void)weakWindow;
      return false;
    };
    settingsWindowController = window;
  }
  // This runs on the first showing too, and before showWindow, so the window does not come up with
  // values from its last use.
  refreshSettingsWindow(*settingsWindowController);
  settingsWindowController->showWindow();
}

// Copies the current settings into the controls without storing anything. Most values come from
// the defaults, but the status icon's comes from the delegate, the login item's from the system
// and the submenu delay from the launcher's store. Mode fields such as currentMouseLayout are
// assigned before the enabling call that follows them, so that call cannot see an old mode.
void AppDelegate::refreshSettingsWindow(SettingsWindowController& window) {
  const auto& d = *velmoraDefaults;
  window.showStatusIconCheckbox->state = stateFor(statusIconVisible);
  window.focusTargetCheckbox->state = stateFor(readFocusTargetApplication(d));
  window.launchAtLoginCheckbox->state = stateFor(isLaunchAtLoginOn());
  auto& editor = *window.menuSectionOrderView;
  editor.setGroupState(MenuSection::quickActions, readShowQuickActions(d));
  editor.setGroupState(MenuSection::fileFolderActions, readShowFileFolderActions(d));
  editor.setGroupState(MenuSection::desktopControls, readShowDesktopControls(d));
  window.updateVelmoraControlsEnabled();
  setEditorOrder(editor, loadMenuSectionOrder(d));
  setEditorAppleMenuShown(editor, readShowAppleMenu(d));
  setEditorHelpMenuHidden(editor, readHideHelp(d));
  editor.setGroupState(MenuSection::quickTagsFlags, readShowQuickTagsFlags(d));
  window.updateVelmoraControlsEnabled();
  // The pop-up can show a value other than the stored one: a stored 0.6 is 0.1 from 0.5 and 0.15
  // from 0.75, so "0.5 seconds" is selected while 0.6 stays in force.
  SettingsWindowController::selectNearestItem(*window.menuHoldDelayPopup, menuHoldDelayItems().seconds,
                                              readMenuHoldDelay(d));
  const auto layout = readMouseButtonLayout(d);
  window.currentMouseLayout = layout;
  // The pop-up's items must keep this order, two-button first; the layout closure below relies on
  // the same indexes.
  window.mouseLayoutPopup->selectItemAtIndex(layout == MouseButtonLayout::twoButton ? 0 : 1);
  window.updateVelmoraControlsEnabled();
  window.menuTriggerPopup->selectItemAtIndex(readMenuTriggerMode(d) == MenuTriggerMode::rightClick ? 0 : 1);
  window.updateVelmoraControlsEnabled();
  const auto launcherMode = launcherTriggerMode();
  window.currentLauncherTriggerMode = launcherMode;
  // Option-click is item 0 and any other mode selects item 1, so the default leftHold shows as the
  // second item.
  window.launcherTriggerPopup->selectItemAtIndex(launcherMode == OstrelTriggerMode::optionClick ? 0 : 1);
  window.updateLauncherControlsEnabled();
  SettingsWindowController::selectNearestItem(*window.launcherHoldDelayPopup, launcherHoldDelayItems().seconds,
                                              readLauncherHoldDelay(d));
  // This value belongs to the launcher's store, not to the defaults read above, and no closure
  // below handles it because the window writes it itself.
  SettingsWindowController::selectNearestItem(*window.launcherSubmenuDelayPopup, submenuDelayItems().seconds,
                                              LauncherStore::shared()->submenuDelay());
  window.showLauncherInDockCheckbox->state = stateFor(readShowLauncherInDock(d));
  window.updateLauncherControlsEnabled();
  window.clockForLauncherIconCheckbox->state = stateFor(readClockForLauncherIcon(d));
  window.refreshFeatureSwitches();
}

// Connects each control's change to its effect. The usual pattern is to store the value in the
// defaults so it lasts, copy it into controller->settings so the running controller uses it at
// once, then set the control from the same value. A setting that skips the copy takes effect by
// another route.
void AppDelegate::installSettingsClosures(SettingsWindowController& window) {
  // The delegate holds the window and the window holds these closures, so a strong capture would
  // form a cycle that keeps both alive. The delegate must already be owned by a shared_ptr here;
  // otherwise the weak pointer is empty and every closure does nothing.
  std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
  // Runs the change with the delegate and its settings window, when both are still there.
  auto with = [weakSelf](auto change) {
    // Arguments are taken by value, so a section order passed by reference is copied before the
    // change runs. The change can then assign the editor's own order without altering the list it
    // is reading.
    return [weakSelf, change](auto... value) {
      // The locked pointer keeps the delegate alive until the change has finished.
      auto self = weakSelf.lock();
      if (!self || !self->settingsWindowController) return;
      change(*self, *self->settingsWindowController, value...);
    };
  };
  // The tap counts as running while it has an event tap. This is evaluated at the time of each
  // change, not when the closures are installed.
  const auto running = [](AppDelegate& self) { return self.controller->tap->eventTap != nullptr; };

  // No value arrives because the window has already written the feature switches itself; only
  // applying them is left.
  window.onVelmoraFeaturesChanged =
      with([](AppDelegate& self, SettingsWindowController&) { self.applyVelmoraFeatures(); });
  window.onShowStatusIconChanged =
      with([](AppDelegate& self, SettingsWindowController&, bool visible) { self.setStatusIconVisible(visible); });
  window.onFocusTargetChanged = with([running](AppDelegate& self, SettingsWindowController& w, bool on) {
    self.velmoraDefaults->set(kFocusTargetApplication, on);
    self.controller->settings.focusTargetApplication = on;
    w.focusTargetCheckbox->state = stateFor(on);
    self.updateStatusLine(running(self));
  });
  // The checkbox is not set here: setLaunchAtLogin puts it to the state the system reports, which
  // may differ from the one wanted.
  window.onLaunchAtLoginChanged =
      with([](AppDelegate& self, SettingsWindowController&, bool wanted) { self.setLaunchAtLogin(wanted); });
  window.onQuickActionsChanged = with([](AppDelegate& self, SettingsWindowController& w, bool on) {
    self.velmoraDefaults->set(kShowQuickActions, on);
    self.controller->settings.showQuickActions = on;
    w.menuSectionOrderView->setGroupState(MenuSection::quickActions, on);
  });
  window.onShowFileFolderActionsChanged = with([](AppDelegate& self, SettingsWindowController& w, bool on) {
    self.velmoraDefaults->set(kShowFileFolderActions, on);
    self.controller->settings.showFileFolderActions = on;
    w.menuSectionOrderView->setGroupState(MenuSection::fileFolderActions, on);
  });
  window.onShowDesktopControlsChanged = with([](AppDelegate& self, SettingsWindowController& w, bool on) {
    self.velmoraDefaults->set(kShowDesktopControls, on);
    self.controller->settings.showDesktopControls = on;
    w.menuSectionOrderView->setGroupState(MenuSection::desktopControls, on);
    w.updateVelmoraControlsEnabled();
  });
  window.onQuickTagsFlagsChanged = with([](AppDelegate& self, SettingsWindowController& w, bool on) {
    self.velmoraDefaults->set(kShowQuickTagsFlags, on);
    self.controller->settings.showQuickTagsFlags = on;
    w.menuSectionOrderView->setGroupState(MenuSection::quickTagsFlags, on);
    w.updateVelmoraControlsEnabled();
  });
  window.onMenuSectionOrderChanged =
      with([](AppDelegate& self, SettingsWindowController& w, const std::vector<MenuSection>& order) {
        // The order is stored as section names, so saved orders do not depend on the enum's
        // numeric values. The list is built afresh and replaces the stored one whole.
        host::defaults::List stored;
        for (const auto section : order) stored.emplace_back(std::string(toString(section)));
        self.velmoraDefaults->set(kMenuSectionOrder, stored);
        self.controller->settings.menuSectionOrder = order;
        setEditorOrder(*w.menuSectionOrderView, order);
      });
  window.onShowAppleMenuChanged = with([](AppDelegate& self, SettingsWindowController& w, bool shown) {
    self.velmoraDefaults->set(kShowAppleMenu, shown);
    self.controller->settings.showAppleMenu = shown;
    setEditorAppleMenuShown(*w.menuSectionOrderView, shown);
  });
  window.onHideHelpChanged = with([](AppDelegate& self, SettingsWindowController& w, bool hidden) {
    // The flag is kept in the negative sense, true meaning hidden, unlike the Apple menu's flag
    // above, where true means shown.
    self.velmoraDefaults->set(kHideHelp, hidden);
    self.controller->settings.hideHelp = hidden;
    setEditorHelpMenuHidden(*w.menuSectionOrderView, hidden);
  });
  window.onMenuHoldDelayChanged = with([](AppDelegate& self, SettingsWindowController& w, double seconds) {
    self.velmoraDefaults->set(kMenuHoldDelay, seconds);
    self.controller->settings.menuHoldDelay = seconds;
    // A value picked from the pop-up matches its own entry exactly: 0.75 has distance 0 at index
    // 1, so the selection stays where the user put it.
    SettingsWindowController::selectNearestItem(*w.menuHoldDelayPopup, menuHoldDelayItems().seconds, seconds);
  });
  window.onMouseButtonLayoutChanged =
      with([running](AppDelegate& self, SettingsWindowController& w, MouseButtonLayout layout) {
        // The layout is stored as text while the controller gets the enum value. The window's
        // field is set before the enabling call, and the status line is redone last, once the new
        // layout is in place.
        self.velmoraDefaults->set(kMouseButtonLayout, std::string(toString(layout)));
        self.controller->settings.mouseButtonLayout = layout;
        w.currentMouseLayout = layout;
        w.mouseLayoutPopup->selectItemAtIndex(layout == MouseButtonLayout::twoButton ? 0 : 1);
        w.updateVelmoraControlsEnabled();
        self.updateStatusLine(running(self));
      });
  window.onMenuTriggerModeChanged = with([](AppDelegate& self, SettingsWindowController& w, MenuTriggerMode mode) {
    self.velmoraDefaults->set(kMenuTriggerMode, std::string(toString(mode)));
    self.controller->settings.menuTriggerMode = mode;
    w.menuTriggerPopup->selectItemAtIndex(mode == MenuTriggerMode::rightClick ? 0 : 1);
    w.updateVelmoraControlsEnabled();
  });
  // The controller reads the launcher trigger's key at every press.
  window.onLauncherTriggerModeChanged =
      with([](AppDelegate& self, SettingsWindowController& w, OstrelTriggerMode mode) {
        // Only the defaults and the window are updated; there is no copy in controller->settings
        // to keep in step, unlike the menu trigger mode above.
        self.velmoraDefaults->set(kOstrelTriggerMode, std::string(toString(mode)));
        w.currentLauncherTriggerMode = mode;
        w.launcherTriggerPopup->selectItemAtIndex(mode == OstrelTriggerMode::optionClick ? 0 : 1);
        w.updateLauncherControlsEnabled();
      });
  window.onLauncherHoldDelayChanged = with([](AppDelegate& self, SettingsWindowController& w, double seconds) {
    self.velmoraDefaults->set(kOstrelHoldDelay, seconds);
    // The hold delay, unlike the trigger mode, does have a copy in the controller's settings,
    // which must change along with the stored value.
    self.controller->settings.launcherHoldDelay = seconds;
    SettingsWindowController::selectNearestItem(*w.launcherHoldDelayPopup, launcherHoldDelayItems().seconds, seconds);
  });
  window.onShowLauncherInDockChanged = with([](AppDelegate& self, SettingsWindowController& w, bool on) {
    self.velmoraDefaults->set(kShowLauncherInDock, on);
    // The call is given no value, so the setting is stored before it; the clock face below follows
    // the same order.
    self.applyDockPresence();
    w.showLauncherInDockCheckbox->state = stateFor(on);
    w.updateLauncherControlsEnabled();
  });
  window.onClockForLauncherIconChanged = with([](AppDelegate& self, SettingsWindowController& w, bool on) {
    self.velmoraDefaults->set(kClockForLauncherIcon, on);
    self.applyDockClockFace();
    w.clockForLauncherIconCheckbox->state = stateFor(on);
  });
  window.onManageLauncher = with([](AppDelegate& self, SettingsWindowController&) { self.showLauncherSettings(); });
  window.onOpenLauncherFileAccess =
      with([](AppDelegate& self, SettingsWindowController&) { self.showLauncherDiskAccessSetup(); });
}

// Registers or unregisters the login item only when its status calls for it. With
// requiresApproval, wanting it on registers again and wanting it off unregisters; wanting it off
// when it is notRegistered makes no call.
void AppDelegate::setLaunchAtLogin(bool wanted) {
  using host::system::LoginItemStatus;
  auto service = host::system::LoginItemService::mainApp();
  const auto status = service.status();
  // Stays empty both when a call succeeds and when none was needed, so the alert appears only
  // after a reported error.
  std::optional<host::core::Error> failure;
  if (wanted && status != LoginItemStatus::enabled)
    failure = service.registerItem();
  else if (!wanted && status != LoginItemStatus::notRegistered)
    failure = service.unregisterItem();
  if (failure) {
    host::ui::Alert alert;
    alert.messageText = "Could not change Launch at Login";
    alert.informativeText = failure->localizedDescription;
    alert.alertStyle = host::ui::AlertStyle::Warning;
    alert.addButton("OK");
    // The alert is modal, so the checkbox is corrected only after the user dismisses it.
    alert.runModal();
  }
  // The status is read again instead of using wanted, so a failed change returns the checkbox to
  // the real state. A registration that still awaits approval shows as on. The window may not have
  // been created yet, hence the test.
  if (settingsWindowController) settingsWindowController->launchAtLoginCheckbox->state = stateFor(isLaunchAtLoginOn());
}

}  // namespace velmora
