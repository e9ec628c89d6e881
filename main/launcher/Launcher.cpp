/*
 * Runs a popover menu of files, groups and volumes as a chain of controllers, in which a parent
 * holds its open child and the child points weakly back. Rows, sizes, clicks and highlights all go
 * by index into items, so the table must be reloaded when items change. Presenting hangs the
 * popover from a tiny invisible window and then installs event monitors. Clicks arrive through
 * those monitors or the table's action, are turned into a LauncherClickAction and carried out
 * here. Closing goes from a controller down to its children and takes monitors, timers and delayed
 * work with it.
 */
#include "main/launcher/Launcher.h"

#include <algorithm>

#include "host/core/DispatchQueue.h"
#include "host/core/NotificationCenter.h"
#include "host/gfx/Font.h"
#include "host/ui/AnimationContext.h"
#include "host/ui/Application.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "host/workspace/WorkspaceVolumes.h"
#include "main/disks/USBEraseFlow.h"
#include "main/disks/USBVolumeActionCoordinator.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "main/disks/VolumePath.h"
#include "main/launcher/LauncherClickRules.h"
#include "main/launcher/LauncherPopoverGeometry.h"
#include "main/launcher/LauncherRows.h"

namespace velmora {

using host::gfx::Point;
using host::gfx::Rect;
using host::gfx::Size;

namespace {

constexpr double kFadeInDuration = 0.18;
// Seconds between closing the chain and opening the chosen item or running the manage action.
constexpr double kOpenDelay = 0.1;

LauncherRowKind rowKind(const LauncherPopoverItem& item) {
  switch (item.which) {
    case LauncherPopoverItem::Case::item:
      return LauncherRowKind::item;
    case LauncherPopoverItem::Case::group:
      return LauncherRowKind::group;
    case LauncherPopoverItem::Case::separator:
      return LauncherRowKind::separator;
    case LauncherPopoverItem::Case::manage:
      return LauncherRowKind::manage;
  }
  return LauncherRowKind::separator;
}

// Other event types give nothing, and handleLocalClick then hands the event on untouched.
std::optional<LauncherLocalClick::Type> clickType(host::ui::EventType type) {
  switch (type) {
    case host::ui::EventType::leftMouseDown:
      return LauncherLocalClick::Type::leftMouseDown;
    case host::ui::EventType::rightMouseDown:
      return LauncherLocalClick::Type::rightMouseDown;
    case host::ui::EventType::rightMouseUp:
      return LauncherLocalClick::Type::rightMouseUp;
    default:
      return std::nullopt;
  }
}

// These popovers belong to the disk coordinators and are not part of the child chain, so
// chainOwnsWindow cannot recognise a click in them.
bool pointerInDiskPopover(Point point) {
  return USBEraseFlowCoordinator::shared()->popoverContainsPoint(point) ||
         USBVolumeActionCoordinator::shared()->popoverContainsPoint(point);
}

// Takes the pointer by reference and clears it, so an empty pointer afterwards means that nothing
// is waiting.
void cancelWork(std::shared_ptr<host::core::WorkItem>& work) {
  if (work) work->cancel();
  work.reset();
}

}  // namespace

// The third button is counted only when the volume is known not to be a backup. A mounted disk
// image, a backup volume and one whose answer is still pending all get 2. The answer may come
// later, and the refresh notification then has the rows worked out again.
int launcherVolumeButtonCount(const host::fs::URL& volumeURL) {
  if (mountedDiskImagePaths().count(normalisedVolumePath(volumeURL))) return 2;
  const auto backup = VLMTimeMachineVolumes::shared()->isBackupVolume(volumeURL);
  return !backup || *backup ? 2 : 3;
}

// A popover has to be attached to a view, and at a free point on the screen there is none. This
// panel supplies one of 2 by 2 points; it is clear, has no shadow and ignores the mouse, so it
// neither shows nor catches clicks.
std::shared_ptr<host::ui::Panel> makeLauncherAnchorPanel(Point origin) {
  auto panel = std::make_shared<host::ui::Panel>(Rect{origin, {2, 2}}, host::ui::WindowStyleMask::nonactivatingPanel,
                                                 host::ui::BackingStoreType::buffered, false);
  panel->opaque = false;
  panel->backgroundColor = host::gfx::Color::clear();
  panel->hasShadow = false;
  panel->ignoresMouseEvents = true;
  panel->level = host::ui::WindowLevel::popUpMenu;
  // The anchor has to be able to appear on whichever space is current, including beside a
  // full-screen window, or the popover would have nothing there to hang from.
  panel->collectionBehavior = host::ui::WindowCollectionBehavior::canJoinAllSpaces |
                              host::ui::WindowCollectionBehavior::ignoresCycle |
                              host::ui::WindowCollectionBehavior::fullScreenAuxiliary;
  panel->setContentView(std::make_shared<host::ui::View>(Rect{{0, 0}, {2, 2}}));
  return panel;
}

// The setup is done here and not in the constructor because setUp and registerObservers take weak
// and shared pointers to the controller, which work only once a shared_ptr owns it. The items must
// be in place before setUp, which measures them.
std::shared_ptr<LauncherPopoverController> LauncherPopoverController::makeRoot(
    std::vector<LauncherPopoverItem> items, int dynamicVolumeCount,
    std::shared_ptr<LauncherFolderScanner> folderScanner, std::shared_ptr<LauncherVolumeInventory> volumeInventory,
    ManageAction manageAction) {
  std::shared_ptr<LauncherPopoverController> c(new LauncherPopoverController());
  c->items = std::move(items);
  c->folderScanner = std::move(folderScanner);
  c->volumeInventory = std::move(volumeInventory);
  c->manageAction = std::move(manageAction);
  c->store = LauncherStore::shared();
  c->popover = std::make_shared<host::ui::Popover>();
  c->tableView = std::make_shared<host::ui::TableView>();
  c->dynamicVolumeCount = dynamicVolumeCount;
  c->branchEdge = host::ui::RectEdge::maxX;
  c->setUp();
  c->registerObservers();
  return c;
}

// A child uses its parent's scanner and volume inventory and registers no observers of its own.
// The link to the parent is weak while the parent holds the child, so the two do not keep each
// other alive.
std::shared_ptr<LauncherPopoverController> LauncherPopoverController::makeChild(
    std::vector<LauncherPopoverItem> items, const std::shared_ptr<LauncherPopoverController>& parent) {
  std::shared_ptr<LauncherPopoverController> c(new LauncherPopoverController());
  c->items = std::move(items);
  c->folderScanner = parent->folderScanner;
  c->volumeInventory = parent->volumeInventory;
  c->store = LauncherStore::shared();
  c->popover = std::make_shared<host::ui::Popover>();
  c->tableView = std::make_shared<host::ui::TableView>();
  c->parentLauncher = parent;
  c->setUp();
  return c;
}

LauncherPopoverController::~LauncherPopoverController() {
  // The scanner is shared down the chain, so a child that goes away must not reset it under the
  // root.
  if (isRoot() && folderScanner) folderScanner->reset();
  for (auto* token : {&volumeMountObserver, &volumeUnmountObserver})
    if (*token) host::workspace::notificationCenter().removeObserver(**token);
  if (timeMachineObserver) host::core::NotificationCenter::defaultCenter().removeObserver(*timeMachineObserver);
  // Monitors and observers are registered outside this object and would stay in place after it, so
  // they are taken out one by one. Their callbacks hold weak pointers, so a late one finds nothing
  // to act on.
  for (auto* monitor : {&localClickMonitor, &globalClickMonitor, &localMouseMonitor, &globalMouseMonitor}) {
    if (*monitor) host::ui::removeMonitor(*monitor);
  }
  for (auto* work : {&pendingChildOpen, &pendingChildClose, &pendingVolumeButtonHover})
    if (*work) (*work)->cancel();
  if (popoverResizeTimer) popoverResizeTimer->invalidate();
  if (anchorWindow) anchorWindow->orderOut();
}

// Each notice is passed on to the main queue, where a controller that has gone in the meantime is
// skipped. A mount or unmount first discards the stored backup answers, as they may no longer fit
// the volumes. The later refresh notice does not, since it announces fresh ones.
void LauncherPopoverController::registerObservers() {
  std::weak_ptr<LauncherPopoverController> weakSelf = weak_from_this();
  auto onMountChange = [weakSelf](const std::string&) {
    host::core::DispatchQueue::main().async([weakSelf] {
      auto self = weakSelf.lock();
      if (!self) return;
      VLMTimeMachineVolumes::shared()->invalidate();
      self->refreshVolumeRows(false);
    });
  };
  auto& workspaceCenter = host::workspace::notificationCenter();
  volumeMountObserver = workspaceCenter.addObserver(host::workspace::didMountNotification, onMountChange);
  volumeUnmountObserver = workspaceCenter.addObserver(host::workspace::didUnmountNotification, onMountChange);
  timeMachineObserver = host::core::NotificationCenter::defaultCenter().addObserver(
      VLMTimeMachineVolumes::didRefreshNotification, [weakSelf](const std::string&) {
        host::core::DispatchQueue::main().async([weakSelf] {
          if (auto self = weakSelf.lock()) self->refreshVolumeRows(true);
        });
      });
}

void LauncherPopoverController::setUp() {
  // Measured first, because the scroll view, the column, the empty label and the popover are all
  // sized from it.
  const auto s = contentSize();
  viewController_ = std::make_shared<host::ui::ViewController>();
  scrollView_ = std::make_shared<host::ui::ScrollView>(Rect{{0, 0}, {s.width, s.height}});
  scrollView_->hasVerticalScroller = s.needsScroller;
  scrollView_->drawsBackground = false;

  tableView->addTableColumn({"LauncherItem", s.width - LauncherRowLayout::columnInset});
  tableView->hasHeaderView = false;
  tableView->selectionHighlightStyle = host::ui::TableSelectionHighlightStyle::none;
  tableView->intercellSpacing = {0, 1};
  tableView->style = host::ui::TableViewStyle::plain;
  tableView->backgroundColor = host::gfx::Color::clear();
  // The data source has to be set before reloadData below, which asks it for the rows. Weak
  // pointers are handed over because the controller already owns the table.
  tableView->dataSource = weak_from_this();
  tableView->delegate = weak_from_this();
  tableView->target = weak_from_this();
  // The table sends this name back through performAction, so the two strings must stay the same.
  tableView->action = "openSelectedItem";
  scrollView_->setDocumentView(tableView);
  tableView->reloadData();

  if (items.empty()) {
    auto label = host::ui::TextField::labelWithString("Empty Folder");
    label->font = host::gfx::Font::systemFont(12);
    label->textColor = host::gfx::Color::secondaryLabelColor();
    label->style.alignment = host::gfx::TextAlignment::center;
    label->isSelectable = false;
    label->isEditable = false;
    label->isBezeled = false;
    label->drawsBackground = false;
    label->setFrame({{0, (s.height - 16) / 2}, {s.width, 16}});
    label->autoresizingMask = host::ui::AutoresizingMask::widthSizable | host::ui::AutoresizingMask::minYMargin |
                              host::ui::AutoresizingMask::maxYMargin;
    scrollView_->contentView()->addSubview(label);
    emptyLabel_ = label;
  }

  viewController_->setView(scrollView_);
  viewController_->setPreferredContentSize({s.width, s.height});
  popover->contentViewController = viewController_;
  // The popover does not close by itself on an outside click; the click monitors decide that,
  // since a click in a child or a disk popover must leave it open.
  popover->behavior = host::ui::PopoverBehavior::applicationDefined;
  popover->animates = false;
  popover->delegate = std::static_pointer_cast<host::ui::PopoverDelegate>(shared_from_this());
}

// Describes each row for launcherContentSize: text width for items and groups, plus the number of
// buttons on a volume row, which need room beside the title. Separators and the manage row are
// told apart by kind alone.
LauncherContentSize LauncherPopoverController::contentSize() const {
  const auto font = host::gfx::Font::systemFont(13);
  std::vector<LauncherRowMeasure> rows;
  rows.reserve(items.size());
  for (const auto& item : items) {
    LauncherRowMeasure row;
    switch (item.which) {
      case LauncherPopoverItem::Case::item:
        row.kind = LauncherRowMeasure::Kind::item;
        row.titleWidth = font.widthOfString(item.title);
        if (isVolumeRow(item)) row.volumeButtons = launcherVolumeButtonCount(item.url);
        break;
      case LauncherPopoverItem::Case::group:
        row.kind = LauncherRowMeasure::Kind::group;
        row.titleWidth = font.widthOfString(title(item.kind));
        break;
      case LauncherPopoverItem::Case::separator:
        row.kind = LauncherRowMeasure::Kind::separator;
        break;
      case LauncherPopoverItem::Case::manage:
        row.kind = LauncherRowMeasure::Kind::manage;
        break;
    }
    rows.push_back(row);
  }
  // A setting that is missing or is not text leaves the mode empty, and having no main screen
  // leaves the height empty; the sizing function is given both in that form.
  std::optional<LauncherWidthMode> mode;
  if (auto stored = store->defaults->object(LauncherStore::widthModeKey))
    if (const auto* text = stored->asText()) mode = launcherWidthModeFromString(*text);
  std::optional<double> visibleHeight;
  if (auto screen = host::ui::Screen::main()) visibleHeight = screen->visibleFrame.height();
  return launcherContentSize(rows, mode, visibleHeight);
}

// Without an inventory nothing counts as a volume. The path is standardised before the lookup, so
// another spelling of the same location still matches.
bool LauncherPopoverController::isVolumeRow(const LauncherPopoverItem& item) const {
  return item.isItem() && item.url.isFileURL() && volumeInventory &&
         volumeInventory->paths().count(launcherStandardizedPath(item.url)) > 0;
}

void LauncherPopoverController::orderOutAnchorWindow() {
  if (anchorWindow) anchorWindow->orderOut();
  anchorWindow.reset();
}

void LauncherPopoverController::presentLauncherPopover(Point point) {
  // An anchor left from an earlier presentation is taken off the screen before a new one replaces
  // it.
  orderOutAnchorWindow();
  std::vector<Rect> frames;
  for (const auto& screen : host::ui::Screen::screens()) frames.push_back(screen.frame);
  std::optional<Rect> mainFrame;
  if (auto screen = host::ui::Screen::main()) mainFrame = screen->frame;
  const auto origin = launcherAnchorOrigin(point, frames, mainFrame);

  anchorWindow = makeLauncherAnchorPanel(origin);
  anchorWindow->orderFrontRegardless();

  host::ui::Application::shared().activate(true);
  launcherIsPresented = true;
  auto anchorView = anchorWindow->contentView();
  popover->showRelativeToRect(anchorView->bounds(), anchorView, host::ui::RectEdge::minY);

  if (auto window = viewController_->view()->window()) {
    // The popover's own animation is switched off in setUp, so the fade is done here: the window
    // starts fully transparent and is animated to opaque.
    window->setAlphaValue(0);
    host::ui::AnimationContext::runAnimationGroup([window](host::ui::AnimationContext& context) {
      context.duration = kFadeInDuration;
      window->animator().setAlphaValue(1);
    });
  }

  // This part waits for the next turn of the main queue, when the popover is up. Its window is
  // then made key and set to report mouse movement, which hovering depends on, and the pointer
  // monitors go in.
  std::weak_ptr<LauncherPopoverController> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().async([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    host::ui::Application::shared().activate(true);
    if (auto window = self->viewController_->view()->window()) {
      window->makeKeyWindow();
      window->acceptsMouseMovedEvents = true;
    }
    self->installPointerMonitors();
    if (self->store->browsingEnabled()) self->restartFolderScanner();
  });

  // Clears old monitors first, so presenting twice does not leave two sets answering the same
  // click. This still runs before the block queued above, so the pointer monitors installed there
  // are not removed again.
  removeEventMonitors();
  installClickMonitors();
}

// The local monitor sees this program's own clicks and can swallow one by returning nothing. The
// global one sees clicks in other programs and can only watch them.
void LauncherPopoverController::installClickMonitors() {
  using namespace host::ui::EventMask;
  std::weak_ptr<LauncherPopoverController> weakSelf = weak_from_this();
  localClickMonitor =
      host::ui::addLocalMonitorForEvents(leftMouseDown | rightMouseDown | rightMouseUp,
                                         [weakSelf](const host::ui::Event& event) -> std::optional<host::ui::Event> {
                                           auto self = weakSelf.lock();
                                           // With the controller gone the event is handed back, so
                                           // that a leftover monitor does not eat clicks.
                                           if (!self) return event;
                                           return self->handleLocalClick(event);
                                         });
  globalClickMonitor =
      host::ui::addGlobalMonitorForEvents(leftMouseDown | rightMouseDown, [weakSelf](const host::ui::Event& event) {
        if (auto self = weakSelf.lock()) self->handleGlobalClick(event);
      });
}

// The old scan is dropped before the settings change, so that none of its work carries on under
// new ones. Items are queued before pump, which sets the scanner going.
void LauncherPopoverController::restartFolderScanner() {
  if (!folderScanner) return;
  folderScanner->reset();
  folderScanner->active = true;
  folderScanner->desktopVolumes = store->portableVolumeURLs();
  folderScanner->showFoldersOnly = store->showFoldersOnly();
  folderScanner->enqueueItems(items);
  folderScanner->pump();
}

// The column and scroller change at once, while the popover's size moves to its target in
// launcherResizeTicks timer steps. It does nothing when the popover is showing some other view in
// place of the list.
void LauncherPopoverController::resizeToContent() {
  if (!popover->contentViewController || popover->contentViewController->view() != scrollView_) return;
  const auto s = contentSize();
  scrollView_->hasVerticalScroller = s.needsScroller;
  tableView->setWidthOfColumn(0, s.width - LauncherRowLayout::columnInset);
  // A resize still under way is stopped, and the new one starts from the size reached so far, so
  // the popover does not jump.
  if (popoverResizeTimer) popoverResizeTimer->invalidate();
  popoverResizeTimer.reset();

  const Size start = viewController_->preferredContentSize();
  const Size target{s.width, s.height};
  std::weak_ptr<LauncherPopoverController> weakSelf = weak_from_this();
  std::weak_ptr<host::ui::ViewController> weakController = viewController_;
  // The count is kept in a shared object because the timer calls the same block again and has to
  // find the last value there.
  auto tick = std::make_shared<int>(0);
  popoverResizeTimer = host::core::Timer::make(
      launcherResizeInterval, true, [weakSelf, weakController, tick, start, target](host::core::Timer& timer) {
        auto self = weakSelf.lock();
        auto controller = weakController.lock();
        if (!self || !controller) {
          timer.invalidate();
          return;
        }
        ++*tick;
        controller->setPreferredContentSize(launcherResizeStep(start, target, *tick));
        if (*tick >= launcherResizeTicks) {
          timer.invalidate();
          self->popoverResizeTimer.reset();
        }
      });
  // The common modes let the steps go on while the run loop is tracking the mouse or a scroll.
  host::core::RunLoop::main().addTimer(popoverResizeTimer, host::core::Modes::common());
}

// Call this after changing items. The scan starts over only in a root that is on screen with
// browsing turned on, as it works from the new list.
void LauncherPopoverController::reloadItems() {
  tableView->reloadData();
  resizeToContent();
  if (isRoot() && launcherIsPresented && store->browsingEnabled()) restartFolderScanner();
}

// The highlight is cleared while the table is still showing, and the child goes before its
// parent's popover. Closing the popover can lead to popoverDidClose, which repeats several of
// these steps, so they must bear being run twice.
void LauncherPopoverController::close() {
  if (isRoot() && folderScanner) folderScanner->reset();
  if (popoverResizeTimer) popoverResizeTimer->invalidate();
  popoverResizeTimer.reset();
  launcherIsPresented = false;
  setHighlightedRow(-1);
  closeChildLauncher();
  removeEventMonitors();
  popover->close();
  orderOutAnchorWindow();
}

// Climbs to the controller without a parent and closes that one; close then works its way down
// through the children. A root called directly closes itself.
void LauncherPopoverController::closeChain() {
  auto root = shared_from_this();
  while (auto parent = root->parentLauncher.lock()) root = parent;
  root->close();
}

void LauncherPopoverController::popoverDidClose(host::ui::Popover&) { popoverDidClose(); }

// Covers a popover that closes without close() having been called. It leaves out popover->close(),
// as that has already happened.
void LauncherPopoverController::popoverDidClose() {
  if (isRoot() && folderScanner) folderScanner->reset();
  launcherIsPresented = false;
  closeChildLauncher();
  removeEventMonitors();
  orderOutAnchorWindow();
}

void LauncherPopoverController::removeEventMonitors() {
  for (auto* monitor : {&localClickMonitor, &globalClickMonitor, &localMouseMonitor, &globalMouseMonitor}) {
    if (*monitor) host::ui::removeMonitor(*monitor);
    monitor->reset();
  }
  // Delayed opening, closing and hover work goes along with the monitors, or a child could still
  // open from a launcher that has just closed.
  cancelPendingChildOpen();
  cancelWork(pendingChildClose);
  cancelVolumeButtonHover();
}

// True if the point lies in this popover or one further down the chain. A controller that is not
// presented answers false without asking its child.
bool LauncherPopoverController::containsScreenPoint(Point point) const {
  if (!launcherIsPresented) return false;
  auto view = viewController_ ? viewController_->view() : nullptr;
  if (auto window = view ? view->window() : nullptr; window && window->frame().contains(point)) return true;
  return childLauncher && childLauncher->containsScreenPoint(point);
}

// The same walk down the chain by window instead of position, for events that name the window they
// belong to.
bool LauncherPopoverController::chainOwnsWindow(const std::shared_ptr<host::ui::Window>& window) const {
  if (!launcherIsPresented || !window) return false;
  if (popover->window() == window) return true;
  return childLauncher && childLauncher->chainOwnsWindow(window);
}

// Hands back a copy of the item, so the caller can go on using it if items changes while the click
// is handled. A click below the last row gives nothing.
std::optional<std::pair<int, LauncherPopoverItem>> LauncherPopoverController::clickedRowItem(
    const host::ui::Event& event) const {
  const auto inTable = tableView->convertPointFromView(event.locationInWindow, nullptr);
  const auto row = tableView->rowAtPoint(inTable);
  if (!row || *row < 0 || *row >= static_cast<int>(items.size())) return std::nullopt;
  return std::make_pair(*row, items[*row]);
}

// The block holds only the URL, so the item still opens if the controller has been destroyed
// during the delay.
void LauncherPopoverController::openURLAfterDelay(const host::fs::URL& url) {
  host::core::DispatchQueue::main().asyncAfter(kOpenDelay, [url] { host::workspace::openURL(url); });
}

// Gathers the facts of the click, lets launcherLocalClickAction choose and then carries out the
// choice. Returning the event passes it on; returning nothing swallows it.
std::optional<host::ui::Event> LauncherPopoverController::handleLocalClick(const host::ui::Event& event) {
  // Closing can release the last outside reference to this controller, which must live until the
  // handler returns.
  auto keepAlive = shared_from_this();
  const auto type = clickType(event.type);
  if (!type) return event;
  auto& volumeActions = *USBVolumeActionCoordinator::shared();
  const auto mouse = host::ui::mouseLocation();

  LauncherLocalClick click;
  click.type = *type;
  click.presented = launcherIsPresented;
  click.suppressRightMouseUp = volumeActions.suppressLauncherAdjustMouseUp;
  click.inOwnWindow = event.window && event.window == popover->window();
  click.isRoot = isRoot();
  std::shared_ptr<LauncherVolumeButton> button;
  std::optional<std::pair<int, LauncherPopoverItem>> row;
  // Buttons and rows are looked up only for a click in this popover, as the position in another
  // window means nothing to this table. For other windows it matters whether they belong to the
  // chain or to a disk popover.
  if (click.inOwnWindow) {
    button = volumeButtonAtScreenPoint(mouse);
    click.onVolumeButton = button != nullptr;
    row = clickedRowItem(event);
    if (row) click.row = rowKind(row->second);
  } else {
    click.windowBelowInChain = chainOwnsWindow(event.window);
    click.pointerInDiskPopover = pointerInDiskPopover(mouse);
  }

  // The cases below use button and row without testing them. A new rule may therefore choose
  // pressVolumeButton only when onVolumeButton is set, and open an item or group only when
  // click.row is.
  switch (launcherLocalClickAction(click)) {
    case LauncherClickAction::pass:
      return event;
    case LauncherClickAction::clearSuppressionAndSwallow:
      volumeActions.suppressLauncherAdjustMouseUp = false;
      return std::nullopt;
    case LauncherClickAction::pressVolumeButton:
      // The flag is up just while the action is being sent, so the button's handler can tell this
      // press from an ordinary click on the button.
      volumeButtonAdjustAction = true;
      host::ui::Application::shared().sendAction(button->action, button->target.lock(), button);
      volumeButtonAdjustAction = false;
      return std::nullopt;
    case LauncherClickAction::openGroup:
      closeChildLauncher();
      // Has to come after closeChildLauncher, which sets hoveredFolderRow back to -1.
      hoveredFolderRow = row->first;
      openChildLauncher(row->first, row->second.rows);
      return std::nullopt;
    case LauncherClickAction::openItem:
      // The launcher stays open here, so there is no closing to wait for and the item opens at
      // once.
      host::workspace::openURL(row->second.url);
      return std::nullopt;
    case LauncherClickAction::closeChainThenOpenItem:
      closeChain();
      openURLAfterDelay(row->second.url);
      return std::nullopt;
    case LauncherClickAction::closeThenPass:
      // The launcher closes but the click still reaches the window it was aimed at.
      close();
      return event;
    case LauncherClickAction::swallow:
    // The manage action is run from openSelectedItem; a monitored click with this result is just
    // swallowed.
    case LauncherClickAction::closeChainThenManage:
    case LauncherClickAction::nothing:
      return std::nullopt;
  }
  return std::nullopt;
}

// Only the root reacts, since closing it takes the whole chain down.
void LauncherPopoverController::handleGlobalClick(const host::ui::Event&) {
  if (isRoot() && launcherIsPresented) close();
}

void LauncherPopoverController::openSelectedItem() {
  auto keepAlive = shared_from_this();
  auto row = tableView->clickedRow();
  // With no clicked row the selected one is used, as when the action comes from the keyboard.
  if (!row) row = tableView->selectedRow();
  if (!row || *row < 0 || *row >= static_cast<int>(items.size())) return;
  // A copy, because closing the chain may change or free the list before the item is used.
  const auto item = items[*row];
  switch (launcherTableAction(rowKind(item))) {
    case LauncherClickAction::closeChainThenOpenItem:
      closeChain();
      openURLAfterDelay(item.url);
      break;
    case LauncherClickAction::openGroup:
      closeChildLauncher();
      hoveredFolderRow = *row;
      openChildLauncher(*row, item.rows);
      break;
    case LauncherClickAction::closeChainThenManage: {
      closeChain();
      // Unlike openURLAfterDelay, this needs the controller's own callback, so nothing runs if the
      // controller is gone when the delay ends.
      std::weak_ptr<LauncherPopoverController> weakSelf = weak_from_this();
      host::core::DispatchQueue::main().asyncAfter(kOpenDelay, [weakSelf] {
        auto self = weakSelf.lock();
        if (self && self->manageAction) self->manageAction();
      });
      break;
    }
    default:
      break;
  }
}

int LauncherPopoverController::numberOfRowsInTableView(host::ui::TableView&) { return static_cast<int>(items.size()); }

// Groups share the height of items. The 34 is for a row outside the list, which the table may ask
// about while items and its own row count differ.
std::optional<double> LauncherPopoverController::tableViewHeightOfRow(host::ui::TableView&, int row) {
  if (row < 0 || row >= static_cast<int>(items.size())) return 34;
  switch (items[row].which) {
    case LauncherPopoverItem::Case::item:
    case LauncherPopoverItem::Case::group:
      return launcherRowHeight(LauncherRowMeasure::Kind::item);
    case LauncherPopoverItem::Case::separator:
      return launcherRowHeight(LauncherRowMeasure::Kind::separator);
    case LauncherPopoverItem::Case::manage:
      return launcherRowHeight(LauncherRowMeasure::Kind::manage);
  }
  return 34;
}

// Separators cannot be selected, so a keyboard selection does not rest on one.
bool LauncherPopoverController::tableViewShouldSelectRow(host::ui::TableView&, int row) {
  return row >= 0 && row < static_cast<int>(items.size()) && !items[row].isSeparator();
}

std::shared_ptr<host::ui::TableRowView> LauncherPopoverController::tableViewRowViewForRow(host::ui::TableView&,
                                                                                          int row) {
  if (row < 0 || row >= static_cast<int>(items.size())) return nullptr;
  auto view = std::make_shared<LauncherHoverRowView>();
  view->hoverColour = hoverColour(items[row]);
  // A row view made after a reload or a scroll takes over the current highlight, which would
  // otherwise be lost with the old view.
  view->isHoverHighlighted = row == highlightedRow;
  view->setNeedsDisplay(true);
  return view;
}

std::shared_ptr<host::ui::View> LauncherPopoverController::tableViewViewForRow(host::ui::TableView&,
                                                                               const host::ui::TableColumn&, int row) {
  if (row < 0 || row >= static_cast<int>(items.size())) return nullptr;
  const auto& item = items[row];
  switch (item.which) {
    case LauncherPopoverItem::Case::item: {
      const bool volume = isVolumeRow(item);
      auto made = makeLauncherItemCell(item.title, item.url, !volume);
      // Only volume rows get action buttons, and contentSize counts them by the same isVolumeRow
      // test, so the two agree on which rows need the room.
      if (volume) addVolumeButtons(*made.cell, made.label, item.url);
      return made.cell;
    }
    case LauncherPopoverItem::Case::group:
      return makeLauncherGroupCell(item.kind);
    case LauncherPopoverItem::Case::separator:
      return makeLauncherSeparatorCell();
    case LauncherPopoverItem::Case::manage:
      return makeLauncherManageCell();
  }
  return nullptr;
}

// An item's kind is worked out from its URL and a group carries its own; separators and the manage
// row have none and pass an empty kind.
host::gfx::Color LauncherPopoverController::hoverColour(const LauncherPopoverItem& item) const {
  const bool dark = host::ui::bestMatch(tableView->effectiveAppearance(),
                                        {host::ui::AppearanceName::darkAqua, host::ui::AppearanceName::aqua}) ==
                    host::ui::AppearanceName::darkAqua;
  std::optional<LauncherItemKind> kind;
  if (item.isItem()) kind = launcherItemKind(item.url);
  if (item.isGroup()) kind = item.kind;
  return launcherHoverColour(rowKind(item), kind, dark, store->useCategoryColours());
}

// A separator or a row outside the list means no highlight, held as -1. Going from row 2 to row 5
// stores 5 first and then redraws 2 and 5, because refreshRowAppearance compares against the
// stored value.
void LauncherPopoverController::setHighlightedRow(int row) {
  int target = row;
  if (row < 0 || row >= static_cast<int>(items.size()) || items[row].isSeparator()) {
    target = -1;
    if (highlightedRow == -1) return;
  }
  if (target == highlightedRow) {
    // The highlight stays put, but its colour may have changed with the appearance or settings, so
    // the row is refreshed anyway.
    refreshRowAppearance(target);
    return;
  }
  const int old = highlightedRow;
  highlightedRow = target;
  if (old >= 0) refreshRowAppearance(old);
  if (target >= 0) refreshRowAppearance(target);
}

// The row is checked against both items and the table, whose counts can differ between a change
// and the reload. A row scrolled out of view may have no view; it gets its look from
// tableViewRowViewForRow when it returns.
void LauncherPopoverController::refreshRowAppearance(int row) {
  if (row < 0 || row >= static_cast<int>(items.size()) || row >= tableView->numberOfRows()) return;
  auto view = std::dynamic_pointer_cast<LauncherHoverRowView>(tableView->rowViewAtRow(row));
  if (!view) return;
  view->hoverColour = hoverColour(items[row]);
  view->setNeedsDisplay(true);
  const bool highlighted = row == highlightedRow;
  if (view->isHoverHighlighted != highlighted) {
    view->isHoverHighlighted = highlighted;
    view->setNeedsDisplay(true);
  }
}

void LauncherPopoverController::closeChildLauncher() {
  cancelPendingChildOpen();
  cancelWork(pendingChildClose);
  cancelVolumeButtonHover();
  if (childLauncher) {
    // The child is taken out of the member before it closes, so code that runs during the closing
    // no longer finds it in the chain.
    auto child = std::move(childLauncher);
    childLauncher.reset();
    child->close();
  }
  hoveredFolderRow = -1;
}

// The generation changes even when nothing is waiting, so an opening begun under the old value no
// longer matches.
void LauncherPopoverController::cancelPendingChildOpen() {
  childOpenGeneration = host::core::UUID::make();
  cancelWork(pendingChildOpen);
}

// The remembered button goes with its work, or a later hover over it could be taken for one
// already under way.
void LauncherPopoverController::cancelVolumeButtonHover() {
  cancelWork(pendingVolumeButtonHover);
  pendingVolumeButton.reset();
}

// Must name the same actions as performAction below: one missing here is reported as unsupported,
// and one missing there does nothing.
bool LauncherPopoverController::respondsToAction(std::string_view action) const {
  return action == "openSelectedItem" || action == "ejectVolume:" || action == "renameVolume:" ||
         action == "eraseVolume:";
}

void LauncherPopoverController::performAction(std::string_view action,
                                              const std::shared_ptr<host::ui::Object>& sender) {
  if (action == "openSelectedItem")
    openSelectedItem();
  else if (action == "ejectVolume:")
    ejectVolume(sender);
  else if (action == "renameVolume:")
    renameVolume(sender);
  else if (action == "eraseVolume:")
    eraseVolume(sender);
}

}  // namespace velmora
