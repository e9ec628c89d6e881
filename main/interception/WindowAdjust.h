#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/ax/Element.h"
#include "host/events/Event.h"
#include "host/gfx/Geometry.h"
#include "main/interception/TapDecision.h"

namespace velmora {

// The eight bytes "VLMWDRAG", most significant first: the program's own replayed drag release.
inline constexpr std::int64_t kSyntheticDragTag = 0x564C4D5744524147;

// One right-button title-bar drag, replayed as a left drag with Command held. Event coordinates.
struct NativeAdjustWindowDrag {
  // Copies of the right press: the replayed left press, and the release when another event ends the drag.
  std::shared_ptr<host::events::Event> down;
  std::shared_ptr<host::events::Event> release;
  host::gfx::Point start{0, 0};
  // The press's mouse event number; every replayed event carries it.
  std::int64_t number = 0;
  host::gfx::Point lastPoint{0, 0};
  bool started = false;
  bool finished = false;

  // Nothing unless the event is a right-button press.
  static std::shared_ptr<NativeAdjustWindowDrag> make(const host::events::Event& press);
  WindowDragState state() const { return {start, started, finished}; }
};

// Makes the event one of a replayed drag: the type, flags exactly Command, button 0, the drag's event
// number, click state 1 and the pressure; deltas and time are the caller's.
void rewriteAsReplayedDragEvent(host::events::Event& event, host::events::EventType type, std::int64_t number,
                                double pressure);

// What a window Adjust press found, for the shell to act on.
struct WindowAdjustPlan {
  WindowAdjustPress press = WindowAdjustPress::passes;
  std::int32_t processIdentifier = 0;
  std::optional<host::ax::Element> window;
  std::optional<host::ax::Element> zoomButton;
  std::int64_t clickCount = 1;
  host::gfx::Point clickPoint{0, 0};
};

// Window tests; points in event coordinates. An element "grown by 3" is its frame enlarged by 3 points
// on every side; one whose frame cannot be read never matches.
bool isPointOnWindowButton(const host::ax::Element& window, const char* button, host::gfx::Point point);
bool isPointOnCloseButton(const host::ax::Element& window, host::gfx::Point point);
bool isPointInWindowTitleStrip(const host::ax::Element& window, host::gfx::Point point);
bool isSafariAddressField(host::gfx::Point point);
bool isInMessageRow(const host::ax::Element& element);

}  // namespace velmora
