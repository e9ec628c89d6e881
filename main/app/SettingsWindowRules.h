#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Geometry.h"

namespace velmora {

// The titles and seconds of the settings window's three numeric pop-ups, in item order.
struct NumericPopupItems {
  std::vector<std::string> titles;
  std::vector<double> seconds;
};
const NumericPopupItems& menuHoldDelayItems();
const NumericPopupItems& launcherHoldDelayItems();
const NumericPopupItems& submenuDelayItems();

// The index of the value nearest to x, walking from the first: an entry wins only when it is
// strictly nearer, so a value halfway between two shows the smaller one and a value outside the
// list shows its first or last entry. -1 for an empty list.
int nearestItemIndex(const std::vector<double>& ascendingValues, double x);

// Where the settings window goes to fit its page: the stack's fitting size plus a 20-point margin all
// round, rounded up, at least 560 × 260, at most what fits in the visible frame less 16 points each
// side (never below 350 × 350 for the frame), with the frame's top-left corner kept and then pulled
// inside the visible frame. Frames are in framework coordinates; a titled window's frame is its
// content with `titleBarHeight` above it. Without a screen the visible frame is 0, 0, 1440, 900.
host::gfx::Rect settingsWindowFrameToFit(host::gfx::Rect currentFrame, host::gfx::Size stackFittingSize,
                                         std::optional<host::gfx::Rect> visibleFrame, double titleBarHeight);

}  // namespace velmora
