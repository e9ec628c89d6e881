// Starting and stopping interception, and the session event tap's callback.
#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "main/interception/AccessibilityTrust.h"
#include "main/interception/PointerTap.h"
#include "main/interception/TapMenu.h"
#include "main/interception/WindowAdjust.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventType;

// Left, right and other buttons: down, up and dragged.
constexpr std::uint64_t kTapMask = 0x0E0000DE;

std::shared_ptr<Event> eventTapCallback(host::events::TapProxy proxy, EventType type,
                                        const std::shared_ptr<Event>& event, void* userInfo) {
  if (!userInfo) return event;
  return static_cast<PointerTap*>(userInfo)->handleTapEvent(type, event, proxy);
}

}  // namespace

PointerTap::PointerTap(const PointerMenuSettings& settings, TapMenu& menu, const std::function<bool()>& gate)
    : settings_(settings), menu_(menu), mayUseFeatures_(gate) {}

PointerTap::~PointerTap() {
  // The tap calls back into this object; it must not outlive it.
  if (eventTap) eventTap->invalidate();
}

void PointerTap::startInterception() {
  if (!mayUseFeatures_() || eventTap) return;
  std::shared_ptr<host::events::EventTap> tap;
  if (probeAccessibility())
    tap = host::events::EventTap::create(host::events::TapPlacement::headInsert, host::events::TapOptions::defaultTap,
                                         kTapMask, eventTapCallback, this);
  if (!tap) {
    if (onRunningStateChanged) onRunningStateChanged(false);
    return;
  }
  eventTap = tap;
  runLoopSource = tap->createRunLoopSource();
  host::core::RunLoop::main().addSource(runLoopSource, host::core::Modes::common());
  interceptPermissionValid = true;
  tap->enable(true);
  if (onRunningStateChanged) onRunningStateChanged(true);
}

void PointerTap::stopInterception() {
  interceptPermissionValid = false;
  if (eventTap) {
    eventTap->enable(false);
    eventTap->invalidate();
  }
  if (runLoopSource) host::core::RunLoop::main().removeSource(runLoopSource, host::core::Modes::common());
  eventTap.reset();
  runLoopSource.reset();
  finishAdjustWindowDrag(nullptr, nullptr);
  for (auto* timer : {&menuHoldTimer, &launcherHoldTimer}) {
    if (*timer) (*timer)->invalidate();
    timer->reset();
  }
  if (menu_.isShowingMenu()) menu_.dismissMenu();
  // Every gesture starts over, and what happens while no tap watches is unknown: a press swallowed
  // before may have been let go since. Whether a native menu may be open is not changed by stopping.
  TapMemory fresh;
  fresh.nativeContextMenuMayBeOpen = tapMemory.nativeContextMenuMayBeOpen;
  fresh.pendingTriggerButton = tapMemory.pendingTriggerButton;
  tapMemory = std::move(fresh);
  menu_.interceptionStopped();
  if (onRunningStateChanged) onRunningStateChanged(false);
}

void PointerTap::menuFeatureTurnedOff() {
  finishAdjustWindowDrag(nullptr, nullptr);
  cancelTimer(menuHoldTimer);
  if (menu_.isShowingMenu()) menu_.dismissMenu();
  tapMemory.pendingTriggerMouseUp = false;
  tapMemory.pendingSavedCopyOptionMouseUp = false;
  tapMemory.pendingAdjustMenuMouseUp = false;
  tapMemory.suppressMacOSFirstMouseUp = false;
  tapMemory.nativeContextMenuMayBeOpen = false;
  tapMemory.swallowAdjustMouseUp = false;
  menu_.takePendingMailFlagRelease();
  tapMemory.nativeContextSyntheticEventsRemaining = 0;
}

std::shared_ptr<Event> PointerTap::handleTapEvent(EventType type, const std::shared_ptr<Event>& event,
                                                  host::events::TapProxy proxy) {
  // The program's own replayed drag release always passes.
  if (type == EventType::leftMouseUp &&
      event->integerValueField(host::events::EventField::eventSourceUserData) == kSyntheticDragTag)
    return event;
  // A closed feature gate stops interception at once.
  if (!mayUseFeatures_()) {
    stopInterception();
    return event;
  }
  // Disabled because of user input: stop, and find out whether accessibility is still granted.
  if (type == EventType::tapDisabledByUserInput) {
    host::core::DispatchQueue::main().async([weakSelf = weak_from_this()] {
      if (auto self = weakSelf.lock()) {
        self->stopInterception();
        probeAccessibility();
      }
    });
    return event;
  }
  // Interception no longer valid.
  if (!interceptPermissionValid) {
    host::core::DispatchQueue::main().async([weakSelf = weak_from_this()] {
      if (auto self = weakSelf.lock()) self->stopInterception();
    });
    return event;
  }
  // Disabled for a slow callback: forget the per-button decisions and go on at once.
  if (type == EventType::tapDisabledByTimeout) {
    finishAdjustWindowDrag(nullptr, nullptr);
    tapMemory.pointerGesturePassthrough.removeAll();
    if (eventTap) eventTap->enable(true);
    return event;
  }
  return handleTriggerRules(type, event, proxy);
}

}  // namespace velmora
