/*
 * Shows a menu as a stack of floating panels, one for each open level, held in `levels` with the
 * root at index 0. openLevel measures a menu, builds its rows and places its panel; the rows and
 * custom row holders then report the pointer back through a weak reference to the session.
 * hoverItem and customRowHovered move the highlight, close deeper levels and, for a submenu, open
 * the next one. A child titled "Open With" directly under the root is protected: a hover over the
 * root closes it only after a delay. A session has to be owned by a shared pointer, and once
 * dismissed it does not open again.
 */
#include "main/menu/PersistentMenu.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "host/core/DispatchQueue.h"
#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Text.h"
#include "host/ui/Application.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"

namespace velmora {

// The window itself is clear and not opaque, so that only the content view with its rounded
// corners shows. It also stays up while the application is inactive.
void applyFloatingMenuPanelStyle(host::ui::Panel& panel) {
  panel.opaque = false;
  panel.backgroundColor = host::gfx::Color::clear();
  panel.hasShadow = true;
  panel.setFloatingPanel(true);
  panel.hidesOnDeactivate = false;
  panel.level = kFloatingMenuPanelLevel;
  panel.collectionBehavior = kFloatingMenuPanelCollectionBehavior;
}

using host::gfx::Color;
using host::gfx::Rect;
namespace metrics = PersistentMenuRowMetrics;

namespace {
// Tracking has to work in an inactive application too, since these panels do not activate it.
constexpr unsigned kHoverTrackingOptions = host::ui::TrackingAreaOptions::mouseEnteredAndExited |
                                           host::ui::TrackingAreaOptions::activeAlways |
                                           host::ui::TrackingAreaOptions::inVisibleRect;
}

// Clears the layer colour again after the base class has handled the change, as openLevel did at
// first, so that no fill lies over the popover material.
void PersistentMenuContentView::viewDidChangeEffectiveAppearance() {
  VisualEffectView::viewDidChangeEffectiveAppearance();
  layer.backgroundColor.reset();
}

void PersistentMenuSeparatorView::drawRect(Rect dirtyRect) {
  View::drawRect(dirtyRect);
  const auto b = bounds();
  auto* context = host::gfx::GraphicsContext::current();
  const auto operation = context ? context->compositingOperation : host::gfx::CompositingOperation::sourceOver;
  // Rounding down keeps the line on whole points: in a separator 3 high the middle is 1.5, so the
  // line fills 1 to 2.
  host::gfx::rectFillUsingOperation({{0, std::floor(b.midY())}, {b.width(), 1}}, Color::separatorColor(), operation);
}

PersistentMenuCustomRowHolder::PersistentMenuCustomRowHolder(std::weak_ptr<PersistentMenuSession> owner, int level,
                                                             Rect frame)
    : View(frame), session(std::move(owner)), levelIndex(level) {}

// Gives the hosted view its former size back, but only if it is still here and still in the frame
// the holder gave it. A view already moved to a newer holder is no longer a subview and stays
// untouched.
PersistentMenuCustomRowHolder::~PersistentMenuCustomRowHolder() {
  for (const auto& view : subviews())
    if (view->frame() == hostedFrame()) view->setFrame({view->frame().origin, hostedViewSize});
}

void PersistentMenuCustomRowHolder::updateTrackingAreas() {
  View::updateTrackingAreas();
  // The former area goes first; otherwise each update would add one more and a single entry would
  // be reported several times.
  if (trackingAreaRef) removeTrackingArea(trackingAreaRef);
  trackingAreaRef = std::make_shared<host::ui::TrackingArea>(bounds(), kHoverTrackingOptions,
                                                             std::static_pointer_cast<View>(shared_from_this()));
  addTrackingArea(trackingAreaRef);
}

void PersistentMenuCustomRowHolder::mouseEntered(const host::ui::Event&) {
  if (auto owner = session.lock()) owner->customRowHovered(levelIndex);
}

PersistentMenuRowView::PersistentMenuRowView(std::shared_ptr<host::ui::MenuItem> menuItem,
                                             std::weak_ptr<PersistentMenuSession> owner, int level, Rect frame)
    : View(frame), item(std::move(menuItem)), session(std::move(owner)), levelIndex(level) {}

// Lets the first click on a panel that is not key act on the row instead of being spent on the
// window.
bool PersistentMenuRowView::acceptsFirstMouse(const host::ui::Event&) { return true; }

void PersistentMenuRowView::updateTrackingAreas() {
  View::updateTrackingAreas();
  if (area) removeTrackingArea(area);
  // An empty rectangle: the in-visible-rect option makes the area follow the row.
  area = std::make_shared<host::ui::TrackingArea>(Rect{}, kHoverTrackingOptions,
                                                  std::static_pointer_cast<View>(shared_from_this()));
  addTrackingArea(area);
}

void PersistentMenuRowView::mouseEntered(const host::ui::Event& event) {
  View::mouseEntered(event);
  if (auto owner = session.lock())
    owner->hoverItem(item, std::static_pointer_cast<PersistentMenuRowView>(shared_from_this()), levelIndex);
}

// A press counts as a hover, so a row that appeared under a resting pointer is highlighted and
// opens its submenu as well. The action itself waits for mouseUp.
void PersistentMenuRowView::mouseDown(const host::ui::Event&) {
  if (auto owner = session.lock())
    owner->hoverItem(item, std::static_pointer_cast<PersistentMenuRowView>(shared_from_this()), levelIndex);
}

void PersistentMenuRowView::mouseUp(const host::ui::Event& event) {
  // Only the part of the row that shows counts: a scrolling level clips its rows between its arrows.
  if (!isMouseInRect(convertPointFromView(event.locationInWindow, nullptr), visibleRect())) return;
  // Held for the whole call: the action may dismiss the menu and drop every other reference.
  auto owner = session.lock();
  // The Option handler comes before the checks below, so it also gets disabled items and items
  // with a submenu. Its second argument tells whether the row is in the root level. If it returns
  // false, the click goes on as a plain one.
  if ((event.modifierFlags & host::ui::EventModifierFlags::option) && owner && owner->onOptionClick) {
    auto onOptionClick = owner->onOptionClick;
    if (onOptionClick(item, levelIndex == 0)) return;
  }
  // A click on such a row does nothing and leaves the menu open.
  if (!owner || !item->enabled || item->isSeparatorItem() || item->hasSubmenu() || owner->claimsCustomSubmenu(item) ||
      item->action.empty())
    return;
  // Sent before the dismissal, because the item holds its target only weakly and the end of the
  // menu may release it.
  host::ui::Application::shared().sendAction(item->action, item->target.lock(), item);
  owner->dismiss();
}

void PersistentMenuRowView::drawRect(Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  const double height = b.height();
  const double width = b.width();

  if (highlighted) {
    const auto match = host::ui::bestMatch(effectiveAppearance(),
                                           {host::ui::AppearanceName::darkAqua, host::ui::AppearanceName::aqua});
    const double alpha = match == host::ui::AppearanceName::darkAqua ? 0.38 : 0.30;
    context->fillRoundedRect(b.insetBy(1, 1), 4, 4, Color::systemBlue().withAlphaComponent(alpha));
  }

  const auto font = persistentMenuFont();
  const auto textColor = item->enabled ? Color::labelColor() : Color::secondaryLabelColor();
  using host::ui::ControlStateValue;
  if (item->state == ControlStateValue::on)
    context->drawText("\u2713", {{7, 4}, {16, height - 8}}, font, textColor);
  else if (item->state == ControlStateValue::mixed)
    context->drawText("\u2212", {{7, 4}, {16, height - 8}}, font, textColor);

  const double lead = item->state != ControlStateValue::off ? metrics::markedLead : metrics::plainLead;
  if (item->image) context->drawImage(*item->image, {{lead, 4}, {metrics::imageSide, metrics::imageSide}});
  auto owner = session.lock();
  const bool arrow = item->hasSubmenu() || (owner && owner->claimsCustomSubmenu(item));
  context->drawText(item->title, titleRect(), font, textColor,
                    {host::gfx::TextAlignment::left, host::gfx::LineBreakMode::truncatingMiddle});
  if (arrow)
    context->drawText("\u203a", {{width - 18, 2}, {14, height - 4}}, host::gfx::Font::systemFont(15), textColor);
}

// Uses the same lead, image advance and trailing space as the measuring in openLevel; a change to
// one has to be made in both, or titles are cut although the panel was sized for them. The width
// stops at 0 when the row is too narrow.
Rect PersistentMenuRowView::titleRect() const {
  const auto b = bounds();
  double x = item->state != host::ui::ControlStateValue::off ? metrics::markedLead : metrics::plainLead;
  if (item->image) x += metrics::imageAdvance;
  auto owner = session.lock();
  const bool arrow = item->hasSubmenu() || (owner && owner->claimsCustomSubmenu(item));
  const double trailing = arrow ? metrics::arrowTrail : metrics::plainTrail;
  return {{x, 4}, {std::max(0.0, b.width() - x - trailing), b.height() - 8}};
}

// Cuts the title with the font, width and middle truncation that drawRect uses, so the result
// matches the text on screen.
std::string PersistentMenuRowView::displayedTitle() const {
  return host::gfx::fittedText(item->title, persistentMenuFont(), titleRect().width(),
                               host::gfx::LineBreakMode::truncatingMiddle);
}

using host::gfx::Point;
using host::gfx::Size;

namespace {

constexpr double kMinimumWidth = 82;
constexpr double kMaximumWidth = 420;
constexpr double kMinimumHeight = 24;
constexpr double kVerticalMargin = 5;
constexpr double kRowInset = 2;
constexpr double kSeparatorHeight = 3;
constexpr double kScreenMargin = 4;
// Seconds that both delayed checks around a protected "Open With" child wait.
constexpr double kOpenWithGrace = 0.5;
// Used only when no screen contains the point and there is no main screen.
const Rect kAssumedVisibleFrame{{0, 0}, {1920, 1080}};

// Custom rows that state their preferred width as a number.
const std::set<std::string> kMeasuredRowIdentifiers{"VelmoraQuickActionsRow", "VelmoraDesktopNavigationRow",
                                                    "VelmoraFinderContextRow"};

// A custom view's own size. A view still in the frame an earlier level's holder gave it is measured
// by the size it had before, so opening a level again neither widens nor lowers its row (a holder
// that goes away gives the size back itself).
Size requestedSize(const host::ui::View& view) {
  auto holder = std::dynamic_pointer_cast<PersistentMenuCustomRowHolder>(view.superview());
  if (holder && view.frame() == holder->hostedFrame()) return holder->hostedViewSize;
  return view.frame().size;
}

// A view that reports no height gets 32, and a small one is raised to the minimum: 10 becomes 24,
// while 40 stays 40.
double customRowHeight(const host::ui::View& view) {
  const double height = std::max(view.fittingSize().height, requestedSize(view).height);
  return height <= 0 ? 32 : std::max(height, kMinimumHeight);
}

// Searches by the full frame but returns the visible one, so a point over the menu bar still finds
// its own screen.
Rect visibleFrameForPoint(Point point) {
  for (const auto& screen : host::ui::Screen::screens())
    if (screen.frame.contains(point)) return screen.visibleFrame;
  if (auto main = host::ui::Screen::main()) return main->visibleFrame;
  return kAssumedVisibleFrame;
}

// A view without a window gives an empty rectangle, which contains no point.
Rect screenRectOfBounds(const host::ui::View& view) {
  auto window = view.window();
  if (!window) return {};
  return window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr));
}

}  // namespace

PersistentMenuSession::PersistentMenuSession(std::shared_ptr<host::ui::Menu> menu, Point topLeft)
    : rootMenu(std::move(menu)), rootTopLeft(topLeft) {}

// The delayed blocks hold the session weakly and would do nothing after this; cancelling also
// drops them from their wait.
PersistentMenuSession::~PersistentMenuSession() {
  if (pendingOpenWithDismiss) pendingOpenWithDismiss->cancel();
  if (pendingOpenWithRootHover) pendingOpenWithRootHover->cancel();
}

// With no callback set, no item is claimed. A claimed item is drawn with an arrow, but the session
// opens no level for it.
bool PersistentMenuSession::claimsCustomSubmenu(const ItemPointer& item) const {
  return hasCustomSubmenu && hasCustomSubmenu(item);
}

void PersistentMenuSession::show() {
  if (isDismissed) return;
  openLevel(rootMenu, 0, rootTopLeft, std::nullopt);
}

// Goes through the items twice, first to measure and then to lay out. Both passes have to skip the
// same hidden items and add the same heights, or the rows will not fill the panel exactly.
void PersistentMenuSession::openLevel(const std::shared_ptr<host::ui::Menu>& menu, int levelIndex, Point topLeft,
                                      std::optional<Rect> parentRect) {
  // Measure.
  const auto font = persistentMenuFont();
  double measuredWidth = kMinimumWidth;
  double measuredHeight = 2 * kVerticalMargin;
  for (const auto& item : menu->itemArray()) {
    if (item->hidden) continue;
    if (item->isSeparatorItem()) {
      measuredHeight += kSeparatorHeight;
    } else if (item->view) {
      const auto stated = kMeasuredRowIdentifiers.count(item->identifier)
                              ? host::ui::numberValue(item->representedObject)
                              : std::nullopt;
      // A stated width is taken as it is. Otherwise the wider of the fitting and the requested
      // width gets 12 points more, so a view 200 wide asks for 212.
      const double candidate =
          stated ? *stated : std::max(item->view->fittingSize().width, requestedSize(*item->view).width) + 12;
      measuredWidth = std::max(measuredWidth, candidate);
      measuredHeight += customRowHeight(*item->view);
    } else {
      const double titleWidth = std::ceil(font.widthOfString(item->title));
      const double lead = item->state != host::ui::ControlStateValue::off ? metrics::markedLead : metrics::plainLead;
      const double trail = item->hasSubmenu() || claimsCustomSubmenu(item) ? metrics::arrowTrail : metrics::plainTrail;
      double candidate = lead + metrics::titleGap + titleWidth + trail;
      if (item->image) candidate += metrics::imageAdvance;
      measuredWidth = std::max(measuredWidth, candidate);
      measuredHeight += metrics::rowHeight;
    }
  }
  // A measured 90.2 becomes 91, and 500 is held to 420, where longer titles are truncated in the
  // middle.
  const double width = std::min(kMaximumWidth, std::max(kMinimumWidth, std::ceil(measuredWidth)));
  // A level taller than the visible frame is cut to it and scrolls its rows between two arrows.
  const Rect visible = visibleFrameForPoint(topLeft);
  // Leaves the screen margin free above and below: a visible frame 800 high allows a level of 792.
  const auto fitted =
      host::ui::menuLevelHeight(measuredHeight, visible.height() - 2 * kScreenMargin, metrics::rowHeight);
  const bool scrolls = fitted.scrolls;
  // A menu without visible items measures only its two margins, 10 points, and is raised to 24.
  const double height = scrolls ? fitted.height : std::max(kMinimumHeight, measuredHeight);

  // Build the panel.
  const Rect contentRect{{0, 0}, {width, height}};
  auto panel = std::make_shared<PersistentMenuPanel>(contentRect, host::ui::WindowStyleMask::nonactivatingPanel,
                                                     host::ui::BackingStoreType::buffered, false);
  applyFloatingMenuPanelStyle(*panel);
  panel->acceptsMouseMovedEvents = true;
  auto content = std::make_shared<PersistentMenuContentView>(contentRect);
  content->material = host::ui::VisualEffectMaterial::popover;
  content->blendingMode = host::ui::VisualEffectBlendingMode::behindWindow;
  content->state = host::ui::VisualEffectState::active;
  content->wantsLayer = true;
  content->layer.backgroundColor.reset();
  content->layer.cornerRadius = 7;
  content->layer.masksToBounds = true;
  panel->setContentView(content);

  auto level = std::make_shared<PersistentMenuLevel>(menu, panel, Size{width, height}, weak_from_this(), levelIndex);
  // The scroller gets the height of the rows alone, without the margins, which is why y starts at
  // 0 in the layout when the level scrolls.
  if (scrolls)
    level->scroller = host::ui::MenuScroller::make(*content, {width, height}, measuredHeight - 2 * kVerticalMargin,
                                                   metrics::rowHeight, persistentMenuFont());
  const auto place = [&](const std::shared_ptr<host::ui::View>& view) {
    if (scrolls)
      level->scroller->place(view);
    else
      content->addSubview(view);
  };

  // Lay out, top down in the flipped content view (or the scrolling rows).
  double y = scrolls ? 0 : kVerticalMargin;
  for (const auto& item : menu->itemArray()) {
    if (item->hidden) continue;
    if (item->isSeparatorItem()) {
      place(std::make_shared<PersistentMenuSeparatorView>(
          Rect{{kVerticalMargin, y}, {width - 2 * kVerticalMargin, kSeparatorHeight}}));
      y += kSeparatorHeight;
    } else if (item->view) {
      const double rowHeight = customRowHeight(*item->view);
      auto holder = std::make_shared<PersistentMenuCustomRowHolder>(
          weak_from_this(), levelIndex, Rect{{kRowInset, y}, {width - 2 * kRowInset, rowHeight}});
      auto view = item->view;
      // The size has to be read while the view is still in its old holder: requestedSize
      // recognises the borrowed frame by that superview. After the removal the borrowed size would
      // pass for the view's own and stay with it.
      holder->hostedViewSize = requestedSize(*view);
      view->removeFromSuperview();
      view->translatesAutoresizingMaskIntoConstraints = true;
      view->setFrame(holder->hostedFrame());
      view->autoresizingMask = host::ui::AutoresizingMask::widthSizable | host::ui::AutoresizingMask::minYMargin |
                               host::ui::AutoresizingMask::maxYMargin;
      holder->addSubview(view);
      place(holder);
      y += rowHeight;
    } else {
      auto row = std::make_shared<PersistentMenuRowView>(
          item, weak_from_this(), levelIndex, Rect{{kRowInset, y}, {width - 2 * kRowInset, metrics::rowHeight}});
      // Only plain rows are listed here, so highlighting, shownRowRect and redisplayRows leave
      // separators and custom rows alone.
      level->rows.push_back(row);
      place(row);
      y += metrics::rowHeight;
    }
  }

  // Place on the screen holding the top-left corner, inside its visible frame.
  double x = topLeft.x;
  // A child that would cross the right margin opens on the left of its parent instead, overlapping
  // it by 2 points: with the parent at 300 and a width of 200, x becomes 102. A root menu has no
  // parent and is only moved inward by the limits below.
  if (levelIndex >= 1 && parentRect && x + width > visible.maxX() - kScreenMargin) x = parentRect->minX() - width + 2;
  // Screen coordinates grow upward, so the panel's origin lies its height below the requested top.
  double bottom = topLeft.y - height;
  // When the panel is larger than the visible frame, the lower bound wins.
  x = std::max(visible.minX() + kScreenMargin, std::min(x, visible.maxX() - width - kScreenMargin));
  bottom = std::max(visible.minY() + kScreenMargin, std::min(bottom, visible.maxY() - height - kScreenMargin));
  panel->setFrame({{x, bottom}, {width, height}}, true);

  // Callers close deeper levels before opening one in their place.
  if (levelIndex >= static_cast<int>(levels.size())) {
    levels.push_back(level);
  } else {
    levels.resize(static_cast<std::size_t>(levelIndex));
    levels.push_back(level);
  }
  // Brings the panel to the front without activating the application.
  panel->orderFrontRegardless();
}

// Runs for an entered row, for a pressed one and again from the delayed block below. It moves the
// highlight and reports it, then makes the levels below fit the item: a claimed or plain item
// closes them, and an item with a submenu opens its own.
void PersistentMenuSession::hoverItem(const ItemPointer& item, const std::shared_ptr<PersistentMenuRowView>& row,
                                      int levelIndex) {
  if (isDismissed || !item || !row) return;
  // Keeps the session alive to the end of the call, since a callback may release the owner's
  // reference.
  auto self = weak_from_this().lock();
  // While "Open With" is protected, a hover over a root row is put off, so crossing other rows on
  // the way to the child does not close it. Each new hover replaces the waiting one, so only the
  // last row counts.
  if (levelIndex == 0 && isOpenWithProtected()) {
    if (pendingOpenWithRootHover) pendingOpenWithRootHover->cancel();
    std::weak_ptr<PersistentMenuSession> weakSelf = weak_from_this();
    std::weak_ptr<PersistentMenuRowView> weakRow = row;
    pendingOpenWithRootHover = host::core::WorkItem::make([weakSelf, weakRow, item] {
      auto session = weakSelf.lock();
      auto hovered = weakRow.lock();
      if (!session || !hovered || session->isDismissed) return;

      auto window = hovered->window();
      if (!window || !window->isVisible()) return;
      // The pointer has to be on the row still when the delay ends; otherwise the child stays
      // open.
      if (!session->rowScreenRect(*hovered).contains(host::ui::mouseLocation())) return;
      // Closing the child ends the protection. The repeated call then takes the normal path
      // instead of scheduling itself again.
      session->closeLevels(0);
      session->hoverItem(item, hovered, 0);
    });
    host::core::DispatchQueue::main().asyncAfter(kOpenWithGrace, pendingOpenWithRootHover);
    return;
  }
  // The pointer has reached a deeper level, so the waiting root hover must no longer close it.
  if (levelIndex > 0 && pendingOpenWithRootHover) {
    pendingOpenWithRootHover->cancel();
    pendingOpenWithRootHover.reset();
  }

  highlightedItem = item;
  // Only the rows of this level change. Rows in the levels above keep their highlight and so mark
  // the path to the open submenu.
  if (levelIndex >= 0 && levelIndex < static_cast<int>(levels.size())) {
    for (const auto& each : levels[static_cast<std::size_t>(levelIndex)]->rows) {
      const bool highlight = each->item == item;
      if (each->highlighted == highlight) continue;
      each->highlighted = highlight;
      each->setNeedsDisplay(true);
    }
  }
  const Rect rect = rowScreenRect(*row);
  if (auto callback = onHighlightChanged) callback(item, rect);

  if (claimsCustomSubmenu(item)) {
    closeLevels(levelIndex);
    return;
  }
  if (item->hasSubmenu()) {
    const auto next = static_cast<std::size_t>(levelIndex + 1);
    // Hovering over the parent row again keeps its open submenu, and deeper levels with it,
    // instead of building it anew.
    if (next < levels.size() && levels[next]->menu == item->submenu()) return;
    closeLevels(levelIndex);
    // The child overlaps the row by 2 points and starts 4 above it. With the 5 point margin its
    // first row lies 1 point below the parent row's top, unless the panel is moved to fit or
    // scrolls.
    openLevel(item->submenu(), levelIndex + 1, {rect.maxX() - 2, rect.maxY() + 4}, rect);
    return;
  }
  closeLevels(levelIndex);
}

// A custom row has no menu item to highlight, so the level loses its highlight and the callback
// gets nothing. Over a protected child the hover is ignored altogether, not delayed as it is for
// plain rows.
void PersistentMenuSession::customRowHovered(int levelIndex) {
  if (isDismissed || (levelIndex == 0 && isOpenWithProtected())) return;
  auto self = weak_from_this().lock();
  highlightedItem.reset();
  if (levelIndex >= 0 && levelIndex < static_cast<int>(levels.size())) {
    for (const auto& row : levels[static_cast<std::size_t>(levelIndex)]->rows) {
      if (!row->highlighted) continue;
      row->highlighted = false;
      row->setNeedsDisplay(true);
    }
  }
  if (auto callback = onHighlightChanged) callback(nullptr, std::nullopt);
  closeLevels(levelIndex);
}

// Keeps levels 0 to levelIndex and closes the rest, the deepest first: with three open,
// closeLevels(0) closes 2 and then 1, and -1 closes the root too. With nothing deeper open it
// returns before touching the protection.
void PersistentMenuSession::closeLevels(int levelIndex) {
  const int keep = levelIndex + 1;
  if (keep < 0 || keep >= static_cast<int>(levels.size())) return;
  auto self = weak_from_this().lock();
  // Has to be asked before the levels are cut, because the answer depends on level 1 still being
  // there.
  const bool wasProtected = levelIndex <= 0 && isOpenWithProtected();
  // The loop runs over a copy, which keeps the levels alive and the indices valid if closing a
  // panel leads back into the session.
  const auto closing = levels;
  for (int i = static_cast<int>(closing.size()) - 1; i >= keep; --i) {
    closing[static_cast<std::size_t>(i)]->panel->orderOut();
    closing[static_cast<std::size_t>(i)]->panel->close();
  }
  levels.resize(static_cast<std::size_t>(keep));
  if (wasProtected) {
    cancelPendingOpenWith();
    protectedOpenWithMenu.reset();
    reportOpenWithHidden();
  }
}

void PersistentMenuSession::reportOpenWithHidden() {
  if (auto callback = onOpenWithVisibilityChanged) callback(false);
}

// The protection holds only while the marked menu is open as level 1. The same menu opened deeper
// is not protected, and the mark alone, without its level, counts for nothing.
bool PersistentMenuSession::isOpenWithProtected() const {
  auto openWith = protectedOpenWithMenu.lock();
  return levels.size() >= 2 && openWith && levels[1]->menu == openWith;
}

void PersistentMenuSession::cancelPendingOpenWith() {
  if (pendingOpenWithDismiss) pendingOpenWithDismiss->cancel();
  pendingOpenWithDismiss.reset();
  if (pendingOpenWithRootHover) pendingOpenWithRootHover->cancel();
  pendingOpenWithRootHover.reset();
}

// A row placed directly in the flipped content view is converted by hand: in a window whose top is
// at 900, a row at y 5 and 20 high has its bottom at 875. Rows in a scroller go through the view
// conversion, because their frame is relative to the scrolled rows and not to the window.
Rect PersistentMenuSession::rowScreenRect(const host::ui::View& view) const {
  auto window = view.window();
  if (!window) return {};
  if (std::dynamic_pointer_cast<host::ui::MenuScrollRowsView>(view.superview())) return screenRectOfBounds(view);
  const Rect frame = window->frame();
  const Rect viewFrame = view.frame();
  return {{frame.minX() + viewFrame.minX(), frame.maxY() - viewFrame.minY() - viewFrame.height()}, viewFrame.size};
}

// Looks the row up by identity, because a row of a closed level may carry an index that another
// level uses now. A row scrolled out of sight gives nothing either.
std::optional<Rect> PersistentMenuSession::shownRowRect(const PersistentMenuRowView& row) const {
  if (row.levelIndex < 0 || row.levelIndex >= static_cast<int>(levels.size())) return std::nullopt;
  const auto& level = *levels[static_cast<std::size_t>(row.levelIndex)];
  if (std::find_if(level.rows.begin(), level.rows.end(), [&](const auto& r) { return r.get() == &row; }) ==
      level.rows.end())
    return std::nullopt;
  const Rect rect = rowScreenRect(row);
  if (level.scroller && !level.scroller->shows(rect)) return std::nullopt;
  return rect;
}

// Opens a menu beside any view inside one of the panels. The window of that view decides which
// level is the parent; a view outside the session's panels is ignored.
void PersistentMenuSession::showChildMenu(const std::shared_ptr<host::ui::Menu>& menu,
                                          const std::shared_ptr<host::ui::View>& host) {
  if (isDismissed || !menu || !host) return;
  auto window = host->window();
  if (!window) return;
  auto found = std::find_if(levels.begin(), levels.end(), [&](const auto& level) { return level->panel == window; });
  if (found == levels.end()) return;
  auto self = weak_from_this().lock();
  const int index = static_cast<int>(found - levels.begin());
  const auto next = static_cast<std::size_t>(index + 1);
  // The same child is already open below this level and stays as it is.
  if (next < levels.size() && levels[next]->menu == menu) return;
  cancelPendingOpenWith();
  const Rect r = screenRectOfBounds(*host);
  closeLevels(index);
  openLevel(menu, index + 1, {r.maxX() - 2, r.maxY() + 4}, r);
  // Marked only after closeLevels, which needs the former mark to report the former child as
  // hidden. The title has to match exactly.
  if (menu->title == "Open With")
    protectedOpenWithMenu = menu;
  else
    protectedOpenWithMenu.reset();
  // Reported only when the child became level 1, that is, when the host sits in the root panel.
  if (isOpenWithProtected())
    if (auto callback = onOpenWithVisibilityChanged) callback(true);
}

// Each call replaces the waiting check, and without a protected child none is started. When the
// delay ends, the child closes only if the pointer is over the host then.
void PersistentMenuSession::scheduleOpenWithDismiss(const std::shared_ptr<host::ui::View>& host) {
  if (pendingOpenWithDismiss) pendingOpenWithDismiss->cancel();
  pendingOpenWithDismiss.reset();
  if (isDismissed || !isOpenWithProtected()) return;
  std::weak_ptr<PersistentMenuSession> weakSelf = weak_from_this();
  std::weak_ptr<host::ui::View> weakHost = host;
  pendingOpenWithDismiss = host::core::WorkItem::make([weakSelf, weakHost] {
    auto session = weakSelf.lock();
    if (!session || session->isDismissed || !session->isOpenWithProtected()) return;
    auto control = weakHost.lock();
    if (!control || !control->window()) return;
    if (screenRectOfBounds(*control).contains(host::ui::mouseLocation())) session->closeLevels(0);
  });
  host::core::DispatchQueue::main().asyncAfter(kOpenWithGrace, pendingOpenWithDismiss);
}

// Builds the root panel anew from the root menu at its first position, so changed items are
// measured again. The session goes on: neither onDismiss nor onHighlightChanged is called here.
void PersistentMenuSession::collapseToRoot() {
  // Reopening after dismissal would leave a root panel that nothing closes.
  if (isDismissed) return;
  auto self = weak_from_this().lock();
  cancelPendingOpenWith();
  closeLevels(0);
  if (!levels.empty()) {
    levels.front()->panel->orderOut();
    levels.front()->panel->close();
  }
  levels.clear();
  highlightedItem.reset();
  openLevel(rootMenu, 0, rootTopLeft, std::nullopt);
}

// Takes screen coordinates; levels whose panel is not visible do not count.
bool PersistentMenuSession::containsPoint(Point point) const {
  return std::any_of(levels.begin(), levels.end(), [&](const auto& level) {
    return level->panel->isVisible() && level->panel->frame().contains(point);
  });
}

void PersistentMenuSession::dismiss() {
  if (isDismissed) return;
  auto self = weak_from_this().lock();
  cancelPendingOpenWith();
  // Reported while the levels and the mark are still there, since both are needed to know that the
  // child was open.
  if (isOpenWithProtected()) reportOpenWithHidden();
  protectedOpenWithMenu.reset();
  // Set before the panels close and the last callbacks run, so a call that comes back into dismiss
  // returns at once and a late hover opens nothing.
  isDismissed = true;
  const auto closing = levels;
  for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
    (*it)->panel->orderOut();
    (*it)->panel->close();
  }
  levels.clear();
  highlightedItem.reset();
  if (auto callback = onHighlightChanged) callback(nullptr, std::nullopt);
  // Comes last, when the levels and the highlight are already cleared. The owner may drop the
  // session here; the local reference holds it until the return.
  if (auto callback = onDismiss) callback();
}

// Only draws the rows again, without measuring: a title that has grown is truncated to the present
// width until the level is rebuilt.
void PersistentMenuSession::redisplayRows() {
  for (const auto& level : levels)
    for (const auto& row : level->rows) row->setNeedsDisplay(true);
}

}  // namespace velmora
