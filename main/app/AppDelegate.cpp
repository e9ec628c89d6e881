/*
 * Runs the program's life from launch to shutdown: two gates may end it at once, then settings and
 * callbacks go into the controller, and only after that does pointer interception start.
 * Interception depends on two things that change at run time, the feature switches in the stored
 * defaults and the accessibility permission. A repeating timer bridges the gap until the event tap
 * exists, and a stop reported by the tap can start that timer again. The tap's callbacks lead back
 * here to open, hit-test and close the launcher popover. Callbacks that outlive a call hold the
 * delegate weakly, because the delegate itself owns the controller that stores them.
 */
#include "main/app/AppDelegate.h"

#include "host/ax/Trust.h"
#include "host/core/DispatchQueue.h"
#include "host/ui/Alert.h"
#include "host/ui/Screen.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/actions/SavedCopiesController.h"
#include "main/app/AppSettings.h"
#include "main/app/ClockView.h"
#include "main/app/SettingsWindowController.h"
#include "main/disks/DiskText.h"
#include "main/disks/USBEraseFlow.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "main/interception/AccessibilityTrust.h"
#include "main/launcher/Launcher.h"
#include "main/launcher/LauncherFolderScanner.h"
#include "main/launcher/LauncherItemList.h"
#include "main/launcher/LauncherSettingsController.h"
#include "main/launcher/LauncherStore.h"
#include "main/launcher/LauncherVolumeInventory.h"

namespace velmora {
namespace {
// Only a true value stored under this exact text stops the offer, so changing the text makes the
// offer appear once more for everybody.
constexpr const char* kFullDiskAccessOfferedKey = "LauncherFullDiskAccessSetupOfferedV2";
}  // namespace

AppDelegate::AppDelegate(std::shared_ptr<VelmoraController> c, std::shared_ptr<host::defaults::Defaults> d)
    : controller(std::move(c)), velmoraDefaults(std::move(d)) {}

void AppDelegate::applicationDidFinishLaunching() {
  // When either gate fails it has already asked the application to terminate. The return keeps the
  // status item, the updater and interception from being set up in the meantime.
  if (refuseSecondCopy()) return;
  if (!registerEmergencyQuit()) return;
  // Made now so that the first classification of Time Machine volumes runs from launch.
  VLMTimeMachineVolumes::shared();
  SavedCopiesController::shared();

  host::ui::Application::shared().setActivationPolicy(readShowLauncherInDock(*velmoraDefaults)
                                                          ? host::ui::ActivationPolicy::Regular
                                                          : host::ui::ActivationPolicy::Accessory);
  // The settings and the tap's callbacks must be in place before applyVelmoraFeatures below, which
  // may start the tap at once.
  copySettingsIntoController();
  applyDockPresence();
  configureUpdater();
  setStatusIconVisible(true);

  std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
  // Reads the stored switches at each call instead of keeping a copy, so a changed switch counts
  // immediately. Once the delegate is gone the answer is no.
  controller->mayUseFeatures = [weakSelf] {
    auto self = weakSelf.lock();
    return self && self->mayVelmoraFeaturesRun();
  };
  applyVelmoraFeatures();
}

void AppDelegate::showSavedCopies() { SavedCopiesController::shared()->show(); }

// Brings interception in line with the two stored switches, and can be called again after any
// change. With both off everything stops, the poll included. With one on, the shared tap stays and
// only the other feature is wound down.
void AppDelegate::applyVelmoraFeatures() {
  const auto flags = velmoraFeatureFlags(*velmoraDefaults);
  auto& c = *controller;
  if (!flags.anyOn()) {
    c.tap->stopInterception();
    invalidatePermissionTimer();
    // With both switches off this hides the state line, since mayVelmoraFeaturesRun is false by
    // now.
    updateStatusLine(false);
    return;
  }
  if (!isMenuEnabledSetting()) c.tap->menuFeatureTurnedOff();
  // A hold that is already being timed would otherwise still run to its end after the trigger was
  // switched off.
  if (!isLauncherTriggerEnabledSetting()) PointerTap::cancelTimer(c.tap->launcherHoldTimer);
  if (!flags.launcher && launcherPopover) launcherPopover->closeChain();
  // A tap that exists serves both features, so it is left alone; going through startPointerHandler
  // again would repeat the permission request.
  if (!c.tap->eventTap) startPointerHandler();
}

void AppDelegate::invalidatePermissionTimer() {
  if (permissionTimer) permissionTimer->invalidate();
  permissionTimer.reset();
}

// Tries to start interception now and falls back to polling. The poll begins in two cases: the
// accessibility probe fails, or the probe succeeds but no event tap results.
void AppDelegate::startPointerHandler() {
  if (!mayVelmoraFeaturesRun()) {
    controller->tap->stopInterception();
    return;
  }
  host::ax::isProcessTrusted(true);
  // schedulePermissionPoll overwrites permissionTimer without invalidating the old timer, so it
  // has to be stopped first or two polls could run side by side.
  invalidatePermissionTimer();
  if (!probeAccessibility()) {
    updateStatusLine(false);
  } else {
    controller->tap->startInterception();
    // startInterception is judged by its result: the presence of eventTap is what counts as
    // running.
    const bool running = controller->tap->eventTap != nullptr;
    updateStatusLine(running);
    if (running) return;
  }
  schedulePermissionPoll();
}

void AppDelegate::schedulePermissionPoll() {
  std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
  permissionTimer = host::core::Timer::scheduled(0.75, true, [weakSelf](host::core::Timer& timer) {
    // A repeating timer would go on firing after the delegate is gone, so it then ends itself.
    if (auto self = weakSelf.lock())
      self->permissionPollTick(timer);
    else
      timer.invalidate();
  });
}

// One poll step with three outcomes: features switched off meanwhile ends the poll, a failed probe
// waits for the next tick, and a successful probe tries the tap. If the tap still does not appear
// the timer keeps going, so the next try comes 0.75 s later.
void AppDelegate::permissionPollTick(host::core::Timer& timer) {
  if (!mayVelmoraFeaturesRun()) {
    controller->tap->stopInterception();
    timer.invalidate();
    permissionTimer.reset();
    return;
  }
  if (!probeAccessibility()) {
    updateStatusLine(false);
    return;
  }
  controller->tap->startInterception();
  const bool running = controller->tap->eventTap != nullptr;
  updateStatusLine(running);
  if (running) {
    timer.invalidate();
    // The member must be emptied as well as invalidated, because onRunningStateChanged starts a
    // new poll only while permissionTimer is null.
    permissionTimer.reset();
  }
}

bool AppDelegate::refuseSecondCopy() {
  auto main = host::workspace::Bundle::main();
  auto own = main ? main->bundleIdentifier() : std::nullopt;
  // Without a bundle identifier there is nothing to compare, so launching goes on unchecked.
  if (!own) return false;
  const auto self = host::workspace::currentProcessIdentifier();
  bool another = false;
  for (const auto& running : host::workspace::runningApplications()) {
    // The list includes this process, which would otherwise refuse itself. A copy marked as
    // terminated does not block a new launch.
    if (running.processIdentifier == self || running.isTerminated || !running.bundleIdentifier) continue;
    // The rfind call with position 0 is a starts-with test, so a copy whose identifier adds a
    // suffix to the prefix counts too, even though it differs from this one's.
    if (*running.bundleIdentifier == *own || running.bundleIdentifier->rfind("local.drelbrook.Velmora", 0) == 0)
      another = true;
  }
  if (!another) return false;
  auto& application = host::ui::Application::shared();
  application.activate(true);
  host::ui::Alert alert;
  alert.messageText = "Velmora is already running";
  alert.informativeText = "Only one copy of Velmora can run at a time.";
  alert.alertStyle = host::ui::AlertStyle::Informational;
  alert.addButton("OK");
  alert.runModal();
  application.terminate();
  return true;
}

bool AppDelegate::registerEmergencyQuit() {
  using namespace host::system;
  auto& hotkey = emergencyQuitHotkey;
  bool ok = false;
  EventHandlerRef handler = 0;
  // The handler comes first so that a key press has a receiver as soon as the key is registered.
  // If this step fails there is nothing to undo.
  if (installApplicationEventHandler(emergencyQuitEventHandler, {kEventClassKeyboard, kEventHotKeyPressed}, nullptr,
                                     &handler) == noErr) {
    hotkey.handler = handler;
    EventHotKeyRef key = 0;
    const OSStatus status =
        registerEventHotKey(kEmergencyQuitKeyCode, kEmergencyQuitModifiers, kEmergencyQuitHotKeyID, 0, &key);
    if (status == noErr && key != 0) {
      hotkey.registeredKey = key;
      ok = true;
    } else {
      if (key != 0) unregisterEventHotKey(key);
      hotkey.registeredKey.reset();
      // Both members end up empty after a failure, so applicationWillTerminate does not release
      // the handler a second time.
      removeEventHandler(handler);
      hotkey.handler.reset();
    }
  }
  if (ok) return true;

  host::ui::Alert alert;
  alert.messageText = "Velmora cannot register Emergency Quit";
  alert.informativeText =
      "Control + Option + Command + Q is already in use or unavailable. Velmora will quit without starting its "
      "mouse handler.";
  alert.alertStyle = host::ui::AlertStyle::Warning;
  alert.addButton("Quit");
  alert.runModal();
  host::ui::Application::shared().terminate();
  return false;
}

void AppDelegate::copySettingsIntoController() {
  const auto& d = *velmoraDefaults;
  auto& c = *controller;
  std::weak_ptr<AppDelegate> weakSelf = weak_from_this();

  c.settings = readPointerMenuSettings(d);
  // The point the trigger saw is not used: the launcher opens where the pointer is when this runs.
  c.tap->onShowLauncher = [weakSelf](host::gfx::Point) {
    auto self = weakSelf.lock();
    if (!self) return;
    // The same pointer position is needed in framework and in event coordinates, since the menu
    // bar test takes both; showLauncher takes the framework one.
    const auto framework = host::ui::mouseLocation();
    const auto event = host::ui::eventPointFromFrameworkPoint(framework);
    if (isPointOverMenuBar(event.x, event.y, true, framework.x, framework.y)) return;
    self->showLauncher(framework);
  };
  // A press on the layout editor's cards is the editor's: it may start a drag there.
  c.tap->shouldSuppressLauncherTriggerAtPointer = [weakSelf] {
    auto self = weakSelf.lock();
    return self && self->settingsWindowController &&
           self->settingsWindowController->layoutEditorContainsScreenPoint(host::ui::mouseLocation());
  };
  // The disk popovers are asked whether the delegate is there or not.
  c.tap->isPointerInsideLauncher = [weakSelf] {
    const auto pointer = host::ui::mouseLocation();
    if (auto self = weakSelf.lock();
        self && self->launcherPopover && self->launcherPopover->containsScreenPoint(pointer))
      return true;
    return USBEraseFlowCoordinator::shared()->popoverContainsPoint(pointer) ||
           USBVolumeActionCoordinator::shared()->popoverContainsPoint(pointer);
  };
  c.tap->onRunningStateChanged = [weakSelf](bool running) {
    // The work moves to the main queue because it touches the popover, the menu and the timer. The
    // switches, the tap and the timer are therefore looked at again when the block runs, not when
    // the state changed.
    host::core::DispatchQueue::main().async([weakSelf, running] {
      auto self = weakSelf.lock();
      if (!self) return;
      if (!running && self->launcherPopover) self->launcherPopover->closeChain();
      self->updateStatusLine(running);
      // Interception stopped by the system (a disable by user input) would otherwise never start
      // again while the features stay on: poll until it can.
      if (!running && self->mayVelmoraFeaturesRun() && !self->controller->tap->eventTap && !self->permissionTimer)
        self->schedulePermissionPoll();
    });
  };
}

bool AppDelegate::mayVelmoraFeaturesRun() const { return velmoraFeatureFlags(*velmoraDefaults).anyOn(); }

void AppDelegate::updateStatusLine(bool running) {
  const bool trusted = accessibilityTrusted();
  if (accessibilityRecoveryMenuItem) accessibilityRecoveryMenuItem->hidden = trusted;
  if (!stateItem) return;
  // The line shows only when a feature is wanted but not running. For example, launcher on, not
  // running and trusted gives the event tap text; the same without trust gives the accessibility
  // text.
  if (!mayVelmoraFeaturesRun() || running) {
    stateItem->hidden = true;
    return;
  }
  stateItem->hidden = false;
  stateItem->title = trusted ? "Velmora: Could not start event tap" : "Velmora: Accessibility needed";
}

void AppDelegate::showLauncher(host::gfx::Point point) {
  // The request that triggers the offer opens no launcher; the next one does.
  if (offerFullDiskAccessOnce()) return;
  const auto store = LauncherStore::shared();
  auto list = launcherRootList(*store);
  // This comes before the old popover is closed, so an empty list leaves an open launcher as it
  // is.
  if (list.rows.empty()) return;
  // Dropping the pointer alone is not relied on to close the popovers, so the whole chain is
  // closed before its root is replaced.
  if (launcherPopover) launcherPopover->closeChain();
  launcherPopover.reset();
  std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
  auto root = LauncherPopoverController::makeRoot(
      std::move(list.rows), static_cast<int>(list.volumeCount), LauncherFolderScanner::make(),
      std::make_shared<LauncherVolumeInventory>(currentLauncherVolumeEntries(*store)), [weakSelf] {
        if (auto self = weakSelf.lock()) self->showLauncherSettings();
      });
  launcherPopover = root;
  root->presentLauncherPopover(point);
}

bool AppDelegate::offerFullDiskAccessOnce() {
  const auto offered = velmoraDefaults->object(kFullDiskAccessOfferedKey);
  if (offered && offered->boolReading()) return false;
  // Stored before the setup is shown, so the offer counts as made even if the program ends before
  // the queued block runs.
  velmoraDefaults->set(kFullDiskAccessOfferedKey, true);
  std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().async([weakSelf] {
    if (auto self = weakSelf.lock()) self->showLauncherDiskAccessSetup();
  });
  return true;
}

bool AppDelegate::applicationShouldHandleReopen(bool) {
  if (readShowLauncherInDock(*velmoraDefaults)) {
    showLauncher(host::ui::mouseLocation());
    // False tells the application to skip its default reopen handling, as the launcher is the
    // whole response here.
    return false;
  }
  setStatusIconVisible(true);
  showSettings();
  return true;
}

void AppDelegate::applicationOpenURLs(const std::vector<host::fs::URL>& urls) {
  // Other processes may open any URL with the program; only files and websites become launcher
  // items, so that "ftp://host/path" never adds the local "/path".
  std::vector<host::fs::URL> items;
  for (const auto& url : urls) {
    const auto scheme = lowercased(url.scheme());
    if (scheme == "file" || scheme == "http" || scheme == "https") items.push_back(url);
  }
  LauncherStore::shared()->addURLs(items);
  // Needed only for a controller that already exists; one made later is filled by
  // showLauncherSettings.
  if (launcherSettingsController) launcherSettingsController->reloadFromStore();
}

void AppDelegate::showLauncherSettings() {
  if (!launcherSettingsController)
    launcherSettingsController = LauncherSettingsController::make(LauncherStore::shared());
  launcherSettingsController->reloadFromStore();
  host::ui::Application::shared().activate(true);
  const auto& window = launcherSettingsController->window;
  window->center();
  window->makeKeyAndOrderFront();
  // Activation may not have taken effect yet, and this call brings the window forward even while
  // the application is inactive.
  window->orderFrontRegardless();
}

void AppDelegate::applicationWillTerminate() {
  // The poll stops before interception does, since a later tick could start the tap again.
  invalidatePermissionTimer();
  controller->tap->stopInterception();
  // Both parts are optional because termination can also follow a refused launch, when nothing was
  // registered. Resetting each makes a second call harmless.
  if (emergencyQuitHotkey.registeredKey) {
    host::system::unregisterEventHotKey(*emergencyQuitHotkey.registeredKey);
    emergencyQuitHotkey.registeredKey.reset();
  }
  if (emergencyQuitHotkey.handler) {
    host::system::removeEventHandler(*emergencyQuitHotkey.handler);
    emergencyQuitHotkey.handler.reset();
  }
}

}  // namespace velmora
