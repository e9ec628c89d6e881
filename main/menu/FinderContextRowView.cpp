/*
 * Draws the row's clickable Open area and its Open With arrow, and arranges them and the action
 * buttons by hand. Pointer events drive two separate flags of the area: its own hover, which
 * starts a delayed reveal of Open With, and the row-wide one, which the row updates from its
 * tracking area and from the buttons' hover callbacks. The row holds the area, pile and controls
 * weakly and places them once they and the buttons are set. Layout, size and window changes lead
 * to layoutActions, which sets the frames and has the pile arrange its icons.
 */
#include "main/menu/FinderContextRowView.h"

#include <algorithm>

#include "host/core/DispatchQueue.h"
#include "host/gfx/Font.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "main/support/Views.h"

namespace velmora {

using host::gfx::Rect;
namespace options = host::ui::TrackingAreaOptions;

namespace {
// Moves are tracked as well, because mouseMoved can start a hover when no entering event came
// first.
constexpr unsigned kTrackingOptions =
    options::mouseEnteredAndExited | options::mouseMoved | options::activeAlways | options::inVisibleRect;

// Replaces a view's tracking area with a fresh one over its bounds.
void replaceTrackingArea(host::ui::View& view, std::shared_ptr<host::ui::TrackingArea>& area) {
  // The old area goes first, or replaced areas would pile up on the view. The view must be owned
  // by a shared pointer, since shared_from_this() supplies the new area's owner.
  if (area) view.removeTrackingArea(area);
  area = std::make_shared<host::ui::TrackingArea>(view.bounds(), kTrackingOptions,
                                                  std::static_pointer_cast<host::ui::View>(view.shared_from_this()));
  view.addTrackingArea(area);
}

}  // namespace

// The Open area.

void FinderContextOpenHoverView::beginHover() {
  // Moves call this again and again; returning here keeps them from restarting the delay, which
  // thus counts from the first event of the hover.
  if (isHovered) return;
  isHovered = true;
  setNeedsDisplay(true);
  if (!revealOpenWith) return;
  if (pendingOpenWith) pendingOpenWith->cancel();
  std::weak_ptr<FinderContextOpenHoverView> weakSelf =
      std::static_pointer_cast<FinderContextOpenHoverView>(shared_from_this());
  pendingOpenWith = host::core::WorkItem::make([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    auto window = self->window();
    // The menu may have closed or the pointer left while the work waited.
    if (!window || !window->isVisible() || !self->isHovered) return;
    if (auto reveal = self->revealOpenWith) reveal();
  });
  host::core::DispatchQueue::main().asyncAfter(revealDelay, pendingOpenWith);
}

void FinderContextOpenHoverView::endHover() {
  if (isHovered) {
    isHovered = false;
    setNeedsDisplay(true);
  }
  if (pendingOpenWith) pendingOpenWith->cancel();
  pendingOpenWith.reset();
}

void FinderContextOpenHoverView::setOpenRowHovered(bool hovered) {
  if (isOpenRowHovered == hovered) return;
  isOpenRowHovered = hovered;
  setNeedsDisplay(true);
}

void FinderContextOpenHoverView::setOpenWithChildVisible(bool visible) {
  if (isOpenWithChildVisible == visible) return;
  isOpenWithChildVisible = visible;
  setNeedsDisplay(true);
}

void FinderContextOpenHoverView::updateTrackingAreas() {
  View::updateTrackingAreas();
  replaceTrackingArea(*this, trackingAreaRef);
}

void FinderContextOpenHoverView::mouseEntered(const host::ui::Event&) { beginHover(); }
void FinderContextOpenHoverView::mouseMoved(const host::ui::Event&) { beginHover(); }
void FinderContextOpenHoverView::mouseExited(const host::ui::Event&) { endHover(); }

// Taking the press is what brings the release here.
void FinderContextOpenHoverView::mouseDown(const host::ui::Event&) {}

void FinderContextOpenHoverView::mouseUp(const host::ui::Event& event) {
  if (!isMouseInRect(convertPointFromView(event.locationInWindow, nullptr), bounds())) return;
  // isHovered stays true, so further moves over the area schedule no new reveal until the pointer
  // has left and come back.
  if (pendingOpenWith) pendingOpenWith->cancel();
  // Opening closes the menu, which lets go of this view.
  auto keep = shared_from_this();
  if (auto open = openAction) open();
}

std::shared_ptr<host::ui::View> FinderContextOpenHoverView::hitTest(host::gfx::Point pointInSuperview) {
  // The point is in the superview's coordinates, hence the test against frame(). Returning this
  // view for the whole frame brings clicks on the label and the pile here too.
  if (isHidden() || !frame().contains(pointInSuperview)) return nullptr;
  return std::static_pointer_cast<View>(shared_from_this());
}

void FinderContextOpenHoverView::drawRect(Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context || !isHighlighted()) return;
  const double alpha = isDark(effectiveAppearance()) ? 0.38 : 0.3;
  context->fillRoundedRect(bounds().insetBy(1, 1), 4, 4, host::gfx::Color::systemBlue().withAlphaComponent(alpha));
}

// The Open With arrow.

void FinderOpenWithArrowView::updateTrackingAreas() {
  View::updateTrackingAreas();
  replaceTrackingArea(*this, trackingAreaRef);
}

// There is no delay and no hover flag, so each move over the arrow calls this again and `reveal`
// has to bear repeated calls.
void FinderOpenWithArrowView::revealNow() {
  auto keep = shared_from_this();
  if (auto show = reveal) show();
}

void FinderOpenWithArrowView::mouseEntered(const host::ui::Event&) { revealNow(); }
void FinderOpenWithArrowView::mouseMoved(const host::ui::Event&) { revealNow(); }
void FinderOpenWithArrowView::mouseDown(const host::ui::Event&) { revealNow(); }
void FinderOpenWithArrowView::rightMouseDown(const host::ui::Event&) { revealNow(); }

void FinderOpenWithArrowView::drawRect(Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  context->drawText("\u203a", {{b.width() - 18, 2}, {14, b.height() - 4}}, host::gfx::Font::systemFont(15),
                    host::gfx::Color::labelColor());
}

// The row.

void FinderContextRowView::layoutActions() {
  auto holder = controls.lock();
  auto area = openArea.lock();
  auto pile = fileIconPile.lock();
  // Setting frames can lead back here through the size and layout callbacks; the flag stops that,
  // and each way out past this point has to clear it.
  if (updatingActionLayout || !holder || !area || !pile || actionButtons.empty()) return;
  updatingActionLayout = true;
  const double w = bounds().width();
  if (w <= 0) {
    updatingActionLayout = false;
    return;
  }
  // With two or more buttons, r is their right edge. At w = 186 with the arrow and three buttons,
  // r = 160, x = 160 - 60 = 100 and the area is 94 wide; with an iconPileX of 52 the pile gets 94
  // - 52 - 3 = 39. A single button starts at 160 - 46 = 114 instead.
  const double r = hasOpenWithArrow ? w - 26 : w * 11 / 12 + 10;
  const auto n = static_cast<double>(actionButtons.size());
  const double x = actionButtons.size() >= 2 ? r - 20 * n : r - (hasOpenWithArrow ? 46 : 50);
  holder->setFrame({{x, 0}, {20 * n, 30}});
  for (std::size_t i = 0; i < actionButtons.size(); ++i)
    actionButtons[i]->setFrame({{20 * static_cast<double>(i), 2}, {20, 26}});
  area->setFrame({{2, 2}, {std::max(0.0, x - 6), 26}});
  const auto pileFrame = pile->frame();
  pile->setFrame({pileFrame.origin, {std::max(0.0, area->frame().width() - iconPileX - 3), pileFrame.height()}});
  pile->layoutIcons();
  updatingActionLayout = false;
}

void FinderContextRowView::updateOpenRowHover() {
  auto area = openArea.lock();
  if (!area) return;
  auto owner = window();
  if (!owner) {
    area->setOpenRowHovered(false);
    return;
  }
  // The pointer's current place is compared in screen coordinates, so this needs no event and also
  // works right after the row enters a window.
  const auto onScreen = owner->convertRectToScreen(convertRectToView(bounds(), nullptr));
  area->setOpenRowHovered(onScreen.contains(host::ui::mouseLocation()));
}

// Entering a button lights the Open area at once. Leaving one asks for the pointer's place, since
// it may still be over the row.
void FinderContextRowView::buttonHoverChanged(bool hovered, const std::function<void(bool)>& previous,
                                              const std::weak_ptr<FinderContextRowView>& weakRow) {
  if (previous) previous(hovered);
  auto row = weakRow.lock();
  if (!row) return;
  if (!hovered) {
    row->updateOpenRowHover();
    return;
  }
  if (auto area = row->openArea.lock()) area->setOpenRowHovered(true);
}

host::gfx::Size FinderContextRowView::fittingSize() const {
  const auto natural = View::fittingSize();
  // The width is capped, so wide content does not raise the measured width past the maximum; the
  // height does not fall below the current frame's.
  return {std::min(maximumMeasuredWidth, natural.width), std::max(natural.height, frame().height())};
}

void FinderContextRowView::layout() {
  View::layout();
  layoutActions();
}

void FinderContextRowView::frameSizeDidChange() {
  View::frameSizeDidChange();
  layoutActions();
}

void FinderContextRowView::viewDidMoveToWindow() {
  View::viewDidMoveToWindow();
  if (!window()) {
    if (auto area = openArea.lock()) area->setOpenRowHovered(false);
    return;
  }
  std::weak_ptr<FinderContextRowView> weakSelf = std::static_pointer_cast<FinderContextRowView>(shared_from_this());
  // Waits for a later turn of the main queue, so layout and hover check run after the move to the
  // window has returned.
  host::core::DispatchQueue::main().async([weakSelf] {
    if (auto self = weakSelf.lock()) {
      self->layoutActions();
      self->updateOpenRowHover();
    }
  });
}

void FinderContextRowView::updateTrackingAreas() {
  View::updateTrackingAreas();
  replaceTrackingArea(*this, openRowTrackingArea);
}

void FinderContextRowView::mouseEntered(const host::ui::Event& event) {
  View::mouseEntered(event);
  updateOpenRowHover();
}

void FinderContextRowView::mouseMoved(const host::ui::Event& event) {
  View::mouseMoved(event);
  updateOpenRowHover();
}

void FinderContextRowView::mouseExited(const host::ui::Event& event) {
  View::mouseExited(event);
  if (auto area = openArea.lock()) area->setOpenRowHovered(false);
}

}  // namespace velmora
