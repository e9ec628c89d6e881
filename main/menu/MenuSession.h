#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "host/ax/Element.h"
#include "host/core/UUID.h"
#include "host/gfx/Geometry.h"
#include "main/interception/TapMenu.h"
#include "main/menu/MenuRows.h"
#include "main/menu/OpenMenu.h"
#include "main/settings/PointerMenuSettings.h"
#include "main/support/DesktopAnchorSide.h"

namespace host::ui {
class Menu;
}

namespace velmora {

class PersistentMenuSession;
struct MenuAdjustTarget;

// The open menu's session: the menu on screen and how it ended, its kept action targets, what it was
// opened for and its build generation, and the rows that fill it (`rows()`), each an object of its
// own. It is the open menu as the tap sees it (`TapMenu`) and as its rows see it (`OpenMenu`); it
// reaches the tap, the poster and desktop switching only through its rows' context. It reads the
// owner's settings and feature gate. Main thread only; deferred work holds it or a row weakly.
class MenuSession final : public OpenMenu, public TapMenu, public std::enable_shared_from_this<MenuSession> {
 public:
  // The settings and the gate belong to the owner, which outlives the session.
  MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate);
  ~MenuSession() override;
  MenuSession(const MenuSession&) = delete;
  MenuSession& operator=(const MenuSession&) = delete;

  // What the rows are built with; the owner sets the tap, the poster and desktop switching in it.
  MenuRowContext& context() { return context_; }
  MenuRows& rows() { return rows_; }

  // Presenting the own menu for the application under a point, in event coordinates: the item under
  // it selected first where the application needs that, the native context menu left to the tap
  // where the application's behaviour says so.
  void presentMenuAtPoint(MenuPlacement placement, std::optional<host::ax::Element> element, bool afterHold, double x,
                          double y) override;
  // Builds the menu for the application and shows it: as the panel menu, or as a pop-up on a
  // desktop button after a desktop switch. Answers whether a menu was shown.
  bool showMenu(std::int32_t pid, std::optional<DesktopAnchorSide> anchor, host::gfx::Point point);

  // The open menu.
  std::shared_ptr<host::ui::Menu> currentMenu() const override { return currentMenu_; }
  bool isShowingMenu() const override { return isShowingMenu_; }
  std::shared_ptr<PersistentMenuSession> panel() const override { return panel_; }
  bool isPanelOpen() const override { return panel_ != nullptr; }
  bool panelContainsPoint(host::gfx::Point framework) const override;
  const host::core::UUID& buildGeneration() const override { return menuBuildGeneration_; }
  MenuTargets& targets() override { return targets_; }
  const MenuOpenedFor& openedFor() const override { return openedFor_; }
  void setOpenedFor(MenuOpenedFor openedFor) { openedFor_ = std::move(openedFor); }
  // Takes a built menu as the one on screen, shown as the panel menu `panel` or else as a pop-up.
  void menuShown(std::shared_ptr<host::ui::Menu> menu, std::shared_ptr<PersistentMenuSession> panel);

  // Closes the open menu and clears the per-menu state and the kept action targets. Safe to call
  // with no menu open.
  void dismissMenu() override;
  // How an open menu ended: dismissed by the program, or closed by itself (a panel after a chosen row,
  // a pop-up when its tracking returns).
  enum class MenuEnding { dismissed, panelClosed, popUpClosed };
  // The one path that lets go of an ended menu: its state, its kept targets and, unless it was a
  // pop-up, its build state. A menu that closed by itself after a newer one was shown changes nothing;
  // `menu` is not looked at when the program dismissed it.
  void menuEnded(MenuEnding ending, const std::shared_ptr<host::ui::Menu>& menu);
  // Forgets what the last menu build left pending and renews the build generation, so the earlier
  // menu's deferred work does nothing.
  void resetMenuBuildState();
  // When the tap stops: the swallowed press's release will not come, and deferred probes and builds
  // of the menu lose their turn.
  void interceptionStopped() override;

  // What the tap asks of the rows: Adjust presses inside the menu and the release of one on a Mail
  // flag, the quick button under the pointer and its Option-press that copies to the Saved Copies
  // shelf, and the shelf.
  MenuAdjustTarget findMenuAdjust(double x, double y) override;
  void runMenuAdjust(const MenuAdjustTarget& target) override;
  std::function<void()> takePendingMailFlagRelease() override;
  bool isQuickActionUnderPointer(std::string_view toolTip) const override;
  void adjustOptionCopyUnderPointerToSavedCopies() override;
  bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const override;

 private:
  void showBuiltMenu(const std::shared_ptr<host::ui::Menu>& menu, std::int32_t pid,
                     std::optional<DesktopAnchorSide> anchor, bool fullScreen);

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
