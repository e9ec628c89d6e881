#pragma once

#include <optional>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/TextField.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

// What a launcher's popover needs: whether the vertical scroller shows, and the content's size.
struct LauncherContentSize {
  bool needsScroller = false;
  double width = 0;
  double height = 0;
  bool operator==(const LauncherContentSize&) const = default;
};

// What sizing needs of one row: its kind, and for item and group rows the width of its title in
// the 13-point system font. `volumeButtons` is 2 or 3 for a volume row and 0 for any other.
struct LauncherRowMeasure {
  enum class Kind { item, group, separator, manage };
  Kind kind = Kind::item;
  double titleWidth = 0;
  int volumeButtons = 0;
};

// Where the points of an item row go across the table's column, from its leading edge: the icon, the
// gap to the title's label, the label's own text margins, then for a volume row the gap to its
// buttons and the buttons, and the trailing inset. The column is one point narrower than the popover.
namespace LauncherRowLayout {
constexpr double columnInset = 1;
constexpr double iconLeading = 11;
constexpr double iconSide = 20;
constexpr double titleGap = 7;
constexpr double labelMargins = 2 * host::ui::TextField::horizontalMargin;
constexpr double buttonGap = 5;
constexpr double ejectSide = 22;
constexpr double buttonSide = 16;  // Rename and Erase
constexpr double trailing = 11;
}  // namespace LauncherRowLayout

// The width a volume row with this many buttons (2 or 3) needs beside its title's text, so that the
// row that sets the launcher's width shows its name whole: 97 with two buttons, 113 with three.
double launcherVolumeRowAllowance(int buttons);

// Row heights by kind: item and group 34, manage 28, separator 11.
double launcherRowHeight(LauncherRowMeasure::Kind kind);

// The popover's size for its rows: the height of the rows plus 26 (39 with no rows), limited to the
// visible-frame limit with the scroller shown beyond it; the width the mode's fixed one, or in fit
// mode (also for no mode) the widest title plus its allowance, between 150 and 500.
// `mainVisibleHeight` is the main screen's visible frame height; none without a main screen.
LauncherContentSize launcherContentSize(const std::vector<LauncherRowMeasure>& rows,
                                        std::optional<LauncherWidthMode> widthMode,
                                        std::optional<double> mainVisibleHeight);

// The root's anchor origin for a pointer at `point` (framework coordinates): one point left and 18
// above it, clamped into the first screen holding the point (else the main screen) less 2 points
// at the far edges. `screenFrames` in the system's order; `mainFrame` none without a main screen.
host::gfx::Point launcherAnchorOrigin(host::gfx::Point point, const std::vector<host::gfx::Rect>& screenFrames,
                                      std::optional<host::gfx::Rect> mainFrame);

// The resize animation's ticks and the size at tick n (1 to 16) from `start` to `target`, eased by
// smoothstep; from tick 16 on, exactly `target`.
inline constexpr int launcherResizeTicks = 16;
inline constexpr double launcherResizeInterval = 0.0175;
host::gfx::Size launcherResizeStep(host::gfx::Size start, host::gfx::Size target, int tick);

}  // namespace velmora
