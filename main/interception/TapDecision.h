#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/events/Event.h"
#include "host/gfx/Geometry.h"
#include "main/settings/SettingsModel.h"

namespace velmora {

// What the tap decides for one mouse event, apart from the world it acts on: the event, the settings
// and the menu's state go in, with what the tap remembers, which the decision updates in place;
// whether the event passes and what to do about it come out. The questions that cost accessibility
// calls (or ask a hook) are put to a `TapReads` only when a rule needs the answer, in the order the
// rules need them, and each effect is handed to it as soon as it is decided, so that a later question
// sees the world as the earlier effects left it (a menu this event closed no longer lies under the
// pointer).

// The event as the tap sees it. The location is in event coordinates (origin top left).
struct TapEvent {
  host::events::EventType type = host::events::EventType::null;
  std::int64_t button = 0;
  host::gfx::Point location{0, 0};
  host::events::EventFlags flags = 0;
};

// Per mouse button, the pass-through decision taken at its down event: true means every event of
// that button passes untouched until its up event.
struct PointerGesturePassthrough {
  std::unordered_map<std::int64_t, bool> gestures;

  std::optional<bool> lookUp(std::int64_t button) const {
    auto it = gestures.find(button);
    if (it == gestures.end()) return std::nullopt;
    return it->second;
  }
  void set(std::int64_t button, bool passes) { gestures[button] = passes; }
  void remove(std::int64_t button) { gestures.erase(button); }
  void removeAll() { gestures.clear(); }
  bool operator==(const PointerGesturePassthrough&) const = default;
};

// What the tap keeps from one event to the next: per button, and the releases that belong to
// swallowed presses.
struct TapMemory {
  PointerGesturePassthrough pointerGesturePassthrough;
  // The buttons whose press began over the menu bar.
  std::unordered_set<std::int64_t> menuBarPassthroughButtons;
  bool pendingTriggerMouseUp = false;
  // The button whose release `pendingTriggerMouseUp` waits for.
  std::optional<std::int64_t> pendingTriggerButton;
  bool pendingSavedCopyOptionMouseUp = false;
  bool pendingAdjustMenuMouseUp = false;
  bool suppressLauncherOptionClickUntilMouseUp = false;
  bool suppressMacOSFirstMouseUp = false;
  bool nativeContextMenuMayBeOpen = false;
  int nativeContextSyntheticEventsRemaining = 0;
  // The rest of a right-button gesture whose window drag ended early, or never started, is swallowed.
  bool discardCancelledWindowDrag = false;
  // The release of a right press taken as an Adjust on a window is swallowed too.
  bool swallowAdjustMouseUp = false;
  // The buttons whose press the tap swallowed, until their release: no application got that press, so
  // none may get its drags or its release either, whatever the rules would let pass. The events of a
  // right-button window drag that the tap rewrites into a replayed left drag are the replay's own.
  std::unordered_set<std::int64_t> withheldPresses;

  bool operator==(const TapMemory&) const = default;
};

// A right-button title-bar drag replayed as a Command left drag. The start is in event coordinates.
struct WindowDragState {
  host::gfx::Point start{0, 0};
  // The replayed left press has been posted.
  bool started = false;
  // The replayed release has been produced or is no longer wanted.
  bool finished = false;
};

// What a right-button drag does to a replayed window drag: nothing once it is finished or before it
// has gone 2 points from its start; then the replayed press, once, and from then on every drag passes
// rewritten as a Command left drag.
struct WindowDragStep {
  bool postsPress = false;
  bool passes = false;
  bool operator==(const WindowDragStep&) const = default;
};
WindowDragStep windowDragStep(const WindowDragState& drag, host::gfx::Point location);

// What an Adjust press inside the open menu lands on, in the order they are tried: a tag or flag
// view, a quick action button, the Finder row's Move to Trash button, an item of the menu, or just
// the menu with nothing to run there.
enum class MenuAdjust { none, menuViews, quickButton, finderButton, menuItem, overMenu };

// What a right press taken as an Adjust on a window does.
enum class WindowAdjustPress {
  // It goes on to the application unchanged.
  passes,
  zoom,
  restoreFrame,
  enclosingFolder,
  // A title strip: a replayed drag begins, or none can (a control there, a window that cannot move,
  // the left button held) and the rest of the gesture is swallowed.
  titleBarDrag,
  titleBarNoDrag,
  // A Command-click on the Finder item or Mail message under the pointer.
  commandClick,
  // Finder, where no Command-click fits: only swallowed.
  swallowed,
};

// What an Adjust on a window runs once its press is taken.
enum class WindowAdjustAction { none, zoom, restoreFrame, enclosingFolder, commandClick };

// The settings and the state of the open menu and the hold timers when the event arrives.
struct TapContext {
  bool menuEnabled = true;
  MouseButtonLayout layout = MouseButtonLayout::twoButton;
  MenuTriggerMode triggerMode = MenuTriggerMode::rightClick;
  OstrelTriggerMode launcherMode = OstrelTriggerMode::leftHold;
  bool menuShowing = false;
  // A panel menu is open, and whether the pointer lies on one of its levels.
  bool panelOpen = false;
  bool pointerInPanel = false;
  bool menuHoldRunning = false;
  // The Saved Copies panel is on screen under the pointer.
  bool pointerInSavedCopiesPanel = false;
  host::gfx::Point launcherHoldStartPoint{0, 0};
  double launcherHoldMovementTolerance = 3.0;
  bool launcherEnabled = true;
  // The replayed window drag under way, if any.
  std::optional<WindowDragState> windowDrag;
  // The event came through the tap, which can post after itself.
  bool hasProxy = true;
};

// Whether the rules read these parts of the context for an event of a type. What they do not read
// may be left as a default `TapContext` has it: the shell asks for the pointer's location only for
// `pointerInPanel`.
struct TapContextNeeds {
  bool menuEnabled = true;
  bool launcherMode = true;
  bool launcherEnabled = true;
  bool pointerInPanel = true;
};
TapContextNeeds tapContextNeeds(host::events::EventType type);

struct TapEffect;

// The questions a rule may need answered about the world. Points are in event coordinates.
class TapReads {
 public:
  virtual ~TapReads() = default;
  // The application under the point is one the user chose to ignore.
  virtual bool ignoresPoint(host::gfx::Point point) = 0;
  virtual bool isOverMenuBar(host::gfx::Point point) = 0;
  virtual bool isScreenshotInterfaceAt(host::gfx::Point point) = 0;
  virtual bool isDockAt(host::gfx::Point point) = 0;
  virtual AppMenuBehaviour behaviourAt(host::gfx::Point point) = 0;
  // The open menu's quick action button under the pointer is "Copy".
  virtual bool isCopyButtonUnderPointer() = 0;
  // The hooks the application delegate may install; an absent hook answers false.
  virtual bool isPointerInsideLauncher() = 0;
  virtual bool suppressesLauncherTriggerAtPointer() = 0;
  virtual bool takesRightButtonGesture() = 0;
  // The launcher trigger: a game in front, and an empty spot under the point.
  virtual bool isFrontmostApplicationGame() = 0;
  virtual bool isLauncherTriggerSpot(host::gfx::Point point) = 0;
  // What an Adjust press at the point would run inside the open menu; the shell keeps what it found
  // for `runMenuAdjust`.
  virtual MenuAdjust menuAdjustAt(host::gfx::Point point) = 0;
  // A press without Option in the two-button layout is a window Adjust on a window's zoom or minimise
  // button, a Finder window's close button or a title strip.
  virtual bool isWindowAdjustSpot(host::gfx::Point point) = 0;
  // What a right press at the point does as a window Adjust; the shell keeps what it found for the
  // `windowAdjust` effect.
  virtual WindowAdjustPress planWindowAdjustPress(host::gfx::Point point) = 0;
  // Carries out an effect the moment it is decided; the decision lists it too.
  virtual void carryOut(const TapEffect&) {}
};

enum class TapVerdict { pass, swallow };

// Which continuation a menu hold timer runs when it fires.
enum class TapHold { ownFirst, twoButtonNativeFirst, threeButtonNativeFirst };

// One thing to do for the event, carried out in order before the event passes or is dropped.
struct TapEffect {
  enum class Kind {
    cancelMenuHold,
    cancelLauncherHold,
    dismissMenu,
    startMenuHold,
    // Sends Escape to a native context menu that may be open.
    closeNativeMenu,
    // On the main queue after `delay`, at the event's location: the own menu, or the application's
    // native context menu (brought forward first).
    presentMenu,
    openNativeMenu,
    // Runs the pending Mail flag release, if any, on the main queue.
    releaseMailFlag,
    // Copies through the menu's "Copy" button under the pointer into Saved Copies.
    copyToSavedCopies,
    // The replayed window drag: ended by another event (with that event's place and time, or none),
    // moved on by a right drag (which it rewrites), ended by the right release (which it rewrites
    // when the drag had started), and begun by a right press on a title strip.
    finishWindowDrag,
    advanceWindowDrag,
    releaseWindowDrag,
    startWindowDrag,
    // The launcher: asked for at the press location on the main queue, or the hold timer started.
    showLauncherAfterOptionClick,
    startLauncherHold,
    // Runs what `menuAdjustAt` found.
    runMenuAdjust,
    // Runs what `planWindowAdjustPress` found.
    windowAdjust,
  };
  Kind kind = Kind::cancelMenuHold;
  double delay = 0;
  TapHold hold = TapHold::ownFirst;
  bool withEvent = false;
  MenuAdjust menuAdjust = MenuAdjust::none;
  WindowAdjustAction windowAction = WindowAdjustAction::none;

  static TapEffect of(Kind kind) { return {kind, 0, TapHold::ownFirst}; }
  static TapEffect finishDrag(bool withEvent) { return {Kind::finishWindowDrag, 0, TapHold::ownFirst, withEvent}; }
  static TapEffect adjustInMenu(MenuAdjust found) { return {Kind::runMenuAdjust, 0, TapHold::ownFirst, false, found}; }
  static TapEffect adjustWindow(WindowAdjustAction action) {
    return {Kind::windowAdjust, 0, TapHold::ownFirst, false, MenuAdjust::none, action};
  }
  static TapEffect startHold(TapHold hold) { return {Kind::startMenuHold, 0, hold}; }
  static TapEffect present(double delay) { return {Kind::presentMenu, delay, TapHold::ownFirst}; }
  static TapEffect openNative(double delay) { return {Kind::openNativeMenu, delay, TapHold::ownFirst}; }
  bool operator==(const TapEffect&) const = default;
};

struct TapDecision {
  TapVerdict verdict = TapVerdict::pass;
  std::vector<TapEffect> effects;
};

enum class TriggerPhase { down, up, drag };

// Whether the event is the menu trigger's press, release or drag for the layout, the trigger mode, the
// modifiers and the behaviour of the application under the pointer.
bool isTriggerEvent(TriggerPhase phase, host::events::EventType type, std::int64_t button,
                    host::events::EventFlags flags, MouseButtonLayout layout, MenuTriggerMode mode,
                    AppMenuBehaviour behaviour, bool menuEnabled);

// Decides, and leaves in `memory` what to remember once the effects have run. The decision sets what
// its effects change of the memory too (a dismissed menu forgets its Adjust release, a closed native
// menu is no longer open), so a `TapReads` need not carry them out for the memory to be right.
// `effectStorage` lends the effects list its memory (emptied first): a shell that decides every event
// hands back the last decision's list, so no event allocates one.
TapDecision decideTap(const TapEvent& event, TapMemory& memory, const TapContext& context, TapReads& reads,
                      std::vector<TapEffect> effectStorage = {});

}  // namespace velmora
