#pragma once

#include <cstdint>

#include "host/events/Event.h"
#include "host/gfx/Geometry.h"

namespace velmora {

// What the program's open menu may ask of the pointer tap, and all it may tell it: whether the tap
// runs, whether a point is one the tap ignores, the application's native context menu at a point, a
// plain synthetic click, and that the program dismissed the menu. Points are in event coordinates.
class MenuTap {
 public:
  virtual ~MenuTap() = default;

  virtual bool isIntercepting() const = 0;
  // Whether the point belongs to an application whose behaviour says to ignore it.
  virtual bool shouldIgnorePointerEvent(double x, double y) = 0;
  // The native context menu, after bringing the application at the point to the front.
  virtual void focusThenOpenNativeMenu(bool afterHold, double x, double y) = 0;
  virtual void postSyntheticClick(host::events::EventFlags flags, std::int64_t clickCount, host::gfx::Point point) = 0;
  // The program dismissed the open menu: the release of an Adjust press the tap swallowed inside it
  // is not the menu's any more.
  virtual void menuDismissed() = 0;
};

}  // namespace velmora
