/*
 * Keeps two ordered lists of event monitors in process-wide state: local handlers, which can
 * swallow an event, and global observers, which cannot. The add functions return the shared
 * monitor object itself as the token, so removal finds it by pointer. Running a list walks a copy
 * of it, and the flag that removal sets is what reaches a walk already under way.
 */
#include "host/ui/EventMonitor.h"

#include <algorithm>
#include <vector>

#include "host/core/ProcessGlobals.h"

namespace host::ui {

class EventMonitor {
 public:
  EventMonitor(std::uint64_t eventMask, LocalEventHandler local, GlobalEventHandler global)
      : mask(eventMask), handler(std::move(local)), observer(std::move(global)) {}
  const std::uint64_t mask;
  const LocalEventHandler handler;
  const GlobalEventHandler observer;
  bool removed = false;
};

namespace {

struct LocalMonitors {
  std::vector<EventMonitorToken> installed;  // in the order installed
  std::vector<EventMonitorToken> global;     // in the order installed
};

LocalMonitors& monitors() { return core::ProcessGlobals::state<LocalMonitors>(); }

}  // namespace

EventMonitorToken addLocalMonitorForEvents(std::uint64_t mask, LocalEventHandler handler) {
  auto monitor = std::make_shared<EventMonitor>(mask, std::move(handler), nullptr);
  monitors().installed.push_back(monitor);
  return monitor;
}

EventMonitorToken addGlobalMonitorForEvents(std::uint64_t mask, GlobalEventHandler handler) {
  auto monitor = std::make_shared<EventMonitor>(mask, nullptr, std::move(handler));
  monitors().global.push_back(monitor);
  return monitor;
}

void removeMonitor(const EventMonitorToken& token) {
  if (!token) return;
  // Erasing alone would not stop a walk in progress, which holds its own copy of the list; the
  // flag does.
  token->removed = true;
  std::erase(monitors().installed, token);
  std::erase(monitors().global, token);
}

bool runLocalMonitors(const Event& event) {
  // A handler may install or remove monitors: the ones installed when the event arrived see it,
  // unless removed meanwhile.
  const auto installed = monitors().installed;
  for (const auto& monitor : installed) {
    // A mask of 2 admits leftMouseDown (type 1, so bit 1 << 1) and no other type.
    if (monitor->removed || !(monitor->mask & EventMask::of(event.type)) || !monitor->handler) continue;
    if (!monitor->handler(event)) return false;
  }
  return true;
}

}  // namespace host::ui

namespace host::ui {

void runGlobalMonitors(const Event& event) {
  // Copied because an observer that installs or removes a monitor would otherwise invalidate the
  // loop's iterators.
  const auto installed = monitors().global;
  for (const auto& monitor : installed)
    if (!monitor->removed && (monitor->mask & EventMask::of(event.type)) && monitor->observer) monitor->observer(event);
}

}  // namespace host::ui
