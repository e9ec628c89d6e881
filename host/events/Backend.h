#pragma once

#include "host/events/Event.h"

namespace host::events {

// What the desktop behind the host tells about the input devices.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual gfx::Point pointerLocation() const = 0;
  virtual EventFlags modifierFlags() const = 0;
  virtual bool isButtonDown(int button) const = 0;
};
void setBackend(Backend* backend);
Backend* backend();

}  // namespace host::events
