#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "host/defaults/Defaults.h"
#include "host/ui/Control.h"
#include "host/ui/Object.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "main/app/AppBehaviourWindowController.h"
#include "main/app/MenuSectionOrderView.h"
#include "main/settings/PointerMenuSettings.h"
#include "main/settings/SettingsModel.h"

namespace velmora {

// The values the settings window starts with, in the order its creator reads them.
struct SettingsWindowInitialValues {
  bool statusIconShown = true;
  bool launchAtLogin = false;
  PointerMenuSettings settings;
  OstrelTriggerMode launcherTriggerMode = OstrelTriggerMode::leftHold;
  bool showLauncherInDock = false;
  bool clockForLauncherIcon = false;
};

// The "Velmora Settings" window: three pages (General, Launcher, Velmora Menu) chosen with the
// buttons at its top, the layout editor on the last, and the "Context Menu Priority" window it owns.
// It writes the two feature switches and the launcher's own settings itself; every other change goes
// out through the change closures its creator installs, which call back to bring the controls up to
// date. Closing the window only hides it. Made with `make`. Main thread only.
class SettingsWindowController : public host::ui::ActionTarget,
                                 public std::enable_shared_from_this<SettingsWindowController> {
 public:
  static std::shared_ptr<SettingsWindowController> make(const SettingsWindowInitialValues& initial,
                                                        std::shared_ptr<host::defaults::Defaults> featureDefaults);
  // Use `make`; the window is built there, once the controller can be held weakly.
  explicit SettingsWindowController(std::shared_ptr<host::defaults::Defaults> featureDefaults);

  std::function<void(bool)> onShowStatusIconChanged;
  std::function<void(bool)> onFocusTargetChanged;
  std::function<void(MouseButtonLayout)> onMouseButtonLayoutChanged;
  std::function<void(bool)> onLaunchAtLoginChanged;
  std::function<void(bool)> onQuickActionsChanged;
  std::function<void(bool)> onShowFileFolderActionsChanged;
  std::function<void(bool)> onQuickTagsFlagsChanged;
  std::function<void(double)> onMenuHoldDelayChanged;
  std::function<void(MenuTriggerMode)> onMenuTriggerModeChanged;
  std::function<void(OstrelTriggerMode)> onLauncherTriggerModeChanged;
  std::function<void(double)> onLauncherHoldDelayChanged;
  std::function<void(bool)> onShowDesktopControlsChanged;
  std::function<void(const std::vector<MenuSection>&)> onMenuSectionOrderChanged;
  std::function<void(bool)> onShowAppleMenuChanged;
  std::function<void(bool)> onHideHelpChanged;
  std::function<void(bool)> onShowLauncherInDockChanged;
  std::function<void(bool)> onClockForLauncherIconChanged;
  std::function<void()> onManageLauncher;
  std::function<void()> onOpenLauncherFileAccess;
  std::function<void()> onVelmoraFeaturesChanged;

  std::shared_ptr<host::ui::Button> showStatusIconCheckbox, focusTargetCheckbox, launchAtLoginCheckbox;
  std::shared_ptr<MenuSectionOrderView> menuSectionOrderView;
  std::shared_ptr<host::ui::PopUpButton> menuHoldDelayPopup;
  std::shared_ptr<host::ui::TextField> menuHoldDelayLabel;
  std::shared_ptr<host::ui::PopUpButton> mouseLayoutPopup;
  std::shared_ptr<host::ui::Button> menuEnabledCheckbox;
  std::shared_ptr<host::ui::Button> appBehaviourButton;
  std::shared_ptr<AppBehaviourWindowController> appBehaviourWindowController;
  std::shared_ptr<host::ui::Button> launcherEnabledCheckbox;
  std::shared_ptr<host::ui::PopUpButton> menuTriggerPopup, launcherTriggerPopup;
  std::shared_ptr<host::ui::PopUpButton> launcherHoldDelayPopup;
  std::shared_ptr<host::ui::TextField> launcherHoldDelayLabel;
  std::shared_ptr<host::ui::PopUpButton> launcherWidthPopup;
  std::shared_ptr<host::ui::TextField> launcherWidthLabel;
  std::shared_ptr<host::ui::Button> launcherBrowsingCheckbox, launcherFoldersOnlyCheckbox;
  std::shared_ptr<host::ui::PopUpButton> launcherSubmenuDelayPopup;
  std::shared_ptr<host::ui::TextField> launcherSubmenuDelayLabel;
  std::shared_ptr<host::ui::Button> showLauncherInDockCheckbox, clockForLauncherIconCheckbox;
  std::shared_ptr<host::ui::Button> manageLauncherButton;
  std::shared_ptr<host::ui::Button> generalPageButton, launcherPageButton, velmoraPageButton;
  std::weak_ptr<host::ui::StackView> settingsLayoutStack;
  std::shared_ptr<host::ui::StackView> generalPage, launcherPage, velmoraPage;
  std::shared_ptr<host::ui::Button> categoryColoursCheckbox;
  std::shared_ptr<host::ui::Button> fileAccessButton, accessibilitySettingsButton;
  const std::shared_ptr<host::defaults::Defaults> featureDefaults;
  MouseButtonLayout currentMouseLayout = MouseButtonLayout::twoButton;
  OstrelTriggerMode currentLauncherTriggerMode = OstrelTriggerMode::leftHold;

  std::shared_ptr<host::ui::Window> window() const { return window_; }
  // Shows the window in front and makes it key.
  void showWindow();

  void updateVelmoraControlsEnabled();
  void updateLauncherControlsEnabled();
  void updateFoldersOnlyControl();
  // The two feature checkboxes from the stored switches, and everything they enable.
  void refreshFeatureSwitches();
  // Selects the item whose value is nearest to the seconds given; the setting is left as it is.
  static void selectNearestItem(host::ui::PopUpButton& popup, const std::vector<double>& values, double seconds);
  // Grows or shrinks the window around the page shown, keeping its top-left corner on the screen.
  void resizeToFitPage(bool animate);
  // Whether a screen point (framework coordinates) lies on the layout editor of the visible window's
  // Velmora Menu page.
  bool layoutEditorContainsScreenPoint(host::gfx::Point screenPoint) const;
  // The page whose button was pressed is shown and the window fits it.
  void settingsPageChanged(const std::shared_ptr<host::ui::Object>& sender);

  // The controls' actions, sent by name (see the source for the list).
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;

 private:
  void build(const SettingsWindowInitialValues& initial);
  void makeControls();
  void applyInitialStates(const SettingsWindowInitialValues& initial);
  void buildPages();
  void buildWindowContent();
  void installCallbacks();

  void mouseLayoutChanged();
  void launcherEnabledChanged();
  void launcherTriggerChanged();
  void menuEnabledChanged();
  void menuTriggerChanged();
  void launchAtLoginChanged();
  void showLauncherInDockChanged();
  void categoryColoursChanged();
  void launcherHoldDelayChanged();
  void launcherWidthChanged();
  void launcherBrowsingChanged();
  void launcherFoldersOnlyChanged();
  void launcherSubmenuDelayChanged();
  void menuHoldDelayChanged();

  std::shared_ptr<host::ui::Window> window_;
};

}  // namespace velmora
