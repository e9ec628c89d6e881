#pragma once

#include "host/gfx/Bitmap.h"
#include "host/gfx/Geometry.h"
#include "host/gfx/GraphicsContext.h"

namespace host::ui {

// What the program's windows on screen draw over a plain desktop within `area` (framework
// coordinates), back to front with their shadows, in coordinates from the area's top left, y
// downwards. Main thread.
gfx::GraphicsContext recordScreen(gfx::Rect area);

// The same, painted at `scale` pixels a point. Main thread.
gfx::Bitmap renderScreen(gfx::Rect area, double scale);

class Window;
// One window as `renderScreen` paints it, title bar included, with its attached sheet, on a
// transparent background the size of its frame. Main thread.
gfx::Bitmap renderWindow(const Window& window, double scale);

}  // namespace host::ui
