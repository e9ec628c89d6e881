// The event tap's rules at work: the shell gathers what the decision reads, asks it, and carries out
// what it decided.
#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/ui/Screen.h"
#include "main/PersistentMenu.h"
#include "main/actions/SavedCopiesController.h"
#include "main/interception/AXReaders.h"
#include "main/interception/TapDecision.h"
#include "main/interception/VelmoraController.h"
#include "main/menu/MenuButtons.h"
#include "main/menu/MenuQuickActionButton.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventType;
using host::gfx::Point;

// The decision's questions, answered by the controller and the accessibility readers.
class ControllerTapReads final : public TapReads {
 public:
  // `pointer` is the pointer location in framework coordinates.
  ControllerTapReads(VelmoraController& controller, Point pointer) : c_(controller), pointer_(pointer) {}

  bool ignoresPoint(Point p) override { return c_.shouldIgnorePointerEvent(p.x, p.y); }
  bool isOverMenuBar(Point p) override { return isPointOverMenuBar(p.x, p.y, false, pointer_.x, pointer_.y); }
  bool isScreenshotInterfaceAt(Point p) override { return isScreenshotInterfaceAtPoint(p.x, p.y); }
  bool isDockAt(Point p) override { return isDockAtPoint(p.x, p.y); }
  AppMenuBehaviour behaviourAt(Point p) override { return behaviourUnderPointer(p.x, p.y); }
  bool isOverOwnMenu(Point p) override { return c_.isPointerOverOwnMenu(p.x, p.y); }
  bool isCopyButtonUnderPointer() override { return c_.isQuickActionUnderPointer("Copy"); }
  bool isPointerInsideLauncher() override { return c_.isPointerInsideLauncher && c_.isPointerInsideLauncher(); }
  bool suppressesLauncherTriggerAtPointer() override {
    return c_.shouldSuppressLauncherTriggerAtPointer && c_.shouldSuppressLauncherTriggerAtPointer();
  }
  bool takesRightButtonGesture() override {
    return c_.shouldPassThroughRightButtonGesture && c_.shouldPassThroughRightButtonGesture();
  }

 private:
  VelmoraController& c_;
  const Point pointer_;
};

}  // namespace

std::shared_ptr<Event> VelmoraController::handleTriggerRules(EventType type, const std::shared_ptr<Event>& event) {
  const TapEvent tapEvent{type, host::events::mouseButtonOf(*event), event->location(), event->flags()};
  const auto b = tapEvent.button;
  const auto pointer = host::ui::mouseLocation();

  TapMemory memory;
  memory.passthrough = pointerGesturePassthrough.lookUp(b);
  memory.menuBarPassthrough = menuBarPassthroughButtons.count(b) > 0;
  memory.pendingTriggerMouseUp = pendingTriggerMouseUp;
  memory.pendingTriggerButton = pendingTriggerButton_;
  memory.pendingSavedCopyOptionMouseUp = pendingSavedCopyOptionMouseUp;
  memory.pendingAdjustMenuMouseUp = pendingAdjustMenuMouseUp;
  memory.suppressLauncherOptionClickUntilMouseUp = suppressLauncherOptionClickUntilMouseUp;
  memory.suppressMacOSFirstMouseUp = suppressMacOSFirstMouseUp;
  memory.nativeContextMenuMayBeOpen = nativeContextMenuMayBeOpen;
  memory.nativeContextSyntheticEventsRemaining = nativeContextSyntheticEventsRemaining;

  TapContext context;
  context.menuEnabled = isMenuEnabledSetting();
  context.layout = mouseButtonLayout;
  context.triggerMode = menuTriggerMode;
  context.launcherMode = launcherTriggerMode();
  context.menuShowing = isShowingMenu;
  context.panelOpen = persistentMenuSession != nullptr;
  context.pointerInPanel = persistentMenuSession && persistentMenuSession->containsPoint(pointer);
  context.menuHoldRunning = menuHoldTimer != nullptr;
  context.pointerInSavedCopiesPanel = SavedCopiesController::shared()->panelContainsPoint(pointer);
  context.launcherHoldStartPoint = launcherHoldStartPoint;
  context.launcherHoldMovementTolerance = launcherHoldMovementTolerance;

  ControllerTapReads reads(*this, pointer);
  const TapDecision decision = decideTap(tapEvent, memory, context, reads);

  std::weak_ptr<VelmoraController> weakSelf = weak_from_this();
  auto later = [weakSelf](double delay, std::function<void(VelmoraController&)> work) {
    host::core::DispatchQueue::main().asyncAfter(delay, [weakSelf, work] {
      if (auto self = weakSelf.lock()) work(*self);
    });
  };
  const auto at = tapEvent.location;
  for (const auto& effect : decision.effects) {
    switch (effect.kind) {
      case TapEffect::Kind::cancelMenuHold:
        cancelTimer(menuHoldTimer);
        break;
      case TapEffect::Kind::cancelLauncherHold:
        cancelTimer(launcherHoldTimer);
        break;
      case TapEffect::Kind::dismissMenu:
        dismissMenu();
        break;
      case TapEffect::Kind::startMenuHold:
        switch (effect.hold) {
          case TapHold::ownFirst:
            startTriggerHoldTimer(type, *event);
            break;
          case TapHold::twoButtonNativeFirst:
            startMenuHoldTimer(*event, [](VelmoraController& c, Point p) { c.twoButtonNativeFirstHold(p); });
            break;
          case TapHold::threeButtonNativeFirst:
            startMenuHoldTimer(*event, [](VelmoraController& c, Point p) { c.threeButtonNativeFirstHold(p); });
            break;
        }
        break;
      case TapEffect::Kind::closeNativeMenu:
        closeNativeContextMenu();
        break;
      case TapEffect::Kind::presentMenu:
        later(effect.delay,
              [at](VelmoraController& c) { c.presentMenuAtPoint(kPanelMenuAtPoint, std::nullopt, false, at.x, at.y); });
        break;
      case TapEffect::Kind::openNativeMenu:
        later(effect.delay, [at](VelmoraController& c) { c.focusThenOpenNativeMenu(false, at.x, at.y); });
        break;
      case TapEffect::Kind::copyToSavedCopies:
        adjustOptionCopyToSavedCopies(quickActionButtonUnderPointer(currentMenu));
        break;
      case TapEffect::Kind::releaseMailFlag:
        if (auto release = std::move(pendingMailFlagRelease)) {
          pendingMailFlagRelease = nullptr;
          host::core::DispatchQueue::main().async(release);
        }
        break;
    }
  }

  const auto& kept = decision.memory;
  if (kept.passthrough)
    pointerGesturePassthrough.set(b, *kept.passthrough);
  else
    pointerGesturePassthrough.remove(b);
  if (kept.menuBarPassthrough)
    menuBarPassthroughButtons.insert(b);
  else
    menuBarPassthroughButtons.erase(b);
  pendingTriggerMouseUp = kept.pendingTriggerMouseUp;
  pendingTriggerButton_ = kept.pendingTriggerButton;
  pendingSavedCopyOptionMouseUp = kept.pendingSavedCopyOptionMouseUp;
  pendingAdjustMenuMouseUp = kept.pendingAdjustMenuMouseUp;
  suppressLauncherOptionClickUntilMouseUp = kept.suppressLauncherOptionClickUntilMouseUp;
  suppressMacOSFirstMouseUp = kept.suppressMacOSFirstMouseUp;
  nativeContextMenuMayBeOpen = kept.nativeContextMenuMayBeOpen;
  nativeContextSyntheticEventsRemaining = kept.nativeContextSyntheticEventsRemaining;

  return decision.verdict == TapVerdict::pass ? event : nullptr;
}

}  // namespace velmora
