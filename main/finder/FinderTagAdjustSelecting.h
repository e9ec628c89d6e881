#pragma once

#include "host/gfx/Geometry.h"

namespace velmora {

// A view of colour choices inside the menu (the Mail flags, the Finder tags) that an Adjust press
// can choose in without closing the menu. Main thread.
class FinderTagAdjustSelecting {
 public:
  virtual ~FinderTagAdjustSelecting() = default;
  // Chooses what lies under the point (in the view's own coordinates) exactly as a click would,
  // passing `adjust` on to the view's callback: true keeps the menu open. Nothing outside the
  // choices or on a disabled one.
  virtual void chooseAtPoint(bool adjust, host::gfx::Point point) = 0;
};

}  // namespace velmora
