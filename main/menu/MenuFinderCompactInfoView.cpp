/*
 * Draws an optional heading above a column of label and value lines, placing everything by fixed
 * offsets from the top left of a flipped view.
 */
#include "main/menu/MenuFinderCompactInfoView.h"

#include <algorithm>

#include "host/gfx/GraphicsContext.h"

namespace velmora {

using host::gfx::Color;
using host::gfx::Font;
using host::gfx::Rect;

namespace {
constexpr double kLineHeight = 18;
}

void MenuFinderCompactInfoView::drawRect(Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  const double width = bounds().width();
  const auto labelFont = Font::systemFont(12);
  const auto valueFont = Font::systemFont(12);
  const host::gfx::TextStyle valueStyle{host::gfx::TextAlignment::left, host::gfx::LineBreakMode::truncatingMiddle};

  if (heading) {
    if (auto drive = host::gfx::Image::systemSymbol("externaldrive", ""))
      context->drawImage(*drive, {{9, 5}, {17, 17}});
    // The text starts at 32 and leaves 8 points at the right; the lower bound keeps the width from
    // going negative in a narrow view.
    context->drawText(*heading, {{32, 5}, {std::max(width - 40, 0.0), 19}},
                      Font::systemFont(13, host::gfx::FontWeight::semibold), Color::labelColor());
    host::gfx::Path rule;
    rule.lineWidth = 0.5;
    rule.moveTo({7, 27});
    rule.lineTo({width - 7, 27});
    context->strokePath(rule, Color::separatorColor());
  }
  // With a heading the lines start below the rule at 27, so the third field is at 31 + 2 * 18 =
  // 67; without one it is at 39.
  const double top = heading ? 31 : 3;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const double y = top + kLineHeight * static_cast<double>(i);
    context->drawText(fields[i].first, {{7, y}, {68, kLineHeight}}, labelFont, Color::secondaryLabelColor());
    // A view 240 wide leaves 156 for the value. Truncating in the middle keeps both ends of a long
    // value readable.
    context->drawText(fields[i].second, {{76, y}, {std::max(width - 84, 0.0), kLineHeight}}, valueFont,
                      Color::labelColor(), valueStyle);
  }
}

}  // namespace velmora
