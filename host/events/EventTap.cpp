/*
 * Sets up event taps, decides when one may receive an event, and posts synthetic events through
 * the backend stream. A tap joins the stream on creation, but receives nothing until its run-loop
 * source is live in the main run loop. Invalidation is final and takes the tap out of the stream.
 */
#include "host/events/EventTap.h"

#include "host/events/Backend.h"

namespace host::events {

std::shared_ptr<EventTap> EventTap::create(TapPlacement placement, TapOptions options, std::uint64_t mask,
                                           TapCallback callback, void* userInfo) {
  auto stream = backend();
  // `call` uses the callback unchecked, so a null one is refused here.
  if (!callback || !stream) return nullptr;
  std::shared_ptr<EventTap> tap(new EventTap());
  tap->mask_ = mask;
  tap->callback_ = callback;
  tap->userInfo_ = userInfo;
  tap->enabled_ = true;
  tap->listenOnly_ = options == TapOptions::listenOnly;
  // The fields are filled first, so the stream is handed a complete tap.
  if (!stream->addTap(tap, placement)) return nullptr;
  return tap;
}

void EventTap::enable(bool enabled) {
  if (valid_) enabled_ = enabled;
}

void EventTap::invalidate() {
  if (!valid_) return;
  // Cleared before the teardown, so a nested call returns at once.
  valid_ = false;
  enabled_ = false;
  if (auto source = source_.lock()) source->invalidate();
  if (auto stream = backend()) stream->removeTap(*this);
}

std::shared_ptr<core::RunLoopSource> EventTap::createRunLoopSource() {
  if (!valid_) return nullptr;
  auto source = std::make_shared<core::RunLoopSource>();
  // Held weakly: the tap does not keep its source alive, and a later call replaces the one
  // `receives` checks.
  source_ = source;
  return source;
}

bool EventTap::receives(EventType type) const {
  if (!isEnabled() || !(mask_ & maskForType(type))) return false;
  auto source = source_.lock();
  return source && core::RunLoop::main().sourceIsLive(*source);
}

std::shared_ptr<Event> EventTap::call(EventType type, const std::shared_ptr<Event>& event) const {
  return callback_(this, type, event, userInfo_);
}

void post(TapLocation location, const std::shared_ptr<Event>& event) {
  if (!event) return;
  event->markSynthetic(true);
  if (auto stream = backend()) stream->post(location, event);
}

void tapPostEvent(TapProxy proxy, const std::shared_ptr<Event>& event) {
  if (!event) return;
  event->markSynthetic(true);
  if (auto stream = backend()) stream->postFromTap(proxy, event);
}

}  // namespace host::events
