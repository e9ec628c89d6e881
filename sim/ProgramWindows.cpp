/*
 * Joins the program's windows to the simulated desktop and turns mouse, wheel and key input into
 * events. The post functions build an event from the desktop's pointer and modifiers and enter it
 * into the event stream. The handlers set by installProgramWindows take delivered events, pick a
 * window by level and order, and dispatch to it, with tracking pop-up menus going first. Pointer
 * and modifiers live in the desktop, so they must be updated before an event is built from them.
 */
#include "sim/ProgramWindows.h"

#include <algorithm>
#include <cmath>

#include "host/core/Clock.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Popover.h"
#include "host/ui/Screen.h"
#include "sim/Desktop.h"

namespace sim {
namespace {

using host::events::EventType;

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

bool isDown(EventType t) {
  return t == EventType::leftMouseDown || t == EventType::rightMouseDown || t == EventType::otherMouseDown;
}

// A hardware event enters at the HID level and runs through the taps; what is left reaches its
// destination.
void enter(Desktop& desktop, EventType type, int button, host::gfx::Point delta = {0, 0}) {
  auto event = std::make_shared<host::events::Event>();
  event->setType(type);
  // The location and flags are read from the desktop at this moment, so callers change the pointer
  // or the modifiers before calling.
  event->setLocation(desktop.pointer);
  event->setFlags(desktop.modifierFlags());
  event->setTimestamp(host::core::Clock::now());
  event->setIntegerValueField(host::events::EventField::mouseEventButtonNumber, button);
  event->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
  event->setIntegerValueField(host::events::EventField::mouseEventDeltaX, static_cast<std::int64_t>(delta.x));
  event->setIntegerValueField(host::events::EventField::mouseEventDeltaY, static_cast<std::int64_t>(delta.y));
  desktop.eventStream().enter(event);
}

}  // namespace

std::vector<std::shared_ptr<host::ui::Window>> programWindowsInOrder() {
  auto windows = host::ui::Window::orderedWindows();
  // The sort must be stable: windows of equal level keep the front-to-back order they came in.
  // Levels 0, 3, 0 become 3, 0, 0 with the two zeros in their old order.
  std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a->level > b->level; });
  return windows;
}

std::shared_ptr<host::ui::Window> programWindowAt(host::gfx::Point eventPoint) {
  // Window frames are in framework coordinates and are converted before the test. A window that
  // ignores the mouse lets the one behind it take the point.
  for (const auto& window : programWindowsInOrder()) {
    if (window->ignoresMouseEvents) continue;
    if (host::ui::eventRectFromFrameworkRect(window->frame()).contains(eventPoint)) return window;
  }
  return nullptr;
}

// The handlers hold a reference to the desktop, so it must stay at the same address while they can
// be called. The mouse handler returns true when it has dealt with the event, and false for a
// press over none of the program's windows.
void installProgramWindows(Desktop& desktop) {
  desktop.programWindowDelivery = [&desktop](const std::shared_ptr<host::events::Event>& event) {
    const auto type = static_cast<host::ui::EventType>(event->type());
    const auto at = host::ui::frameworkPointFromEventPoint(event->location());
    if (event->type() == EventType::scrollWheel) {
      // The wheel turns what lies under the pointer; while pop-up menus track, only their levels.
      const auto delta =
          static_cast<double>(event->integerValueField(host::events::EventField::scrollWheelEventPointDeltaAxis1));
      host::ui::dispatchScrollWheel(
          at, delta, event->flags(),
          host::ui::isTrackingPopUpMenu() ? host::ui::popUpMenuWindowAt(at) : programWindowAt(event->location()));
      return true;
    }
    // While pop-up menus track they have the mouse, as the platform's menu tracking does: only their
    // own windows see it, and a press outside all of them ends the tracking, choosing nothing, and
    // goes no further.
    if (host::ui::isTrackingPopUpMenu()) {
      if (isDown(event->type()) && !host::ui::popUpMenusTakePress(at)) return true;
      host::ui::dispatchMouseEvent(type, at, event->flags(), host::ui::popUpMenuWindowAt(at),
                                   !desktop.buttonsDown.empty());
      return true;
    }
    auto window = programWindowAt(event->location());
    // Every press the desktop delivers, in any application, closes the transient popovers it is outside.
    if (isDown(event->type())) host::ui::closeTransientPopoversForMouseDown(window);
    // This comes after the popovers are closed, so a press outside the program's windows still
    // closes them. Moves, drags and releases go on even without a window, since a drag may have
    // left the one it began in.
    if (isDown(event->type()) && !window) return false;
    host::ui::dispatchMouseEvent(type, at, event->flags(), window, !desktop.buttonsDown.empty());
    return true;
  };
  desktop.programKeyDelivery = [](std::uint16_t keyCode, bool down) {
    return host::ui::popUpMenusTakeKey(keyCode, down);
  };
  // The list is built afresh on each call, so it follows windows that open, move or change level.
  desktop.setProgramWindowProvider([&desktop] {
    std::vector<ProgramWindow> list;
    for (const auto& window : programWindowsInOrder())
      list.push_back({desktop.programWindowNumber(window.get()), host::ui::eventRectFromFrameworkRect(window->frame()),
                      window->level, window->title});
    return list;
  });
}

void postMouseMove(Desktop& desktop, host::gfx::Point eventPoint) {
  const auto from = desktop.pointer;
  // The pointer is settled on the screens first, and the distance below is measured to where it
  // ended up, not to the point asked for.
  desktop.pointer = pointOnScreens(desktop.screens, eventPoint);
  EventType type = EventType::mouseMoved;
  int button = 0;
  // With several buttons held the left one names the drag, then the right, then the first of the
  // others. With none held it is a plain move.
  if (desktop.buttonsDown.count(0)) {
    type = EventType::leftMouseDragged;
  } else if (desktop.buttonsDown.count(1)) {
    type = EventType::rightMouseDragged;
    button = 1;
  } else if (!desktop.buttonsDown.empty()) {
    type = EventType::otherMouseDragged;
    button = *desktop.buttonsDown.begin();
  }
  // The hardware reports how far the mouse went, in whole points.
  enter(desktop, type, button, {std::trunc(desktop.pointer.x - from.x), std::trunc(desktop.pointer.y - from.y)});
}

void postMousePress(Desktop& desktop, MouseButton button, std::uint64_t modifierFlags) {
  // Set before the event is made, so that the press itself carries the modifiers.
  desktop.setModifierFlags(modifierFlags);
  // The enum's values double as the event's button numbers: 0, 1 and 2.
  enter(desktop, downType(button), static_cast<int>(button));
}

void postMouseRelease(Desktop& desktop, MouseButton button) {
  enter(desktop, upType(button), static_cast<int>(button));
  // Cleared only after the release has entered, so the release still carries the modifiers held
  // since the press.
  desktop.setModifierFlags(0);
}

// Builds its own event because it carries a wheel distance in place of a button and a movement.
// The distance is cut to whole points, so 2.9 becomes 2 and 0.5 becomes 0.
void postScrollWheel(Desktop& desktop, double deltaY) {
  auto event = std::make_shared<host::events::Event>();
  event->setType(EventType::scrollWheel);
  event->setLocation(desktop.pointer);
  event->setFlags(desktop.modifierFlags());
  event->setTimestamp(host::core::Clock::now());
  event->setIntegerValueField(host::events::EventField::scrollWheelEventPointDeltaAxis1,
                              static_cast<std::int64_t>(deltaY));
  desktop.eventStream().enter(event);
}

// The flags go on both the press and the release, and the desktop's held modifiers are left alone.
// The press has entered the stream before the release is made.
void postKey(Desktop& desktop, std::uint16_t keyCode, std::uint64_t flags) {
  for (bool down : {true, false}) {
    auto event = host::events::Event::createKeyboardEvent(nullptr, keyCode, down);
    event->setFlags(flags);
    event->setLocation(desktop.pointer);
    desktop.eventStream().enter(event);
  }
}

}  // namespace sim
