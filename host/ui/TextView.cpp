/*
 * Breaks, measures and draws plain text by lending its string and font to a temporary TextField,
 * so that measuring and drawing work from the same wrapped lines. Inside a ClipView, layout()
 * takes the visible width first and derives the height from the lines that width gives. Typed text
 * is appended and marks the view for display; its effect on the height shows at the next layout.
 */
#include "host/ui/TextView.h"

#include <algorithm>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"

namespace host::ui {

std::vector<std::string> TextView::lines() const {
  // Line breaks and wrapping are the labels' own.
  TextField text;
  text.stringValue = stringValue;
  text.font = font;
  text.wraps = true;
  const double width = frame().width() - 2 * textContainerInset.width;
  // A view with no room inside its inset, such as one not yet sized, gets a huge width, so its
  // text splits at line breaks instead of wrapping at every space.
  return text.lines(width > 0 ? width : 1e9);
}

void TextView::insertText(const std::string& text) {
  if (!isEditable) return;
  stringValue += text;
  setNeedsDisplay(true);
}

gfx::Size TextView::intrinsicContentSize() const {
  return {noIntrinsicMetric, font.lineHeight() * static_cast<double>(lines().size()) + 2 * textContainerInset.height};
}

void TextView::layout() {
  View::layout();
  // As a scroll view's document it follows the visible area; placed by constraints, it keeps the
  // size they give it.
  auto clip = std::dynamic_pointer_cast<ClipView>(superview());
  if (!clip || !translatesAutoresizingMaskIntoConstraints) return;
  const auto visible = clip->bounds().size;
  auto fitted = frame();
  fitted.size.width = visible.width;
  // The text wraps at the new width before it is measured.
  setFrame(fitted);
  fitted.size.height = std::max(visible.height, intrinsicContentSize().height);
  setFrame(fitted);
}

void TextView::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  if (drawsBackground)
    context->fillRect(b, backgroundColor.value_or(gfx::Color::calibratedWhite(dark ? 0.12 : 1, 1)),
                      context->compositingOperation);
  const double lineHeight = font.lineHeight();
  const double width = std::max(0.0, b.width() - 2 * textContainerInset.width);
  double top = textContainerInset.height;
  for (const auto& line : lines()) {
    context->drawText(line, {{textContainerInset.width, top}, {width, lineHeight}}, font, textColor,
                      {gfx::TextAlignment::left, gfx::LineBreakMode::clipping});
    top += lineHeight;
  }
}

void TextView::mouseDown(const Event&) {
  if (!isSelectable && !isEditable) return;
  if (auto owner = window()) owner->makeFirstResponder(std::static_pointer_cast<View>(shared_from_this()));
}

}  // namespace host::ui
