/*
 * Supplies the settings window's numeric pop-up choices and computes its frame. A pop-up's titles
 * and seconds pair up by position, so the index nearestItemIndex finds in the seconds is also the
 * item to select. Nothing here touches a control or a stored setting.
 */
#include "main/app/SettingsWindowRules.h"

#include <algorithm>
#include <cmath>

namespace velmora {

const NumericPopupItems& menuHoldDelayItems() {
  static const NumericPopupItems items{{"0.5 seconds", "0.75 seconds", "1.0 second", "1.25 seconds", "1.5 seconds"},
                                       {0.5, 0.75, 1.0, 1.25, 1.5}};
  return items;
}

const NumericPopupItems& launcherHoldDelayItems() {
  static const NumericPopupItems items{{"0.3 seconds", "0.5 seconds", "0.75 seconds", "1.0 second"},
                                       {0.3, 0.5, 0.75, 1.0}};
  return items;
}

const NumericPopupItems& submenuDelayItems() {
  static const NumericPopupItems items{{"0 s", "0.15 s", "0.3 s", "0.5 s", "1.0 s", "1.5 s"},
                                       {0, 0.15, 0.3, 0.5, 1.0, 1.5}};
  return items;
}

int nearestItemIndex(const std::vector<double>& ascendingValues, double x) {
  int best = -1;
  double bestDistance = 0;
  for (std::size_t i = 0; i < ascendingValues.size(); ++i) {
    const double distance = std::abs(ascendingValues[i] - x);
    // The first entry is taken whatever its distance. With 0.5 and 0.75 and x = 0.625 both
    // distances are 0.125, so index 0 stays.
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

host::gfx::Rect settingsWindowFrameToFit(host::gfx::Rect currentFrame, host::gfx::Size stackFittingSize,
                                         std::optional<host::gfx::Rect> visibleFrame, double titleBarHeight) {
  const auto v = visibleFrame.value_or(host::gfx::Rect{{0, 0}, {1440, 900}});
  const double largestWidth = std::max(v.width() - 32, 350.0);
  // The title bar comes off here because height is content only until it is added back below.
  const double largestHeight = std::max(v.height() - 32, 350.0) - titleBarHeight;
  // The smallest size is applied before the largest, so a small screen wins over the minimum.
  double width = std::max(std::ceil(stackFittingSize.width + 40), 560.0);
  double height = std::max(std::ceil(stackFittingSize.height + 40), 260.0);
  width = std::min(width, largestWidth);
  height = std::min(height, largestHeight);
  const double frameWidth = width, frameHeight = height + titleBarHeight;
  double x = currentFrame.minX();
  double y = currentFrame.maxY() - frameHeight;
  x = std::min(std::max(x, v.minX()), v.maxX() - frameWidth);
  // The upper bound is applied last, so a frame taller than the visible one keeps its top edge
  // inside and overflows at the bottom.
  y = std::min(std::max(y, v.minY()), v.maxY() - frameHeight);
  return {{x, y}, {frameWidth, frameHeight}};
}

}  // namespace velmora
