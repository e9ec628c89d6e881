/*
 * Reports the image's size as the view's intrinsic size and draws the image, scaled into the
 * bounds, over what Control draws.
 */
#include "host/ui/ImageView.h"

#include "host/gfx/GraphicsContext.h"

namespace host::ui {

gfx::Size ImageView::intrinsicContentSize() const {
  if (!image) return {noIntrinsicMetric, noIntrinsicMetric};
  return image->size;
}

void ImageView::drawRect(gfx::Rect dirtyRect) {
  Control::drawRect(dirtyRect);
  auto* context = gfx::GraphicsContext::current();
  // Without an image, only the control's own drawing shows.
  if (!context || !image) return;
  context->drawImage(imageOnBackground(*image), imageRectForBounds(bounds(), image->size, imageScaling),
                     isEnabled() ? 1 : disabledImageOpacity);
}

}  // namespace host::ui
