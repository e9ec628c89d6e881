/*
 * Draws a screen outline on a stand with the desktop's label inside, all in one colour, placing
 * each part from the view's bounds and reading the index afresh at each draw.
 */
#include "main/menu/DesktopIdentifierView.h"

#include <string>

#include "host/gfx/GraphicsContext.h"

namespace velmora {

using host::gfx::Color;
using host::gfx::Rect;

void DesktopIdentifierView::drawRect(Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  const auto b = bounds();
  const auto colour = Color::secondaryLabelColor();

  // At the intrinsic 28 by 24 the outline is 22 by 16 from (3, 5), which leaves the strip below y
  // = 5 for the stand.
  auto screen = host::gfx::Path::roundedRect({{3, 5}, {b.width() - 6, b.height() - 8}}, 2.5, 2.5);
  screen.lineWidth = 1.35;
  context->strokePath(screen, colour);

  host::gfx::Path stand;
  stand.lineWidth = 1.2;
  stand.moveTo({b.midX(), 3.2});
  stand.lineTo({b.midX(), 5});
  stand.moveTo({b.midX() - 4, 3});
  stand.lineTo({b.midX() + 4, 3});
  context->strokePath(stand, colour);

  const std::string label = desktopIndex >= 1 ? std::to_string(desktopIndex) : desktopIndex == 0 ? "F" : "\u2014";
  context->drawText(label, {{3, 6.5}, {b.width() - 6, 12}},
                    host::gfx::Font::monospacedDigitSystemFont(10, host::gfx::FontWeight::semibold), colour,
                    {host::gfx::TextAlignment::center, host::gfx::LineBreakMode::clipping});
}

}  // namespace velmora
