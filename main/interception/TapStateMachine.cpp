// The event tap's rules at work: the shell gathers what the decision reads, asks it, and carries out
// what it decided.
#include <functional>
#include <optional>

#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/ui/Screen.h"
#include "main/accessibility/AXReaders.h"
#include "main/interception/LauncherTrigger.h"
#include "main/interception/MenuAdjustTarget.h"
#include "main/interception/PointerTap.h"
#include "main/interception/TapDecision.h"
#include "main/interception/TapMenu.h"
#include "main/interception/WindowAdjust.h"
#include "main/support/AfterDelay.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventType;
using host::gfx::Point;

// The pointer's location in framework coordinates, read once per event and only when something asks.
class PointerLocation {
 public:
  Point operator()() {
    if (!point_) point_ = host::ui::mouseLocation();
    return *point_;
  }

 private:
  std::optional<Point> point_;
};

// The decision's questions, answered by the tap, its menu and the accessibility readers. What the
// Adjust questions find is kept for the effects that run it.
class TapReadsOfPointerTap final : public TapReads {
 public:
  TapReadsOfPointerTap(PointerTap& tap, TapMenu& menu, const Event& event, PointerLocation& pointer,
                       std::function<void(const TapEffect&, TapReadsOfPointerTap&)> carryOut)
      : c_(tap), menu_(menu), event_(event), pointer_(pointer), carryOut_(std::move(carryOut)) {}

  MenuAdjustTarget menuAdjust;
  WindowAdjustPlan windowAdjust;

  void carryOut(const TapEffect& effect) override { carryOut_(effect, *this); }

  bool ignoresPoint(Point p) override { return c_.shouldIgnorePointerEvent(p.x, p.y); }
  bool isOverMenuBar(Point p) override {
    const auto pointer = pointer_();
    return isPointOverMenuBar(p.x, p.y, false, pointer.x, pointer.y);
  }
  bool isScreenshotInterfaceAt(Point p) override { return isScreenshotInterfaceAtPoint(p.x, p.y); }
  bool isDockAt(Point p) override { return isDockAtPoint(p.x, p.y); }
  AppMenuBehaviour behaviourAt(Point p) override { return behaviourUnderPointer(p.x, p.y); }
  bool isCopyButtonUnderPointer() override { return menu_.isQuickActionUnderPointer("Copy"); }
  bool isPointerInsideLauncher() override { return c_.isPointerInsideLauncher && c_.isPointerInsideLauncher(); }
  bool suppressesLauncherTriggerAtPointer() override {
    return c_.shouldSuppressLauncherTriggerAtPointer && c_.shouldSuppressLauncherTriggerAtPointer();
  }
  bool takesRightButtonGesture() override {
    return c_.shouldPassThroughRightButtonGesture && c_.shouldPassThroughRightButtonGesture();
  }
  bool isFrontmostApplicationGame() override { return c_.isFrontmostApplicationGame(); }
  bool isLauncherTriggerSpot(Point p) override { return velmora::isLauncherTriggerSpot(p); }
  MenuAdjust menuAdjustAt(Point p) override {
    menuAdjust = menu_.findMenuAdjust(p.x, p.y);
    return menuAdjust.kind;
  }
  bool isWindowAdjustSpot(Point p) override { return c_.isWindowAdjustSpot(p.x, p.y); }
  WindowAdjustPress planWindowAdjustPress(Point) override {
    windowAdjust = c_.planWindowAdjustPress(event_);
    return windowAdjust.press;
  }

 private:
  PointerTap& c_;
  TapMenu& menu_;
  const Event& event_;
  PointerLocation& pointer_;
  std::function<void(const TapEffect&, TapReadsOfPointerTap&)> carryOut_;
};

}  // namespace

std::shared_ptr<Event> PointerTap::handleTriggerRules(EventType type, const std::shared_ptr<Event>& event,
                                                      host::events::TapProxy proxy) {
  const TapEvent tapEvent{type, host::events::mouseButtonOf(*event), event->location(), event->flags()};
  PointerLocation pointer;

  // The settings are the controller's copies; the pointer's location is asked for only when the rules
  // read it for this type of event.
  const TapContextNeeds needs = tapContextNeeds(type);
  TapContext context;
  context.menuEnabled = settings_.menuEnabled;
  context.layout = settings_.mouseButtonLayout;
  context.triggerMode = settings_.menuTriggerMode;
  context.launcherMode = settings_.launcherTriggerMode;
  context.menuShowing = menu_.isShowingMenu();
  context.panelOpen = menu_.isPanelOpen();
  if (needs.pointerInPanel) context.pointerInPanel = menu_.isPanelOpen() && menu_.panelContainsPoint(pointer());
  context.menuHoldRunning = menuHoldTimer != nullptr;
  context.pointerInSavedCopiesPanel = menu_.isPointerInSavedCopiesPanel([&pointer] { return pointer(); });
  context.launcherHoldStartPoint = launcherHoldStartPoint;
  context.launcherHoldMovementTolerance = launcherHoldMovementTolerance;
  context.launcherEnabled = settings_.launcherEnabled;
  if (adjustWindowDrag) context.windowDrag = adjustWindowDrag->state();
  context.hasProxy = proxy != nullptr;

  const auto at = tapEvent.location;
  auto carryOut = [&](const TapEffect& effect, TapReadsOfPointerTap& reads) {
    switch (effect.kind) {
      case TapEffect::Kind::cancelMenuHold:
        cancelTimer(menuHoldTimer);
        break;
      case TapEffect::Kind::cancelLauncherHold:
        cancelTimer(launcherHoldTimer);
        break;
      case TapEffect::Kind::dismissMenu:
        menu_.dismissMenu();
        break;
      case TapEffect::Kind::startMenuHold:
        switch (effect.hold) {
          case TapHold::ownFirst:
            startTriggerHoldTimer(type, *event);
            break;
          case TapHold::twoButtonNativeFirst:
            startMenuHoldTimer(*event, [](PointerTap& c, Point p) { c.twoButtonNativeFirstHold(p); });
            break;
          case TapHold::threeButtonNativeFirst:
            startMenuHoldTimer(*event, [](PointerTap& c, Point p) { c.threeButtonNativeFirstHold(p); });
            break;
        }
        break;
      case TapEffect::Kind::closeNativeMenu:
        closeNativeContextMenu();
        break;
      case TapEffect::Kind::presentMenu:
        afterDelay(*this, effect.delay, [at](PointerTap& c) {
          c.menu_.presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
        });
        break;
      case TapEffect::Kind::openNativeMenu:
        afterDelay(*this, effect.delay, [at](PointerTap& c) { c.focusThenOpenNativeMenu(false, at.x, at.y); });
        break;
      case TapEffect::Kind::copyToSavedCopies:
        menu_.adjustOptionCopyUnderPointerToSavedCopies();
        break;
      case TapEffect::Kind::releaseMailFlag:
        if (auto release = menu_.takePendingMailFlagRelease()) host::core::DispatchQueue::main().async(release);
        break;
      case TapEffect::Kind::finishWindowDrag:
        finishAdjustWindowDrag(effect.withEvent ? proxy : nullptr, effect.withEvent ? event.get() : nullptr);
        break;
      case TapEffect::Kind::advanceWindowDrag:
        if (auto drag = adjustWindowDrag) advanceAdjustWindowDrag(*event, *drag, proxy);
        break;
      case TapEffect::Kind::releaseWindowDrag:
        if (auto drag = std::move(adjustWindowDrag); drag && !drag->finished) {
          drag->finished = true;
          if (drag->started) rewriteAsReplayedDragEvent(*event, EventType::leftMouseUp, drag->number, 0.0);
        }
        adjustWindowDrag.reset();
        break;
      case TapEffect::Kind::startWindowDrag:
        adjustWindowDrag = NativeAdjustWindowDrag::make(*event);
        break;
      case TapEffect::Kind::showLauncherAfterOptionClick:
        host::core::DispatchQueue::main().async(
            [weakSelf = weak_from_this(), at] { PointerTap::showLauncherAfterOptionClick(weakSelf, at); });
        break;
      case TapEffect::Kind::startLauncherHold:
        startLauncherHoldTimer(at);
        break;
      case TapEffect::Kind::runMenuAdjust:
        menu_.runMenuAdjust(reads.menuAdjust);
        break;
      case TapEffect::Kind::windowAdjust:
        runWindowAdjust(reads.windowAdjust);
        break;
    }
  };
  // Held by reference: the closure outlives `reads`, and a copy would cost an allocation per event.
  TapReadsOfPointerTap reads(*this, menu_, *event, pointer, std::ref(carryOut));
  // An effect can post an event that comes back through the tap before this decision ends (the
  // Command-click of an Adjust on a window): its decision reads and updates the same memory, as if it
  // had come after.
  // A decision that comes back through the tap meanwhile finds the storage lent out and makes its own.
  TapDecision decision = decideTap(tapEvent, tapMemory, context, reads, std::move(effectStorage_));
  effectStorage_ = std::move(decision.effects);
  return decision.verdict == TapVerdict::pass ? event : nullptr;
}

}  // namespace velmora
