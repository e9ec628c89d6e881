/*
 * Scrolls a menu level that is taller than the room it gets. `MenuScroller::make` builds a clip
 * view for the rows between two arrow strips, and `place` then moves each row view into that clip
 * view. The wheel handlers and the arrows' repeating timers all end in `scrollBy`, which clamps
 * the shared offset, moves the rows and hides an arrow that has nothing left to reveal. The views
 * refer back to the scroller weakly, so whoever called `make` must keep it alive for scrolling to
 * work.
 */
#include "host/ui/MenuScrolling.h"

#include <algorithm>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/Event.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"

namespace host::ui {

MenuLevelHeight menuLevelHeight(double measured, double room, double rowHeight) {
  // With rows of 22 points the room must exceed 2 * 18 + 22 = 58: a level of 500 in a room of 300
  // gets 300 and scrolls, while in a room of 50 it keeps its 500.
  if (measured > room && room > 2 * kMenuScrollArrowHeight + rowHeight) return {room, true};
  return {measured, false};
}

double scrolledMenuOffset(double offset, double points, double rowsHeight, double shownHeight) {
  // The inner maximum keeps the upper bound from falling below 0 when the rows are shorter than
  // the view, since `std::clamp` needs ordered bounds.
  return std::clamp(offset - points, 0.0, std::max(0.0, rowsHeight - shownHeight));
}

std::shared_ptr<MenuScroller> MenuScroller::make(View& content, gfx::Size size, double rowsHeight, double step,
                                                 const gfx::Font& arrowFont) {
  // The views below take a weak pointer to the scroller, so it must be owned by a shared pointer
  // before they are made.
  std::shared_ptr<MenuScroller> scroller(new MenuScroller(rowsHeight, step));
  const double arrow = kMenuScrollArrowHeight;
  scroller->rows_ = std::make_shared<MenuScrollRowsView>(
      scroller, gfx::Rect{{0, arrow}, {size.width, std::max(0.0, size.height - 2 * arrow)}});
  scroller->up_ =
      std::make_shared<MenuScrollArrowView>(scroller, true, arrowFont, gfx::Rect{{0, 0}, {size.width, arrow}});
  scroller->down_ = std::make_shared<MenuScrollArrowView>(scroller, false, arrowFont,
                                                          gfx::Rect{{0, size.height - arrow}, {size.width, arrow}});
  content.addSubview(scroller->rows_);
  content.addSubview(scroller->up_);
  content.addSubview(scroller->down_);
  // Moves nothing, but sets the arrows' first state: the upper one is hidden at offset 0.
  scroller->scrollBy(0);
  return scroller;
}

void MenuScroller::place(const std::shared_ptr<View>& view) {
  // The unscrolled top is recorded before the frame is shifted, because `scrollBy` computes every
  // later position from it.
  placed_.emplace_back(view, view->frame().minY());
  view->setFrame({{view->frame().minX(), view->frame().minY() - offset_}, view->frame().size});
  rows_->addSubview(view);
}

bool MenuScroller::scrollBy(double points) {
  const double shown = rows_->frame().height();
  // With 400 points of rows shown 264 at a time, the offset ends at 136: six downward steps of 22
  // reach 132, and the seventh moves only 4 and hides the lower arrow.
  const double offset = scrolledMenuOffset(offset_, points, rowsHeight_, shown);
  const double furthest = std::max(0.0, rowsHeight_ - shown);
  const bool moved = offset != offset_;
  offset_ = offset;
  for (const auto& [view, top] : placed_) view->setFrame({{view->frame().minX(), top - offset}, view->frame().size});
  up_->setHidden(offset <= 0);
  down_->setHidden(offset >= furthest);
  if (up_->isHidden()) up_->stopScrolling();
  if (down_->isHidden()) down_->stopScrolling();
  rows_->setNeedsDisplay(true);
  up_->setNeedsDisplay(true);
  down_->setNeedsDisplay(true);
  return moved;
}

bool MenuScroller::shows(gfx::Rect screenRect) const {
  auto window = rows_->window();
  if (!window) return false;
  const auto shown = window->convertRectToScreen(rows_->convertRectToView(rows_->bounds(), nullptr));
  // In event coordinates, as windows are hit: the edges nearest the screen's top left are inside.
  return eventRectFromFrameworkRect(shown).contains(
      eventPointFromFrameworkPoint({screenRect.midX(), screenRect.midY()}));
}

void MenuScrollRowsView::scrollWheel(const Event& event) {
  if (auto scroller = scroller_.lock()) scroller->scrollBy(event.scrollingDeltaY);
}

MenuScrollArrowView::~MenuScrollArrowView() { stopScrolling(); }

void MenuScrollArrowView::updateTrackingAreas() {
  View::updateTrackingAreas();
  if (area_) removeTrackingArea(area_);
  area_ = std::make_shared<TrackingArea>(gfx::Rect{},
                                         TrackingAreaOptions::mouseEnteredAndExited |
                                             TrackingAreaOptions::activeAlways | TrackingAreaOptions::inVisibleRect |
                                             TrackingAreaOptions::enabledDuringMouseDrag,
                                         std::static_pointer_cast<View>(shared_from_this()));
  addTrackingArea(area_);
}

void MenuScrollArrowView::mouseEntered(const Event&) {
  // A second timer would replace the handle through which `stopScrolling` ends the first.
  if (timer_ || isHidden()) return;
  std::weak_ptr<MenuScrollArrowView> weakSelf = std::static_pointer_cast<MenuScrollArrowView>(shared_from_this());
  timer_ = core::Timer::make(kMenuScrollStepInterval, true, [weakSelf](core::Timer& fired) {
    auto self = weakSelf.lock();
    auto scroller = self ? self->scroller_.lock() : nullptr;
    // A step that moves nothing, or a view or scroller that is gone, ends the repetition.
    if (!scroller || !scroller->scrollBy(self->towardsTop_ ? scroller->step() : -scroller->step())) fired.invalidate();
  });
  // An open pop-up runs its nested loop in the event-tracking mode, so the timer is added to the
  // common modes instead of the default one alone.
  core::RunLoop::main().addTimer(timer_, core::Modes::common());
}

void MenuScrollArrowView::mouseExited(const Event&) { stopScrolling(); }

void MenuScrollArrowView::stopScrolling() {
  if (timer_) timer_->invalidate();
  // Cleared as well as invalidated, so that the next `mouseEntered` can start a new timer.
  timer_.reset();
}

void MenuScrollArrowView::scrollWheel(const Event& event) {
  if (auto scroller = scroller_.lock()) scroller->scrollBy(event.scrollingDeltaY);
}

void MenuScrollArrowView::drawRect(gfx::Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = gfx::GraphicsContext::current();
  if (!context || isHidden()) return;
  const auto b = bounds();
  const std::string arrow = towardsTop_ ? "\u25b2" : "\u25bc";
  const double side = font_.widthOfString(arrow);
  context->drawText(arrow,
                    {{(b.width() - side) / 2, (b.height() - font_.lineHeight()) / 2}, {side, font_.lineHeight()}},
                    font_, gfx::Color::secondaryLabelColor());
}

}  // namespace host::ui
