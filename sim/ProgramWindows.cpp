#include "sim/ProgramWindows.h"

#include "host/ui/Screen.h"
#include "sim/Desktop.h"

namespace sim {
namespace {

using host::ui::EventType;

EventType downType(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return EventType::leftMouseDown;
    case MouseButton::right:
      return EventType::rightMouseDown;
    case MouseButton::middle:
      return EventType::otherMouseDown;
  }
  return EventType::leftMouseDown;
}

EventType upType(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return EventType::leftMouseUp;
    case MouseButton::right:
      return EventType::rightMouseUp;
    case MouseButton::middle:
      return EventType::otherMouseUp;
  }
  return EventType::leftMouseUp;
}

void deliver(Desktop& desktop, EventType type) {
  host::ui::dispatchMouseEvent(type, host::ui::frameworkPointFromEventPoint(desktop.pointer), desktop.modifierFlags,
                               programWindowAt(desktop.pointer), !desktop.buttonsDown.empty());
}

}  // namespace

std::shared_ptr<host::ui::Window> programWindowAt(host::gfx::Point eventPoint) {
  for (const auto& window : host::ui::Window::orderedWindows()) {
    if (window->ignoresMouseEvents) continue;
    if (host::ui::eventRectFromFrameworkRect(window->frame()).contains(eventPoint)) return window;
  }
  return nullptr;
}

void postMouseMove(Desktop& desktop, host::gfx::Point eventPoint) {
  desktop.pointer = eventPoint;
  EventType type = EventType::mouseMoved;
  if (desktop.buttonsDown.count(0))
    type = EventType::leftMouseDragged;
  else if (desktop.buttonsDown.count(1))
    type = EventType::rightMouseDragged;
  else if (!desktop.buttonsDown.empty())
    type = EventType::otherMouseDragged;
  deliver(desktop, type);
}

void postMousePress(Desktop& desktop, MouseButton button, std::uint64_t modifierFlags) {
  desktop.buttonsDown.insert(static_cast<int>(button));
  desktop.modifierFlags = modifierFlags;
  deliver(desktop, downType(button));
}

void postMouseRelease(Desktop& desktop, MouseButton button) {
  desktop.buttonsDown.erase(static_cast<int>(button));
  deliver(desktop, upType(button));
  desktop.modifierFlags = 0;
}

}  // namespace sim
