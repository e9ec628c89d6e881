#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "host/ui/Event.h"

namespace host::ui {

// Event-type masks of monitors, as the platform's: one bit per event type, at the type's number.
namespace EventMask {
constexpr std::uint64_t of(EventType type) { return std::uint64_t{1} << static_cast<unsigned>(type); }
constexpr std::uint64_t leftMouseDown = of(EventType::leftMouseDown);
constexpr std::uint64_t leftMouseUp = of(EventType::leftMouseUp);
constexpr std::uint64_t rightMouseDown = of(EventType::rightMouseDown);
constexpr std::uint64_t rightMouseUp = of(EventType::rightMouseUp);
constexpr std::uint64_t mouseMoved = of(EventType::mouseMoved);
constexpr std::uint64_t leftMouseDragged = of(EventType::leftMouseDragged);
constexpr std::uint64_t rightMouseDragged = of(EventType::rightMouseDragged);
constexpr std::uint64_t mouseEntered = of(EventType::mouseEntered);
constexpr std::uint64_t mouseExited = of(EventType::mouseExited);
constexpr std::uint64_t otherMouseDown = of(EventType::otherMouseDown);
constexpr std::uint64_t otherMouseUp = of(EventType::otherMouseUp);
constexpr std::uint64_t otherMouseDragged = of(EventType::otherMouseDragged);
}  // namespace EventMask

// A local monitor's handler: answers the event to pass it on, as it came, or nothing to swallow
// it, so that no later monitor, window or application sees it.
using LocalEventHandler = std::function<std::optional<Event>(const Event&)>;

// An installed monitor, known to the program only as the token that removes it.
class EventMonitor;
using EventMonitorToken = std::shared_ptr<EventMonitor>;

// Installs a monitor of the program's own events: every mouse event of a type in `mask` that one of
// the program's windows receives (a press over it, a move over it, the drags and release of a press
// it took) is shown to the local monitors in the order they were installed, before the window
// handles it. The event's window is the window that receives it; an event of a press that left the
// program's windows carries none, and its location is then on the screen (framework coordinates).
// The monitor stays until removed. Main thread.
EventMonitorToken addLocalMonitorForEvents(std::uint64_t mask, LocalEventHandler handler);
// A global monitor's handler: it only observes; the event goes where it was going.
using GlobalEventHandler = std::function<void(const Event&)>;

// Installs a monitor of mouse events that go to other applications: every mouse event of a type in
// `mask` that the desktop delivers to another application (not one a tap swallowed, not one that one
// of the program's windows receives) is shown to the global monitors in the order they were
// installed. The event carries no window; its location is on the screen (framework coordinates).
// The monitor stays until removed. Main thread.
EventMonitorToken addGlobalMonitorForEvents(std::uint64_t mask, GlobalEventHandler handler);
// Removes the monitor, local or global; a removed one, or none, is ignored. A monitor removed while events are being
// shown sees no further event. Main thread.
void removeMonitor(const EventMonitorToken& token);

// Shows an event to the local monitors whose mask holds its type, in order, until one swallows it:
// answers whether it passed them all. The toolkit's event dispatch calls this.
bool runLocalMonitors(const Event& event);
// Shows an event that goes to another application to the global monitors whose mask holds its
// type, in order. The simulated desktop calls this.
void runGlobalMonitors(const Event& event);

}  // namespace host::ui
