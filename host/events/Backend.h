#pragma once

#include <memory>

#include "host/events/Event.h"
#include "host/events/EventTap.h"

namespace host::events {

// What the desktop behind the host tells about the input devices, and the event stream it runs:
// the session's taps between the hardware and the applications.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual gfx::Point pointerLocation() const = 0;
  virtual EventFlags modifierFlags() const = 0;
  virtual bool isButtonDown(int button) const = 0;

  // Puts a new tap into the stream, first or last. False, leaving it out, when the process may not
  // tap events (it is not trusted for accessibility).
  virtual bool addTap(const std::shared_ptr<EventTap>& tap, TapPlacement placement) = 0;
  // Takes a tap out of the stream; nothing when it is not there.
  virtual void removeTap(const EventTap& tap) = 0;
  // A synthetic event enters the stream at `location` and runs through the taps.
  virtual void post(TapLocation location, const std::shared_ptr<Event>& event) = 0;
  // A synthetic event posted from inside a tap's callback continues downstream of that tap.
  virtual void postFromTap(TapProxy proxy, const std::shared_ptr<Event>& event) = 0;
};

// The backend installed now (`core::ProcessGlobals`); null when none is.
Backend* backend();

}  // namespace host::events
