/*
 * Draws a column of coloured tag bands and turns presses into label choices. A press is converted
 * to view coordinates, then to a band index, then to that entry's label, which goes to
 * chooseTagLabel with the shared selection set. Drawing reads the same set for its glows and badge
 * opacity.
 */
#include "main/finder/FinderTagColourColumnView.h"

#include <algorithm>
#include <cmath>

#include "host/gfx/Font.h"
#include "host/gfx/GraphicsContext.h"
#include "main/finder/TagBadgeImage.h"
#include "main/finder/TagLabelChoice.h"

namespace velmora {
namespace {

// The literals in drawRect already include these 8 points: band 0 spans 8 to 32 and its glow
// centre is 20. Changing this value alone would part the press areas from the drawing.
constexpr double kTop = 8;

}  // namespace

const std::vector<std::string>& FinderTagColourColumnView::circleGlyphs() {
  static const std::vector<std::string> glyphs{"\U0001F534", "\U0001F7E0", "\U0001F7E1",  "\U0001F7E2",
                                               "\U0001F535", "\U0001F7E3", "\u26AA\uFE0F"};
  return glyphs;
}

host::gfx::Rect FinderTagColourColumnView::entryRect(std::size_t index) const {
  return {{0, kTop + rowHeight * static_cast<double>(index)}, {bounds().width(), rowHeight}};
}

// Looks at y alone, so callers check x themselves. With the default height, y = 60 gives floor(52
// / 24) = 2. The test against kTop comes first because a negative quotient must not be cast to an
// unsigned index.
std::optional<std::size_t> FinderTagColourColumnView::entryIndexAtPoint(host::gfx::Point point) const {
  if (point.y < kTop) return std::nullopt;
  const auto index = static_cast<std::size_t>(std::floor((point.y - kTop) / rowHeight));
  if (index >= entries.size()) return std::nullopt;
  return index;
}

void FinderTagColourColumnView::drawRect(host::gfx::Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  const auto count = std::min(entries.size(), circleGlyphs().size());
  // All glows go down before the first badge, so a glow cannot cover a neighbouring band's badge.
  for (std::size_t i = 0; i < count; ++i)
    if (selectedLabelNumbers.contains(entries[i].label))
      drawTagGlow(*context, {24, 20 + rowHeight * static_cast<double>(i)}, entries[i].colour);
  const auto appearance = effectiveAppearance();
  const auto font = host::gfx::Font::menuFont(host::gfx::Font::systemFontSize());
  for (std::size_t i = 0; i < count; ++i) {
    const double top = rowHeight * static_cast<double>(i);
    const double alpha = selectedLabelNumbers.contains(entries[i].label) ? 1.0 : 0.43;
    context->drawImage(makeTagBadgeImage(circleGlyphs()[i], appearance, alpha), {{14, 10 + top}, {20, 20}});
    context->drawText(entries[i].title, {{42, 12 + top}, {std::max(0.0, bounds().width() - 42), font.lineHeight()}},
                      font, host::gfx::Color::labelColor());
  }
}

void FinderTagColourColumnView::chooseAtPoint(bool adjust, host::gfx::Point point) {
  if (!bounds().contains(point)) return;
  const auto index = entryIndexAtPoint(point);
  if (!index) return;
  const int label = entries[*index].label;
  chooseTagLabel(*this, selectedLabelNumbers, onChooseMultiple, label, adjust);
}

void FinderTagColourColumnView::mouseDown(const host::ui::Event& event) {
  const auto point = convertPointFromView(event.locationInWindow, nullptr);
  // An Option-press from kTop down ends here even when it hits no band, so it cannot change the
  // selection.
  if (event.modifierFlags & host::ui::EventModifierFlags::option && point.y >= kTop) {
    if (const auto index = entryIndexAtPoint(point); index && onOptionChoose) onOptionChoose(entries[*index].label);
    return;
  }
  chooseAtPoint(false, point);
}

}  // namespace velmora
