/*
 * Lays out colour circles in equal slots between two side margins and maps a press's x back to a
 * slot. Position is the common key: it indexes the label numbers, colour names and glyphs alike,
 * so their orders must agree. Presses go through chooseTagLabel with the selection set that
 * drawing reads, while tool tips keep their own map from area tag to name and are rebuilt when the
 * geometry or window changes.
 */
#include "main/finder/FinderTagColourRowView.h"

#include <algorithm>
#include <cmath>

#include "host/gfx/GraphicsContext.h"
#include "main/finder/TagBadgeImage.h"
#include "main/finder/TagLabelChoice.h"

namespace velmora {
namespace {

constexpr double kMargin = 5;

}  // namespace

// At the intrinsic width of 126 this is 116 / 7, about 16.57 points. The floor of 1 keeps the
// result positive in a view with no width, so callers can divide by it.
double FinderTagColourRowView::slot() const {
  return std::max(1.0, bounds().width() - 2 * kMargin) / static_cast<double>(labelNumbers.size());
}

int FinderTagColourRowView::indexAtX(double x) const {
  const double count = static_cast<double>(labelNumbers.size());
  // Taking off 0.001 keeps the right edge in the last slot instead of giving index 7. At width
  // 126, x = 63 gives floor(58 / 16.57) = 3, which is label 2, Green.
  const double d = std::clamp(x - kMargin, 0.0, count * slot() - 0.001);
  return std::clamp(static_cast<int>(std::floor(d / slot())), 0, static_cast<int>(labelNumbers.size()) - 1);
}

void FinderTagColourRowView::drawRect(host::gfx::Rect dirtyRect) {
  View::drawRect(dirtyRect);
  auto* context = host::gfx::GraphicsContext::current();
  if (!context) return;
  const double middle = bounds().midY();
  // Glows form a pass of their own because badges are 20 points wide and slots may be narrower; a
  // later glow would otherwise paint over an earlier badge.
  for (std::size_t i = 0; i < labelNumbers.size(); ++i)
    if (selectedLabelNumbers.contains(labelNumbers[i]))
      drawTagGlow(*context, {kMargin + (static_cast<double>(i) + 0.5) * slot(), middle}, tagRowColour(i));
  const auto appearance = effectiveAppearance();
  for (std::size_t i = 0; i < labelNumbers.size() && i < circleStrings.size(); ++i) {
    if (circleStrings[i].empty()) continue;
    const double centre = kMargin + (static_cast<double>(i) + 0.5) * slot();
    const double alpha = selectedLabelNumbers.contains(labelNumbers[i]) ? 1.0 : 0.43;
    context->drawImage(makeTagBadgeImage(circleStrings[i], appearance, alpha),
                       {{centre - 10, std::floor((bounds().height() - 20) / 2)}, {20, 20}});
  }
}

void FinderTagColourRowView::chooseAtPoint(bool adjust, host::gfx::Point point) {
  if (!bounds().contains(point)) return;
  const int label = labelNumbers[static_cast<std::size_t>(indexAtX(point.x))];
  chooseTagLabel(*this, selectedLabelNumbers, onChooseMultiple, label, adjust);
}

// Areas and names are dropped together, so no name stays behind under the tag of a removed area.
void FinderTagColourRowView::rebuildToolTips() {
  removeAllToolTips();
  toolTipNames.clear();
  if (bounds().width() <= 0) return;
  for (std::size_t i = 0; i < labelNumbers.size(); ++i) {
    const long tag = addToolTipRect({{kMargin + static_cast<double>(i) * slot(), 0}, {slot(), bounds().height()}}, 0);
    toolTipNames[tag] = colourNames[i];
  }
}

void FinderTagColourRowView::frameSizeDidChange() {
  View::frameSizeDidChange();
  rebuildToolTips();
}

void FinderTagColourRowView::viewDidMoveToWindow() {
  View::viewDidMoveToWindow();
  rebuildToolTips();
}

std::string FinderTagColourRowView::stringForToolTip(long tag, host::gfx::Point, std::intptr_t) const {
  const auto name = toolTipNames.find(tag);
  return name == toolTipNames.end() ? std::string() : name->second;
}

void FinderTagColourRowView::resetCursorRects() { addCursorRect(bounds(), host::ui::Cursor::pointingHand()); }

void FinderTagColourRowView::mouseDown(const host::ui::Event& event) {
  const auto point = convertPointFromView(event.locationInWindow, nullptr);
  if (event.modifierFlags & host::ui::EventModifierFlags::option) {
    const double d = std::floor((point.x - kMargin) / slot());
    // Clamped while still a double, so a press far outside the row cannot overflow the conversion
    // to int.
    const int index = static_cast<int>(std::clamp(d, 0.0, static_cast<double>(labelNumbers.size()) - 1));
    if (onOptionChoose) onOptionChoose(labelNumbers[static_cast<std::size_t>(index)]);
    return;
  }
  chooseAtPoint(false, point);
}

}  // namespace velmora
