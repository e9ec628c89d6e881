// The event tap's state machine: for every mouse event, whether it passes, is swallowed, or starts
// the own menu, the native menu or a hold.
#include <cmath>

#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/ui/Screen.h"
#include "main/PersistentMenu.h"
#include "main/interception/AXReaders.h"
#include "main/interception/VelmoraController.h"
#include "main/menu/MenuButtons.h"
#include "main/menu/MenuQuickActionButton.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventField;
using host::events::EventType;

bool isRightType(EventType t) {
  return t == EventType::rightMouseDown || t == EventType::rightMouseUp || t == EventType::rightMouseDragged;
}

}  // namespace

std::shared_ptr<Event> VelmoraController::handleTriggerRules(EventType type, const std::shared_ptr<Event>& event) {
  const auto b = host::events::mouseButtonOf(*event);
  const auto location = event->location();
  const bool option = (event->flags() & host::events::kFlagOption) != 0;
  const bool control = (event->flags() & host::events::kFlagControl) != 0;
  const std::shared_ptr<Event> pass = event;
  const std::shared_ptr<Event> swallow;
  std::weak_ptr<VelmoraController> weakSelf = weak_from_this();
  auto later = [weakSelf](double delay, std::function<void(VelmoraController&)> work) {
    host::core::DispatchQueue::main().asyncAfter(delay, [weakSelf, work] {
      if (auto self = weakSelf.lock()) work(*self);
    });
  };
  auto cancelHolds = [this] {
    cancelTimer(launcherHoldTimer);
    cancelTimer(menuHoldTimer);
  };

  // A replayed window drag comes with the window Adjust; until then none is ever in progress.

  // A new press of a button ends whatever its previous press left waiting for a release that was
  // passed by an earlier step. The program's own counted clicks are not new presses.
  const bool ownSyntheticPress = type == EventType::rightMouseDown && nativeContextSyntheticEventsRemaining > 0;
  if (host::events::isMouseDown(type) && !ownSyntheticPress) {
    if (b == 0) {
      pendingSavedCopyOptionMouseUp = false;
      suppressLauncherOptionClickUntilMouseUp = false;
    } else if (b == 1) {
      pendingAdjustMenuMouseUp = false;
      suppressMacOSFirstMouseUp = false;
    }
    if (pendingTriggerButton_ == b) {
      pendingTriggerMouseUp = false;
      pendingTriggerButton_.reset();
    }
  }

  // 7. The pass-through decision, taken at a button's down and kept until its up.
  const bool enabled = isMenuEnabledSetting();
  bool decision = false;
  switch (type) {
    case EventType::leftMouseDown:
      decision = shouldIgnorePointerEvent(location.x, location.y);
      pointerGesturePassthrough.set(b, decision);
      break;
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
      decision = enabled ? shouldIgnorePointerEvent(location.x, location.y) : true;
      pointerGesturePassthrough.set(b, decision);
      break;
    case EventType::rightMouseUp:
    case EventType::otherMouseUp:
      if (!enabled) {
        pointerGesturePassthrough.remove(b);
        decision = true;
        break;
      }
      [[fallthrough]];
    case EventType::leftMouseUp:
      if (auto stored = pointerGesturePassthrough.lookUp(b)) {
        decision = *stored;
        pointerGesturePassthrough.remove(b);
      } else {
        decision = shouldIgnorePointerEvent(location.x, location.y);
      }
      break;
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
      if (!enabled) {
        decision = true;
        pointerGesturePassthrough.set(b, true);
        break;
      }
      [[fallthrough]];
    case EventType::leftMouseDragged:
      if (auto stored = pointerGesturePassthrough.lookUp(b)) {
        decision = *stored;
      } else {
        decision = shouldIgnorePointerEvent(location.x, location.y);
        pointerGesturePassthrough.set(b, decision);
      }
      break;
    default:
      decision = false;
      break;
  }

  // 8. Passing.
  if (decision) {
    if (host::events::isMouseDown(type) || host::events::isMouseUp(type)) menuBarPassthroughButtons.erase(b);
    if (type == EventType::leftMouseDown) nativeContextMenuMayBeOpen = false;
    if ((type == EventType::rightMouseDown || type == EventType::rightMouseUp) && nativeContextSyntheticEventsRemaining > 0)
      --nativeContextSyntheticEventsRemaining;
    if (host::events::isMouseDown(type)) {
      cancelHolds();
      if (isShowingMenu) dismissMenu();
    }
    return pass;
  }

  // 9. The menu bar: a press that begins there passes with its drags and its release.
  const auto pointer = host::ui::mouseLocation();
  if (type == EventType::leftMouseDown) nativeContextMenuMayBeOpen = false;
  if (host::events::isMouseDown(type) && isPointOverMenuBar(location.x, location.y, false, pointer.x, pointer.y)) {
    menuBarPassthroughButtons.insert(b);
    cancelHolds();
    if (isShowingMenu) dismissMenu();
  }
  if (menuBarPassthroughButtons.count(b)) {
    if (host::events::isMouseUp(type)) menuBarPassthroughButtons.erase(b);
    return pass;
  }

  // 10. A settings pop-up that the right button operates.
  if (isRightType(type) && shouldPassThroughRightButtonGesture && shouldPassThroughRightButtonGesture()) {
    cancelHolds();
    return pass;
  }

  // 11. A click outside the panel menu closes it.
  if ((type == EventType::leftMouseDown || type == EventType::rightMouseDown) && persistentMenuSession &&
      !persistentMenuSession->containsPoint(pointer) && !(isPointerInsideLauncher && isPointerInsideLauncher()))
    dismissMenu();

  // 12. The program's own counted synthetic clicks; 13. the screenshot interface and the Dock.
  bool rightSteps = isRightType(type);
  if (nativeContextSyntheticEventsRemaining > 0 && (type == EventType::rightMouseDown || type == EventType::rightMouseUp)) {
    --nativeContextSyntheticEventsRemaining;
    return pass;
  }
  if (rightSteps &&
      (isScreenshotInterfaceAtPoint(location.x, location.y) || isDockAtPoint(location.x, location.y))) {
    if (isShowingMenu) dismissMenu();
    return pass;
  }

  // 14. The Saved Copies panel comes with the shelf; open launchers and disk popovers.
  if (rightSteps && isPointerInsideLauncher && isPointerInsideLauncher()) return pass;

  // 15. The release of an Option press on "Copy".
  if (pendingSavedCopyOptionMouseUp) {
    if (type == EventType::leftMouseDragged) return swallow;
    if (type == EventType::leftMouseUp) {
      pendingSavedCopyOptionMouseUp = false;
      cancelTimer(launcherHoldTimer);
      return swallow;
    }
  }

  // 16. The left button and the behaviour under the pointer.
  const auto mode = launcherTriggerMode();
  AppMenuBehaviour u = AppMenuBehaviour::velmoraFirst;
  // An Option press on the menu's "Copy" button copies into Saved Copies, which comes with the shelf;
  // the press and its release are kept from the application either way.
  auto onCopyButton = [this] {
    auto button = isShowingMenu ? quickActionButtonUnderPointer(currentMenu) : nullptr;
    return button && button->toolTip == "Copy";
  };
  if (type == EventType::leftMouseDown && isShowingMenu && option && onCopyButton()) {
    pendingSavedCopyOptionMouseUp = true;
    cancelTimer(launcherHoldTimer);
    return swallow;
  }
  switch (type) {
    case EventType::leftMouseDown:
      if (shouldSuppressLauncherTriggerAtPointer && shouldSuppressLauncherTriggerAtPointer()) {
        cancelTimer(launcherHoldTimer);
        suppressLauncherOptionClickUntilMouseUp = false;
        return pass;
      }
      if (persistentMenuSession && persistentMenuSession->containsPoint(pointer)) {
        cancelTimer(launcherHoldTimer);
        return pass;
      }
      if (isPointerInsideLauncher && isPointerInsideLauncher()) return pass;
      // The launcher gestures (the game test, Option-click on an empty spot, the left hold) come with
      // the launcher trigger.
      (void)mode;
      break;
    case EventType::leftMouseUp:
      cancelTimer(launcherHoldTimer);
      if (suppressLauncherOptionClickUntilMouseUp) {
        suppressLauncherOptionClickUntilMouseUp = false;
        return swallow;
      }
      break;
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
      cancelTimer(launcherHoldTimer);
      u = behaviourUnderPointer(location.x, location.y);
      break;
    case EventType::rightMouseUp:
    case EventType::rightMouseDragged:
    case EventType::otherMouseUp:
    case EventType::otherMouseDragged:
      u = behaviourUnderPointer(location.x, location.y);
      break;
    case EventType::leftMouseDragged:
      if (mode == OstrelTriggerMode::leftHold &&
          std::hypot(location.x - launcherHoldStartPoint.x, location.y - launcherHoldStartPoint.y) >
              launcherHoldMovementTolerance)
        cancelTimer(launcherHoldTimer);
      break;
    default:
      break;
  }

  // 17. Dragging the trigger cancels its hold.
  if (menuHoldTimer && isTriggerDrag(type, *event, u)) cancelTimer(menuHoldTimer);

  // 18. Presses while the menu is showing.
  if (type == EventType::otherMouseDown && b == 2 && onCopyButton()) {
    pendingTriggerMouseUp = true;
    pendingTriggerButton_ = b;
    return swallow;
  }
  if (type == EventType::rightMouseUp && pendingAdjustMenuMouseUp) {
    pendingAdjustMenuMouseUp = false;
    if (auto release = std::move(pendingMailFlagRelease)) {
      pendingMailFlagRelease = nullptr;
      host::core::DispatchQueue::main().async(release);
    }
    return swallow;
  }
  if (type == EventType::rightMouseDown && !option) {
    // The Adjust presses on the menu's rows and buttons come with those rows; a press anywhere over
    // the open menu is still kept from the application below it.
    if (isPointerOverOwnMenu(location.x, location.y)) {
      pendingAdjustMenuMouseUp = true;
      return swallow;
    }
  }

  // 19. Adjust on a window comes with the window Adjust.

  // 20. The trigger's release.
  if (pendingTriggerMouseUp && isTriggerUp(type, *event, u)) {
    cancelTimer(menuHoldTimer);
    pendingTriggerMouseUp = false;
    pendingTriggerButton_.reset();
    return swallow;
  }
  if (isTriggerUp(type, *event, u)) cancelTimer(menuHoldTimer);

  const bool twoButton = mouseButtonLayout == MouseButtonLayout::twoButton;
  const bool middle = b == 2 && (type == EventType::otherMouseDown || type == EventType::otherMouseUp ||
                                 type == EventType::otherMouseDragged);

  // 21. The native menu first.
  if (u == AppMenuBehaviour::macOSFirst) {
    if (twoButton && !option && !control) {
      if (type == EventType::rightMouseDragged) {
        cancelTimer(menuHoldTimer);
        return pass;
      }
      if (type == EventType::rightMouseUp) {
        cancelTimer(menuHoldTimer);
        if (suppressMacOSFirstMouseUp) {
          suppressMacOSFirstMouseUp = false;
          return swallow;
        }
        return pass;
      }
      if (type == EventType::rightMouseDown) {
        if (isShowingMenu) dismissMenu();
        nativeContextMenuMayBeOpen = true;
        startMenuHoldTimer(*event, [](VelmoraController& c, host::gfx::Point at) { c.twoButtonNativeFirstHold(at); });
        return pass;
      }
    } else if (!twoButton && middle) {
      if (type == EventType::otherMouseDragged) {
        cancelTimer(menuHoldTimer);
        return swallow;
      }
      if (type == EventType::otherMouseUp) {
        cancelTimer(menuHoldTimer);
        suppressMacOSFirstMouseUp = false;
        return swallow;
      }
      if (isShowingMenu) dismissMenu();
      startMenuHoldTimer(*event, [](VelmoraController& c, host::gfx::Point at) { c.threeButtonNativeFirstHold(at); });
      later(0.01, [location](VelmoraController& c) { c.focusThenOpenNativeMenu(false, location.x, location.y); });
      return swallow;
    }
  }

  // 22. The native menu only.
  if (u == AppMenuBehaviour::macOSOnly) {
    if (!twoButton && middle) {
      cancelTimer(menuHoldTimer);
      if (type == EventType::otherMouseDown) {
        if (isShowingMenu) dismissMenu();
        nativeContextMenuMayBeOpen = true;
        later(0.01, [location](VelmoraController& c) { c.focusThenOpenNativeMenu(false, location.x, location.y); });
      }
      return swallow;
    }
    if (twoButton) {
      if (type == EventType::rightMouseDown) {
        if (isShowingMenu) dismissMenu();
        nativeContextMenuMayBeOpen = true;
        cancelTimer(menuHoldTimer);
        return pass;
      }
      if (type == EventType::rightMouseUp || type == EventType::rightMouseDragged) {
        cancelTimer(menuHoldTimer);
        return pass;
      }
    }
  }

  // 23. The trigger's press.
  const bool t = isTriggerDown(type, *event, u);
  if (control) {
    if (twoButton && type == EventType::rightMouseDown) {
      if (isShowingMenu) dismissMenu();
      return pass;
    }
    if (twoButton && type == EventType::rightMouseUp) return pass;
    if (!twoButton && type == EventType::otherMouseDown && b == 2) {
      if (isShowingMenu) dismissMenu();
      pendingTriggerMouseUp = true;
      pendingTriggerButton_ = b;
      later(0.01, [location](VelmoraController& c) { c.focusThenOpenNativeMenu(false, location.x, location.y); });
      return swallow;
    }
  }
  if (!t) return pass;
  if (u == AppMenuBehaviour::velmoraFirst) startTriggerHoldTimer(type, *event);
  if (isShowingMenu) dismissMenu();
  pendingTriggerMouseUp = true;
  pendingTriggerButton_ = b;
  if (nativeContextMenuMayBeOpen) {
    closeNativeContextMenu();
    later(0.03, [location](VelmoraController& c) { c.presentMenuAtPoint(4, std::nullopt, false, location.x, location.y); });
  } else {
    later(0.0, [location](VelmoraController& c) { c.presentMenuAtPoint(4, std::nullopt, false, location.x, location.y); });
  }
  return swallow;
}

}  // namespace velmora
