/*
 * Decides what a launcher does as the pointer moves over its rows and where a child launcher
 * opens. The functions keep no state: the caller passes in the current highlight, hover facts and
 * screen frames, and carries out the answer. For a child, `launcherChildVisibleFrame` gives the
 * frame that `placeLauncherChild` fits it into, with `launcherChildSide` choosing the end of the
 * row. Only `isBrowsableLauncherFolder` asks the file system.
 */
#include "main/launcher/LauncherPointerRules.h"

#include <algorithm>

#include "host/fs/FileSystem.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

using host::gfx::Point;
using host::gfx::Rect;
using host::ui::RectEdge;

// `current` must be -1 or a row of this list, since only `requested` is checked. With four rows,
// moving from row 2 to a requested 5 gives no highlight and refreshes row 2 alone.
LauncherHighlightChange launcherHighlightChange(const std::vector<LauncherPopoverItem>& items, int current,
                                                int requested) {
  int target = requested;
  if (target < 0 || target >= static_cast<int>(items.size()) || items[static_cast<std::size_t>(target)].isSeparator())
    target = -1;
  if (target == -1 && current == -1) return {-1, {}};
  if (target == current) return {current, {current}};
  LauncherHighlightChange change{target, {}};
  if (current >= 0) change.refresh.push_back(current);
  if (target >= 0) change.refresh.push_back(target);
  return change;
}

LauncherRowHoverAction launcherRowHoverAction(const LauncherRowHover& hover) {
  using Case = LauncherPopoverItem::Case;
  switch (hover.row) {
    case Case::separator:
    case Case::manage:
      return LauncherRowHoverAction::closeChild;
    case Case::group:
      // Groups open whatever `browsingEnabled` says, as their rows come from the launcher itself
      // and need no listing.
      return hover.isHoveredFolderRow ? LauncherRowHoverAction::none : LauncherRowHoverAction::openGroup;
    case Case::item:
      break;
  }
  // Tested before browsing, so the area around a volume's label forgets the child even when
  // browsing is off or the volume cannot be browsed.
  if (hover.isVolumeRow && !hover.onLabelOrIcon) return LauncherRowHoverAction::forgetChild;
  if (!hover.browsingEnabled || !hover.browsable) return LauncherRowHoverAction::closeChild;
  return hover.isHoveredFolderRow ? LauncherRowHoverAction::none : LauncherRowHoverAction::openFolder;
}

// With the branch on the left, 200 points of room there, 300 on the right and 248 needed, the
// child opens on the right.
RectEdge launcherChildSide(RectEdge branchEdge, double roomLeft, double roomRight, double needed) {
  const bool leftFirst = branchEdge == RectEdge::minX;
  if (leftFirst ? roomLeft >= needed : roomRight >= needed) return leftFirst ? RectEdge::minX : RectEdge::maxX;
  if (leftFirst ? roomRight >= needed : roomLeft >= needed) return leftFirst ? RectEdge::maxX : RectEdge::minX;
  return roomRight >= roomLeft ? RectEdge::maxX : RectEdge::minX;
}

LauncherChildPlacement placeLauncherChild(RectEdge branchEdge, Point left, Point right, Rect visibleFrame,
                                          std::optional<host::gfx::Size> childContentSize) {
  // The fallbacks here and for `half` equal what a child of 220 by 330 would give: 220 + 28 = 248
  // and (330 + 24) / 2 = 177.
  const double needed = childContentSize ? childContentSize->width + 28 : 248;
  const double roomRight = visibleFrame.maxX() - right.x;
  const double roomLeft = left.x - visibleFrame.minX();
  const RectEdge edge = launcherChildSide(branchEdge, roomLeft, roomRight, needed);
  Point point = edge == RectEdge::maxX ? right : left;
  const double half = childContentSize ? (childContentSize->height + 24) / 2 : 177;
  // In a frame from 0 to 900 with `half` at 177, the anchor may lie between 181 and 719, so a row
  // at height 100 gets its child anchored at 181.
  const double lo = visibleFrame.minY() + half + 4;
  const double hi = visibleFrame.maxY() - half - 4;
  // A child taller than the visible frame keeps the row's height.
  if (hi >= lo) point.y = std::min(hi, std::max(lo, point.y));
  return {edge, point};
}

bool isBrowsableLauncherFolder(const host::fs::URL& url) {
  if (url.standardized() == launcherLocationURL(LauncherLocation::recents).standardized()) return false;
  const auto values = host::fs::itemValues(url);
  return values && values->isDirectory && !values->isPackage;
}

Rect launcherChildVisibleFrame(const std::vector<Rect>& screenVisibleFrames, Point rowPoint,
                               std::optional<Rect> windowScreen, std::optional<Rect> mainScreen) {
  for (const auto& frame : screenVisibleFrames)
    if (frame.contains(rowPoint)) return frame;
  // Reached when the point is in no visible frame, as can happen beside the Dock or under the menu
  // bar, which visible frames leave out.
  if (windowScreen) return *windowScreen;
  if (mainScreen) return *mainScreen;
  return Rect{{0, 0}, {1440, 900}};
}

}  // namespace velmora
