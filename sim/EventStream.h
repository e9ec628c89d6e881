#pragma once

#include <memory>
#include <vector>

#include "host/events/EventTap.h"

namespace sim {

class Desktop;

// The session's event stream: its taps between the hardware and the applications, in order. An
// event enters at the HID level, runs through the enabled taps and reaches the desktop's
// applications or the program's windows. As the system does, the stream disables a tap whose
// callback takes too long, and tells the tap. Main thread.
class EventStream {
 public:
  // A callback that takes longer than this in virtual time makes the system disable its tap.
  static constexpr double kCallbackTimeout = 1.0;

  explicit EventStream(Desktop& desktop) : desktop_(desktop) {}
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  // Puts a tap in, first or last. False, leaving it out, when the desktop does not allow the program
  // taps (it is not trusted, or a fault refuses them).
  bool add(const std::shared_ptr<host::events::EventTap>& tap, host::events::TapPlacement placement);
  void remove(const host::events::EventTap& tap);
  std::vector<std::shared_ptr<host::events::EventTap>> taps() const { return taps_; }
  // Forgets every tap: a new process has none.
  void clear() { taps_.clear(); }

  // A hardware or posted event enters at the HID level (the pointer moves and the buttons change
  // there), then runs through the taps.
  void enter(const std::shared_ptr<host::events::Event>& event);
  // Runs an event through every tap after `after` (from the start when none) that takes it, in
  // order; delivers what is left.
  void dispatch(const std::shared_ptr<host::events::Event>& event, host::events::TapProxy after = nullptr);
  // The system disables a tap: it stops, and its callback gets the pseudo-event `why`. Nothing
  // when the tap is not enabled.
  void disable(const std::shared_ptr<host::events::EventTap>& tap, host::events::EventType why);

 private:
  Desktop& desktop_;
  std::vector<std::shared_ptr<host::events::EventTap>> taps_;
};

}  // namespace sim
