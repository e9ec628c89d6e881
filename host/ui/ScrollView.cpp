/*
 * Scrolls a document by moving its frame inside a clip view: `scrolled_` holds the distance from
 * the document's top, and `tile` turns it into a negative y origin. Requests by point or rectangle
 * are converted to such a distance and go through `scrollToDistance`, which clamps it and tiles.
 * Laying out either view tiles as well, so the document is measured and the distance clamped again
 * whenever sizes change.
 */
#include "host/ui/ScrollView.h"

#include <algorithm>
#include <optional>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/TableView.h"

namespace host::ui {

ScrollView::ScrollView(gfx::Rect frame) : View(frame), clipView_(std::make_shared<ClipView>(bounds())) {}

std::shared_ptr<ClipView> ScrollView::contentView() {
  attachClipView();
  return clipView_;
}

// The document is one of the moved subviews, so the order among them is kept, and `scrolled_` is
// not reset: the new clip view shows the document at the same distance.
void ScrollView::setContentView(const std::shared_ptr<ClipView>& clipView) {
  if (!clipView || clipView == clipView_) return;
  auto old = clipView_;
  auto moved = old->subviews();
  old->removeFromSuperview();
  clipView_ = clipView;
  // Sized first, so the views moved in keep their frames.
  fitClipView();
  attachClipView();
  for (const auto& view : moved) clipView_->addSubview(view);
  tile();
}

void ClipView::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context || !drawsBackground || backgroundColor == gfx::Color::clear()) return;
  context->fillRect(bounds(), backgroundColor, context->compositingOperation);
}

void ScrollView::attachClipView() {
  // A view's own subviews can only be added once it is shared, so the clip view joins the tree the
  // first time it is needed.
  if (clipView_->superview().get() != this) addSubview(clipView_);
}

void ScrollView::setDocumentView(const std::shared_ptr<View>& view) {
  attachClipView();
  // Setting the current document again leaves the scrolled distance alone; only a different one
  // starts at the top.
  if (documentView_ == view) return;
  if (documentView_) documentView_->removeFromSuperview();
  documentView_ = view;
  scrolled_ = 0;
  if (!view) return;
  // The document lies behind the other subviews of the clip view.
  auto others = clipView_->subviews();
  // Taking the others out and adding them after the document puts them in front of it without
  // changing their own order.
  for (const auto& other : others) other->removeFromSuperview();
  clipView_->addSubview(view);
  for (const auto& other : others) clipView_->addSubview(other);
  tile();
}

void ScrollView::scrollToDistance(double distance) {
  // A document 1000 high in a view 300 high can scroll from 0 to 700; a shorter one stays at 0.
  // The height is the one last tiled, so callers that need a current one lay out first.
  const double room = documentView_ ? std::max(0.0, documentView_->frame().height() - frame().height()) : 0;
  scrolled_ = std::clamp(distance, 0.0, room);
  tile();
}

bool ScrollView::isVerticalScrollerShown() const {
  if (!hasVerticalScroller) return false;
  return !autohidesScrollers || (documentView_ && documentView_->frame().height() > frame().height());
}

void ScrollView::frameSizeDidChange() { fitClipView(); }

void ScrollView::fitClipView() {
  if (clipView_->frame() == bounds()) return;
  clipView_->setFrame(bounds());
}

// The base layout may place the document by its constraints, so the scroll view puts it back at
// its scrolled place afterwards.
void ClipView::layout() {
  View::layout();
  if (auto scroll = std::dynamic_pointer_cast<ScrollView>(superview())) scroll->tile();
}

void ScrollView::layout() {
  View::layout();
  tile();
}

void ScrollView::tile() {
  attachClipView();
  fitClipView();
  // A document that has since been moved to another superview is left alone, as its frame is no
  // longer this view's to set.
  if (!documentView_ || documentView_->superview() != clipView_) return;
  auto size = documentView_->frame().size;
  if (!documentView_->translatesAutoresizingMaskIntoConstraints) {
    std::optional<double> width;
    for (const auto& constraint : documentView_->constraints()) {
      // A matching constraint fixes the width: equal to a 300-point view with multiplier 1 and
      // constant -20 gives 280. If several match, the last one wins.
      const auto second = constraint->secondItem.lock();
      if (constraint->firstAttribute != LayoutAttribute::width || constraint->relation != LayoutRelation::equal ||
          constraint->secondAttribute != LayoutAttribute::width || !second ||
          (second.get() != this && second != clipView_))
        continue;
      width = std::max(0.0, second->frame().width() * constraint->multiplier + constraint->constant);
    }
    // A document as wide as the view wraps and squeezes its content at that width before it is measured.
    if (width && documentView_->frame().width() != *width) {
      documentView_->setFrame({documentView_->frame().origin, {*width, documentView_->frame().height()}});
      documentView_->layoutSubtreeIfNeeded();
    }
    // Measured only after the layout at the fixed width, since wrapped content changes its height
    // with the width. Without a fixed width, content fitting in 200 points still fills a 300-point
    // view.
    size = documentView_->fittingSize();
    size.width = width.value_or(std::max(size.width, frame().width()));
  } else if (auto table = std::dynamic_pointer_cast<TableView>(documentView_)) {
    // Each column adds one spacing: widths 100 and 150 with spacing 3 need 256, so a 300-point
    // view gives the table 300 and a 200-point one 256.
    double columns = 0;
    for (const auto& column : table->tableColumns()) columns += column.width + table->intercellSpacing.width;
    size.width = std::max(frame().width(), columns);
  }
  // The document may have shrunk or the view grown since the last scroll: at distance 350, a
  // document now 600 high in a view 400 high goes back to 200.
  scrolled_ = std::clamp(scrolled_, 0.0, std::max(0.0, size.height - frame().height()));
  documentView_->setFrame({{0, -scrolled_}, size});
}

void ScrollView::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context || !drawsBackground) return;
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  // The background lies inside the border.
  const auto inside = borderType == BorderType::noBorder ? bounds() : bounds().insetBy(1, 1);
  context->fillRect(inside, gfx::Color::calibratedWhite(dark ? 0.12 : 1, 1), context->compositingOperation);
}

// An unflipped document counts y from its bottom: 1000 high, scrolled 100 in a view 300 high, its
// visible part starts at 1000 - 100 - 300 = 600.
gfx::Rect ScrollView::documentVisibleRect() const {
  if (!documentView_) return {};
  const double height = std::min(frame().height(), documentView_->frame().height());
  const double width = std::min(frame().width(), documentView_->frame().width());
  // The visible part starts `scrolled_` below the document's top.
  const double y = documentView_->isFlipped() ? scrolled_ : documentView_->frame().height() - scrolled_ - height;
  return {{0, y}, {width, height}};
}

void ScrollView::scrollToPoint(gfx::Point point) {
  if (!documentView_) return;
  layout();
  const double visible = std::min(frame().height(), documentView_->frame().height());
  // The reverse of `documentVisibleRect`: in that unflipped document, y 600 gives a distance of
  // 1000 - 300 - 600 = 100.
  const double fromTop = documentView_->isFlipped() ? point.y : documentView_->frame().height() - visible - point.y;
  scrollToDistance(fromTop);
}

bool ScrollView::scrollRectToVisible(gfx::Rect rect) {
  if (!documentView_) return false;
  // Tiling first brings the document's height and `scrolled_` up to date, so the answer below
  // reports this scroll and not an earlier size change.
  layout();
  const double documentHeight = documentView_->frame().height();
  // The rectangle's top and bottom as distances from the document's top.
  const double top = documentView_->isFlipped() ? rect.minY() : documentHeight - rect.maxY();
  const double bottom = top + rect.height();
  const double visible = frame().height();
  const double before = scrolled_;
  // A rectangle already in view keeps this target. With 300 points visible from 100, one spanning
  // 450 to 500 ends below 400, so the target becomes 500 - 300 = 200.
  double target = scrolled_;
  if (top < scrolled_ || rect.height() > visible)
    target = top;
  else if (bottom > scrolled_ + visible)
    target = bottom - visible;
  scrollToDistance(target);
  // Compared after clamping, so a target beyond the document's end answers false when the view is
  // already there.
  return scrolled_ != before;
}

void ScrollView::drawOverSubviews(gfx::GraphicsContext& context) {
  if (borderType == BorderType::noBorder) return;
  const auto b = bounds();
  // A bezel's edge: darker than a separator, so the list shows where it ends on the window's
  // background.
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  const auto colour = dark ? gfx::Color::rgb(1, 1, 1, 0.22) : gfx::Color::rgb(0, 0, 0, 0.24);
  const auto op = context.compositingOperation;
  context.fillRect({{0, 0}, {b.width(), 1}}, colour, op);
  context.fillRect({{0, b.height() - 1}, {b.width(), 1}}, colour, op);
  // The side strips leave out the top and bottom points, because the colour is translucent and
  // corners painted twice would come out stronger.
  context.fillRect({{0, 1}, {1, b.height() - 2}}, colour, op);
  context.fillRect({{b.width() - 1, 1}, {1, b.height() - 2}}, colour, op);
}

}  // namespace host::ui
