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
  // The quick button under the pointer, its Option-press that copies to the Saved Copies shelf, and
  // the shelf: the quick actions row answers.
  bool isQuickActionUnderPointer(std::string_view toolTip) const override;
  void adjustOptionCopyUnderPointerToSavedCopies() override;
  bool isPointInSavedCopiesPanel(host::gfx::Point point) const override;
  bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const override;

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

  // How the quick button that started a desktop switch asked for the menu's re-opening, handed over
  // once: the quick actions row keeps it.
  std::pair<std::optional<bool>, std::optional<host::gfx::Point>> takeQuickButtonReopening() override;

  // The button that presses Mail's or Outlook's delete command for the selected messages.
  std::shared_ptr<host::ui::Button> makeMailDeleteButton(const std::vector<host::ax::Element>& menuBarItems);

 private:
  void showBuiltMenu(const std::shared_ptr<host::ui::Menu>& menu, std::int32_t pid,
                     std::optional<DesktopAnchorSide> anchor, bool fullScreen);

 public:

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
