#include "host/ui/Control.h"

#include <algorithm>

#include "host/core/RunLoop.h"
#include "host/gfx/GraphicsContext.h"
#include "host/ui/Application.h"

namespace host::ui {
namespace {

// How much of a disabled button's image shows through, as the platform fades it.
constexpr double kDisabledImageOpacity = 0.5;

}  // namespace

gfx::Rect imageRectForBounds(gfx::Rect bounds, gfx::Size imageSize, ImageScaling scaling) {
  if (imageSize.width <= 0 || imageSize.height <= 0) return {};
  double width = imageSize.width, height = imageSize.height;
  switch (scaling) {
    case ImageScaling::axesIndependently:
      width = bounds.width();
      height = bounds.height();
      break;
    case ImageScaling::proportionallyDown:
    case ImageScaling::proportionallyUpOrDown: {
      double factor = std::min(bounds.width() / width, bounds.height() / height);
      if (scaling == ImageScaling::proportionallyDown) factor = std::min(1.0, factor);
      width *= factor;
      height *= factor;
      break;
    }
    case ImageScaling::none:
      break;
  }
  return {{bounds.midX() - width / 2, bounds.midY() - height / 2}, {width, height}};
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  setNeedsDisplay(true);
}

bool Control::sendAction() {
  if (action.empty()) return false;
  return Application::shared().sendAction(action, target.lock(), shared_from_this());
}

void Button::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  setNeedsDisplay(true);
}

void Button::drawRect(gfx::Rect dirtyRect) {
  Control::drawRect(dirtyRect);
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  if (isBordered) {
    const double shade = dark ? (highlighted_ ? 0.5 : 0.38) : (highlighted_ ? 0.82 : 1.0);
    context->fillRoundedRect(b.insetBy(1, 1), 5, 5, gfx::Color::calibratedWhite(shade, 1));
  }
  const bool showsImage = image && imagePosition != ImagePosition::noImage;
  const bool showsTitle = !title.empty() && imagePosition != ImagePosition::imageOnly;
  const auto font = gfx::Font::systemFont(gfx::Font::systemFontSize());
  const double titleWidth = showsTitle ? font.widthOfString(title) : 0;
  gfx::Rect imageBox = b;
  if (showsImage && showsTitle && imagePosition == ImagePosition::imageLeft) {
    const double start = b.midX() - (image->size.width + 4 + titleWidth) / 2;
    imageBox = {{start, 0}, {image->size.width, b.height()}};
  }
  if (showsImage) {
    const double opacity = !isEnabled() && imageDimsWhenDisabled ? kDisabledImageOpacity : 1;
    context->drawImage(*image, imageRectForBounds(imageBox, image->size, imageScaling), opacity);
  }
  if (showsTitle) {
    const double left = showsImage && imagePosition == ImagePosition::imageLeft ? imageBox.maxX() + 4 : 0;
    const gfx::Rect box{{left, (b.height() - font.lineHeight()) / 2}, {b.width() - left, font.lineHeight()}};
    const auto colour = isEnabled() ? gfx::Color::labelColor() : gfx::Color::secondaryLabelColor();
    const auto alignment = left > 0 ? gfx::TextAlignment::left : gfx::TextAlignment::center;
    context->drawText(title, box, font, colour, {alignment, gfx::LineBreakMode::truncatingTail});
  }
}

bool Button::isInside(const Event& event) const {
  return isMouseInRect(convertPointFromView(event.locationInWindow, nullptr), bounds());
}

void Button::mouseDown(const Event& event) {
  if (!isEnabled()) return;
  // The release may arrive inside the loop below or, when no input comes meanwhile, after it.
  auto self = std::static_pointer_cast<Button>(shared_from_this());
  pressed_ = true;
  highlighted_ = isInside(event);
  setNeedsDisplay(true);
  core::RunLoop::main().run(core::RunLoopMode::EventTracking, [self] { return !self->pressed_; });
}

void Button::mouseDragged(const Event& event) {
  if (!pressed_) return;
  const bool inside = isInside(event);
  if (inside != highlighted_) setNeedsDisplay(true);
  highlighted_ = inside;
}

void Button::mouseUp(const Event& event) {
  if (!pressed_) return;
  pressed_ = false;
  highlighted_ = false;
  setNeedsDisplay(true);
  if (isEnabled() && isInside(event)) sendAction();
}

}  // namespace host::ui
