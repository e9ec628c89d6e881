#pragma once

#include <cstdint>
#include <memory>

#include "host/core/RunLoop.h"
#include "host/events/Event.h"

namespace host::events {

class EventTap;
// Where a tap's callback stands in the stream: events posted through it go on downstream.
using TapProxy = const EventTap*;

// The tap callback: returns the event to pass on (the same, a rewritten one) or nothing to drop it.
using TapCallback = std::shared_ptr<Event> (*)(TapProxy proxy, EventType type, const std::shared_ptr<Event>& event,
                                               void* userInfo);

enum class TapPlacement { headInsert, tailAppend };
enum class TapOptions { defaultTap, listenOnly };

// A session event tap. Its callback runs on the main thread, from the run loop its source was added
// to, for the event types of its mask, while it is enabled.
class EventTap : public std::enable_shared_from_this<EventTap> {
 public:
  // Nothing when the tap cannot be made (the process is not trusted for accessibility).
  static std::shared_ptr<EventTap> create(TapPlacement placement, TapOptions options, std::uint64_t mask,
                                          TapCallback callback, void* userInfo);
  void enable(bool enabled);
  bool isEnabled() const { return enabled_ && valid_; }
  // The tap stops for good and leaves the stream.
  void invalidate();
  bool isValid() const { return valid_; }
  std::uint64_t mask() const { return mask_; }

  // The run-loop source that carries the tap's events; while it is in no run loop the tap sees nothing.
  std::shared_ptr<core::RunLoopSource> createRunLoopSource();

  // For the event stream behind the host, which calls a tap as the system does. Whether the tap
  // takes an event of this type now: it is enabled, the type is in its mask, and its source is in
  // the main run loop in the mode that loop runs in.
  bool receives(EventType type) const;
  // A listen-only tap's answer does not change the stream.
  bool isListenOnly() const { return listenOnly_; }
  // Runs the callback with this tap as the proxy; answers what it passes on. Main thread.
  std::shared_ptr<Event> call(EventType type, const std::shared_ptr<Event>& event) const;

 private:
  EventTap() = default;
  std::uint64_t mask_ = 0;
  TapCallback callback_ = nullptr;
  void* userInfo_ = nullptr;
  bool enabled_ = false;
  bool valid_ = true;
  bool listenOnly_ = false;
  std::weak_ptr<core::RunLoopSource> source_;
};

// Posts a synthetic event. At the HID level it passes every session tap; at the session level too.
// Nothing happens without a desktop behind the host.
void post(TapLocation location, const std::shared_ptr<Event>& event);
// Posts an event from inside a tap callback: it continues downstream of that tap.
void tapPostEvent(TapProxy proxy, const std::shared_ptr<Event>& event);

}  // namespace host::events
