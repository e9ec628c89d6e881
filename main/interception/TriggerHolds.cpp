// The trigger predicates, the hold timers that switch between the own and the native menu, and the
// hand-off to an application's native context menu.
#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/interception/PointerTap.h"
#include "main/interception/TapDecision.h"
#include "main/interception/TapMenu.h"
#include "main/settings/AppClassification.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventField;
using host::events::EventSource;
using host::events::EventSourceStateID;
using host::events::EventType;

// The current pointer, or the press location when no event can be made.
host::gfx::Point pointerOr(host::gfx::Point fallback) {
  // A freshly made event carries the pointer's present location in event coordinates, the same
  // system as `press.location()`. If the pointer moved from (100, 100) to (104, 102) during the
  // hold, the menu opens at (104, 102).
  auto event = Event::create();
  return event ? event->location() : fallback;
}

void postEscape() {
  // Both halves are made before either is posted, so a failure sends nothing rather than a key
  // press with no release.
  auto down = Event::createKeyboardEvent(nullptr, 53, true);
  auto up = Event::createKeyboardEvent(nullptr, 53, false);
  if (!down || !up) return;
  host::events::post(host::events::TapLocation::hid, down);
  host::events::post(host::events::TapLocation::hid, up);
}

// One application set to be ignored is enough for true; with no overrides the loop doesn't run and
// the answer is false. `shouldIgnorePointerEvent` asks this first to skip its window and
// accessibility lookups.
bool anyOverrideIgnores() {
  for (const auto& [identity, behaviour] : readBehaviourOverrides())
    if (behaviour == "ignoreApplication") return true;
  return false;
}

}  // namespace

// This and the next two predicates differ only in the phase they pass. Layout, trigger mode and
// the enabled flag are read from `settings_` at each call, so a change applies from the next
// event, even between a press and its release.
bool PointerTap::isTriggerDown(EventType type, const Event& event, AppMenuBehaviour behaviour) const {
  return isTriggerEvent(TriggerPhase::down, type, event.integerValueField(EventField::mouseEventButtonNumber),
                        event.flags(), settings_.mouseButtonLayout, settings_.menuTriggerMode, behaviour,
                        settings_.menuEnabled);
}
bool PointerTap::isTriggerUp(EventType type, const Event& event, AppMenuBehaviour behaviour) const {
  return isTriggerEvent(TriggerPhase::up, type, event.integerValueField(EventField::mouseEventButtonNumber),
                        event.flags(), settings_.mouseButtonLayout, settings_.menuTriggerMode, behaviour,
                        settings_.menuEnabled);
}
bool PointerTap::isTriggerDrag(EventType type, const Event& event, AppMenuBehaviour behaviour) const {
  return isTriggerEvent(TriggerPhase::drag, type, event.integerValueField(EventField::mouseEventButtonNumber),
                        event.flags(), settings_.mouseButtonLayout, settings_.menuTriggerMode, behaviour,
                        settings_.menuEnabled);
}

// Takes the member by reference because clearing it matters as much as stopping the timer: the tap
// reads a non-null `menuHoldTimer` as a hold still running. A null timer is fine.
void PointerTap::cancelTimer(std::shared_ptr<host::core::Timer>& timer) {
  if (timer) timer->invalidate();
  timer.reset();
}

// Replaces any earlier hold, so at most one menu hold is pending. The press location is copied and
// the tap held weakly, so the timer neither needs the event later nor keeps the tap alive; if the
// tap is gone when it fires, nothing happens.
void PointerTap::startMenuHoldTimer(const Event& press,
                                    std::function<void(PointerTap&, host::gfx::Point)> continuation) {
  cancelTimer(menuHoldTimer);
  const auto location = press.location();
  std::weak_ptr<PointerTap> weakSelf = weak_from_this();
  menuHoldTimer =
      host::core::Timer::make(settings_.menuHoldDelay, false, [weakSelf, location, continuation](host::core::Timer&) {
        if (auto self = weakSelf.lock()) continuation(*self, location);
      });
  // It must fire while a menu tracks the mouse, too.
  host::core::RunLoop::main().addTimer(menuHoldTimer, host::core::RunLoopMode::EventTracking);
  host::core::RunLoop::main().addTimer(menuHoldTimer, host::core::Modes::common());
}

// Starts the own-first hold only for the layout's trigger button: the right button with two
// buttons, otherwise button number 2. A press of button 3 in the other layouts returns here and
// leaves a running timer untouched.
void PointerTap::startTriggerHoldTimer(EventType type, const Event& press) {
  const bool triggerDown =
      settings_.mouseButtonLayout == MouseButtonLayout::twoButton
          ? type == EventType::rightMouseDown
          : type == EventType::otherMouseDown && press.integerValueField(EventField::mouseEventButtonNumber) == 2;
  if (!triggerDown) return;
  startMenuHoldTimer(press, [](PointerTap& c, host::gfx::Point at) { c.ownFirstHold(at); });
}

// Clears the open-menu flag once the key is posted, without waiting to learn whether a menu was
// there to close.
void PointerTap::closeNativeContextMenu() {
  if (!eventTap || !mayUseFeatures_()) return;
  postEscape();
  tapMemory.nativeContextMenuMayBeOpen = false;
}

// Swaps the native menu for the own one while the right button is still held. Escape goes out at
// once, a synthetic release 15 ms later and the own menu 35 ms after that, so about 50 ms after
// the hold fires.
void PointerTap::twoButtonNativeFirstHold(host::gfx::Point pressLocation) {
  if (!settings_.menuEnabled || !eventTap || !mayUseFeatures_()) return;
  // The timer has fired, but the member still points to it; dropping it tells the tap that no hold
  // is running.
  menuHoldTimer.reset();
  // Button 1 is the right button. If it is already up, the press was a short one and the native
  // menu stays.
  if (!host::events::buttonState(host::events::EventSourceStateID::combinedSessionState, 1)) return;
  const auto location = pointerOr(pressLocation);
  // Set while the button is still physically down, because the user's own release is yet to
  // arrive.
  tapMemory.suppressMacOSFirstMouseUp = true;
  if (eventTap && mayUseFeatures_()) {
    postEscape();
    tapMemory.nativeContextMenuMayBeOpen = false;
  }
  std::weak_ptr<PointerTap> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().asyncAfter(0.015, [weakSelf, location] {
    auto self = weakSelf.lock();
    // Settings, tap and permission can all change during the delay, so they are checked again
    // before anything is posted.
    if (!self || !self->settings_.menuEnabled || !self->eventTap || !self->mayUseFeatures_()) return;
    auto source = host::events::EventSource::create(host::events::EventSourceStateID::hidSystemState);
    auto up = Event::createMouseEvent(source, EventType::rightMouseUp, location, 1);
    if (!source || !up) return;
    up->setIntegerValueField(EventField::mouseEventClickState, 1);
    // Counted before posting, since the event comes back through the tap and must be accounted for
    // by then. It adds to the count, so events still outstanding are kept.
    ++self->tapMemory.nativeContextSyntheticEventsRemaining;
    host::events::post(host::events::TapLocation::hid, up);
    host::core::DispatchQueue::main().asyncAfter(0.035, [weakSelf, location] {
      if (auto again = weakSelf.lock())
        again->menu_.presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, true, location.x, location.y);
    });
  });
}

// The button 2 counterpart: no synthetic release is posted, so the own menu follows 35 ms after
// Escape.
void PointerTap::threeButtonNativeFirstHold(host::gfx::Point pressLocation) {
  if (!settings_.menuEnabled || !eventTap || !mayUseFeatures_()) return;
  menuHoldTimer.reset();
  if (!host::events::buttonState(host::events::EventSourceStateID::combinedSessionState, 2)) return;
  const auto location = pointerOr(pressLocation);
  tapMemory.suppressMacOSFirstMouseUp = true;
  postEscape();
  std::weak_ptr<PointerTap> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().asyncAfter(0.035, [weakSelf, location] {
    if (auto self = weakSelf.lock())
      self->menu_.presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, location.x, location.y);
  });
}

// Swaps the own menu for the native one. The 40 ms pause separates the dismissal from the native
// click; focusing another application can add 60 ms, about 100 ms in all.
void PointerTap::ownFirstHold(host::gfx::Point pressLocation) {
  if (!settings_.menuEnabled || !eventTap || !mayUseFeatures_()) return;
  menuHoldTimer.reset();
  const auto location = pointerOr(pressLocation);
  if (menu_.isShowingMenu()) menu_.dismissMenu();
  std::weak_ptr<PointerTap> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().asyncAfter(0.04, [weakSelf, location] {
    if (auto self = weakSelf.lock()) self->focusThenOpenNativeMenu(true, location.x, location.y);
  });
}

// Tells whether the application at the point is set to be ignored. The launcher, the open panel
// and the shelf are ruled out first, using the current pointer in framework coordinates, while x
// and y are event coordinates for the lookups below.
bool PointerTap::shouldIgnorePointerEvent(double x, double y) {
  if (!anyOverrideIgnores()) return false;
  if (isPointerInsideLauncher && isPointerInsideLauncher()) return false;
  const auto pointer = host::ui::mouseLocation();
  if (menu_.isPanelOpen() && menu_.panelContainsPoint(pointer)) return false;
  if (menu_.isPointerInSavedCopiesPanel([&pointer] { return pointer; })) return false;
  // The owner is sought in three steps, each only if the one before found none: the window at the
  // point, the accessibility element there, then the frontmost application. With no owner, or this
  // process itself, the event isn't ignored.
  std::optional<std::int32_t> pid = windowOwnerPidAtPoint(true, x, y);
  if (!pid)
    if (auto found = axElementAtPoint(x, y)) pid = found->second;
  if (!pid)
    if (auto front = host::workspace::frontmostApplication()) pid = front->processIdentifier;
  if (!pid || *pid == host::workspace::currentProcessIdentifier()) return false;
  return isIgnoredByOverride(applicationIdentity(*pid));
}

// Brings the application under the point forward before the click. With no target, or one that is
// already frontmost or this process, the click goes out at once.
void PointerTap::focusThenOpenNativeMenu(bool afterHold, double x, double y) {
  if (!settings_.menuEnabled || !eventTap || !mayUseFeatures_() || shouldIgnorePointerEvent(x, y)) return;
  std::optional<std::int32_t> target = windowOwnerPidAtPoint(false, x, y);
  if (!target)
    if (auto found = axElementAtPoint(x, y)) target = found->second;
  const auto front = host::workspace::frontmostApplication();
  if (!target || (front && front->processIdentifier == *target) ||
      *target == host::workspace::currentProcessIdentifier()) {
    openNativeContextMenu(afterHold, x, y);
    return;
  }
  focusApplicationWindow(*target, x, y);
  std::weak_ptr<PointerTap> weakSelf = weak_from_this();
  // Gives the focus change 60 ms to take effect; `openNativeContextMenu` repeats the checks
  // because they may no longer hold by then.
  host::core::DispatchQueue::main().asyncAfter(0.06, [weakSelf, afterHold, x, y] {
    if (auto self = weakSelf.lock()) self->openNativeContextMenu(afterHold, x, y);
  });
}

void PointerTap::openNativeContextMenu(bool afterHold, double x, double y) {
  if (!settings_.menuEnabled || !eventTap || !mayUseFeatures_() || shouldIgnorePointerEvent(x, y)) return;
  auto source = EventSource::create(EventSourceStateID::hidSystemState);
  auto down = Event::createMouseEvent(source, EventType::rightMouseDown, {x, y}, 1);
  auto up = Event::createMouseEvent(source, EventType::rightMouseUp, {x, y}, 1);
  // Checked before any state changes, so a failed creation leaves the tap's memory as it was.
  if (!source || !down || !up) return;
  tapMemory.nativeContextMenuMayBeOpen = true;
  down->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
  up->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
  // After a hold the user's own press is still down: an extra release first lets it go. Only while the
  // tap still keeps that press: a hand-off that comes after its release would let go of the user's
  // next press instead, which an application did get, and leave it that press's release unmatched.
  if (afterHold && tapMemory.withheldPresses.count(1)) {
    if (auto release = Event::createMouseEvent(source, EventType::rightMouseUp, {x, y}, 1)) {
      release->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
      // The count equals the events posted below: release, down and up make 3; without the extra
      // release, 2. It is set before the first post because these events pass through the tap too.
      tapMemory.nativeContextSyntheticEventsRemaining = 3;
      host::events::post(host::events::TapLocation::hid, release);
    } else {
      tapMemory.nativeContextSyntheticEventsRemaining = 2;
    }
  } else {
    tapMemory.nativeContextSyntheticEventsRemaining = 2;
  }
  host::events::post(host::events::TapLocation::hid, down);
  host::events::post(host::events::TapLocation::hid, up);
}

// Posts a left click with exactly the given modifiers on both halves. A `clickCount` of 2 marks it
// as the second click of a double-click.
void PointerTap::postSyntheticClick(host::events::EventFlags flags, std::int64_t clickCount, host::gfx::Point point) {
  if (!eventTap || !mayUseFeatures_()) return;
  auto source = EventSource::create(EventSourceStateID::hidSystemState);
  auto down = Event::createMouseEvent(source, EventType::leftMouseDown, point, 0);
  auto up = Event::createMouseEvent(source, EventType::leftMouseUp, point, 0);
  if (!source || !down || !up) return;
  for (const auto& event : {down, up}) {
    event->setFlags(flags);
    event->setIntegerValueField(host::events::EventField::mouseEventClickState, clickCount);
  }
  host::events::post(host::events::TapLocation::hid, down);
  host::events::post(host::events::TapLocation::hid, up);
}

}  // namespace velmora
