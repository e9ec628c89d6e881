#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "host/gfx/Geometry.h"

namespace host::events {

// Event types, as the platform numbers them.
enum class EventType : std::uint32_t {
  null = 0,
  leftMouseDown = 1,
  leftMouseUp = 2,
  rightMouseDown = 3,
  rightMouseUp = 4,
  mouseMoved = 5,
  leftMouseDragged = 6,
  rightMouseDragged = 7,
  keyDown = 10,
  keyUp = 11,
  scrollWheel = 22,
  otherMouseDown = 25,
  otherMouseUp = 26,
  otherMouseDragged = 27,
  tapDisabledByTimeout = 0xFFFFFFFE,
  tapDisabledByUserInput = 0xFFFFFFFF,
};

constexpr bool isMouseDown(EventType t) {
  return t == EventType::leftMouseDown || t == EventType::rightMouseDown || t == EventType::otherMouseDown;
}
constexpr bool isMouseUp(EventType t) {
  return t == EventType::leftMouseUp || t == EventType::rightMouseUp || t == EventType::otherMouseUp;
}
constexpr bool isMouseDragged(EventType t) {
  return t == EventType::leftMouseDragged || t == EventType::rightMouseDragged || t == EventType::otherMouseDragged;
}

constexpr std::uint64_t maskForType(EventType type) {
  const auto n = static_cast<std::uint32_t>(type);
  return n < 64 ? (std::uint64_t{1} << n) : 0;
}

// Integer and real fields, by the platform's numbers.
enum class EventField : std::uint32_t {
  mouseEventNumber = 0,
  mouseEventClickState = 1,
  mouseEventPressure = 2,
  mouseEventButtonNumber = 3,
  mouseEventDeltaX = 4,
  mouseEventDeltaY = 5,
  keyboardEventKeycode = 9,
  eventSourceUserData = 42,
  scrollWheelEventPointDeltaAxis1 = 96,  // vertical, in points; positive scrolls towards the top
};

using EventFlags = std::uint64_t;
inline constexpr EventFlags kFlagShift = 0x20000;
inline constexpr EventFlags kFlagControl = 0x40000;
inline constexpr EventFlags kFlagOption = 0x80000;
inline constexpr EventFlags kFlagCommand = 0x100000;

// The key code of Escape.
inline constexpr std::uint16_t kEscapeKeyCode = 53;

enum class EventSourceStateID { privateState = -1, combinedSessionState = 0, hidSystemState = 1 };

// Where a posted event enters the event stream.
enum class TapLocation { hid, session };

// A source of synthetic events; its user data goes into every event it makes (field 42).
class EventSource {
 public:
  static std::shared_ptr<EventSource> create(EventSourceStateID state);
  EventSourceStateID stateID() const { return state_; }
  std::int64_t userData = 0;

 private:
  explicit EventSource(EventSourceStateID state) : state_(state) {}
  EventSourceStateID state_;
};

// One event. Events are shared like the platform's references: a copy is an explicit `copy`.
class Event {
 public:
  // A new empty event at the pointer's location, as made without a source; nothing when no event
  // can be made (no desktop).
  static std::optional<Event> create();
  static std::shared_ptr<Event> createMouseEvent(const std::shared_ptr<EventSource>& source, EventType type,
                                                 gfx::Point location, std::int64_t button);
  static std::shared_ptr<Event> createKeyboardEvent(const std::shared_ptr<EventSource>& source, std::uint16_t keyCode,
                                                    bool keyDown);
  std::shared_ptr<Event> copy() const { return std::make_shared<Event>(*this); }

  EventType type() const { return type_; }
  void setType(EventType type) { type_ = type; }
  gfx::Point location() const { return location_; }
  void setLocation(gfx::Point location) { location_ = location; }
  EventFlags flags() const { return flags_; }
  void setFlags(EventFlags flags) { flags_ = flags; }
  double timestamp() const { return timestamp_; }
  void setTimestamp(double timestamp) { timestamp_ = timestamp; }

  std::int64_t integerValueField(EventField field) const;
  void setIntegerValueField(EventField field, std::int64_t value);
  double doubleValueField(EventField field) const;
  void setDoubleValueField(EventField field, double value);

  // Whether a source (not the hardware) made it.
  bool isSynthetic() const { return synthetic_; }
  void markSynthetic(bool synthetic) { synthetic_ = synthetic; }

  Event() = default;

 private:
  EventType type_ = EventType::null;
  gfx::Point location_;
  EventFlags flags_ = 0;
  double timestamp_ = 0;
  std::map<EventField, std::int64_t> integers_;
  std::map<EventField, double> reals_;
  bool synthetic_ = false;
};

// The button of a mouse event: 0 for the left kinds, 1 for the right kinds, the button-number field
// for the others.
std::int64_t mouseButtonOf(const Event& event);

// Whether a mouse button is down in the given state. Any thread.
bool buttonState(EventSourceStateID state, int button);

}  // namespace host::events
