#pragma once

#include <memory>

#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Application.h"
#include "main/interception/EmergencyQuit.h"
#include "main/interception/VelmoraController.h"

namespace velmora {

// Where the program's own behaviour begins: the launch sequence, the hooks on the controller, and
// shutdown. Main thread only.
class AppDelegate : public host::ui::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
 public:
  AppDelegate(std::shared_ptr<VelmoraController> controller, std::shared_ptr<host::defaults::Defaults> defaults);

  void applicationDidFinishLaunching() override;
  void applicationWillTerminate() override;

  // The status menu's state line; shown only while a feature is on and interception is not running.
  void updateStatusLine(bool running);
  // True exactly while the own menu or the launcher trigger is switched on.
  bool mayVelmoraFeaturesRun() const;

  // The status menu's Saved Copies command: shows the shelf.
  void showSavedCopies();

  // The pointer-feature switch: applies `VelmoraEnabled` and `OstrelEnabled` to interception.
  void applyVelmoraFeatures();
  // Asks for accessibility, starts interception, and polls every 0.75 s until it runs.
  void startPointerHandler();
  void permissionPollTick(host::core::Timer& timer);

  const std::shared_ptr<VelmoraController> controller;
  const std::shared_ptr<host::defaults::Defaults> velmoraDefaults;
  std::shared_ptr<host::core::Timer> permissionTimer;
  VelmoraEmergencyQuitHotkey emergencyQuitHotkey;
  bool statusIconVisible = true;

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
};

// The delegate of the running program, kept for the life of the process.
std::shared_ptr<AppDelegate> sharedAppDelegate();
void setSharedAppDelegate(std::shared_ptr<AppDelegate> delegate);

}  // namespace velmora
