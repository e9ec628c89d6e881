// The launcher's pointer tracking: the hover highlight follows the pointer, resting on a group or a
// folder row opens a child launcher beside it, and leaving the chain closes the children.
#include <memory>
#include <utility>

#include "host/core/DispatchQueue.h"
#include "host/ui/ImageView.h"
#include "host/ui/Screen.h"
#include "main/disks/USBEraseFlow.h"
#include "main/disks/USBVolumeActionCoordinator.h"
#include "main/launcher/DescendantViewAtScreenPoint.h"
#include "main/launcher/Launcher.h"
#include "main/launcher/LauncherPointerRules.h"

namespace velmora {

using host::gfx::Point;
using host::gfx::Rect;

namespace {

// Null while there is no popover, which the callers take as having no window to test or make key.
std::shared_ptr<host::ui::Window> popoverWindow(const LauncherPopoverController& launcher) {
  return launcher.popover ? launcher.popover->window() : nullptr;
}

// The cell view of column 0 a row already has; none is made.
std::shared_ptr<host::ui::View> existingCellView(const host::ui::TableView& table, int row) {
  return table.viewAtColumn(0, row);
}

// The table row under a screen point; -1 outside the rows or without a window.
int tableRowAtScreenPoint(const host::ui::TableView& table, Point point) {
  auto window = table.window();
  if (!window) return -1;
  // The point goes from screen to window to table coordinates; the null view stands for the window
  // itself.
  const auto inTable = table.convertPointFromView(window->convertPointFromScreen(point), nullptr);
  return table.rowAtPoint(inTable).value_or(-1);
}

bool insideCoordinatorPopover(Point point) {
  return USBEraseFlowCoordinator::shared()->popoverContainsPoint(point) ||
         USBVolumeActionCoordinator::shared()->popoverContainsPoint(point);
}

void closeCoordinatorPopoversIfPointerLeft(Point point) {
  USBEraseFlowCoordinator::shared()->closeIfPointerLeft(point);
  USBVolumeActionCoordinator::shared()->closeIfPointerLeft(point);
}

// Cancels queued work, if there is any, and clears the caller's own slot through the reference, so
// a second call does nothing.
void dropWork(std::shared_ptr<host::core::WorkItem>& work) {
  if (work) work->cancel();
  work.reset();
}

// Queues the child opening of a row after the submenu delay; the caller has just made a fresh
// generation.
void scheduleChildOpen(LauncherPopoverController& launcher, int row, bool isFolder, std::optional<host::fs::URL> folder,
                       std::vector<LauncherPopoverItem> groupItems) {
  // The work holds the launcher weakly and a copy of the generation as it is now.
  // performPendingChildOpen compares that copy with the launcher's value when the work runs.
  auto work =
      host::core::WorkItem::make([weak = launcher.weak_from_this(), row, generation = launcher.childOpenGeneration,
                                  isFolder, folder, groupItems = std::move(groupItems)] {
        LauncherPopoverController::performPendingChildOpen(weak, row, generation, isFolder, folder,
                                                           [groupItems] { return groupItems; });
      });
  // Kept before it is queued, so that a pointer move during the delay can still cancel it.
  launcher.pendingChildOpen = work;
  const double delay = launcher.store->submenuDelay();
  // Even without a delay the opening goes through the queue, so it never runs inside the pointer
  // handler that asked for it.
  if (delay <= 0)
    host::core::DispatchQueue::main().async(work);
  else
    host::core::DispatchQueue::main().asyncAfter(delay, work);
}

}  // namespace

std::shared_ptr<LauncherVolumeButton> LauncherPopoverController::volumeButtonAtScreenPoint(Point point) const {
  if (!tableView) return nullptr;
  const int row = tableRowAtScreenPoint(*tableView, point);
  if (row < 0) return nullptr;
  return descendantViewAtScreenPoint<LauncherVolumeButton>(existingCellView(*tableView, row), point);
}

// Looks only at the cell's direct text fields and image views. Each one's bounds are taken to the
// screen and grown by 3 points on every side, so a label from x 100 to 160 answers from 97 to 163.
bool LauncherPopoverController::rowLabelOrIconContains(int row, Point point) const {
  if (!tableView) return false;
  auto cell = existingCellView(*tableView, row);
  if (!cell) return false;
  auto window = cell->window();
  if (!window) return false;
  for (const auto& view : cell->subviews()) {
    if (!std::dynamic_pointer_cast<host::ui::TextField>(view) && !std::dynamic_pointer_cast<host::ui::ImageView>(view))
      continue;
    const auto onScreen = window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr));
    if (onScreen.insetBy(-3, -3).contains(point)) return true;
  }
  return false;
}

// Asks the child before testing its own window, so where the two overlap the deeper launcher wins.
// A launcher that is not presented ends the search for everything below it as well.
std::shared_ptr<LauncherPopoverController> LauncherPopoverController::deepestLauncherContaining(Point point) {
  if (!launcherIsPresented) return nullptr;
  if (childLauncher)
    if (auto deeper = childLauncher->deepestLauncherContaining(point)) return deeper;
  auto window = popoverWindow(*this);
  if (window && window->frame().contains(point)) return shared_from_this();
  return nullptr;
}

void LauncherPopoverController::makePopoverKey() {
  auto window = popoverWindow(*this);
  // This runs on pointer moves, so a window that is already key is left alone.
  if (window && !window->isKeyWindow()) window->makeKeyWindow();
}

// Fills only empty monitor slots, so a repeated call adds no second monitor. The handlers hold the
// controller weakly because the controller keeps the monitors, and a strong reference would keep
// it alive. The local handler returns the event so that normal delivery goes on.
void LauncherPopoverController::installPointerMonitors() {
  std::weak_ptr<LauncherPopoverController> weak = weak_from_this();
  if (!localMouseMonitor)
    localMouseMonitor = host::ui::addLocalMonitorForEvents(
        host::ui::EventMask::mouseMoved, [weak](const host::ui::Event& event) -> std::optional<host::ui::Event> {
          if (auto self = weak.lock()) self->pointerMoved();
          return event;
        });
  if (!globalMouseMonitor)
    globalMouseMonitor =
        host::ui::addGlobalMonitorForEvents(host::ui::EventMask::mouseMoved, [weak](const host::ui::Event&) {
          if (auto self = weak.lock()) self->handleGlobalPointerMove();
        });
}

// The first region that holds the pointer decides: an erase or volume popover, then the child
// chain, then this window with its buttons and rows. Each early return first settles the queued
// work that no longer fits the pointer's place.
void LauncherPopoverController::pointerMoved() {
  auto window = popoverWindow(*this);
  if (!window) return;
  // The handlers below may close launchers of the chain, this one among them.
  auto keep = shared_from_this();
  const Point mouse = host::ui::mouseLocation();

  closeCoordinatorPopoversIfPointerLeft(mouse);
  if (insideCoordinatorPopover(mouse)) {
    // Inside one of these popovers the chain stays as it is: no child opens or closes, and no
    // button dwell runs on.
    cancelPendingChildOpen();
    dropWork(pendingChildClose);
    cancelVolumeButtonHover();
    return;
  }
  if (childLauncher && childLauncher->containsScreenPoint(mouse)) {
    // The row that opened the child stays highlighted while the pointer is inside the child.
    setHighlightedRow(hoveredFolderRow);
    if (auto deepest = childLauncher->deepestLauncherContaining(mouse)) deepest->makePopoverKey();
    cancelPendingChildOpen();
    dropWork(pendingChildClose);
    cancelVolumeButtonHover();
    return;
  }
  if (isRoot())
    if (auto deepest = deepestLauncherContaining(mouse)) deepest->makePopoverKey();

  if (!window->frame().contains(mouse)) {
    setHighlightedRow(-1);
    // A launcher further down only clears its highlight here. The root alone starts the close, as
    // closing its child takes care of the chain below.
    if (isRoot()) scheduleChildClose();
    return;
  }

  makePopoverKey();
  const int row = tableView ? tableRowAtScreenPoint(*tableView, mouse) : -1;
  setHighlightedRow(row);
  // A volume button takes precedence over the row it lies in: the row's queued opening is dropped
  // and the button's dwell begins.
  if (auto button = volumeButtonAtScreenPoint(mouse)) {
    cancelPendingChildOpen();
    scheduleVolumeButtonHover(button);
    makePopoverKey();
    return;
  }
  cancelVolumeButtonHover();
  dropWork(pendingChildClose);
  // The table may answer a row that the item list does not have, so both ends are checked before
  // indexing.
  if (row < 0 || row >= static_cast<int>(items.size())) return;

  const auto& item = items[static_cast<std::size_t>(row)];
  // Gathers the facts about the row; launcherRowHoverAction alone decides from them what happens
  // to the child.
  LauncherRowHover hover{item.which};
  hover.isHoveredFolderRow = row == hoveredFolderRow;
  if (item.isItem()) {
    hover.isVolumeRow = isVolumeRow(item);
    hover.onLabelOrIcon = hover.isVolumeRow && rowLabelOrIconContains(row, mouse);
    hover.browsingEnabled = store->browsingEnabled();
    // A volume row counts as browsable only over its label or icon. The folder test stands last,
    // so it is skipped when browsing is off or the pointer is elsewhere in a volume row.
    hover.browsable =
        hover.browsingEnabled && (!hover.isVolumeRow || hover.onLabelOrIcon) && isBrowsableLauncherFolder(item.url);
  }
  switch (launcherRowHoverAction(hover)) {
    case LauncherRowHoverAction::none:
      return;
    case LauncherRowHoverAction::closeChild:
      closeChildLauncher();
      return;
    case LauncherRowHoverAction::forgetChild:
      closeChildLauncher();
      // With no hovered row, contents still awaited for the old row fail the row check when they
      // arrive.
      hoveredFolderRow = -1;
      return;
    case LauncherRowHoverAction::openGroup:
      closeChildLauncher();
      hoveredFolderRow = row;
      // Must come before the scheduling below: it makes the fresh generation that the new work
      // captures, and in the other order it would cancel that very work.
      cancelPendingChildOpen();
      scheduleChildOpen(*this, row, false, std::nullopt, item.rows);
      return;
    case LauncherRowHoverAction::openFolder:
      closeChildLauncher();
      hoveredFolderRow = row;
      // The scanner learns the path as soon as the hover begins, before the submenu delay has
      // passed.
      folderScanner->priorityPath = launcherStandardizedPath(item.url);
      cancelPendingChildOpen();
      scheduleChildOpen(*this, row, true, item.url, {});
      return;
  }
}

// Covers moves that the local monitor does not see. Only the root acts, since it can reach the
// whole chain through deepestLauncherContaining and the children would repeat the same work.
void LauncherPopoverController::handleGlobalPointerMove() {
  if (!isRoot()) return;
  auto keep = shared_from_this();
  const Point mouse = host::ui::mouseLocation();
  closeCoordinatorPopoversIfPointerLeft(mouse);
  if (insideCoordinatorPopover(mouse)) {
    dropWork(pendingChildClose);
    cancelVolumeButtonHover();
  } else if (auto deepest = deepestLauncherContaining(mouse)) {
    deepest->makePopoverKey();
    dropWork(pendingChildClose);
  } else {
    scheduleChildClose();
  }
}

// Runs when the submenu delay is over. The row check alone is not enough: if the pointer leaves
// row 4 and comes back, the row matches again, but the generation of the earlier request does not.
void LauncherPopoverController::performPendingChildOpen(const std::weak_ptr<LauncherPopoverController>& controller,
                                                        int row, host::core::UUID generation, bool isFolder,
                                                        std::optional<host::fs::URL> folderURL,
                                                        std::function<std::vector<LauncherPopoverItem>()> groupItems) {
  auto self = controller.lock();
  if (!self) return;
  self->pendingChildOpen.reset();
  if (row != self->hoveredFolderRow || generation != self->childOpenGeneration) return;
  // Browsing may have been switched off during the delay; groups open regardless of it.
  if (isFolder && !self->store->browsingEnabled()) return;
  if (!isFolder) {
    self->openChildLauncher(row, groupItems ? groupItems() : std::vector<LauncherPopoverItem>{});
    return;
  }
  if (!folderURL || !self->folderScanner) return;
  // The contents may arrive after the pointer has moved on or the launcher has closed, so each
  // condition is checked again before the child opens.
  self->folderScanner->requestContents(
      *folderURL, [controller, row, generation](const std::vector<LauncherPopoverItem>& rows) {
        auto launcher = controller.lock();
        if (!launcher || !launcher->launcherIsPresented || row != launcher->hoveredFolderRow ||
            generation != launcher->childOpenGeneration || !launcher->store->browsingEnabled())
          return;
        launcher->openChildLauncher(row, rows);
      });
}

void LauncherPopoverController::openChildLauncher(int row, std::vector<LauncherPopoverItem> rows) {
  if (row != hoveredFolderRow || !tableView) return;
  auto window = tableView->window();
  if (!window) return;
  // The two anchor points lie 2 points inside the row's ends at half its height. A row from x 0 to
  // 300 and y 40 to 64 gives (2, 52) and (298, 52), which are then taken to the screen.
  const Rect rowRect = tableView->rectOfRow(row);
  const auto toScreen = [&](Point inTable) {
    return window->convertPointToScreen(tableView->convertPointToView(inTable, nullptr));
  };
  // The table is flipped: its own y is the same at both ends of the row.
  const Point left = toScreen({rowRect.minX() + 2, rowRect.midY()});
  const Point right = toScreen({rowRect.maxX() - 2, rowRect.midY()});

  auto child = makeChild(std::move(rows), shared_from_this());
  // Read before the child is shown, because the placement needs it; it stays empty when the child
  // has no content controller.
  std::optional<host::gfx::Size> childSize;
  if (child->popover && child->popover->contentViewController)
    childSize = child->popover->contentViewController->preferredContentSize();

  std::vector<Rect> visibleFrames;
  for (const auto& screen : host::ui::Screen::screens()) visibleFrames.push_back(screen.visibleFrame);
  const auto windowScreen = window->screen();
  const auto mainScreen = host::ui::Screen::main();
  const Rect visible =
      launcherChildVisibleFrame(visibleFrames, {(left.x + right.x) / 2, right.y},
                                windowScreen ? std::optional(windowScreen->visibleFrame) : std::nullopt,
                                mainScreen ? std::optional(mainScreen->visibleFrame) : std::nullopt);
  const auto placement = placeLauncherChild(branchEdge, left, right, visible, childSize);

  // The child keeps the edge chosen for it and passes it on when it places a child of its own, so
  // each level starts from its parent's direction.
  child->branchEdge = placement.edge;
  childLauncher = child;
  child->presentAsChild(placement.edge, placement.point);
}

// Hangs the popover from an anchor panel at the given point instead of from the parent's row. The
// panel comes to the front first, since the popover is shown relative to its content view.
void LauncherPopoverController::presentAsChild(host::ui::RectEdge edge, Point point) {
  orderOutAnchorWindow();
  anchorWindow = makeLauncherAnchorPanel({point.x - 1, point.y - 1});
  anchorWindow->orderFrontRegardless();
  launcherIsPresented = true;
  auto anchorView = anchorWindow->contentView();
  popover->showRelativeToRect(anchorView->bounds(), anchorView, edge);

  // Gives key status back to the parent unless the pointer is already inside the child. It is done
  // at once and again on a later turn of the main queue, after the popover has been shown.
  const auto keyParentUnlessInside = [](LauncherPopoverController& child) {
    if (child.containsScreenPoint(host::ui::mouseLocation())) return;
    if (auto parent = child.parentLauncher.lock()) parent->makePopoverKey();
  };
  keyParentUnlessInside(*this);
  host::core::DispatchQueue::main().async([weak = weak_from_this(), keyParentUnlessInside] {
    auto self = weak.lock();
    if (!self) return;
    // Windows do not report plain mouse moves by default, and the local monitor depends on them.
    if (auto window = popoverWindow(*self)) window->acceptsMouseMovedEvents = true;
    self->installPointerMonitors();
    keyParentUnlessInside(*self);
  });
  // Runs before the block queued above, so the pointer monitors are installed only after this
  // removal.
  removeEventMonitors();
  installClickMonitors();
}

// Drops the earlier timer first, so each further move outside starts the wait anew, and a pointer
// back inside leaves no close queued.
void LauncherPopoverController::scheduleChildClose() {
  dropWork(pendingChildClose);
  if (containsScreenPoint(host::ui::mouseLocation())) return;
  cancelPendingChildOpen();
  auto work = host::core::WorkItem::make([weak = weak_from_this()] {
    auto self = weak.lock();
    // The pointer may have come back during the wait, so its place is asked again.
    if (self && !self->containsScreenPoint(host::ui::mouseLocation())) self->closeChildLauncher();
  });
  pendingChildClose = work;
  host::core::DispatchQueue::main().asyncAfter(launcherChildCloseDelay, work);
}

void LauncherPopoverController::scheduleVolumeButtonHover(const std::shared_ptr<LauncherVolumeButton>& button) {
  // Leaves a running dwell alone, or each small move over the button would restart it and it might
  // never finish.
  if (pendingVolumeButton.lock() == button && pendingVolumeButtonHover) return;
  cancelVolumeButtonHover();
  pendingVolumeButton = button;
  auto work =
      host::core::WorkItem::make([weak = weak_from_this(), weakButton = std::weak_ptr<LauncherVolumeButton>(button)] {
        auto self = weak.lock();
        auto dwelt = weakButton.lock();
        if (!self || !dwelt || self->pendingVolumeButton.lock() != dwelt) return;
        // Cleared before the position check, so that a dwell ending elsewhere does not block the
        // next one on the same button.
        self->pendingVolumeButtonHover.reset();
        self->pendingVolumeButton.reset();
        // The dwell counts only if the pointer is on the same button at its end; then any child
        // closes and this popover becomes key.
        if (self->volumeButtonAtScreenPoint(host::ui::mouseLocation()) != dwelt) return;
        self->cancelPendingChildOpen();
        self->closeChildLauncher();
        self->makePopoverKey();
      });
  pendingVolumeButtonHover = work;
  host::core::DispatchQueue::main().asyncAfter(launcherVolumeButtonDwell, work);
}

}  // namespace velmora
