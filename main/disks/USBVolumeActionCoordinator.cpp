/*
 * Shows the rename, eject and trash popovers one at a time and passes the user's choice to the
 * caller's action, with a flag that tells whether the launcher stays open. present stores that
 * flag and the new popover; the static finish functions settle the flag, close everything and then
 * run the action. Since closing comes first, an action may present another popover without losing
 * it.
 */
#include "main/disks/USBVolumeActionCoordinator.h"

#include "host/core/ProcessGlobals.h"
#include "main/disks/DiskPopoverHelpers.h"
#include "main/disks/DiskPopoverRules.h"
#include "main/disks/DiskPopoverViewController.h"
#include "main/disks/USBRightClickableButton.h"
#include "main/support/Views.h"

namespace velmora {

namespace {

// Reads the right click and the keep flag before closing, since closing clears the flag.
bool finishKeeping(USBVolumeActionCoordinator& coordinator, VolumeActionWrapper wrapper) {
  const auto decision = decideVolumeActionKeep(wrapper, USBRightClickableButton::rightClickActionInProgress(),
                                               coordinator.keepLauncherOpen);
  // Only raised here: a decision without it leaves an earlier request standing.
  if (decision.suppressLauncherAdjustMouseUp) coordinator.suppressLauncherAdjustMouseUp = true;
  coordinator.closeAll();
  return decision.keep;
}

}  // namespace

std::shared_ptr<USBVolumeActionCoordinator> USBVolumeActionCoordinator::shared() {
  return host::core::ProcessGlobals::shared<USBVolumeActionCoordinator>(
      [] { return std::make_shared<USBVolumeActionCoordinator>(); });
}

// Leaves suppressLauncherAdjustMouseUp alone, because finishKeeping raises it just before calling
// this and the launcher needs it afterwards.
void USBVolumeActionCoordinator::closeAll() {
  if (adjustMonitor) host::ui::removeMonitor(adjustMonitor);
  // Forgetting the token keeps a second call from removing the same monitor twice.
  adjustMonitor.reset();
  swallowAdjustMouseUp = false;
  closeAndForget(renamePopover);
  closeAndForget(ejectPopover);
  closeAndForget(trashPopover);
  keepLauncherOpen = false;
}

void USBVolumeActionCoordinator::finishCancel(const std::weak_ptr<USBVolumeActionCoordinator>& coordinator) {
  if (auto self = coordinator.lock()) self->closeAll();
}

// The locked pointer keeps the coordinator alive while the action runs. If the coordinator is
// gone, the action is not called; if the action is empty, the popovers still close.
void USBVolumeActionCoordinator::finishWithName(const std::string& name,
                                                const std::weak_ptr<USBVolumeActionCoordinator>& coordinator,
                                                const NameAction& action) {
  auto self = coordinator.lock();
  if (!self) return;
  const bool keep = finishKeeping(*self, VolumeActionWrapper::nameOrAction);
  if (action) action(name, keep);
}

void USBVolumeActionCoordinator::finishAction(const std::weak_ptr<USBVolumeActionCoordinator>& coordinator,
                                              const KeepAction& action) {
  auto self = coordinator.lock();
  if (!self) return;
  const bool keep = finishKeeping(*self, VolumeActionWrapper::nameOrAction);
  if (action) action(keep);
}

// Differs from finishAction only in the wrapper it passes, which lets decideVolumeActionKeep treat
// the trash popover by its own rule.
void USBVolumeActionCoordinator::finishTrash(const std::weak_ptr<USBVolumeActionCoordinator>& coordinator,
                                             const KeepAction& action) {
  auto self = coordinator.lock();
  if (!self) return;
  const bool keep = finishKeeping(*self, VolumeActionWrapper::trash);
  if (action) action(keep);
}

void USBVolumeActionCoordinator::closeIfPointerLeft(host::gfx::Point screenPoint) {
  if (trackPointerExit({&renamePopover, &ejectPopover, &trashPopover}, pointerExitTrackedPopover,
                       pointerHasEnteredTrackedPopover, screenPoint))
    closeAll();
}

std::shared_ptr<host::ui::Popover> USBVolumeActionCoordinator::present(
    VolumeActionPopover kind, const std::shared_ptr<host::ui::View>& button, bool keep,
    const std::function<std::shared_ptr<host::ui::ViewController>(const std::weak_ptr<USBVolumeActionCoordinator>&)>&
        makeController) {
  closeAll();
  // Must follow closeAll, which clears the flag; the other way round, a keep of true would be
  // lost.
  keepLauncherOpen = keep;
  // The handle is weak because the coordinator owns the popover, which owns the controller; a
  // strong one held in its callbacks would close a cycle.
  auto controller = makeController(weak_from_this());
  auto popover = std::make_shared<host::ui::Popover>();
  popover->behavior = host::ui::PopoverBehavior::transient;
  popover->animates = false;
  popover->contentViewController = std::move(controller);
  switch (kind) {
    case VolumeActionPopover::rename:
      renamePopover = popover;
      break;
    case VolumeActionPopover::eject:
      ejectPopover = popover;
      break;
    case VolumeActionPopover::trash:
      trashPopover = popover;
      break;
  }
  // The limit is set before showing, so it already holds when the popover appears; controllers of
  // other types are left as they are.
  if (auto disk = std::dynamic_pointer_cast<DiskPopoverViewController>(popover->contentViewController))
    disk->heightLimit = popoverHeightLimitBeside(*button);
  popover->showRelativeToRect(button->bounds(), button, host::ui::RectEdge::maxX);
  return popover;
}

bool USBVolumeActionCoordinator::popoverContainsPoint(host::gfx::Point screenPoint) const {
  return anyPopoverContainsPoint({&renamePopover, &ejectPopover, &trashPopover}, screenPoint);
}

}  // namespace velmora
