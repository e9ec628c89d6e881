#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

 private:
  friend class TapChain;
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
void post(TapLocation location, const std::shared_ptr<Event>& event);
// Posts an event from inside a tap callback: it continues downstream of that tap.
void tapPostEvent(TapProxy proxy, const std::shared_ptr<Event>& event);

// The stream of taps between the hardware and the applications. The desktop feeds hardware events
// in and receives what comes out at the end.
class TapChain {
 public:
  // Runs an event through every enabled tap after `after` (from the start when none), in order;
  // delivers what is left to the desktop. Main thread.
  static void dispatch(const std::shared_ptr<Event>& event, TapProxy after = nullptr);
  // A hardware event: it enters at the HID level, then runs through the taps.
  static void enterFromHardware(const std::shared_ptr<Event>& event);
  // Tells a tap the system disabled it, as the system does: the tap is disabled and its callback
  // gets the pseudo-event.
  static void disable(const std::shared_ptr<EventTap>& tap, EventType why);
  static std::vector<std::shared_ptr<EventTap>> taps();
  // A callback that takes longer than this in virtual time makes the system disable its tap.
  static constexpr double kCallbackTimeout = 1.0;
  static void reset();
};

class DeliveryBackend {
 public:
  virtual ~DeliveryBackend() = default;
  // An event that left the stream reaches its destination (an application or the program's windows).
  virtual void deliver(const std::shared_ptr<Event>& event) = 0;
  // An event enters the stream at the HID level: the pointer moves and the buttons change there.
  virtual void entered(const Event& event) = 0;
  virtual bool tapsAllowed() const = 0;
};
void setDeliveryBackend(DeliveryBackend* backend);

}  // namespace host::events
