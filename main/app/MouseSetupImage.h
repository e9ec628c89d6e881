#pragma once

#include <vector>

#include "host/gfx/Geometry.h"
#include "host/gfx/Image.h"

namespace velmora {

// A mouse seen from above, 42 × 55 points, with the chosen buttons filled in blue; drawn afresh in
// the appearance it is shown in. Drawn at another size, the picture is scaled to it.
host::gfx::Image mouseSetupImage(bool leftMarked, bool middleMarked, bool rightMarked);

// The part of a convex polygon inside a rectangle (its corners in order; empty when they do not
// meet). The marked buttons are clipped to the mouse's rounded body this way.
std::vector<host::gfx::Point> convexPolygonInRect(const std::vector<host::gfx::Point>& polygon, host::gfx::Rect rect);

}  // namespace velmora
