#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/events/Event.h"
#include "host/gfx/Geometry.h"
#include "main/interception/SettingsModel.h"

namespace velmora {

// What the tap decides for one mouse event, apart from the world it acts on: the event, what the tap
// remembers about its button, the settings and the menu's state go in; whether the event passes, what
// to do about it and what to remember come out. The questions that cost accessibility calls (or ask a
// hook) are put to a `TapReads` only when a rule needs the answer, in the order the rules need them.

// The event as the tap sees it. The location is in event coordinates (origin top left).
struct TapEvent {
  host::events::EventType type = host::events::EventType::null;
  std::int64_t button = 0;
  host::gfx::Point location{0, 0};
  host::events::EventFlags flags = 0;
};

// What the tap keeps from one event to the next, as far as this event's button is concerned.
struct TapMemory {
  // The pass-through decision taken at this button's press; none between its release and its next press.
  std::optional<bool> passthrough;
  // This button's press began over the menu bar.
  bool menuBarPassthrough = false;
  bool pendingTriggerMouseUp = false;
  // The button whose release `pendingTriggerMouseUp` waits for.
  std::optional<std::int64_t> pendingTriggerButton;
  bool pendingSavedCopyOptionMouseUp = false;
  bool pendingAdjustMenuMouseUp = false;
  bool suppressLauncherOptionClickUntilMouseUp = false;
  bool suppressMacOSFirstMouseUp = false;
  bool nativeContextMenuMayBeOpen = false;
  int nativeContextSyntheticEventsRemaining = 0;

  bool operator==(const TapMemory&) const = default;
};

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
};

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
  // The open menu, or one of the program's own menu elements, lies under the point.
  virtual bool isOverOwnMenu(host::gfx::Point point) = 0;
  // The open menu's quick action button under the pointer is "Copy".
  virtual bool isCopyButtonUnderPointer() = 0;
  // The hooks the application delegate may install; an absent hook answers false.
  virtual bool isPointerInsideLauncher() = 0;
  virtual bool suppressesLauncherTriggerAtPointer() = 0;
  virtual bool takesRightButtonGesture() = 0;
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
  };
  Kind kind = Kind::cancelMenuHold;
  double delay = 0;
  TapHold hold = TapHold::ownFirst;

  static TapEffect of(Kind kind) { return {kind, 0, TapHold::ownFirst}; }
  static TapEffect startHold(TapHold hold) { return {Kind::startMenuHold, 0, hold}; }
  static TapEffect present(double delay) { return {Kind::presentMenu, delay, TapHold::ownFirst}; }
  static TapEffect openNative(double delay) { return {Kind::openNativeMenu, delay, TapHold::ownFirst}; }
  bool operator==(const TapEffect&) const = default;
};

struct TapDecision {
  TapVerdict verdict = TapVerdict::pass;
  std::vector<TapEffect> effects;
  // What to remember after the effects have run. It already counts what they change of it: a
  // dismissed menu forgets its Adjust release, a closed native menu is no longer open.
  TapMemory memory;
};

enum class TriggerPhase { down, up, drag };

// Whether the event is the menu trigger's press, release or drag for the layout, the trigger mode, the
// modifiers and the behaviour of the application under the pointer.
bool isTriggerEvent(TriggerPhase phase, host::events::EventType type, std::int64_t button,
                    host::events::EventFlags flags, MouseButtonLayout layout, MenuTriggerMode mode,
                    AppMenuBehaviour behaviour, bool menuEnabled);

TapDecision decideTap(const TapEvent& event, const TapMemory& memory, const TapContext& context, TapReads& reads);

}  // namespace velmora
