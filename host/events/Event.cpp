/*
 * Builds input events and gives access to their numeric fields, asking the installed backend for
 * the pointer, modifiers and buttons. Creating an event does not post it. A field's value lives in
 * one of two maps, integer or real, and each setter erases the other map's entry, so both getters
 * see the value written last.
 */
#include "host/events/Event.h"

#include "host/core/Clock.h"
#include "host/core/ProcessGlobals.h"
#include "host/events/Backend.h"

namespace host::events {

Backend* backend() { return core::ProcessGlobals::backends().events; }

std::shared_ptr<EventSource> EventSource::create(EventSourceStateID state) {
  return std::shared_ptr<EventSource>(new EventSource(state));
}

std::optional<Event> Event::create() {
  // Only this maker refuses without a backend; the other two still return an event, and a keyboard
  // event then keeps the default location.
  if (!backend()) return std::nullopt;
  Event event;
  event.location_ = backend()->pointerLocation();
  event.timestamp_ = core::Clock::now();
  return event;
}

std::shared_ptr<Event> Event::createMouseEvent(const std::shared_ptr<EventSource>& source, EventType type,
                                               gfx::Point location, std::int64_t button) {
  auto event = std::make_shared<Event>();
  event->type_ = type;
  event->location_ = location;
  event->timestamp_ = core::Clock::now();
  event->integers_[EventField::mouseEventButtonNumber] = button;
  // Set for moves and drags too; a caller that wants another click count sets the field
  // afterwards.
  event->integers_[EventField::mouseEventClickState] = 1;
  if (source) {
    event->synthetic_ = true;
    event->integers_[EventField::eventSourceUserData] = source->userData;
    // Only a source in the hardware state picks up the modifiers held now; with another source, or
    // none, the flags stay 0.
    if (source->stateID() == EventSourceStateID::hidSystemState && backend())
      event->flags_ = backend()->modifierFlags();
  }
  return event;
}

std::shared_ptr<Event> Event::createKeyboardEvent(const std::shared_ptr<EventSource>& source, std::uint16_t keyCode,
                                                  bool keyDown) {
  auto event = std::make_shared<Event>();
  event->type_ = keyDown ? EventType::keyDown : EventType::keyUp;
  event->timestamp_ = core::Clock::now();
  event->integers_[EventField::keyboardEventKeycode] = keyCode;
  // The flags stay 0 here whatever the source, so a caller that needs modifiers sets them itself.
  event->synthetic_ = source != nullptr;
  if (backend()) event->location_ = backend()->pointerLocation();
  if (source) event->integers_[EventField::eventSourceUserData] = source->userData;
  return event;
}

std::int64_t Event::integerValueField(EventField field) const {
  if (auto it = integers_.find(field); it != integers_.end()) return it->second;
  // The fraction is cut towards zero: 2.7 reads as 2 and -2.7 as -2.
  if (auto it = reals_.find(field); it != reals_.end()) return static_cast<std::int64_t>(it->second);
  return 0;
}

void Event::setIntegerValueField(EventField field, std::int64_t value) {
  integers_[field] = value;
  // Without this, doubleValueField, which looks at the reals first, would return the old value.
  reals_.erase(field);
}

double Event::doubleValueField(EventField field) const {
  if (auto it = reals_.find(field); it != reals_.end()) return it->second;
  if (auto it = integers_.find(field); it != integers_.end()) return static_cast<double>(it->second);
  return 0;
}

void Event::setDoubleValueField(EventField field, double value) {
  reals_[field] = value;
  integers_.erase(field);
}

std::int64_t mouseButtonOf(const Event& event) {
  switch (event.type()) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
    case EventType::leftMouseDragged:
      // The type decides alone: a left event made with button 5 in its field still answers 0.
      return 0;
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::rightMouseDragged:
      return 1;
    default:
      return event.integerValueField(EventField::mouseEventButtonNumber);
  }
}

bool buttonState(EventSourceStateID, int button) { return backend() && backend()->isButtonDown(button); }

}  // namespace host::events
