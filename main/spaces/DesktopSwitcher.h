#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "host/ax/Element.h"
#include "host/events/Event.h"
#include "host/gfx/Geometry.h"
#include "main/spaces/DesktopSwitching.h"
#include "main/spaces/SymbolicHotKeys.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {

class KeystrokePoster;

// What a desktop switch needs of the program's open menu: closing it before the switch, how the quick
// button that started it asked for re-opening (handed over once: whether, and where in framework
// coordinates), and re-opening it afterwards at an event point under the button of `side`.
class DesktopSwitchMenu {
 public:
  virtual ~DesktopSwitchMenu() = default;
  virtual void dismissMenu() = 0;
  virtual std::pair<std::optional<bool>, std::optional<host::gfx::Point>> takeQuickButtonReopening() = 0;
  virtual void reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                          host::gfx::Point anchor) = 0;
};

// Desktop switching for the desktop row's buttons. A switch posts the user's shortcut for moving a
// space once per space, and then re-opens the menu under the same button unless a plain left click
// started it; a move takes the window first, the view following. The Next buttons add a desktop through
// Mission Control when there is none on the right. Main thread only; deferred work holds it weakly.
class DesktopSwitcher : public std::enable_shared_from_this<DesktopSwitcher> {
 public:
  // The poster and the menu belong to the owner, which outlives the switcher.
  DesktopSwitcher(KeystrokePoster& poster, DesktopSwitchMenu& menu);
  DesktopSwitcher(const DesktopSwitcher&) = delete;
  DesktopSwitcher& operator=(const DesktopSwitcher&) = delete;

  void switchToPreviousDesktop(MissionControlShortcut shortcut);
  void switchToNextDesktop(MissionControlShortcut shortcut);
  // Closes the menu, then runs `move` a moment later, keeping this switcher and the window until then.
  void scheduleWindowMove(const host::ax::Element& window,
                          std::function<void(DesktopSwitcher&, const host::ax::Element&)> move);
  void moveWindowToPreviousDesktop(const host::ax::Element& window);
  void moveWindowToNextDesktop(const host::ax::Element& window);
  void handOverDesktopSwitch(int count, MissionControlShortcut shortcut, DesktopAnchorSide side,
                             std::optional<host::ax::Element> window);
  void postDesktopShortcut(const DesktopShortcutRequest& request);
  // Like the poster's `postKeystroke`, for the shortcuts of a switch.
  void postDesktopKey(std::uint16_t keyCode, host::events::EventFlags flags);
  void addDesktopThenSwitch(MissionControlShortcut shortcut);
  void addDesktopThenMoveWindow(const host::ax::Element& window);
  // Opens Mission Control, presses the add-desktop button of the display and waits for the new
  // desktop, then closes Mission Control; the completion says whether a desktop was added.
  void pressAddDesktopButton(std::uint32_t display, std::function<void(bool)> completion);

 private:
  KeystrokePoster& poster_;
  DesktopSwitchMenu& menu_;
};

}  // namespace velmora
