#include "host/ui/ScrollView.h"

#include <algorithm>

#include "host/gfx/GraphicsContext.h"

namespace host::ui {

void ScrollView::setDocumentView(const std::shared_ptr<View>& view) {
  if (documentView_ == view) return;
  if (documentView_) documentView_->removeFromSuperview();
  documentView_ = view;
  scrolled_ = 0;
  if (view) addSubview(view);
}

void ScrollView::scrollToDistance(double distance) {
  const double room = documentView_ ? std::max(0.0, documentView_->frame().height() - frame().height()) : 0;
  scrolled_ = std::clamp(distance, 0.0, room);
  layout();
}

bool ScrollView::isVerticalScrollerShown() const {
  if (!hasVerticalScroller) return false;
  return !autohidesScrollers || (documentView_ && documentView_->frame().height() > frame().height());
}

void ScrollView::layout() {
  View::layout();
  if (!documentView_ || documentView_->superview().get() != this) return;
  auto size = documentView_->frame().size;
  if (!documentView_->translatesAutoresizingMaskIntoConstraints) {
    size = documentView_->fittingSize();
    size.width = std::max(size.width, frame().width());
  }
  scrolled_ = std::clamp(scrolled_, 0.0, std::max(0.0, size.height - frame().height()));
  documentView_->setFrame({{0, -scrolled_}, size});
}

void ScrollView::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context || !drawsBackground) return;
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  context->fillRect(bounds(), gfx::Color::calibratedWhite(dark ? 0.12 : 1, 1), context->compositingOperation);
}

}  // namespace host::ui
