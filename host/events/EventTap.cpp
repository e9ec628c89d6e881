#include "host/events/EventTap.h"

#include <algorithm>
#include <vector>

#include "host/ax/Trust.h"
#include "host/core/Clock.h"

namespace host::events {
namespace {

std::vector<std::shared_ptr<EventTap>>& chain() {
  static std::vector<std::shared_ptr<EventTap>> taps;
  return taps;
}

DeliveryBackend* delivery = nullptr;

}  // namespace

void setDeliveryBackend(DeliveryBackend* backend) { delivery = backend; }

std::shared_ptr<EventTap> EventTap::create(TapPlacement placement, TapOptions options, std::uint64_t mask,
                                           TapCallback callback, void* userInfo) {
  if (!callback || !delivery || !delivery->tapsAllowed()) return nullptr;
  std::shared_ptr<EventTap> tap(new EventTap());
  tap->mask_ = mask;
  tap->callback_ = callback;
  tap->userInfo_ = userInfo;
  tap->enabled_ = true;
  tap->listenOnly_ = options == TapOptions::listenOnly;
  auto& taps = chain();
  if (placement == TapPlacement::headInsert)
    taps.insert(taps.begin(), tap);
  else
    taps.push_back(tap);
  return tap;
}

void EventTap::enable(bool enabled) {
  if (valid_) enabled_ = enabled;
}

void EventTap::invalidate() {
  if (!valid_) return;
  valid_ = false;
  enabled_ = false;
  if (auto source = source_.lock()) source->invalidate();
  auto& taps = chain();
  std::erase_if(taps, [this](const std::shared_ptr<EventTap>& t) { return t.get() == this; });
}

std::shared_ptr<core::RunLoopSource> EventTap::createRunLoopSource() {
  if (!valid_) return nullptr;
  auto source = std::make_shared<core::RunLoopSource>();
  source_ = source;
  return source;
}

void TapChain::dispatch(const std::shared_ptr<Event>& incoming, TapProxy after) {
  if (!incoming) return;
  auto event = incoming;
  // Copy: a callback may add, remove or invalidate taps.
  auto taps = chain();
  auto start = taps.begin();
  if (after) {
    start = std::find_if(taps.begin(), taps.end(), [after](const auto& t) { return t.get() == after; });
    if (start != taps.end()) ++start;
  }
  for (auto it = start; it != taps.end(); ++it) {
    const auto& tap = *it;
    if (!tap->isEnabled() || !(tap->mask_ & maskForType(event->type()))) continue;
    auto source = tap->source_.lock();
    if (!source || !core::RunLoop::main().sourceIsLive(*source)) continue;
    const double began = core::Clock::now();
    auto result = tap->callback_(tap.get(), event->type(), event, tap->userInfo_);
    const bool tooSlow = core::Clock::now() - began > kCallbackTimeout;
    if (!tap->listenOnly_) event = result;
    if (tooSlow && tap->isEnabled()) disable(tap, EventType::tapDisabledByTimeout);
    if (!event) return;
  }
  if (delivery) delivery->deliver(event);
}

void TapChain::disable(const std::shared_ptr<EventTap>& tap, EventType why) {
  if (!tap || !tap->valid_ || !tap->enabled_) return;
  tap->enabled_ = false;
  auto note = std::make_shared<Event>();
  note->setType(why);
  note->setTimestamp(core::Clock::now());
  tap->callback_(tap.get(), why, note, tap->userInfo_);
}

std::vector<std::shared_ptr<EventTap>> TapChain::taps() { return chain(); }

void TapChain::reset() { chain().clear(); }

void TapChain::enterFromHardware(const std::shared_ptr<Event>& event) {
  if (!event) return;
  if (delivery) delivery->entered(*event);
  dispatch(event);
}

void post(TapLocation, const std::shared_ptr<Event>& event) {
  if (!event) return;
  event->markSynthetic(true);
  if (delivery) delivery->entered(*event);
  TapChain::dispatch(event);
}

void tapPostEvent(TapProxy proxy, const std::shared_ptr<Event>& event) {
  if (!event) return;
  event->markSynthetic(true);
  TapChain::dispatch(event, proxy);
}

}  // namespace host::events
