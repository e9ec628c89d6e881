#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/ax/Element.h"
#include "host/core/RunLoop.h"
#include "host/events/EventTap.h"
#include "host/fs/URL.h"
#include "host/gfx/Geometry.h"
#include "main/interception/MenuTap.h"
#include "main/interception/TapDecision.h"
#include "main/settings/PointerMenuSettings.h"

namespace host::core {
class RunLoopSource;
}

namespace velmora {

class TapMenu;
struct NativeAdjustWindowDrag;
struct WindowAdjustPlan;

// The last answer of the game test for the frontmost application.
struct LauncherGameAppCache {
  std::int32_t processIdentifier = 0;
  std::optional<host::fs::URL> bundleURL;
  bool isGame = false;
};

// The session event tap and everything it keeps from one event to the next: the per-button memory,
// the hold timers, the launcher hold, the window Adjust drag and the frames it restores, the native
// context menu hand-off, and the hooks the application delegate installs. It reaches the program's
// menu only through `TapMenu`, and the menu reaches it only through `MenuTap`. Main thread only; deferred work holds it
// weakly.
class PointerTap final : public MenuTap, public std::enable_shared_from_this<PointerTap> {
 public:
  // `settings`, `menu` and the feature gate belong to the owner, which outlives the tap.
  PointerTap(const PointerMenuSettings& settings, TapMenu& menu, const std::function<bool()>& gate);
  ~PointerTap();
  PointerTap(const PointerTap&) = delete;
  PointerTap& operator=(const PointerTap&) = delete;

  // Interception: the session event tap and its callback.
  void startInterception();
  void stopInterception();
  // The menu feature was turned off while interception goes on: the gesture in progress that belongs to
  // the menu ends and an open menu closes.
  void menuFeatureTurnedOff();
  std::shared_ptr<host::events::Event> handleTapEvent(host::events::EventType type,
                                                      const std::shared_ptr<host::events::Event>& event,
                                                      host::events::TapProxy proxy);

  // Whether a point, in event coordinates, belongs to an application whose behaviour says to ignore it
  // (never over the launcher, the open panel or the Saved Copies shelf).
  bool shouldIgnorePointerEvent(double x, double y) override;
  // The application's native context menu, by a counted synthetic right click at an event point,
  // after bringing the application there to the front; and a plain synthetic left click.
  void focusThenOpenNativeMenu(bool afterHold, double x, double y) override;
  void openNativeContextMenu(bool afterHold, double x, double y);
  void postSyntheticClick(host::events::EventFlags flags, std::int64_t clickCount, host::gfx::Point point) override;
  // Whether the session event tap runs.
  bool isIntercepting() const override { return eventTap != nullptr; }
  // Only the program's own dismissal gives up the release of an Adjust press swallowed in the menu; a
  // menu that closed by itself leaves that release to be swallowed too.
  void menuDismissed() override { tapMemory.pendingAdjustMenuMouseUp = false; }

  // The trigger: which press, release or drag is the menu trigger for the layout, the trigger mode,
  // the modifiers and the application's behaviour; and the hold timers that switch menus.
  bool isTriggerDown(host::events::EventType type, const host::events::Event& event, AppMenuBehaviour behaviour) const;
  bool isTriggerUp(host::events::EventType type, const host::events::Event& event, AppMenuBehaviour behaviour) const;
  bool isTriggerDrag(host::events::EventType type, const host::events::Event& event, AppMenuBehaviour behaviour) const;
  void startMenuHoldTimer(const host::events::Event& press,
                          std::function<void(PointerTap&, host::gfx::Point)> continuation);
  void startTriggerHoldTimer(host::events::EventType type, const host::events::Event& press);
  void closeNativeContextMenu();
  static void cancelTimer(std::shared_ptr<host::core::Timer>& timer);
  void twoButtonNativeFirstHold(host::gfx::Point location);
  void threeButtonNativeFirstHold(host::gfx::Point location);
  void ownFirstHold(host::gfx::Point location);

  // Adjust on windows. Whether a plain right press at the event point lies on a window's zoom or
  // minimise button, a Finder window's close button or a title strip; what a right press there does;
  // and running it. The replayed title-bar drag is moved on by right drags and ended by any other
  // event (`proxy` may be null, `event` too).
  bool isWindowAdjustSpot(double x, double y);
  WindowAdjustPlan planWindowAdjustPress(const host::events::Event& press);
  void runWindowAdjust(const WindowAdjustPlan& plan);
  void rememberWindowFrame(const host::ax::Element& window);
  void restoreWindowFrame(const host::ax::Element& window);
  void adjustZoomWindow(std::int32_t pid, const host::ax::Element& window, const host::ax::Element& zoomButton);
  static void openEnclosingFolder(std::int32_t pid, const host::ax::Element& window);
  bool advanceAdjustWindowDrag(host::events::Event& event, NativeAdjustWindowDrag& drag, host::events::TapProxy proxy);
  void finishAdjustWindowDrag(host::events::TapProxy proxy, const host::events::Event* event);

  // The launcher trigger: the game test with its one-entry cache, the hold timer and what it and an
  // Option-click run. Points are in event coordinates.
  bool isFrontmostApplicationGame();
  void startLauncherHoldTimer(host::gfx::Point point);
  static void launcherHoldTimerFired(const std::weak_ptr<PointerTap>& tap);
  static void showLauncherAfterOptionClick(const std::weak_ptr<PointerTap>& tap, host::gfx::Point point);

 private:
  // The rules after the tap's own housekeeping: gathers what `decideTap` reads, asks it and carries
  // out what it decided.
  std::shared_ptr<host::events::Event> handleTriggerRules(host::events::EventType type,
                                                          const std::shared_ptr<host::events::Event>& event,
                                                          host::events::TapProxy proxy);
  const PointerMenuSettings& settings_;
  TapMenu& menu_;
  const std::function<bool()>& mayUseFeatures_;
  // The last decision's effects list, lent to the next decision for its memory.
  std::vector<TapEffect> effectStorage_;

 public:
  // The tap while interception runs.
  std::shared_ptr<host::events::EventTap> eventTap;
  std::shared_ptr<host::core::RunLoopSource> runLoopSource;
  bool interceptPermissionValid = false;
  // What the tap keeps from one event to the next, which its decisions update in place: per mouse
  // button, gestures that pass untouched (begun over the menu bar, or judged so at the press), and the
  // releases that belong to swallowed presses.
  TapMemory tapMemory;
  // Holds.
  std::shared_ptr<host::core::Timer> menuHoldTimer;
  std::shared_ptr<host::core::Timer> launcherHoldTimer;
  host::gfx::Point launcherHoldStartPoint{0, 0};
  double launcherHoldMovementTolerance = 3.0;
  std::optional<LauncherGameAppCache> launcherGameAppCache;
  // Adjust on windows.
  std::unordered_map<std::size_t, host::gfx::Rect> originalWindowFrames;
  std::shared_ptr<NativeAdjustWindowDrag> adjustWindowDrag;
  // Hooks; absent ones behave as described where they are consulted.
  std::function<void(host::gfx::Point)> onShowLauncher;
  std::function<bool()> isPointerInsideLauncher;
  std::function<bool()> shouldSuppressLauncherTriggerAtPointer;
  std::function<bool()> shouldPassThroughRightButtonGesture;
  std::function<void(bool)> onRunningStateChanged;
};

}  // namespace velmora
