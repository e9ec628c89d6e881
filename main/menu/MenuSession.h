#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/ax/Element.h"
#include "host/core/RunLoop.h"
#include "host/core/UUID.h"
#include "host/events/EventTap.h"
#include "host/fs/URL.h"
#include "host/gfx/Geometry.h"
#include "main/interception/TapMenu.h"
#include "main/menu/MenuRows.h"
#include "main/menu/OpenMenu.h"
#include "main/settings/PointerMenuSettings.h"
#include "main/settings/SettingsModel.h"
#include "main/spaces/DesktopSwitcher.h"
#include "main/spaces/SymbolicHotKeys.h"
#include "main/support/DesktopAnchorSide.h"

namespace host::core {
class RunLoopSource;
}
namespace host::ui {
class Button;
class Menu;
class MenuItem;
class View;
}  // namespace host::ui

namespace velmora {

class AXMenuActionTarget;
class DesktopSwitcher;
class KeystrokePoster;
class ClosureMenuActionTarget;
class ButtonClosureActionTarget;
class PersistentMenuSession;
class FinderContextActionButton;
class SavedCopiesController;
class MenuQuickActionButton;
struct DesktopShortcutRequest;
struct MenuAdjustTarget;
struct NativeAdjustWindowDrag;
struct WindowAdjustPlan;

// The name a Saved Copy records for the application of the menu: the running application's name,
// else its bundle identifier, else "Application".
std::string savedCopySourceName(const std::string& bundleID);

// The Undo or Redo button whose state an action with this title changes: "Redo" after an undo, "Undo"
// after a redo (the title trimmed and compared without case, alone or followed by a space and more).
std::optional<std::string> adjustCounterpart(const std::string& title);

// When a screenshot button is enabled: never, always, or for Finder and over a window.
enum class ScreenshotEnabling { off = 0, on = 1, automatic = 2 };

// The open menu's session: the menu on screen, its kept action targets, the build generation, the
// submenu pump, and the rows that fill it. It is the open menu as the tap sees it (`TapMenu`), as
// desktop switching sees it (`DesktopSwitchMenu`) and as its rows see it (`OpenMenu`). It reads the
// owner's settings and feature gate, and reaches the tap, the poster and desktop switching through
// its rows' context. Main thread only; deferred work holds it weakly.
class MenuSession final : public OpenMenu,
                          public TapMenu,
                          public DesktopSwitchMenu,
                          public std::enable_shared_from_this<MenuSession> {
 public:
  // The settings and the gate belong to the owner, which outlives the session.
  MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate);
  ~MenuSession() override;
  MenuSession(const MenuSession&) = delete;
  MenuSession& operator=(const MenuSession&) = delete;

  // What the rows are built with; the owner sets the tap, the poster and desktop switching in it.
  MenuRowContext& context() { return context_; }
  // The menu's rows.
  MenuRows& rows() { return rows_; }

  // The open menu.
  std::shared_ptr<host::ui::Menu> currentMenu() const override { return currentMenu_; }
  bool isShowingMenu() const override { return isShowingMenu_; }
  std::shared_ptr<PersistentMenuSession> panel() const override { return panel_; }
  const host::core::UUID& buildGeneration() const override { return menuBuildGeneration_; }
  MenuTargets& targets() override { return targets_; }
  const MenuOpenedFor& openedFor() const override { return openedFor_; }
  void setOpenedFor(MenuOpenedFor openedFor) { openedFor_ = std::move(openedFor); }
  // Takes a built menu as the one on screen, shown as the panel menu `panel` or else as a pop-up.
  void menuShown(std::shared_ptr<host::ui::Menu> menu, std::shared_ptr<PersistentMenuSession> panel);
  bool isPanelOpen() const override { return panel_ != nullptr; }
  bool panelContainsPoint(host::gfx::Point framework) const override;

  // Closes the open menu and clears the per-menu state and the kept action targets. Safe to call
  // with no menu open.
  void dismissMenu() override;
  // Forgets what the last menu build left pending and renews the build generation, so the earlier
  // menu's deferred work does nothing.
  void resetMenuBuildState();
  // When the tap stops: the swallowed press's release will not come, and deferred probes and builds
  // of the menu lose their turn.
  void interceptionStopped() override;
  // The release work of an Adjust press in the menu, handed over once.
  std::function<void()> takePendingMailFlagRelease() override;

  // How an open menu ended: dismissed by the program, or closed by itself (a panel after a chosen row,
  // a pop-up when its tracking returns).
  enum class MenuEnding { dismissed, panelClosed, popUpClosed };
  // The one path that lets go of an ended menu: its state, its kept targets and, unless it was a
  // pop-up, its build state. A menu that closed by itself after a newer one was shown changes nothing;
  // `menu` is not looked at when the program dismissed it.
  void menuEnded(MenuEnding ending, const std::shared_ptr<host::ui::Menu>& menu);

  // Desktop switching re-opens the menu under the button that switched.
  void reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                  host::gfx::Point anchor) override;

  // Builds the menu for the application and shows it: as the panel menu, or as a pop-up on a
  // desktop button after a desktop switch. Answers whether a menu was shown.
  bool showMenu(std::int32_t pid, std::optional<DesktopAnchorSide> anchor, host::gfx::Point point);

  // Presenting the own menu for the application under a point, in event coordinates; the native
  // context menu is the tap's.
  void presentMenuAtPoint(MenuPlacement placement, std::optional<host::ax::Element> element, bool afterHold, double x,
                          double y) override;

  // Whether the pointer is over the open menu (the panel, or the program's own menu elements).
  bool isPointerOverOwnMenu(double x, double y);
  // Whether the open menu's quick action button under the mouse has exactly this tool tip. Beside the
  // menu's buttons, which know their rows.
  bool isQuickActionUnderPointer(std::string_view toolTip) const override;
  // The Option-left or middle press on the "Copy" quick button: on the next turn of the main queue the
  // button's action copies, the Saved Copies shelf captures what reaches the pasteboard, and the menu
  // closes. Nothing for a disabled button or one without an action.
  void adjustOptionCopyToSavedCopies(const std::shared_ptr<MenuQuickActionButton>& button);
  // The same for the open menu's quick button under the pointer. Beside the menu's buttons.
  void adjustOptionCopyUnderPointerToSavedCopies() override;
  // Whether the point lies in the visible Saved Copies shelf. Beside the shelf.
  bool isPointInSavedCopiesPanel(host::gfx::Point point) const override;
  // The same for the pointer, whose location is asked for only while the shelf is on screen.
  bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const override;
  // The Saved Copies controller, asked of the process once while it lives: the tap reads its panel
  // on every event.
  std::shared_ptr<SavedCopiesController> savedCopiesShelf() const;

  // Adjust presses inside the open menu. What a press at the event point lands on is found first (a tag
  // or flag view, a quick button, the Move to Trash button, an item, or just the menu); running it
  // keeps the menu open and reads the quick buttons' states again over the next 0.6 s.
  MenuAdjustTarget findMenuAdjust(double x, double y) override;
  std::shared_ptr<host::ui::MenuItem> ownMenuItemForAdjust(double x, double y);
  void runMenuAdjust(const MenuAdjustTarget& target) override;
  void adjustPressMenuViews(const MenuAdjustTarget& target);
  void adjustQuickActionButton(const std::shared_ptr<MenuQuickActionButton>& button);
  void adjustFinderActionButton(const std::shared_ptr<FinderContextActionButton>& button);
  void adjustOwnMenuItem(const std::shared_ptr<host::ui::MenuItem>& item);
  void afterAdjustAction(const std::shared_ptr<host::ui::Menu>& menu, const std::optional<std::string>& title) override;
  static void probeQuickActionStates(const std::weak_ptr<MenuSession>& controller,
                                     const std::weak_ptr<host::ui::Menu>& menu, const host::core::UUID& token,
                                     const host::core::UUID& generation, bool wasDisabled,
                                     const std::optional<std::string>& counterpart, host::core::Timer& timer);

  // Quick commands, which close the menu and have the poster send their keys. Finder's Cut files and
  // Copy files (both Command-C; a cut is remembered for the paste) and its Paste files, which moves
  // what was cut.
  void scheduleFinderCutCopy(bool cut, bool hasSelection, std::int32_t pid);
  void pasteFinderFiles(bool hasSelection);
  // The screenshot tool's desktop or window capture; the window is the one under the menu.
  void takeScreenshot(bool desktop);
  // Shift-Command-N to Finder, in the captured window.
  void createFinderFolder(bool enabled, std::optional<host::ax::Element> window);
  // Sets the button's enabled state from the probe and restyles it; nothing once the button is gone.
  void refreshQuickButtonState(const std::weak_ptr<MenuQuickActionButton>& button, const std::function<bool()>& probe);
  // Run before and after every left press of a quick or desktop button.
  void noteQuickButtonPress();
  void dismissAfterQuickAction();

  // The quick actions row. The Edit-menu buttons (Undo, Redo, Select All, and with the clipboard
  // Cut, Copy and Paste) in that order; the screenshot button; and the row that lays buttons out in
  // up to two lines and adds itself with a separator to the menu, or adds nothing.
  std::vector<std::shared_ptr<host::ui::Button>> makeEditMenuQuickActions(
      const std::vector<host::ax::Element>& menuBarItems, std::int32_t pid, bool withClipboard);
  void buildFinderQuickActions(const std::vector<host::ax::Element>& menuBarItems,
                               const std::shared_ptr<host::ui::Menu>& menu, std::int32_t pid, bool hasSelection,
                               bool overEmptySpace);
  std::shared_ptr<host::ui::Button> makeScreenshotButton(const std::optional<std::string>& bundleID,
                                                         ScreenshotEnabling enabling);
  void addQuickActionsRow(const std::vector<std::shared_ptr<host::ui::Button>>& buttons,
                          const std::shared_ptr<host::ui::Menu>& menu, bool offerNewFolder, bool finder,
                          bool keepUndoRedoInFirstLine);

  // The desktop row: Previous Desktop, Move Window to Previous Desktop, the desktop number, Move
  // Window to Next Desktop and Next Desktop, appended to the menu as one item.
  using MissionControlShortcut = velmora::MissionControlShortcut;
  void addDesktopNavigationRow(const std::shared_ptr<host::ui::Menu>& menu);
  // What its buttons do is the desktop switcher's (`desktops`). How the quick button that started a
  // switch asked for the menu's re-opening, handed over once: whether, and where (framework coordinates).
  std::pair<std::optional<bool>, std::optional<host::gfx::Point>> takeQuickButtonReopening() override;

  // The button that presses Mail's or Outlook's delete command for the selected messages.
  std::shared_ptr<host::ui::Button> makeMailDeleteButton(const std::vector<host::ax::Element>& menuBarItems);

 private:
  void showBuiltMenu(const std::shared_ptr<host::ui::Menu>& menu, std::int32_t pid,
                     std::optional<DesktopAnchorSide> anchor, bool fullScreen);

 public:
  // The quick buttons' re-opening.
  std::optional<bool> quickButtonKeepMenuOpen;
  std::optional<host::gfx::Point> quickButtonAnchorPoint;
  // What the quick actions keep.
  host::core::UUID quickActionProbeToken = host::core::UUID::make();
  mutable std::weak_ptr<SavedCopiesController> savedCopiesShelf_;

 private:
  MenuRowContext context_;
  MenuRows rows_;
  // The open menu, its kept targets, what it was opened for, and its build generation.
  bool isShowingMenu_ = false;
  std::shared_ptr<host::ui::Menu> currentMenu_;
  std::shared_ptr<PersistentMenuSession> panel_;
  MenuTargets targets_;
  MenuOpenedFor openedFor_;
  host::core::UUID menuBuildGeneration_ = host::core::UUID::make();
};

}  // namespace velmora
