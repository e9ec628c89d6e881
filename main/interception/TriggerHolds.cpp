// The trigger predicates and the hold timers that switch between the own and the native menu.
#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/interception/AXReaders.h"
#include "main/interception/TapDecision.h"
#include "main/interception/VelmoraController.h"
#include "main/menu/PersistentMenu.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventField;
using host::events::EventType;

// The current pointer, or the press location when no event can be made.
host::gfx::Point pointerOr(host::gfx::Point fallback) {
  auto event = Event::create();
  return event ? event->location() : fallback;
}

void postEscape() {
  auto down = Event::createKeyboardEvent(nullptr, 53, true);
  auto up = Event::createKeyboardEvent(nullptr, 53, false);
  if (!down || !up) return;
  host::events::post(host::events::TapLocation::hid, down);
  host::events::post(host::events::TapLocation::hid, up);
}

}  // namespace

bool VelmoraController::isTriggerDown(EventType type, const Event& event, AppMenuBehaviour behaviour) const {
  return isTriggerEvent(TriggerPhase::down, type, event.integerValueField(EventField::mouseEventButtonNumber),
                        event.flags(), settings.mouseButtonLayout, settings.menuTriggerMode, behaviour,
                        isMenuEnabledSetting());
}
bool VelmoraController::isTriggerUp(EventType type, const Event& event, AppMenuBehaviour behaviour) const {
  return isTriggerEvent(TriggerPhase::up, type, event.integerValueField(EventField::mouseEventButtonNumber),
                        event.flags(), settings.mouseButtonLayout, settings.menuTriggerMode, behaviour,
                        isMenuEnabledSetting());
}
bool VelmoraController::isTriggerDrag(EventType type, const Event& event, AppMenuBehaviour behaviour) const {
  return isTriggerEvent(TriggerPhase::drag, type, event.integerValueField(EventField::mouseEventButtonNumber),
                        event.flags(), settings.mouseButtonLayout, settings.menuTriggerMode, behaviour,
                        isMenuEnabledSetting());
}

void VelmoraController::cancelTimer(std::shared_ptr<host::core::Timer>& timer) {
  if (timer) timer->invalidate();
  timer.reset();
}

void VelmoraController::startMenuHoldTimer(const Event& press,
                                           std::function<void(VelmoraController&, host::gfx::Point)> continuation) {
  cancelTimer(menuHoldTimer);
  const auto location = press.location();
  std::weak_ptr<VelmoraController> weakSelf = weak_from_this();
  menuHoldTimer =
      host::core::Timer::make(settings.menuHoldDelay, false, [weakSelf, location, continuation](host::core::Timer&) {
        if (auto self = weakSelf.lock()) continuation(*self, location);
      });
  // It must fire while a menu tracks the mouse, too.
  host::core::RunLoop::main().addTimer(menuHoldTimer, host::core::RunLoopMode::EventTracking);
  host::core::RunLoop::main().addTimer(menuHoldTimer, host::core::Modes::common());
}

void VelmoraController::startTriggerHoldTimer(EventType type, const Event& press) {
  const bool triggerDown =
      settings.mouseButtonLayout == MouseButtonLayout::twoButton
          ? type == EventType::rightMouseDown
          : type == EventType::otherMouseDown && press.integerValueField(EventField::mouseEventButtonNumber) == 2;
  if (!triggerDown) return;
  startMenuHoldTimer(press, [](VelmoraController& c, host::gfx::Point at) { c.ownFirstHold(at); });
}

void VelmoraController::closeNativeContextMenu() {
  if (!eventTap || !mayUseFeatures()) return;
  postEscape();
  tapMemory.nativeContextMenuMayBeOpen = false;
}

void VelmoraController::twoButtonNativeFirstHold(host::gfx::Point pressLocation) {
  if (!isMenuEnabledSetting() || !eventTap || !mayUseFeatures()) return;
  menuHoldTimer.reset();
  if (!host::events::buttonState(host::events::EventSourceStateID::combinedSessionState, 1)) return;
  const auto location = pointerOr(pressLocation);
  tapMemory.suppressMacOSFirstMouseUp = true;
  if (eventTap && mayUseFeatures()) {
    postEscape();
    tapMemory.nativeContextMenuMayBeOpen = false;
  }
  std::weak_ptr<VelmoraController> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().asyncAfter(0.015, [weakSelf, location] {
    auto self = weakSelf.lock();
    if (!self || !isMenuEnabledSetting() || !self->eventTap || !self->mayUseFeatures()) return;
    auto source = host::events::EventSource::create(host::events::EventSourceStateID::hidSystemState);
    auto up = Event::createMouseEvent(source, EventType::rightMouseUp, location, 1);
    if (!source || !up) return;
    up->setIntegerValueField(EventField::mouseEventClickState, 1);
    ++self->tapMemory.nativeContextSyntheticEventsRemaining;
    host::events::post(host::events::TapLocation::hid, up);
    host::core::DispatchQueue::main().asyncAfter(0.035, [weakSelf, location] {
      if (auto again = weakSelf.lock())
        again->presentMenuAtPoint(kPanelMenuAtPoint, std::nullopt, true, location.x, location.y);
    });
  });
}

void VelmoraController::threeButtonNativeFirstHold(host::gfx::Point pressLocation) {
  if (!isMenuEnabledSetting() || !eventTap || !mayUseFeatures()) return;
  menuHoldTimer.reset();
  if (!host::events::buttonState(host::events::EventSourceStateID::combinedSessionState, 2)) return;
  const auto location = pointerOr(pressLocation);
  tapMemory.suppressMacOSFirstMouseUp = true;
  postEscape();
  std::weak_ptr<VelmoraController> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().asyncAfter(0.035, [weakSelf, location] {
    if (auto self = weakSelf.lock())
      self->presentMenuAtPoint(kPanelMenuAtPoint, std::nullopt, false, location.x, location.y);
  });
}

void VelmoraController::ownFirstHold(host::gfx::Point pressLocation) {
  if (!isMenuEnabledSetting() || !eventTap || !mayUseFeatures()) return;
  menuHoldTimer.reset();
  const auto location = pointerOr(pressLocation);
  if (isShowingMenu) dismissMenu();
  std::weak_ptr<VelmoraController> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().asyncAfter(0.04, [weakSelf, location] {
    if (auto self = weakSelf.lock()) self->focusThenOpenNativeMenu(true, location.x, location.y);
  });
}

bool VelmoraController::isPointerOverOwnMenu(double x, double y) {
  if (persistentMenuSession && persistentMenuSession->containsPoint(host::ui::mouseLocation())) return true;
  auto found = axElementAtPoint(x, y);
  if (!found || found->second != host::workspace::currentProcessIdentifier()) return false;
  std::optional<host::ax::Element> element = found->first;
  for (int i = 0; i < 8 && element; ++i) {
    const auto role = axStringAttribute(*element, "AXRole");
    if (role == "AXMenuItem" || role == "AXMenu") return true;
    auto parent = host::ax::copyAttributeValue(*element, "AXParent");
    auto next = parent.ok() ? parent.value->as<host::ax::Element>() : nullptr;
    element = next ? std::optional<host::ax::Element>(*next) : std::nullopt;
  }
  return false;
}

}  // namespace velmora
