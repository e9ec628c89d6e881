#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/UUID.h"
#include "host/fs/URL.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Control.h"
#include "host/ui/EventMonitor.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/Popover.h"
#include "host/ui/TextField.h"
#include "host/ui/ViewController.h"
#include "host/ui/Window.h"
#include "main/disks/DiskPopoverViewController.h"
#include "main/disks/DiskTools.h"
#include "main/disks/USBEraseFormat.h"
#include "main/disks/USBEraseSafetyError.h"
#include "main/disks/USBEraseTarget.h"
#include "main/disks/USBRightClickableButton.h"
#include "main/disks/USBVolumeActionCoordinator.h"

namespace velmora {

// The erase flow's popovers and the volume popovers. Each view controller is made only with its data,
// builds its view when first asked, and reports through callbacks that its owner sets. Main thread
// only.

// Asks for the new volume's name and format.
class USBEraseSetupViewController : public DiskPopoverViewController {
 public:
  using EraseCallback = std::function<void(const std::string& name, USBEraseFormat format,
                                           const std::shared_ptr<host::ui::Object>& sender)>;
  explicit USBEraseSetupViewController(USBEraseTarget target);

  const USBEraseTarget target;
  std::function<void()> onCancel;
  EraseCallback onErase;
  const std::shared_ptr<host::ui::TextField> nameField;
  const std::shared_ptr<host::ui::PopUpButton> formatPopup;
  const std::shared_ptr<host::ui::TextField> errorLabel;

  void cancelPressed();
  void erasePressed(const std::shared_ptr<host::ui::Object>& sender);

  void loadView() override;
  void viewDidAppear() override;
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
};

// Asks to confirm the erase, then shows its progress and its outcome.
class USBEraseConfirmationViewController : public DiskPopoverViewController {
 public:
  USBEraseConfirmationViewController(USBEraseTarget target, std::string newName, USBEraseFormat format);

  const USBEraseTarget target;
  const std::string newName;
  const USBEraseFormat format;
  std::function<void()> onCancel;
  std::function<void()> onErase;
  const std::shared_ptr<host::ui::TextField> statusLabel;
  const std::shared_ptr<host::ui::Button> cancelButton;
  const std::shared_ptr<host::ui::Button> eraseButton;

  void cancelPressed();
  void erasePressed();
  // Both buttons disabled while the erase runs.
  void showErasing();
  // The status in red, both buttons enabled again.
  void showFailure(const std::string& message);
  // The buttons stay disabled.
  void showSuccess();

  void loadView() override;
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
};

// Tells why the disk cannot be erased.
class USBEraseMessageViewController : public DiskPopoverViewController {
 public:
  explicit USBEraseMessageViewController(std::string message);

  const std::string message;
  std::function<void()> onClose;

  void closePressed();

  void loadView() override;
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
};

// Asks to move an item to the Trash.
class FinderTrashConfirmationViewController : public DiskPopoverViewController {
 public:
  explicit FinderTrashConfirmationViewController(std::string message);

  const std::string message;
  std::function<void()> onCancel;
  std::function<void()> onTrash;

  void cancelPressed();
  void trashPressed();

  void loadView() override;
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
};

// Asks for a new name.
class USBRenameViewController : public DiskPopoverViewController {
 public:
  explicit USBRenameViewController(std::string currentName);

  const std::string currentName;
  std::function<void()> onCancel;
  std::function<void(const std::string& name)> onRename;
  const std::shared_ptr<host::ui::TextField> nameField;
  const std::shared_ptr<host::ui::TextField> errorLabel;

  void cancelPressed();
  void renamePressed();

  void loadView() override;
  void viewDidAppear() override;
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
};

// Asks to eject a volume.
class USBEjectViewController : public DiskPopoverViewController {
 public:
  explicit USBEjectViewController(std::string volumeName);

  const std::string volumeName;
  std::function<void()> onCancel;
  std::function<void()> onEject;

  void cancelPressed();
  void ejectPressed();

  void loadView() override;
  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
};

// The volume popovers' presentation with the callbacks connected to the shared volume coordinator's
// forwarders, as the Finder row and the launcher show them at their pressed button.
std::shared_ptr<host::ui::Popover> presentRenamePopover(const std::shared_ptr<host::ui::View>& button,
                                                        const std::string& currentName, bool keepLauncherOpen,
                                                        USBVolumeActionCoordinator::NameAction action);
std::shared_ptr<host::ui::Popover> presentEjectPopover(const std::shared_ptr<host::ui::View>& button,
                                                       const std::string& volumeName, bool keepLauncherOpen,
                                                       USBVolumeActionCoordinator::KeepAction action);
std::shared_ptr<host::ui::Popover> presentTrashPopover(const std::shared_ptr<host::ui::View>& button,
                                                       const std::string& message, bool keepLauncherOpen,
                                                       USBVolumeActionCoordinator::KeepAction action);

// Runs the erase flow: the preflight, the setup, the confirmation and the erase, in popovers hung from
// an invisible anchor beside the pressed button, with a right-button monitor through which a right
// click presses the popovers' buttons. One shared instance per process. Main thread only, apart from
// the preflight and the erase, which run on a global queue of user-initiated quality.
class USBEraseFlowCoordinator : public std::enable_shared_from_this<USBEraseFlowCoordinator> {
 public:
  using SuccessAction = std::function<void(const host::fs::URL& newVolume, bool keepLauncherOpen)>;
  // Where the pressed control stands now, for a caller that may rebuild or close it while the
  // preflight runs (the launcher rebuilds its rows when a volume mounts, and closes on a click
  // elsewhere): asked when the preflight's result arrives and the pressed control is no longer on
  // screen. It answers the control that stands for the pressed one now, or none when its row or the
  // caller has gone, and the result then shows at the pointer.
  using EntryLocator = std::function<std::shared_ptr<host::ui::View>()>;

  static std::shared_ptr<USBEraseFlowCoordinator> shared();
  // A coordinator over these tools (the shared one uses the platform's).
  explicit USBEraseFlowCoordinator(DiskTools tools);

  std::weak_ptr<host::ui::Popover> pointerExitTrackedPopover;
  bool pointerHasEnteredTrackedPopover = false;
  std::shared_ptr<host::ui::Popover> setupPopover;
  std::shared_ptr<host::ui::Popover> confirmPopover;
  std::shared_ptr<host::ui::Popover> messagePopover;
  SuccessAction eraseSuccessAction;
  bool keepLauncherOpen = false;
  host::ui::EventMonitorToken adjustMonitor;
  bool swallowAdjustMouseUp = false;
  std::shared_ptr<host::ui::Window> eraseAnchorWindow;
  // Each entry starts a flow of its own; work that finishes for an older flow leaves this one alone.
  host::core::UUID eraseFlowToken;

  // The entry: the volume to erase, the button the user pressed, whether the launcher stays open,
  // what to do with the new volume after a successful erase, and where the button is found again
  // after its caller rebuilt or closed it (none: a result whose button has gone is not shown).
  void presentErase(const host::fs::URL& volumeURL, const std::shared_ptr<host::ui::Control>& button,
                    bool keepLauncherOpen, SuccessAction successAction, EntryLocator locator = {});
  void closeAll();
  void placeAnchorWindow(const std::shared_ptr<host::ui::View>& view);
  // The local right-button monitor's handler: the event to pass it on, or nothing to swallow it.
  std::optional<host::ui::Event> handleAdjustEvent(const host::ui::Event& event);
  void closeIfPointerLeft(host::gfx::Point screenPoint);
  // `anyPopoverContainsPoint` over the setup, confirmation and message popovers.
  bool popoverContainsPoint(host::gfx::Point screenPoint) const;

 private:
  // On a worker: the preflight over the coordinator's tools, its result handed to the main queue.
  static void beginErase(const DiskTools& tools, const host::fs::URL& volumeURL,
                         const std::weak_ptr<USBEraseFlowCoordinator>& coordinator,
                         const std::weak_ptr<host::ui::Control>& button, host::core::UUID token, EntryLocator locator);
  static void showPreflightResult(const SafetyResult<USBEraseTarget>& result,
                                  const std::weak_ptr<USBEraseFlowCoordinator>& coordinator,
                                  const std::weak_ptr<host::ui::Control>& button, host::core::UUID token,
                                  const EntryLocator& locator);
  // The 1 x 1 anchor window at a rectangle on screen (framework coordinates).
  void placeAnchorWindowAt(host::gfx::Rect anchorRect);
  void showSetup(const USBEraseTarget& target, const std::shared_ptr<host::ui::View>& fallback);
  void showConfirmation(const USBEraseTarget& target, const std::string& name, USBEraseFormat format,
                        const std::shared_ptr<host::ui::View>& fallback);
  static void startErase(const std::weak_ptr<USBEraseFlowCoordinator>& coordinator,
                         const std::weak_ptr<USBEraseConfirmationViewController>& controller,
                         const USBEraseTarget& target, const std::string& name, USBEraseFormat format);
  // What the erase's start captured, for a success that arrives after a newer flow began.
  struct StartedErase {
    host::core::UUID token;
    SuccessAction successAction;
    bool keepLauncherOpen = false;
  };
  static void finishErase(const SafetyResult<host::fs::URL>& result,
                          const std::shared_ptr<USBEraseConfirmationViewController>& controller,
                          const std::shared_ptr<USBEraseFlowCoordinator>& coordinator, StartedErase started);
  std::shared_ptr<host::ui::Popover> showFlowPopover(const std::shared_ptr<host::ui::ViewController>& controller,
                                                     const std::shared_ptr<host::ui::View>& fallback);

  const DiskTools tools_;
};

}  // namespace velmora
