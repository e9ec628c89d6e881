/*
 * Draws the parts of a tag row: a badge, a colour for each position and a soft glow. The badge is
 * painted by a handler that captures copies of its settings, so it doesn't depend on the caller's
 * arguments staying alive.
 */
#include "main/finder/TagBadgeImage.h"

#include <algorithm>
#include <cmath>

#include "host/gfx/Font.h"
#include "host/gfx/Gradient.h"
#include "host/gfx/Path.h"

namespace velmora {

host::gfx::Image makeTagBadgeImage(const std::string& glyph, host::ui::AppearanceName appearance, double alpha) {
  using host::gfx::Color;
  using host::ui::AppearanceName;
  // Reduces whatever appearance is passed to the closer of dark and light, the two cases the ring
  // knows.
  const bool dark =
      host::ui::bestMatch(appearance, {AppearanceName::darkAqua, AppearanceName::aqua}) == AppearanceName::darkAqua;
  const double glyphAlpha = std::clamp(alpha, 0.0, 1.0);
  // A small tolerance lets an alpha that rounding left just under 1 still count as full.
  const bool strong = alpha >= 0.999;
  return host::gfx::Image::drawnByHandler({24, 24}, [glyph, dark, glyphAlpha, strong](const host::gfx::Rect&) {
    auto* context = host::gfx::GraphicsContext::current();
    if (!context) return false;
    const auto font = host::gfx::Font::systemFont(14);
    const double width = font.widthOfString(glyph), height = font.lineHeight();
    context->saveState();
    // The saved state confines this alpha to the glyph; the ring carries its own opacity.
    context->setAlpha(glyphAlpha);
    // Centred, then rounded down to whole points: a glyph 9 wide starts at floor(7.5) = 7.
    context->drawText(glyph, {{std::floor((24 - width) / 2), std::floor((24 - height) / 2)}, {width, height}}, font,
                      Color::rgb(0, 0, 0));
    context->restoreState();
    // 3.5 + 17 + 3.5 = 24, so the ring is centred in the badge.
    auto ring = host::gfx::Path::ellipse({{3.5, 3.5}, {17, 17}});
    ring.lineWidth = strong ? 1.25 : 0.5;
    context->strokePath(ring,
                        dark ? Color::rgb(1, 1, 1, strong ? 1.0 : 0.72) : Color::rgb(0, 0, 0, strong ? 0.82 : 0.5));
    return true;
  });
}

host::gfx::Color tagRowColour(std::size_t position) {
  using host::gfx::Color;
  switch (position) {
    case 0:
      return Color::systemRed();
    case 1:
      return Color::systemOrange();
    case 2:
      return Color::systemYellow();
    case 3:
      return Color::systemGreen();
    case 4:
      return Color::systemBlue();
    case 5:
      return Color::systemPurple();
    // Position 6 and everything beyond it share grey.
    default:
      return Color::systemGray();
  }
}

void drawTagGlow(host::gfx::GraphicsContext& context, host::gfx::Point centre, const host::gfx::Color& colour) {
  host::gfx::Gradient glow;
  // Pairs of opacity and distance as a fraction of the radius: 0.5 is 10 points out, at opacity
  // 0.4. Ending at zero leaves no visible rim.
  for (const auto& [opacity, location] :
       {std::pair{0.9, 0.0}, {0.72, 0.3}, {0.4, 0.5}, {0.14, 0.72}, {0.025, 0.9}, {0.0, 1.0}})
    glow.stops.push_back({colour.withAlphaComponent(opacity), location});
  context.drawRadialGradient(glow, centre, 0, centre, 20);
}

}  // namespace velmora
