/*
 * Sizes and draws a box, either as a thin separator line or as a bordered, filled panel. Both
 * methods pick the separator's direction by the same test, so a square one counts as horizontal.
 */
#include "host/ui/Box.h"

#include "host/gfx/GraphicsContext.h"

namespace host::ui {

gfx::Size Box::intrinsicContentSize() const {
  if (boxType != BoxType::separator) return View::intrinsicContentSize();
  const auto size = frame().size;
  // A separator is one point thick across its shorter side, with no length of its own.
  if (size.width >= size.height) return {noIntrinsicMetric, 1};
  return {1, noIntrinsicMetric};
}

void Box::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  if (boxType == BoxType::separator) {
    // Centred across the thickness: a box 100 by 9 gets its line from y = 4 to 5.
    const gfx::Rect line = b.width() >= b.height() ? gfx::Rect{{0, b.midY() - 0.5}, {b.width(), 1}}
                                                   : gfx::Rect{{b.midX() - 0.5, 0}, {1, b.height()}};
    context->fillRect(line, gfx::Color::separatorColor(), context->compositingOperation);
    return;
  }
  const bool dark = effectiveAppearance() == AppearanceName::darkAqua;
  // Fills the whole box in the border colour; the inset fill then leaves a 1-point rim.
  context->fillRoundedRect(b, 5, 5, gfx::Color::separatorColor());
  context->fillRoundedRect(b.insetBy(1, 1), 4, 4, gfx::Color::calibratedWhite(dark ? 0.2 : 0.95, 1));
}

}  // namespace host::ui
