#pragma once

#include <optional>
#include <vector>

#include "host/fs/URL.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Popover.h"
#include "main/launcher/LauncherPopoverItem.h"

namespace velmora {

// The decisions of a launcher's pointer tracking, as values in and values out. Screen points and
// frames are in framework coordinates (origin at the bottom left).

// How long the pointer stays on a volume button before the open child launcher closes.
inline constexpr double launcherVolumeButtonDwell = 0.3;
// How long after the pointer left the chain its child launchers close.
inline constexpr double launcherChildCloseDelay = 0.18;

// Which row gets the hover background, and which rows must show the change.
struct LauncherHighlightChange {
  int highlighted = -1;
  std::vector<int> refresh;  // in this order
  bool operator==(const LauncherHighlightChange&) const = default;
};
// Asking for a row outside the list or a separator asks for none. The same row again refreshes only
// that row; none while none is highlighted changes nothing.
LauncherHighlightChange launcherHighlightChange(const std::vector<LauncherPopoverItem>& items, int current,
                                                int requested);

// What resting on a row of a launcher does to its child launchers.
enum class LauncherRowHoverAction {
  none,         // the row's child is already open or scheduled
  closeChild,   // a row that opens nothing
  forgetChild,  // a volume row's buttons or blank area: close the child and forget its row
  openGroup,    // schedule a child with the group's rows
  openFolder,   // schedule a child with the folder's listing, the folder first in the scanner
};
struct LauncherRowHover {
  LauncherPopoverItem::Case row = LauncherPopoverItem::Case::separator;
  bool isVolumeRow = false;
  bool onLabelOrIcon = false;  // the pointer is on the row's label or icon
  bool browsingEnabled = true;
  bool browsable = false;  // the item is a folder a child launcher may list
  bool isHoveredFolderRow = false;
};
LauncherRowHoverAction launcherRowHoverAction(const LauncherRowHover& hover);

// The side a child launcher opens on: the parent's branch side when the child fits there, else the
// other side when it fits there, else the side with more room (the right on a tie).
host::ui::RectEdge launcherChildSide(host::ui::RectEdge branchEdge, double roomLeft, double roomRight, double needed);

struct LauncherChildPlacement {
  host::ui::RectEdge edge = host::ui::RectEdge::maxX;
  host::gfx::Point point;  // the anchor's centre
  bool operator==(const LauncherChildPlacement&) const = default;
};
// Places a child launcher beside its row: `left` and `right` are the row's points 2 points inside
// its ends, on the screen; `childContentSize` is the child's preferred content size (none when it
// has no view controller). The anchor goes to the chosen end of the row, moved vertically so the
// child fits the visible frame when it can.
LauncherChildPlacement placeLauncherChild(host::ui::RectEdge branchEdge, host::gfx::Point left, host::gfx::Point right,
                                          host::gfx::Rect visibleFrame,
                                          std::optional<host::gfx::Size> childContentSize);

// Whether a folder row opens a child launcher: a directory that is no package and not Finder's
// Recents saved search. Reads the file system; false when that fails.
bool isBrowsableLauncherFolder(const host::fs::URL& url);

// The visible frame a child launcher is fitted into: the first screen's whose visible frame holds
// the row's point, else that of the screen of the parent's window, else the main screen's, else a
// 1440 × 900 frame at the origin.
host::gfx::Rect launcherChildVisibleFrame(const std::vector<host::gfx::Rect>& screenVisibleFrames,
                                          host::gfx::Point rowPoint, std::optional<host::gfx::Rect> windowScreen,
                                          std::optional<host::gfx::Rect> mainScreen);

}  // namespace velmora
