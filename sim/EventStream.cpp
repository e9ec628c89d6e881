/*
 * Carries each event through an ordered list of taps, where a tap that is not listen-only may
 * replace or swallow it, and hands what survives to the desktop. Entering updates the desktop's
 * pointer and buttons first, so these change even when a tap swallows the event. A dispatch
 * resumed after a given tap skips that step.
 */
#include "sim/EventStream.h"

#include <algorithm>

#include "host/core/Clock.h"
#include "sim/Desktop.h"

namespace sim {

using host::events::Event;
using host::events::EventTap;
using host::events::EventType;

bool EventStream::add(const std::shared_ptr<EventTap>& tap, host::events::TapPlacement placement) {
  if (!tap || !desktop_.tapsAllowed()) return false;
  if (placement == host::events::TapPlacement::headInsert)
    taps_.insert(taps_.begin(), tap);
  else
    taps_.push_back(tap);
  return true;
}

void EventStream::remove(const EventTap& tap) {
  std::erase_if(taps_, [&tap](const std::shared_ptr<EventTap>& t) { return t.get() == &tap; });
}

void EventStream::enter(const std::shared_ptr<Event>& event) {
  if (!event) return;
  desktop_.entered(*event);
  dispatch(event);
}

void EventStream::dispatch(const std::shared_ptr<Event>& incoming, host::events::TapProxy after) {
  if (!incoming) return;
  auto event = incoming;
  // Copy: a callback may add, remove or invalidate taps.
  auto taps = taps_;
  auto start = taps.begin();
  if (after) {
    // When `after` is no longer in the list, the search ends at taps.end(), so the event skips the
    // taps and goes straight to delivery.
    start = std::find_if(taps.begin(), taps.end(), [after](const auto& t) { return t.get() == after; });
    if (start != taps.end()) ++start;
  }
  for (auto it = start; it != taps.end(); ++it) {
    const auto& tap = *it;
    if (!tap->receives(event->type())) continue;
    const double began = host::core::Clock::now();
    auto result = tap->call(event->type(), event);
    const bool tooSlow = host::core::Clock::now() - began > kCallbackTimeout;
    // A null result swallows the event, but only after the timeout check, so a slow tap is
    // disabled even then.
    if (!tap->isListenOnly()) event = result;
    if (tooSlow && tap->isEnabled()) disable(tap, EventType::tapDisabledByTimeout);
    if (!event) return;
  }
  desktop_.deliver(event);
}

void EventStream::disable(const std::shared_ptr<EventTap>& tap, EventType why) {
  if (!tap || !tap->isEnabled()) return;
  // Off before the callback hears why, so a callback that enables its tap again in answer has the
  // last word.
  tap->enable(false);
  auto note = std::make_shared<Event>();
  note->setType(why);
  note->setTimestamp(host::core::Clock::now());
  tap->call(why, note);
}

}  // namespace sim
