#include "host/ui/EventMonitor.h"

#include <algorithm>
#include <vector>

#include "host/core/ProcessGlobals.h"

namespace host::ui {

class EventMonitor {
 public:
  EventMonitor(std::uint64_t eventMask, LocalEventHandler eventHandler)
      : mask(eventMask), handler(std::move(eventHandler)) {}
  const std::uint64_t mask;
  const LocalEventHandler handler;
  bool removed = false;
};

namespace {

struct LocalMonitors {
  std::vector<EventMonitorToken> installed;  // in the order installed
};

LocalMonitors& monitors() { return core::ProcessGlobals::state<LocalMonitors>(); }

}  // namespace

EventMonitorToken addLocalMonitorForEvents(std::uint64_t mask, LocalEventHandler handler) {
  auto monitor = std::make_shared<EventMonitor>(mask, std::move(handler));
  monitors().installed.push_back(monitor);
  return monitor;
}

void removeMonitor(const EventMonitorToken& token) {
  if (!token) return;
  token->removed = true;
  std::erase(monitors().installed, token);
}

bool runLocalMonitors(const Event& event) {
  // A handler may install or remove monitors: the ones installed when the event arrived see it,
  // unless removed meanwhile.
  const auto installed = monitors().installed;
  for (const auto& monitor : installed) {
    if (monitor->removed || !(monitor->mask & EventMask::of(event.type)) || !monitor->handler) continue;
    if (!monitor->handler(event)) return false;
  }
  return true;
}

}  // namespace host::ui
