#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/gfx/Geometry.h"
#include "host/ui/EventMonitor.h"
#include "host/ui/Popover.h"
#include "host/ui/View.h"
#include "host/ui/ViewController.h"

namespace velmora {

// The three volume popovers (rename, eject, Move to Trash) a caller can show at a pressed button.
enum class VolumeActionPopover { rename, eject, trash };

// Owns whichever volume popover is open, closes them together, tells the caller's action whether the
// launcher stays open, and closes them when the pointer leaves them. One shared instance per process.
// Main thread only.
class USBVolumeActionCoordinator : public std::enable_shared_from_this<USBVolumeActionCoordinator> {
 public:
  using KeepAction = std::function<void(bool keep)>;
  using NameAction = std::function<void(const std::string& name, bool keep)>;

  static std::shared_ptr<USBVolumeActionCoordinator> shared();

  std::weak_ptr<host::ui::Popover> pointerExitTrackedPopover;
  bool pointerHasEnteredTrackedPopover = false;
  std::shared_ptr<host::ui::Popover> renamePopover;
  std::shared_ptr<host::ui::Popover> ejectPopover;
  std::shared_ptr<host::ui::Popover> trashPopover;
  bool keepLauncherOpen = false;
  // Nothing here installs one; `closeAll` removes one all the same.
  host::ui::EventMonitorToken adjustMonitor;
  bool swallowAdjustMouseUp = false;
  // A popover button was pressed with the right button; the launcher swallows the next right-button
  // release and clears it.
  bool suppressLauncherAdjustMouseUp = false;

  void closeAll();
  static void finishCancel(const std::weak_ptr<USBVolumeActionCoordinator>& coordinator);
  static void finishWithName(const std::string& name, const std::weak_ptr<USBVolumeActionCoordinator>& coordinator,
                             const NameAction& action);
  static void finishAction(const std::weak_ptr<USBVolumeActionCoordinator>& coordinator, const KeepAction& action);
  static void finishTrash(const std::weak_ptr<USBVolumeActionCoordinator>& coordinator, const KeepAction& action);
  void closeIfPointerLeft(host::gfx::Point screenPoint);

  // Shows a volume popover at a pressed button, as every caller does: closes the open ones, takes the
  // caller's keep flag, has `makeController` make the view controller with its data and connect its
  // callbacks to the forwarders (it is handed this coordinator, to hold weakly), and shows it in a
  // transient popover to the right of the button. Answers the popover.
  std::shared_ptr<host::ui::Popover> present(
      VolumeActionPopover kind, const std::shared_ptr<host::ui::View>& button, bool keep,
      const std::function<std::shared_ptr<host::ui::ViewController>(const std::weak_ptr<USBVolumeActionCoordinator>&)>&
          makeController);

  // `anyPopoverContainsPoint` over the rename, eject and Trash popovers.
  bool popoverContainsPoint(host::gfx::Point screenPoint) const;
};

}  // namespace velmora
