/*
 * Computes the sizes and positions of a launcher's popover from plain numbers, with no state and
 * no views. `launcherContentSize` adds up row heights and finds the widest row, using
 * `launcherRowHeight` and `launcherVolumeRowAllowance`. `launcherAnchorOrigin` places the root's
 * anchor, and `launcherResizeStep` gives the sizes in between when the popover changes size.
 */
#include "main/launcher/LauncherPopoverGeometry.h"

#include <algorithm>

namespace velmora {

using host::gfx::Point;
using host::gfx::Rect;
using host::gfx::Size;

double launcherRowHeight(LauncherRowMeasure::Kind kind) {
  switch (kind) {
    case LauncherRowMeasure::Kind::item:
    case LauncherRowMeasure::Kind::group:
      return 34;
    case LauncherRowMeasure::Kind::manage:
      return 28;
    case LauncherRowMeasure::Kind::separator:
      return 11;
  }
  return 34;
}

double launcherVolumeRowAllowance(int buttons) {
  namespace layout = LauncherRowLayout;
  // Two buttons take 22 + 16 = 38 points and three take 22 + 32 = 54, which is the 16 points
  // between the two allowances.
  const double buttonWidths = layout::ejectSide + layout::buttonSide * (buttons >= 3 ? 2 : 1);
  return layout::columnInset + layout::iconLeading + layout::iconSide + layout::titleGap + layout::labelMargins +
         layout::buttonGap + buttonWidths + layout::trailing;
}

LauncherContentSize launcherContentSize(const std::vector<LauncherRowMeasure>& rows,
                                        std::optional<LauncherWidthMode> widthMode,
                                        std::optional<double> mainVisibleHeight) {
  double height = 39;
  if (!rows.empty()) {
    height = 26;
    // Two items, a separator and the manage row come to 26 + 34 + 34 + 11 + 28 = 133.
    for (const auto& row : rows) height += launcherRowHeight(row.kind);
  }

  std::optional<double> widest;
  for (const auto& row : rows) {
    double allowance = 0;
    if (row.kind == LauncherRowMeasure::Kind::group)
      allowance = 88;
    else if (row.kind == LauncherRowMeasure::Kind::item)
      allowance = row.volumeButtons >= 2 ? launcherVolumeRowAllowance(row.volumeButtons) : 68;
    else
      continue;
    // Separators and the manage row never get here, so a list of only those leaves `widest` empty
    // and fit mode uses 150. An ordinary item with a 120-point title asks for 188.
    widest = std::max(widest.value_or(0), row.titleWidth + allowance);
  }

  double width = 0;
  switch (widthMode.value_or(LauncherWidthMode::fit)) {
    case LauncherWidthMode::compact:
      width = 220;
      break;
    case LauncherWidthMode::standard:
      width = 280;
      break;
    case LauncherWidthMode::wide:
      width = 340;
      break;
    case LauncherWidthMode::extraWide:
      width = 400;
      break;
    case LauncherWidthMode::veryWide:
      width = 500;
      break;
    case LauncherWidthMode::fit:
      width = std::clamp(widest.value_or(150), 150.0, 500.0);
      break;
  }

  // A visible height of 900 allows 720 - 30 = 690, the same as without a main screen; one of 400
  // would allow 290 and is raised to 330. Content of exactly the maximum shows no scroller.
  const double maximum = mainVisibleHeight ? std::max(*mainVisibleHeight * 0.8 - 30, 330.0) : 690;
  LauncherContentSize size;
  size.needsScroller = height > maximum;
  size.width = width;
  size.height = std::min(height, maximum);
  return size;
}

Point launcherAnchorOrigin(Point point, const std::vector<Rect>& screenFrames, std::optional<Rect> mainFrame) {
  Point anchor{point.x - 1, point.y + 18};
  std::optional<Rect> frame;
  for (const auto& candidate : screenFrames) {
    // Tests the pointer, not the anchor, which is 18 points higher and may already lie on the
    // screen above.
    if (candidate.contains(point)) {
      frame = candidate;
      break;
    }
  }
  if (!frame) frame = mainFrame;
  if (!frame) return anchor;
  anchor.x = std::max(frame->minX(), std::min(anchor.x, frame->maxX() - 2));
  anchor.y = std::max(frame->minY(), std::min(anchor.y, frame->maxY() - 2));
  return anchor;
}

Size launcherResizeStep(Size start, Size target, int tick) {
  // Returns the target itself, so the last step carries no rounding error from the easing.
  if (tick >= launcherResizeTicks) return target;
  const double t = std::min(static_cast<double>(tick) / launcherResizeTicks, 1.0);
  // At tick 4, t is 0.25 and e is 0.15625, so a width going from 200 to 264 has reached 210; at
  // tick 8 it is halfway, at 232.
  const double e = t * t * (3 - 2 * t);
  return {start.width + (target.width - start.width) * e, start.height + (target.height - start.height) * e};
}

}  // namespace velmora
