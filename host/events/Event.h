#pragma once

#include <optional>

#include "host/gfx/Geometry.h"

namespace host::events {

// A mouse or keyboard event of the session. For now only what a new empty event tells: where the
// pointer is (event coordinates, origin top left) and when it was made.
class Event {
 public:
  // A new empty event, as made without a source; nothing when no event can be made.
  static std::optional<Event> create();
  gfx::Point location() const { return location_; }
  double timestamp() const { return timestamp_; }

 private:
  gfx::Point location_;
  double timestamp_ = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual gfx::Point pointerLocation() const = 0;
};
void setBackend(Backend* backend);

}  // namespace host::events
