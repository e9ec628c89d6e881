#include "host/events/Event.h"

#include "host/core/Clock.h"

namespace host::events {
namespace {
Backend* currentBackend = nullptr;
}

void setBackend(Backend* backend) { currentBackend = backend; }

std::optional<Event> Event::create() {
  if (!currentBackend) return std::nullopt;
  Event event;
  event.location_ = currentBackend->pointerLocation();
  event.timestamp_ = core::Clock::now();
  return event;
}

}  // namespace host::events
