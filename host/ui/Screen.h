#pragma once

#include <optional>
#include <vector>

#include "host/defaults/Value.h"
#include "host/gfx/Geometry.h"

namespace host::ui {

// A display. Frames are in framework coordinates: origin at the bottom left of the main display,
// y growing upwards. Main thread.
class Screen {
 public:
  gfx::Rect frame;
  // The frame less the menu bar.
  gfx::Rect visibleFrame;
  // The top safe-area inset (a camera housing), 0 on most displays.
  double safeAreaTopInset = 0;
  // The display's device description: "NSScreenNumber" (an integer) is the display's number.
  defaults::Dictionary deviceDescription;

  // Every display, the main one (holding the menu bar's origin) first. Empty without a desktop.
  static std::vector<Screen> screens();
  static std::optional<Screen> main();
  // The display whose frame holds the point (framework coordinates), the main one when none does.
  static std::optional<Screen> holding(gfx::Point point);
};

// The thickness of the system status bar (the menu bar), in points.
double statusBarThickness();
// Whether the menu bar is on screen (it is hidden over a full-screen application).
bool isMenuBarVisible();

// The pointer, in framework coordinates.
gfx::Point mouseLocation();

// Between event coordinates (origin top left of the main display, y downwards) and framework
// coordinates (origin bottom left, y upwards). Both flip about the main display's height.
gfx::Point frameworkPointFromEventPoint(gfx::Point eventPoint);
gfx::Point eventPointFromFrameworkPoint(gfx::Point frameworkPoint);
gfx::Rect frameworkRectFromEventRect(gfx::Rect eventRect);
gfx::Rect eventRectFromFrameworkRect(gfx::Rect frameworkRect);

}  // namespace host::ui
