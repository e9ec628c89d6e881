// The tap's rules, in the order they are tried; the first that passes or swallows the event ends it.
#include "main/interception/TapDecision.h"

#include <cmath>

namespace velmora {
namespace {

using host::events::EventType;
using Kind = TapEffect::Kind;

bool isRightType(EventType t) {
  return t == EventType::rightMouseDown || t == EventType::rightMouseUp || t == EventType::rightMouseDragged;
}

bool isOtherType(EventType t) {
  return t == EventType::otherMouseDown || t == EventType::otherMouseUp || t == EventType::otherMouseDragged;
}

// One decision in the making: the memory and the menu state as the rules so far have left them.
class Decider {
 public:
  Decider(const TapEvent& event, TapMemory& memory, const TapContext& context, TapReads& reads,
          std::vector<TapEffect> effectStorage)
      : e_(event),
        m_(memory),
        c_(context),
        reads_(reads),
        menuShowing_(context.menuShowing),
        panelOpen_(context.panelOpen),
        menuHoldRunning_(context.menuHoldRunning),
        windowDrag_(context.windowDrag) {
    d_.effects = std::move(effectStorage);
    d_.effects.clear();
  }

  TapDecision decide();

 private:
  TapDecision pass() {
    d_.verdict = TapVerdict::pass;
    return std::move(d_);
  }
  TapDecision swallow() {
    d_.verdict = TapVerdict::swallow;
    return std::move(d_);
  }
  void effect(TapEffect effect) {
    d_.effects.push_back(effect);
    reads_.carryOut(effect);
  }
  void cancelMenuHold() {
    effect(TapEffect::of(Kind::cancelMenuHold));
    menuHoldRunning_ = false;
  }
  void cancelLauncherHold() { effect(TapEffect::of(Kind::cancelLauncherHold)); }
  void cancelHolds() {
    cancelLauncherHold();
    cancelMenuHold();
  }
  void dismissMenu() {
    effect(TapEffect::of(Kind::dismissMenu));
    menuShowing_ = false;
    panelOpen_ = false;
    m_.pendingAdjustMenuMouseUp = false;
  }
  void dismissShownMenu() {
    if (menuShowing_) dismissMenu();
  }
  void awaitTriggerRelease() {
    m_.pendingTriggerMouseUp = true;
    m_.pendingTriggerButton = e_.button;
  }
  bool trigger(TriggerPhase phase, AppMenuBehaviour behaviour) const {
    return isTriggerEvent(phase, e_.type, e_.button, e_.flags, c_.layout, c_.triggerMode, behaviour, c_.menuEnabled);
  }
  bool onCopyButton() { return menuShowing_ && reads_.isCopyButtonUnderPointer(); }
  // Ends the replayed window drag, if there is one, as another event than its release does.
  void finishWindowDrag(bool withEvent) {
    effect(TapEffect::finishDrag(withEvent));
    if (!windowDrag_) return;
    windowDrag_.reset();
    m_.discardCancelledWindowDrag = true;
    m_.swallowAdjustMouseUp = false;
  }
  // Takes a window Adjust's press: an open menu closes and the release is swallowed too.
  TapDecision consumeWindowAdjust(WindowAdjustAction action) {
    dismissShownMenu();
    m_.swallowAdjustMouseUp = true;
    effect(TapEffect::adjustWindow(action));
    return swallow();
  }

  std::optional<TapDecision> replayedWindowDrag();
  TapDecision decideByRules();
  void withholdWhatFollowsAWithheldPress(TapDecision& decision);
  void forgetWhatTheLastPressLeft();
  bool passthroughDecision();
  bool windowAdjustApplies(bool option);
  std::optional<TapDecision> handleWindowAdjust(bool option);

  const TapEvent& e_;
  TapMemory& m_;
  const TapContext& c_;
  TapReads& reads_;
  TapDecision d_;
  bool menuShowing_;
  bool panelOpen_;
  bool menuHoldRunning_;
  std::optional<WindowDragState> windowDrag_;
};

// While a right-button title-bar drag is replayed, or what is left of one is being swallowed, the
// right button's events belong to it; any other press ends it.
std::optional<TapDecision> Decider::replayedWindowDrag() {
  auto& m = m_;
  if (!windowDrag_ && !m.discardCancelledWindowDrag) return std::nullopt;
  switch (e_.type) {
    case EventType::leftMouseDown:
    case EventType::otherMouseDown:
      finishWindowDrag(true);
      return std::nullopt;
    case EventType::rightMouseDown:
      if (m.nativeContextSyntheticEventsRemaining >= 1) {
        --m.nativeContextSyntheticEventsRemaining;
        return pass();
      }
      finishWindowDrag(true);
      m.discardCancelledWindowDrag = false;
      m.swallowAdjustMouseUp = false;
      return std::nullopt;
    case EventType::rightMouseUp: {
      if (m.nativeContextSyntheticEventsRemaining >= 1) {
        --m.nativeContextSyntheticEventsRemaining;
        return pass();
      }
      m.pointerGesturePassthrough.remove(e_.button);
      m.discardCancelledWindowDrag = false;
      m.swallowAdjustMouseUp = false;
      const auto drag = windowDrag_;
      if (!drag) return swallow();
      effect(TapEffect::of(Kind::releaseWindowDrag));
      windowDrag_.reset();
      return !drag->finished && drag->started ? pass() : swallow();
    }
    case EventType::rightMouseDragged:
      if (!windowDrag_) return swallow();
      if (!c_.hasProxy) {
        finishWindowDrag(false);
        return swallow();
      }
      effect(TapEffect::of(Kind::advanceWindowDrag));
      return windowDragStep(*windowDrag_, e_.location).passes ? pass() : swallow();
    default:
      return std::nullopt;
  }
}

// Whether a right-button event is offered to the window Adjust.
bool Decider::windowAdjustApplies(bool option) {
  if (!isRightType(e_.type) || !c_.menuEnabled) return false;
  if (m_.swallowAdjustMouseUp) return true;
  if (c_.layout == MouseButtonLayout::threeButton) return !option;
  if (e_.type != EventType::rightMouseDown || option) return false;
  return reads_.isWindowAdjustSpot(e_.location);
}

// The window Adjust; nothing when it leaves the event to the rules that follow.
std::optional<TapDecision> Decider::handleWindowAdjust(bool option) {
  auto& m = m_;
  if (e_.type == EventType::rightMouseUp && m.swallowAdjustMouseUp) {
    m.swallowAdjustMouseUp = false;
    return swallow();
  }
  if (option) return pass();
  if (e_.type != EventType::rightMouseDown) return std::nullopt;
  switch (reads_.planWindowAdjustPress(e_.location)) {
    case WindowAdjustPress::passes:
      return pass();
    case WindowAdjustPress::zoom:
      return consumeWindowAdjust(WindowAdjustAction::zoom);
    case WindowAdjustPress::restoreFrame:
      return consumeWindowAdjust(WindowAdjustAction::restoreFrame);
    case WindowAdjustPress::enclosingFolder:
      return consumeWindowAdjust(WindowAdjustAction::enclosingFolder);
    case WindowAdjustPress::titleBarDrag:
      dismissShownMenu();
      cancelMenuHold();
      effect(TapEffect::of(Kind::startWindowDrag));
      m.discardCancelledWindowDrag = false;
      m.swallowAdjustMouseUp = true;
      return swallow();
    case WindowAdjustPress::titleBarNoDrag:
      dismissShownMenu();
      m.discardCancelledWindowDrag = true;
      m.swallowAdjustMouseUp = true;
      return swallow();
    case WindowAdjustPress::commandClick:
      return consumeWindowAdjust(WindowAdjustAction::commandClick);
    case WindowAdjustPress::swallowed:
      dismissShownMenu();
      m.swallowAdjustMouseUp = true;
      return swallow();
  }
  return std::nullopt;
}

// A new press of a button ends whatever its previous press left waiting for a release that an
// earlier rule passed. The program's own counted clicks are not new presses.
void Decider::forgetWhatTheLastPressLeft() {
  auto& m = m_;
  const bool ownSyntheticPress = e_.type == EventType::rightMouseDown && m.nativeContextSyntheticEventsRemaining > 0;
  if (!host::events::isMouseDown(e_.type) || ownSyntheticPress) return;
  if (e_.button == 0) {
    m.pendingSavedCopyOptionMouseUp = false;
    m.suppressLauncherOptionClickUntilMouseUp = false;
  } else if (e_.button == 1) {
    m.pendingAdjustMenuMouseUp = false;
    m.suppressMacOSFirstMouseUp = false;
    m.swallowAdjustMouseUp = false;
  }
  if (m.pendingTriggerButton == e_.button) {
    m.pendingTriggerMouseUp = false;
    m.pendingTriggerButton.reset();
  }
}

// Whether the event passes untouched because its application is ignored. Taken at a button's press and
// kept until its release, so a gesture is never split between the application and the program. With
// the own menu switched off, the right and other buttons always pass.
bool Decider::passthroughDecision() {
  auto& gestures = m_.pointerGesturePassthrough;
  const auto b = e_.button;
  const bool enabled = c_.menuEnabled;
  const auto decideAndKeep = [&](bool passes) {
    gestures.set(b, passes);
    return passes;
  };
  switch (e_.type) {
    case EventType::leftMouseDown:
      return decideAndKeep(reads_.ignoresPoint(e_.location));
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
      return decideAndKeep(enabled ? reads_.ignoresPoint(e_.location) : true);
    case EventType::rightMouseUp:
    case EventType::otherMouseUp:
      if (!enabled) {
        gestures.remove(b);
        return true;
      }
      [[fallthrough]];
    case EventType::leftMouseUp:
      if (const auto stored = gestures.lookUp(b)) {
        gestures.remove(b);
        return *stored;
      }
      return reads_.ignoresPoint(e_.location);
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
      if (!enabled) return decideAndKeep(true);
      [[fallthrough]];
    case EventType::leftMouseDragged:
      if (const auto stored = gestures.lookUp(b)) return *stored;
      return decideAndKeep(reads_.ignoresPoint(e_.location));
    default:
      return false;
  }
}

TapDecision Decider::decide() {
  // The program's own counted clicks are neither a press of the user's nor the end of one.
  const bool countedClick = (e_.type == EventType::rightMouseDown || e_.type == EventType::rightMouseUp) &&
                            m_.nativeContextSyntheticEventsRemaining > 0;
  // What a replayed window drag passes, it has rewritten to follow the left press it posted.
  if (auto decided = replayedWindowDrag()) {
    if (!countedClick && host::events::isMouseUp(e_.type)) m_.withheldPresses.erase(e_.button);
    return std::move(*decided);
  }
  TapDecision decision = decideByRules();
  if (!countedClick) withholdWhatFollowsAWithheldPress(decision);
  return decision;
}

// A press the tap swallowed reached no application, so its drags and its release reach none either,
// whichever rule would let them pass: a menu dismissed before the release, a right drag after an Adjust
// on a window, a release over the Dock.
void Decider::withholdWhatFollowsAWithheldPress(TapDecision& decision) {
  auto& withheld = m_.withheldPresses;
  const auto b = e_.button;
  if (host::events::isMouseDown(e_.type)) {
    if (decision.verdict == TapVerdict::swallow)
      withheld.insert(b);
    else
      withheld.erase(b);
    return;
  }
  const bool up = host::events::isMouseUp(e_.type);
  if (!up && !host::events::isMouseDragged(e_.type)) return;
  if (withheld.find(b) == withheld.end()) return;
  if (up) withheld.erase(b);
  decision.verdict = TapVerdict::swallow;
}

TapDecision Decider::decideByRules() {
  auto& m = m_;
  const auto type = e_.type;
  const auto b = e_.button;
  const auto at = e_.location;
  const bool down = host::events::isMouseDown(type);
  const bool up = host::events::isMouseUp(type);
  const bool right = isRightType(type);
  const bool option = (e_.flags & host::events::kFlagOption) != 0;
  const bool control = (e_.flags & host::events::kFlagControl) != 0;

  forgetWhatTheLastPressLeft();

  if (passthroughDecision()) {
    if (down || up) m.menuBarPassthroughButtons.erase(b);
    if (type == EventType::leftMouseDown) m.nativeContextMenuMayBeOpen = false;
    if ((type == EventType::rightMouseDown || type == EventType::rightMouseUp) &&
        m.nativeContextSyntheticEventsRemaining > 0)
      --m.nativeContextSyntheticEventsRemaining;
    if (down) {
      cancelHolds();
      dismissShownMenu();
    }
    return pass();
  }

  // The program's own counted clicks that hand a press to a native context menu: counted off before
  // any other rule can pass them uncounted (a hand-off over the menu bar), or the count would take the
  // user's next right press and release for the program's own.
  if (m.nativeContextSyntheticEventsRemaining > 0 &&
      (type == EventType::rightMouseDown || type == EventType::rightMouseUp)) {
    --m.nativeContextSyntheticEventsRemaining;
    return pass();
  }
  // A press that begins over the menu bar passes with its drags and its release.
  if (type == EventType::leftMouseDown) m.nativeContextMenuMayBeOpen = false;
  if (down && reads_.isOverMenuBar(at)) {
    m.menuBarPassthroughButtons.insert(b);
    cancelHolds();
    dismissShownMenu();
  }
  if (const auto it = m.menuBarPassthroughButtons.find(b); it != m.menuBarPassthroughButtons.end()) {
    if (up) m.menuBarPassthroughButtons.erase(it);
    return pass();
  }

  // A settings pop-up that the right button operates.
  if (right && reads_.takesRightButtonGesture()) {
    cancelHolds();
    return pass();
  }

  // A click outside the panel menu closes it.
  if ((type == EventType::leftMouseDown || type == EventType::rightMouseDown) && panelOpen_ && !c_.pointerInPanel &&
      !reads_.isPointerInsideLauncher())
    dismissMenu();

  // The screenshot interface and the Dock keep their own right clicks, and so does an open launcher.
  if (right && (reads_.isScreenshotInterfaceAt(at) || reads_.isDockAt(at))) {
    dismissShownMenu();
    return pass();
  }
  // The Saved Copies panel takes its own presses.
  if (c_.pointerInSavedCopiesPanel) {
    cancelMenuHold();
    cancelLauncherHold();
    return pass();
  }
  if (right && reads_.isPointerInsideLauncher()) return pass();

  // The release of an Option press on "Copy".
  if (m.pendingSavedCopyOptionMouseUp) {
    if (type == EventType::leftMouseDragged) return swallow();
    if (type == EventType::leftMouseUp) {
      m.pendingSavedCopyOptionMouseUp = false;
      cancelLauncherHold();
      return swallow();
    }
  }

  // An Option press on the menu's "Copy" button is kept from the application, and so is its release.
  if (type == EventType::leftMouseDown && menuShowing_ && option && onCopyButton()) {
    m.pendingSavedCopyOptionMouseUp = true;
    cancelLauncherHold();
    effect(TapEffect::of(Kind::copyToSavedCopies));
    return swallow();
  }

  // The left button's launcher gates, and the behaviour of the application under the other buttons.
  AppMenuBehaviour u = AppMenuBehaviour::velmoraFirst;
  switch (type) {
    case EventType::leftMouseDown:
      if (reads_.suppressesLauncherTriggerAtPointer()) {
        cancelLauncherHold();
        m.suppressLauncherOptionClickUntilMouseUp = false;
        return pass();
      }
      if (panelOpen_ && c_.pointerInPanel) {
        cancelLauncherHold();
        return pass();
      }
      if (reads_.isPointerInsideLauncher()) return pass();
      if (reads_.isFrontmostApplicationGame()) {
        cancelLauncherHold();
        m.suppressLauncherOptionClickUntilMouseUp = false;
        return pass();
      }
      if (c_.launcherMode == OstrelTriggerMode::optionClick && c_.launcherEnabled) {
        if (option && reads_.isLauncherTriggerSpot(at)) {
          m.suppressLauncherOptionClickUntilMouseUp = true;
          effect(TapEffect::of(Kind::showLauncherAfterOptionClick));
          return swallow();
        }
      } else if (c_.launcherMode == OstrelTriggerMode::leftHold && c_.launcherEnabled) {
        effect(TapEffect::of(Kind::startLauncherHold));
      }
      break;
    case EventType::leftMouseUp:
      cancelLauncherHold();
      if (m.suppressLauncherOptionClickUntilMouseUp) {
        m.suppressLauncherOptionClickUntilMouseUp = false;
        return swallow();
      }
      break;
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
      cancelLauncherHold();
      u = reads_.behaviourAt(at);
      break;
    case EventType::rightMouseUp:
    case EventType::rightMouseDragged:
    case EventType::otherMouseUp:
    case EventType::otherMouseDragged:
      u = reads_.behaviourAt(at);
      break;
    case EventType::leftMouseDragged:
      if (c_.launcherMode == OstrelTriggerMode::leftHold &&
          std::hypot(at.x - c_.launcherHoldStartPoint.x, at.y - c_.launcherHoldStartPoint.y) >
              c_.launcherHoldMovementTolerance)
        cancelLauncherHold();
      break;
    default:
      break;
  }

  // Dragging the trigger cancels its hold.
  if (menuHoldRunning_ && trigger(TriggerPhase::drag, u)) cancelMenuHold();

  // Presses while the menu is showing.
  if (type == EventType::otherMouseDown && b == 2 && onCopyButton()) {
    awaitTriggerRelease();
    effect(TapEffect::of(Kind::copyToSavedCopies));
    return swallow();
  }
  if (type == EventType::rightMouseUp && m.pendingAdjustMenuMouseUp) {
    m.pendingAdjustMenuMouseUp = false;
    effect(TapEffect::of(Kind::releaseMailFlag));
    return swallow();
  }
  // An Adjust press inside the open menu runs what it lands on in place; one anywhere else over the
  // menu is only kept from the application below it.
  if (type == EventType::rightMouseDown && !option) {
    const MenuAdjust found = reads_.menuAdjustAt(at);
    if (found != MenuAdjust::none) {
      if (found != MenuAdjust::overMenu) effect(TapEffect::adjustInMenu(found));
      m.pendingAdjustMenuMouseUp = true;
      return swallow();
    }
  }

  if (windowAdjustApplies(option))
    if (auto decided = handleWindowAdjust(option)) return std::move(*decided);

  // The trigger's release belongs to its swallowed press. A middle press taken on "Copy" waits for
  // its release in either layout, where it need not be the trigger's.
  const bool triggerUp = trigger(TriggerPhase::up, u);
  const bool copyPressUp = type == EventType::otherMouseUp && b == 2 && m.pendingTriggerButton == 2;
  if (m.pendingTriggerMouseUp && (triggerUp || copyPressUp)) {
    if (triggerUp) cancelMenuHold();
    m.pendingTriggerMouseUp = false;
    m.pendingTriggerButton.reset();
    return swallow();
  }
  if (triggerUp) cancelMenuHold();

  const bool twoButton = c_.layout == MouseButtonLayout::twoButton;
  const bool middle = b == 2 && isOtherType(type);

  // The native menu first: the application gets the press, and a hold switches to the own menu.
  if (u == AppMenuBehaviour::macOSFirst) {
    if (twoButton && !option && !control) {
      if (type == EventType::rightMouseDragged) {
        cancelMenuHold();
        return pass();
      }
      if (type == EventType::rightMouseUp) {
        cancelMenuHold();
        if (m.suppressMacOSFirstMouseUp) {
          m.suppressMacOSFirstMouseUp = false;
          return swallow();
        }
        return pass();
      }
      if (type == EventType::rightMouseDown) {
        dismissShownMenu();
        m.nativeContextMenuMayBeOpen = true;
        effect(TapEffect::startHold(TapHold::twoButtonNativeFirst));
        return pass();
      }
    } else if (!twoButton && middle) {
      if (type == EventType::otherMouseDragged) {
        cancelMenuHold();
        return swallow();
      }
      if (type == EventType::otherMouseUp) {
        cancelMenuHold();
        m.suppressMacOSFirstMouseUp = false;
        return swallow();
      }
      dismissShownMenu();
      effect(TapEffect::startHold(TapHold::threeButtonNativeFirst));
      effect(TapEffect::openNative(0.01));
      return swallow();
    }
  }

  // The native menu only.
  if (u == AppMenuBehaviour::macOSOnly) {
    if (!twoButton && middle) {
      cancelMenuHold();
      if (type == EventType::otherMouseDown) {
        dismissShownMenu();
        m.nativeContextMenuMayBeOpen = true;
        effect(TapEffect::openNative(0.01));
      }
      return swallow();
    }
    if (twoButton) {
      if (type == EventType::rightMouseDown) {
        dismissShownMenu();
        m.nativeContextMenuMayBeOpen = true;
        cancelMenuHold();
        return pass();
      }
      if (type == EventType::rightMouseUp || type == EventType::rightMouseDragged) {
        cancelMenuHold();
        return pass();
      }
    }
  }

  // Control hands the press to the application's own menu.
  if (control) {
    if (twoButton && type == EventType::rightMouseDown) {
      dismissShownMenu();
      return pass();
    }
    if (twoButton && type == EventType::rightMouseUp) return pass();
    if (!twoButton && type == EventType::otherMouseDown && b == 2) {
      dismissShownMenu();
      awaitTriggerRelease();
      effect(TapEffect::openNative(0.01));
      return swallow();
    }
  }

  // The trigger's press: the own menu, after Escape has closed a native menu that may be open.
  if (!trigger(TriggerPhase::down, u)) return pass();
  if (u == AppMenuBehaviour::velmoraFirst) effect(TapEffect::startHold(TapHold::ownFirst));
  dismissShownMenu();
  awaitTriggerRelease();
  if (m.nativeContextMenuMayBeOpen) {
    effect(TapEffect::of(Kind::closeNativeMenu));
    m.nativeContextMenuMayBeOpen = false;
    effect(TapEffect::present(0.03));
  } else {
    effect(TapEffect::present(0.0));
  }
  return swallow();
}

}  // namespace

WindowDragStep windowDragStep(const WindowDragState& drag, host::gfx::Point location) {
  if (drag.finished) return {};
  if (!drag.started && std::hypot(location.x - drag.start.x, location.y - drag.start.y) < 2.0) return {};
  return {!drag.started, true};
}

bool isTriggerEvent(TriggerPhase phase, EventType type, std::int64_t button, host::events::EventFlags flags,
                    MouseButtonLayout layout, MenuTriggerMode mode, AppMenuBehaviour behaviour, bool menuEnabled) {
  if (behaviour == AppMenuBehaviour::macOSOnly || behaviour == AppMenuBehaviour::ignoreApplication || !menuEnabled)
    return false;
  const auto other = phase == TriggerPhase::down ? EventType::otherMouseDown
                     : phase == TriggerPhase::up ? EventType::otherMouseUp
                                                 : EventType::otherMouseDragged;
  const auto right = phase == TriggerPhase::down ? EventType::rightMouseDown
                     : phase == TriggerPhase::up ? EventType::rightMouseUp
                                                 : EventType::rightMouseDragged;
  if (layout == MouseButtonLayout::threeButton) return type == other && button == 2;
  if (type != right || (flags & host::events::kFlagControl)) return false;
  const bool option = (flags & host::events::kFlagOption) != 0;
  if (mode == MenuTriggerMode::optionRightClick) return option;
  return behaviour == AppMenuBehaviour::macOSFirst ? option : !option;
}

TapContextNeeds tapContextNeeds(EventType type) {
  switch (type) {
    // The left button's rules are the launcher's; the own menu's setting changes none of them.
    case EventType::leftMouseDown:
      return {.menuEnabled = false, .launcherMode = true, .launcherEnabled = true, .pointerInPanel = true};
    case EventType::leftMouseUp:
      return {.menuEnabled = false, .launcherMode = false, .launcherEnabled = false, .pointerInPanel = false};
    case EventType::leftMouseDragged:
      return {.menuEnabled = false, .launcherMode = true, .launcherEnabled = false, .pointerInPanel = false};
    case EventType::rightMouseDown:
      return {.menuEnabled = true, .launcherMode = false, .launcherEnabled = false, .pointerInPanel = true};
    default:
      return {.menuEnabled = true, .launcherMode = false, .launcherEnabled = false, .pointerInPanel = false};
  }
}

TapDecision decideTap(const TapEvent& event, TapMemory& memory, const TapContext& context, TapReads& reads,
                      std::vector<TapEffect> effectStorage) {
  return Decider(event, memory, context, reads, std::move(effectStorage)).decide();
}

}  // namespace velmora
