#include "host/ui/PopUpMenu.h"

#include <algorithm>
#include <cmath>

#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/events/Event.h"
#include "host/gfx/Font.h"
#include "host/gfx/GraphicsContext.h"
#include "host/ui/Application.h"
#include "host/ui/MenuScrolling.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"

namespace host::ui {
namespace {

constexpr double kPadding = 5;
constexpr double kRowHeight = 22;
constexpr double kSeparatorHeight = 12;
constexpr double kMenuFontSize = 14;
// A title starts after the column of state marks and ends as far from the right edge; together they
// are the 42 points a menu adds to its widest title.
constexpr double kTitleLead = 21;
constexpr double kTitleTrail = 21;
constexpr double kSubmenuArrowRoom = 20;
constexpr double kHighlightInset = 5;
constexpr double kImageSide = 14;
constexpr double kCornerRadius = 6;
constexpr unsigned kRowTrackingOptions = TrackingAreaOptions::mouseEnteredAndExited |
                                         TrackingAreaOptions::activeAlways | TrackingAreaOptions::inVisibleRect |
                                         TrackingAreaOptions::enabledDuringMouseDrag;

gfx::Font popUpMenuFont() { return gfx::Font::menuFont(kMenuFontSize); }

double itemHeight(const MenuItem& item) {
  if (item.hidden) return 0;
  if (item.view)
    return item.view->fittingSize().height > 0 ? item.view->fittingSize().height : item.view->frame().size.height;
  return item.isSeparatorItem() ? kSeparatorHeight : kRowHeight;
}

bool contains(const Menu& menu, const MenuItem& item) {
  for (const auto& i : menu.itemArray()) {
    if (i.get() == &item) return true;
    if (i->hasSubmenu() && contains(*i->submenu(), item)) return true;
  }
  return false;
}

bool choosable(const MenuItem& item) { return item.enabled && !item.isSeparatorItem() && !item.hasSubmenu(); }

bool isInside(const View* view, const View* ancestor) {
  std::shared_ptr<View> holding;
  while (view) {
    if (view == ancestor) return true;
    holding = view->superview();
    view = holding.get();
  }
  return false;
}

// Window hit-testing in event coordinates: the edges nearest the screen's top left are inside.
bool frameHolds(const gfx::Rect& frame, gfx::Point screenPoint) {
  return eventRectFromFrameworkRect(frame).contains(eventPointFromFrameworkPoint(screenPoint));
}

struct PopUpLevel;
struct PopUpTrackingRecord;

// A level's window: borderless, at the pop-up menu level, never key or main, so every press goes on
// to the view under it.
class PopUpMenuWindow : public Panel {
 public:
  using Panel::Panel;
  bool canBecomeKeyWindow() const override { return false; }
  bool canBecomeMainWindow() const override { return false; }
};

// The menu's translucent material, rows laid out from the top down.
class PopUpMenuContentView : public VisualEffectView {
 public:
  using VisualEffectView::VisualEffectView;
  bool isFlipped() const override { return true; }
};

// A row that draws its item (or a separator line) and follows the pointer.
class PopUpMenuRowView : public View {
 public:
  PopUpMenuRowView(std::shared_ptr<MenuItem> shown, std::weak_ptr<PopUpTrackingRecord> owner,
                   std::weak_ptr<PopUpLevel> inLevel, gfx::Rect frame)
      : View(frame), item(std::move(shown)), tracking(std::move(owner)), level(std::move(inLevel)) {}

  const std::shared_ptr<MenuItem> item;
  const std::weak_ptr<PopUpTrackingRecord> tracking;
  const std::weak_ptr<PopUpLevel> level;
  bool highlighted = false;

  bool isFlipped() const override { return true; }
  bool acceptsFirstMouse(const Event&) override { return true; }
  void updateTrackingAreas() override;
  void mouseEntered(const Event& event) override;
  void mouseExited(const Event& event) override;
  void mouseDown(const Event& event) override;
  void mouseDragged(const Event&) override {}
  void mouseUp(const Event& event) override;
  void drawRect(gfx::Rect dirtyRect) override;

 private:
  std::shared_ptr<TrackingArea> area_;
};

// Holds a custom item's view across the level; entering it takes the highlight off the rows.
class PopUpMenuItemViewHolder : public View {
 public:
  PopUpMenuItemViewHolder(std::weak_ptr<PopUpTrackingRecord> owner, std::weak_ptr<PopUpLevel> inLevel, gfx::Rect frame)
      : View(frame), tracking(std::move(owner)), level(std::move(inLevel)) {}

  const std::weak_ptr<PopUpTrackingRecord> tracking;
  const std::weak_ptr<PopUpLevel> level;

  bool isFlipped() const override { return true; }
  void updateTrackingAreas() override;
  void mouseEntered(const Event& event) override;

 private:
  std::shared_ptr<TrackingArea> area_;
};

// One open level: the pop-up itself or a submenu beside one of its rows.
struct PopUpLevel {
  std::shared_ptr<Menu> menu;
  std::shared_ptr<PopUpMenuWindow> window;
  std::vector<std::shared_ptr<PopUpMenuRowView>> rows;
  std::vector<std::shared_ptr<PopUpMenuItemViewHolder>> holders;
  // The custom item views the level holds, with the frame each had before it was fitted in, given
  // back when the level closes.
  std::vector<std::pair<std::shared_ptr<View>, gfx::Rect>> hosted;
  std::shared_ptr<MenuItem> highlighted;
  // The scrolling of a level taller than the visible frame; none for a level that fits.
  std::shared_ptr<MenuScroller> scroller;
};

// One pop-up being tracked, with its open levels from the pop-up itself outwards.
struct PopUpTrackingRecord {
  std::vector<std::shared_ptr<PopUpLevel>> levels;
  // The view of an earlier pop-up this one was shown from, if any.
  std::weak_ptr<View> shownFrom;
  bool closed = false;
  bool chosen = false;
  // A release chooses only after a press inside the menu: the release of the click that opened it
  // chooses nothing.
  bool pressedInside = false;
};

struct PopUpTracking {
  std::vector<std::shared_ptr<PopUpTrackingRecord>> stack;  // outermost first
};

std::vector<std::shared_ptr<PopUpTrackingRecord>>& trackings() {
  return core::ProcessGlobals::state<PopUpTracking>().stack;
}

int trackingIndex(const PopUpTrackingRecord* tracking) {
  const auto& stack = trackings();
  for (std::size_t i = 0; i < stack.size(); ++i)
    if (stack[i].get() == tracking) return static_cast<int>(i);
  return -1;
}

int levelIndex(const PopUpTrackingRecord& tracking, const PopUpLevel* level) {
  for (std::size_t i = 0; i < tracking.levels.size(); ++i)
    if (tracking.levels[i].get() == level) return static_cast<int>(i);
  return -1;
}

void setHighlight(PopUpLevel& level, const std::shared_ptr<MenuItem>& item) {
  level.highlighted = item;
  for (const auto& row : level.rows) {
    const bool on = row->item == item;
    if (row->highlighted == on) continue;
    row->highlighted = on;
    row->setNeedsDisplay(true);
  }
}

// Orders the level's window out for good and gives its custom views back as they were.
void closeLevel(PopUpLevel& level) {
  for (const auto& [view, frame] : level.hosted) {
    view->removeFromSuperview();
    view->setFrame(frame);
  }
  level.hosted.clear();
  level.window->orderOut();
  level.window->close();
}

// Closes every level deeper than `index`.
void closeLevelsAbove(PopUpTrackingRecord& tracking, int index) {
  while (static_cast<int>(tracking.levels.size()) > index + 1) {
    auto level = tracking.levels.back();
    tracking.levels.pop_back();
    closeLevel(*level);
  }
}

void closeTracking(PopUpTrackingRecord& tracking) {
  tracking.closed = true;
  closeLevelsAbove(tracking, -1);
}

// Ends the tracking of the pop-up at `index` on the stack and of every pop-up in front of it.
void closeTrackingsFrom(int index) {
  const auto stack = trackings();
  for (int i = static_cast<int>(stack.size()) - 1; i >= std::max(index, 0); --i)
    closeTracking(*stack[static_cast<std::size_t>(i)]);
}

// Closes the pop-ups shown in front of the one at `index`, unless the next one was shown from a
// view inside `keptRow` (the custom row the pointer is in).
void closeInFrontOf(int index, const View* keptRow) {
  if (index < 0) return;
  const auto& stack = trackings();
  const auto next = static_cast<std::size_t>(index + 1);
  if (next >= stack.size()) return;
  if (keptRow) {
    auto from = stack[next]->shownFrom.lock();
    if (from && isInside(from.get(), keptRow)) return;
  }
  closeTrackingsFrom(static_cast<int>(next));
}

// Builds a level's window for a menu, at a frame whose size is the menu's size, or lower, cut to the
// visible frame: then its rows scroll.
std::shared_ptr<PopUpLevel> makeLevel(const std::shared_ptr<PopUpTrackingRecord>& tracking,
                                      const std::shared_ptr<Menu>& menu, gfx::Rect frame) {
  auto level = std::make_shared<PopUpLevel>();
  level->menu = menu;
  const gfx::Rect content{{0, 0}, frame.size};
  auto window =
      std::make_shared<PopUpMenuWindow>(frame, WindowStyleMask::nonactivatingPanel, BackingStoreType::buffered, false);
  window->opaque = false;
  window->backgroundColor = gfx::Color::clear();
  window->hasShadow = true;
  window->hidesOnDeactivate = false;
  window->acceptsMouseMovedEvents = true;
  window->level = WindowLevel::popUpMenu;
  auto view = std::make_shared<PopUpMenuContentView>(content);
  view->material = VisualEffectMaterial::menu;
  view->state = VisualEffectState::active;
  view->wantsLayer = true;
  view->layer.cornerRadius = kCornerRadius;
  view->layer.masksToBounds = true;
  window->setContentView(view);
  level->window = window;

  const double measured = menuSize(*menu).height;
  if (frame.height() < measured)
    level->scroller = MenuScroller::make(*view, frame.size, measured - 2 * kPadding, kRowHeight, popUpMenuFont());
  const auto place = [&](const std::shared_ptr<View>& row) {
    if (level->scroller)
      level->scroller->place(row);
    else
      view->addSubview(row);
  };

  double y = level->scroller ? 0 : kPadding;
  for (const auto& item : menu->itemArray()) {
    if (item->hidden) continue;
    const double height = itemHeight(*item);
    const gfx::Rect rowPlace{{0, y}, {frame.width(), height}};
    if (item->view) {
      auto holder = std::make_shared<PopUpMenuItemViewHolder>(tracking, level, rowPlace);
      auto hosted = item->view;
      const auto size = hosted->frame().size;
      level->hosted.emplace_back(hosted, hosted->frame());
      // A view that stretches across (by its autoresizing mask, or laid out by constraints, which the
      // menu pins to its edges) gets the menu's width; the others keep their own.
      const bool stretches = !hosted->translatesAutoresizingMaskIntoConstraints ||
                             (hosted->autoresizingMask & AutoresizingMask::widthSizable);
      const double width = stretches ? frame.width() : size.width;
      hosted->removeFromSuperview();
      hosted->setFrame({{0, 0}, {width, height}});
      holder->addSubview(hosted);
      place(holder);
      level->holders.push_back(holder);
    } else {
      auto row = std::make_shared<PopUpMenuRowView>(item, tracking, level, rowPlace);
      place(row);
      level->rows.push_back(row);
    }
    y += height;
  }
  // Shown laid out, as a window is displayed when it comes on screen: what reads the views' places
  // before the first event reaches them finds them where they are drawn.
  view->layoutSubtreeIfNeeded();
  window->orderFrontRegardless();
  return level;
}

gfx::Rect visibleFrameAt(gfx::Point point) {
  for (const auto& screen : Screen::screens())
    if (screen.frame.contains(point)) return screen.visibleFrame;
  if (auto main = Screen::main()) return main->visibleFrame;
  return {};
}

// A level taller than the visible frame is cut to it, and its top goes to the frame's top.
void fitToVisibleFrame(gfx::Size& size, double& top, const gfx::Rect& visible) {
  if (visible.isEmpty()) return;
  const auto fitted = menuLevelHeight(size.height, visible.height(), kRowHeight);
  if (!fitted.scrolls) return;
  size.height = fitted.height;
  top = visible.maxY();
}

// Opens a row's submenu as the next level, its first row beside the row, on the other side of the
// level when it would pass the screen's right edge.
void openSubmenu(const std::shared_ptr<PopUpTrackingRecord>& tracking, const PopUpLevel& parent,
                 const PopUpMenuRowView& row) {
  const auto& submenu = row.item->submenu();
  auto size = menuSize(*submenu);
  const auto parentFrame = parent.window->frame();
  const auto rowRect = parent.window->convertRectToScreen(row.convertRectToView(row.bounds(), nullptr));
  double x = parentFrame.maxX();
  double top = rowRect.maxY() + kPadding;
  const auto visible = visibleFrameAt({rowRect.midX(), rowRect.midY()});
  fitToVisibleFrame(size, top, visible);
  if (!visible.isEmpty()) {
    if (x + size.width > visible.maxX()) x = parentFrame.minX() - size.width;
    top = std::min(top, visible.maxY());
    if (top - size.height < visible.minY()) top = visible.minY() + size.height;
  }
  tracking->levels.push_back(makeLevel(tracking, submenu, {{x, top - size.height}, size}));
}

// The pointer came onto a row: it takes the highlight, deeper levels and the pop-ups in front
// close, and its submenu opens.
void rowEntered(const std::shared_ptr<PopUpTrackingRecord>& tracking, const std::shared_ptr<PopUpLevel>& level,
                const PopUpMenuRowView& row) {
  const int index = levelIndex(*tracking, level.get());
  if (tracking->closed || index < 0) return;
  closeInFrontOf(trackingIndex(tracking.get()), nullptr);
  const auto& item = row.item;
  const auto next = static_cast<std::size_t>(index + 1);
  const bool submenuShown =
      item->hasSubmenu() && next < tracking->levels.size() && tracking->levels[next]->menu == item->submenu();
  closeLevelsAbove(*tracking, submenuShown ? index + 1 : index);
  if (item->isSeparatorItem() || !item->enabled) {
    setHighlight(*level, nullptr);
    return;
  }
  setHighlight(*level, item);
  if (item->hasSubmenu() && !submenuShown) openSubmenu(tracking, *level, row);
}

// Leaving a row takes its highlight away, unless its submenu is open.
void rowExited(const std::shared_ptr<PopUpTrackingRecord>& tracking, const std::shared_ptr<PopUpLevel>& level,
               const PopUpMenuRowView& row) {
  const int index = levelIndex(*tracking, level.get());
  if (tracking->closed || index < 0 || level->highlighted != row.item) return;
  const auto next = static_cast<std::size_t>(index + 1);
  if (row.item->hasSubmenu() && next < tracking->levels.size() && tracking->levels[next]->menu == row.item->submenu())
    return;
  setHighlight(*level, nullptr);
}

// The owner of an item among the open pop-ups, innermost first.
std::shared_ptr<PopUpTrackingRecord> trackingHolding(const MenuItem& item) {
  const auto& stack = trackings();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (!(*it)->closed && !(*it)->levels.empty() && contains(*(*it)->levels.front()->menu, item)) return *it;
  return nullptr;
}

// Every pop-up closes, then the item's action is sent.
void choose(PopUpTrackingRecord& tracking, const std::shared_ptr<MenuItem>& item) {
  tracking.chosen = true;
  closeTrackingsFrom(0);
  if (!item->action.empty()) Application::shared().sendAction(item->action, item->target.lock(), item);
}

// The level and row at a screen point, front to back.
struct RowAt {
  std::shared_ptr<PopUpLevel> level;
  std::shared_ptr<PopUpMenuRowView> row;
  std::shared_ptr<PopUpMenuItemViewHolder> holder;
  int trackingIndex = -1;
};

RowAt rowAt(gfx::Point screenPoint) {
  const auto& stack = trackings();
  for (int t = static_cast<int>(stack.size()) - 1; t >= 0; --t) {
    const auto& levels = stack[static_cast<std::size_t>(t)]->levels;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
      const auto& level = *it;
      if (!level->window->isVisible() || !frameHolds(level->window->frame(), screenPoint)) continue;
      RowAt found{level, nullptr, nullptr, t};
      const auto inWindow = level->window->convertPointFromScreen(screenPoint);
      // Only the part of a row that shows counts: a scrolling level clips its rows.
      for (const auto& row : level->rows)
        if (row->isMouseInRect(row->convertPointFromView(inWindow, nullptr), row->visibleRect())) found.row = row;
      for (const auto& holder : level->holders)
        if (holder->isMouseInRect(holder->convertPointFromView(inWindow, nullptr), holder->visibleRect()))
          found.holder = holder;
      return found;
    }
  }
  return {};
}

// A row's one tracking area, over its visible rect, made anew.
static void replaceRowTrackingArea(View& row, std::shared_ptr<TrackingArea>& area) {
  if (area) row.removeTrackingArea(area);
  area = std::make_shared<TrackingArea>(gfx::Rect{}, kRowTrackingOptions,
                                        std::static_pointer_cast<View>(row.shared_from_this()));
  row.addTrackingArea(area);
}

void PopUpMenuRowView::updateTrackingAreas() {
  View::updateTrackingAreas();
  replaceRowTrackingArea(*this, area_);
}

void PopUpMenuRowView::mouseEntered(const Event&) {
  auto owner = tracking.lock();
  auto shownIn = level.lock();
  if (owner && shownIn) rowEntered(owner, shownIn, *this);
}

void PopUpMenuRowView::mouseExited(const Event&) {
  auto owner = tracking.lock();
  auto shownIn = level.lock();
  if (owner && shownIn) rowExited(owner, shownIn, *this);
}

void PopUpMenuRowView::mouseDown(const Event&) {
  auto owner = tracking.lock();
  auto shownIn = level.lock();
  if (!owner || !shownIn || owner->closed) return;
  owner->pressedInside = true;
  rowEntered(owner, shownIn, *this);
}

void PopUpMenuRowView::mouseUp(const Event& event) {
  // Held for the whole call: choosing closes the levels and sends an action that may let go of them.
  auto self = shared_from_this();
  auto owner = tracking.lock();
  auto window = event.window;
  if (!owner || owner->closed || !owner->pressedInside || !window) return;
  // The release chooses the row it lands on, which may lie in another level than the press.
  const auto found = rowAt(window->convertPointToScreen(event.locationInWindow));
  if (!found.row || found.trackingIndex != trackingIndex(owner.get()) || !choosable(*found.row->item)) return;
  choose(*owner, found.row->item);
}

void PopUpMenuRowView::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  if (item->isSeparatorItem()) {
    context->fillRect({{kTitleLead / 2, std::floor(b.midY())}, {std::max(0.0, b.width() - kTitleLead), 1}},
                      gfx::Color::separatorColor(), gfx::CompositingOperation::sourceOver);
    return;
  }
  const bool lit = highlighted && item->enabled;
  if (lit) context->fillRoundedRect(b.insetBy(kHighlightInset, 0), 4, 4, gfx::Color::systemBlue());
  const auto font = popUpMenuFont();
  const auto colour = lit             ? gfx::Color::rgb(1, 1, 1)
                      : item->enabled ? gfx::Color::labelColor()
                                      : gfx::Color::tertiaryLabelColor();
  const double textTop = (b.height() - font.lineHeight()) / 2;
  if (item->state != ControlStateValue::off)
    context->drawText(item->state == ControlStateValue::on ? "\u2713" : "\u2212",
                      {{kHighlightInset + 2, textTop}, {kTitleLead - kHighlightInset - 2, font.lineHeight()}}, font,
                      colour);
  // A menu's width leaves no room for images: an item's image takes the column of state marks when the
  // item shows none, and pushes its title along only when it does.
  double x = kTitleLead;
  if (item->image) {
    // A template symbol takes the colour of the title, as on a highlighted row.
    auto image = *item->image;
    if (image.isSymbol && image.isTemplate) {
      auto configuration = image.symbolConfiguration.value_or(gfx::SymbolConfiguration{});
      configuration.paletteColors = {colour};
      image.symbolConfiguration = configuration;
    }
    const double side = std::min({kImageSide, image.size.width, image.size.height, b.height()});
    if (side > 0 && item->state == ControlStateValue::off) {
      const double column = kTitleLead - kHighlightInset - 1;
      context->drawImage(image, {{kHighlightInset + (column - side) / 2, (b.height() - side) / 2}, {side, side}});
    } else if (side > 0) {
      context->drawImage(image, {{x, (b.height() - side) / 2}, {side, side}});
      x += side + 4;
    }
  }
  // The title may run on into the margin on its right, up to the arrow.
  const double arrowX = b.width() - kTitleTrail - 6;
  const double end = item->hasSubmenu() ? arrowX - 2 : b.width() - kHighlightInset - 3;
  context->drawText(item->title, {{x, textTop}, {std::max(0.0, end - x), font.lineHeight()}}, font, colour,
                    {gfx::TextAlignment::left, gfx::LineBreakMode::truncatingTail});
  if (item->hasSubmenu()) context->drawText("\u203a", {{arrowX, textTop}, {14, font.lineHeight()}}, font, colour);
}

void PopUpMenuItemViewHolder::updateTrackingAreas() {
  View::updateTrackingAreas();
  replaceRowTrackingArea(*this, area_);
}

void PopUpMenuItemViewHolder::mouseEntered(const Event&) {
  auto owner = tracking.lock();
  auto shownIn = level.lock();
  if (!owner || !shownIn || owner->closed) return;
  const int index = levelIndex(*owner, shownIn.get());
  if (index < 0) return;
  closeInFrontOf(trackingIndex(owner.get()), this);
  closeLevelsAbove(*owner, index);
  setHighlight(*shownIn, nullptr);
}

OpenPopUp describe(const PopUpLevel& level) {
  return {level.menu, level.window->frame(), level.highlighted, level.window};
}

}  // namespace

gfx::Size menuSize(const Menu& menu) {
  const auto font = popUpMenuFont();
  double width = 0, height = 2 * kPadding;
  for (const auto& item : menu.itemArray()) {
    if (item->hidden) continue;
    height += itemHeight(*item);
    if (item->view) {
      width = std::max(width, std::max(item->view->fittingSize().width, item->view->frame().size.width));
    } else if (!item->isSeparatorItem()) {
      width = std::max(width, font.widthOfString(item->title) + kTitleLead + kTitleTrail +
                                  (item->hasSubmenu() ? kSubmenuArrowRoom : 0));
    }
  }
  return {std::max(width, 60.0), height};
}

bool popUpMenu(const std::shared_ptr<Menu>& menu, const std::shared_ptr<MenuItem>& positioningItem, gfx::Point location,
               const std::shared_ptr<View>& inView) {
  if (!menu) return false;
  for (const auto& open : openPopUpLevels())
    if (open.menu == menu) return false;
  gfx::Point screenTopLeft = location;
  if (inView) {
    if (auto window = inView->window())
      screenTopLeft = window->convertPointToScreen(inView->convertPointToView(location, nullptr));
  }
  auto size = menuSize(*menu);
  double itemOffset = kPadding;
  if (positioningItem) {
    for (const auto& item : menu->itemArray()) {
      if (item == positioningItem) break;
      itemOffset += itemHeight(*item);
    }
  }
  // The menu's top edge is above the item by the item's offset.
  double top = screenTopLeft.y + (positioningItem ? itemOffset : 0);
  fitToVisibleFrame(size, top, visibleFrameAt(screenTopLeft));
  auto tracking = std::make_shared<PopUpTrackingRecord>();
  tracking->shownFrom = inView;
  tracking->levels.push_back(makeLevel(tracking, menu, {{screenTopLeft.x, top - size.height}, size}));
  trackings().push_back(tracking);
  core::RunLoop::main().run(core::RunLoopMode::EventTracking, [&] { return tracking->closed; });
  // The loop also ends when no more input comes or the application ends: the menu goes with it.
  if (!tracking->closed) closeTrackingsFrom(trackingIndex(tracking.get()));
  auto& stack = trackings();
  stack.erase(std::remove(stack.begin(), stack.end(), tracking), stack.end());
  return tracking->chosen;
}

std::optional<OpenPopUp> openPopUp() {
  const auto& stack = trackings();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (!(*it)->closed && !(*it)->levels.empty()) return describe(*(*it)->levels.front());
  return std::nullopt;
}

std::vector<OpenPopUp> openPopUpLevels() {
  std::vector<OpenPopUp> levels;
  for (const auto& tracking : trackings())
    if (!tracking->closed)
      for (const auto& level : tracking->levels) levels.push_back(describe(*level));
  return levels;
}

void cancelPopUpTracking(const std::shared_ptr<Menu>& menu) {
  const auto& stack = trackings();
  for (std::size_t i = 0; i < stack.size(); ++i)
    if (!menu || (!stack[i]->levels.empty() && stack[i]->levels.front()->menu == menu)) {
      closeTrackingsFrom(static_cast<int>(i));
      return;
    }
}

bool choosePopUpItem(const std::shared_ptr<MenuItem>& item) {
  if (!item) return false;
  auto tracking = trackingHolding(*item);
  if (!tracking || !choosable(*item)) return false;
  choose(*tracking, item);
  return true;
}

void highlightPopUpItem(const std::shared_ptr<MenuItem>& item) {
  if (!item) return;
  const auto& stack = trackings();
  for (auto t = stack.rbegin(); t != stack.rend(); ++t)
    for (auto level = (*t)->levels.rbegin(); level != (*t)->levels.rend(); ++level)
      if ((*level)->menu == item->menu()) {
        setHighlight(**level, item);
        return;
      }
}

std::optional<gfx::Rect> popUpItemFrame(const std::shared_ptr<MenuItem>& item) {
  if (!item) return std::nullopt;
  const auto& stack = trackings();
  for (auto t = stack.rbegin(); t != stack.rend(); ++t)
    for (auto level = (*t)->levels.rbegin(); level != (*t)->levels.rend(); ++level) {
      if ((*level)->menu != item->menu()) continue;
      const auto frame = (*level)->window->frame();
      const auto& scroller = (*level)->scroller;
      double y = scroller ? frame.maxY() - kMenuScrollArrowHeight + scroller->offset() : frame.maxY() - kPadding;
      for (const auto& i : (*level)->menu->itemArray()) {
        const double h = itemHeight(*i);
        const gfx::Rect row{{frame.minX(), y - h}, {frame.size.width, h}};
        if (i != item) {
          y -= h;
          continue;
        }
        if (!scroller || scroller->shows(row)) return row;
        return std::nullopt;
      }
    }
  return std::nullopt;
}

bool isTrackingPopUpMenu() { return openPopUp().has_value(); }

std::shared_ptr<Window> popUpMenuWindowAt(gfx::Point screenPoint) {
  auto found = rowAt(screenPoint);
  return found.level ? std::static_pointer_cast<Window>(found.level->window) : nullptr;
}

bool popUpMenusTakePress(gfx::Point screenPoint) {
  if (!isTrackingPopUpMenu()) return true;
  auto found = rowAt(screenPoint);
  if (!found.level) {
    closeTrackingsFrom(0);
    return false;
  }
  closeInFrontOf(found.trackingIndex, found.holder.get());
  return true;
}

bool popUpMenusTakeKey(std::uint16_t keyCode, bool down) {
  if (!isTrackingPopUpMenu()) return false;
  if (down && keyCode == host::events::kEscapeKeyCode) closeTrackingsFrom(0);
  return true;
}

}  // namespace host::ui
