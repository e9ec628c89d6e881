#pragma once

#include <cstdint>
#include <memory>

#include "host/gfx/Geometry.h"

namespace host::ui {

class Window;
class TrackingArea;

// Mouse event types, numbered as the platform numbers them.
enum class EventType {
  leftMouseDown = 1,
  leftMouseUp = 2,
  rightMouseDown = 3,
  rightMouseUp = 4,
  mouseMoved = 5,
  leftMouseDragged = 6,
  rightMouseDragged = 7,
  mouseEntered = 8,
  mouseExited = 9,
  scrollWheel = 22,
  otherMouseDown = 25,
  otherMouseUp = 26,
  otherMouseDragged = 27,
};

// The bit of an event type in an event mask, as the platform makes it.
constexpr std::uint64_t eventMaskFromType(EventType type) { return std::uint64_t{1} << static_cast<int>(type); }

// Modifier flags of events, as the platform's bits.
namespace EventModifierFlags {
constexpr std::uint64_t shift = 1u << 17;
constexpr std::uint64_t control = 1u << 18;
constexpr std::uint64_t option = 1u << 19;
constexpr std::uint64_t command = 1u << 20;
}  // namespace EventModifierFlags

// An event as the toolkit hands it to a view. The location is in the window's coordinates (origin
// at its bottom left); entered and exited events carry their tracking area.
struct Event {
  EventType type = EventType::mouseMoved;
  gfx::Point locationInWindow;
  std::uint64_t modifierFlags = 0;
  std::shared_ptr<Window> window;
  int buttonNumber = 0;  // 0 left, 1 right, 2 and up the other buttons
  int clickCount = 0;
  double timestamp = 0;
  std::shared_ptr<TrackingArea> trackingArea;
  // A scroll-wheel event's vertical amount in points; positive scrolls towards the top.
  double scrollingDeltaY = 0;
};

}  // namespace host::ui
