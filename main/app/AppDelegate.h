#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/fs/URL.h"
#include "host/gfx/Geometry.h"
#include "host/system/Updater.h"
#include "host/ui/Application.h"
#include "host/ui/Menu.h"
#include "host/ui/StatusBar.h"
#include "main/app/ManualUpdatePolicy.h"
#include "main/app/VelmoraController.h"
#include "main/interception/EmergencyQuit.h"

namespace velmora {

class ClockView;
class LauncherPopoverController;
class LauncherSettingsController;
class SettingsWindowController;

// Where the program's own behaviour begins: the launch sequence, the hooks on the controller, the
// status item and its menu (whose items it is the target of), reopen, URLs opened with the program,
// and shutdown. Main thread only.
class AppDelegate : public host::ui::ApplicationDelegate,
                    public host::ui::ActionTarget,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  AppDelegate(std::shared_ptr<VelmoraController> controller, std::shared_ptr<host::defaults::Defaults> defaults);

  void applicationDidFinishLaunching() override;
  void applicationWillTerminate() override;
  // With the Dock presence on, the launcher at the pointer; otherwise the status item back and the
  // settings.
  bool applicationShouldHandleReopen(bool hasVisibleWindows) override;
  // Adds the files, folders and websites among them to the launcher.
  void applicationOpenURLs(const std::vector<host::fs::URL>& urls) override;

  // The status menu's actions, sent by name.
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
  bool validateMenuItem(const std::shared_ptr<host::ui::MenuItem>& item) override;

  // The status menu's state line; shown only while a feature is on and interception is not running.
  void updateStatusLine(bool running);
  // True exactly while the own menu or the launcher trigger is switched on.
  bool mayVelmoraFeaturesRun() const;

  // The status menu's Saved Copies command: shows the shelf.
  void showSavedCopies();
  void setStatusIconVisible(bool visible);
  void installStatusItem();
  std::shared_ptr<host::ui::Menu> buildStatusMenu();

  // The root launcher at a screen point (framework coordinates), after the once-only Full Disk
  // Access offer.
  void showLauncher(host::gfx::Point point);
  // Offers Full Disk Access the first time ever; answers whether it did so now.
  bool offerFullDiskAccessOnce();
  void showAbout();
  void showLauncherDiskAccessSetup();
  // Stops interception and starts it again, so that the permission prompt shows again.
  void retryAccessibility();
  // The "Launcher Contents" window: made the first time and kept, then filled from the store,
  // centred and shown in front of every application.
  void showLauncherSettings();
  // The settings window: made the first time with the stored settings and its change closures, then
  // brought up to date from the stored settings and shown in front at every call.
  void showSettings();
  // "Launch Velmora at login": registers or unregisters the login item, says so when the system
  // refuses, and shows the real status in the settings window.
  void setLaunchAtLogin(bool wanted);
  // The support form: an application-modal alert whose content is posted to the support service;
  // the result is shown when the request completes.
  void openHelpSupport();
  // Sets up the updater that checks only when the user chooses "Check for Updates…"; without a
  // usable feed address and public key, or when it cannot start, there is none.
  void configureUpdater();

  // "ShowLauncherInDock": with it on, a Dock icon whose tile shows the clock view (made the first
  // time and kept); with it off, no icon (the view keeps its face and timer).
  void applyDockPresence();
  // Moves the clock view between a clock and a launcher face as "ClockForLauncherIcon" says, leaving a
  // face of the right kind alone; then the tile redisplays.
  void applyDockClockFace();
  // The Dock icon's menu: the faces, the shown one ticked, and "Hide Dock Icon"; none while the
  // Dock presence is off.
  std::shared_ptr<host::ui::Menu> applicationDockMenu() override;
  // A face item of the Dock menu: stores the face's kind and shows the face; an item that names no
  // face does nothing.
  void selectDockFace(const host::ui::MenuItem& item);
  // Turns the Dock presence off and unticks the settings window's Dock checkbox.
  void hideLauncherDockIcon();
  static constexpr const char* kSelectDockFaceAction = "selectDockFace:";
  static constexpr const char* kHideLauncherDockIconAction = "hideLauncherDockIcon";

  // The pointer-feature switch: applies `VelmoraEnabled` and `OstrelEnabled` to interception.
  void applyVelmoraFeatures();
  // Asks for accessibility, starts interception, and polls every 0.75 s until it runs.
  void startPointerHandler();
  void permissionPollTick(host::core::Timer& timer);

  const std::shared_ptr<VelmoraController> controller;
  const std::shared_ptr<host::defaults::Defaults> velmoraDefaults;
  std::shared_ptr<host::system::StandardUpdaterController> updaterController;
  std::shared_ptr<ManualUpdatePolicy> updatePolicy;
  std::shared_ptr<host::core::Timer> permissionTimer;
  std::shared_ptr<host::ui::StatusItem> statusItem;
  std::shared_ptr<host::ui::MenuItem> stateItem;
  std::shared_ptr<host::ui::MenuItem> accessibilityRecoveryMenuItem;
  VelmoraEmergencyQuitHotkey emergencyQuitHotkey;
  // Made by the first `showSettings` and kept.
  std::shared_ptr<SettingsWindowController> settingsWindowController;
  // Made by the first `showLauncherSettings` and kept.
  std::shared_ptr<LauncherSettingsController> launcherSettingsController;
  // The root launcher while one exists.
  std::shared_ptr<LauncherPopoverController> launcherPopover;
  bool statusIconVisible = true;
  // The Dock tile's view; made the first time the Dock presence is switched on, kept.
  std::shared_ptr<ClockView> clockView;

 private:
  // Another copy of the program is running: says so and ends this one. Answers whether it did.
  bool refuseSecondCopy();
  // Installs the handler and registers the hot key; on failure undoes both, shows why and ends the
  // program. Answers whether launching may go on.
  bool registerEmergencyQuit();
  void copySettingsIntoController();
  void invalidatePermissionTimer();
  // The repeating 0.75 s accessibility re-probe that starts interception once it can.
  void schedulePermissionPoll();
  // Runs a Dock menu action; false for any other action.
  bool performDockAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender);
  void installSettingsClosures(SettingsWindowController& window);
  void refreshSettingsWindow(SettingsWindowController& window);
};

// The System Settings panes: Full Disk Access (the older address when the newer one cannot be
// opened) and Accessibility.
void openFullDiskAccessPane();
void openAccessibilityPane();

}  // namespace velmora
