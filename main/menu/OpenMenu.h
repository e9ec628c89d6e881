#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Element.h"
#include "host/core/UUID.h"
#include "main/support/DesktopAnchorSide.h"

namespace host::ui {
class Menu;
class MenuItem;
}  // namespace host::ui

namespace velmora {

class AXMenuActionTarget;
class ButtonClosureActionTarget;
class ClosureMenuActionTarget;
class DesktopSwitcher;
class KeystrokePoster;
class MenuTap;
class PersistentMenuSession;
struct PointerMenuSettings;

// The action targets of the open menu's items and buttons, which hold them only weakly. Kept from
// the menu's building until it ends; clearing keeps the room for the next menu.
struct MenuTargets {
  std::vector<std::shared_ptr<AXMenuActionTarget>> mirrored;
  std::vector<std::shared_ptr<ClosureMenuActionTarget>> closures;
  std::vector<std::shared_ptr<ButtonClosureActionTarget>> buttons;

  void keep(std::shared_ptr<AXMenuActionTarget> target) { mirrored.push_back(std::move(target)); }
  void keep(std::shared_ptr<ClosureMenuActionTarget> target) { closures.push_back(std::move(target)); }
  void keep(std::shared_ptr<ButtonClosureActionTarget> target) { buttons.push_back(std::move(target)); }
  bool empty() const { return mirrored.empty() && closures.empty() && buttons.empty(); }
  void clear() {
    mirrored.clear();
    closures.clear();
    buttons.clear();
  }
};

// The application and window a menu was opened for.
struct MenuOpenedFor {
  // The application's bundle identifier, empty when it has none.
  std::string bundleID;
  std::optional<host::ax::Element> window;
};

// The open menu as its rows see it: what is on screen, its build generation (deferred work of an
// earlier menu compares it and does nothing), its kept targets and what it was opened for, and its
// dismissal. Main thread only.
class OpenMenu {
 public:
  virtual ~OpenMenu() = default;

  // The menu on screen; none once it ended.
  virtual std::shared_ptr<host::ui::Menu> currentMenu() const = 0;
  virtual bool isShowingMenu() const = 0;
  // The open panel menu; none while a pop-up or no menu is shown.
  virtual std::shared_ptr<PersistentMenuSession> panel() const = 0;
  virtual const host::core::UUID& buildGeneration() const = 0;
  virtual MenuTargets& targets() = 0;
  virtual const MenuOpenedFor& openedFor() const = 0;
  // Closes the open menu; nothing without one.
  virtual void dismissMenu() = 0;
  // The own menu for the application under an event point, placed as asked.
  virtual void presentMenuAtPoint(MenuPlacement placement, std::optional<host::ax::Element> element, bool afterHold,
                                  double x, double y) = 0;
};

// What a row of the menu is built with: the owner's settings and feature gate, the open menu, and
// the senders its buttons use: the tap's side the menu may use, the key-stroke poster and desktop
// switching (set by the owner once all exist; none in a session made alone).
struct MenuRowContext {
  const PointerMenuSettings& settings;
  const std::function<bool()>& mayUseFeatures;
  OpenMenu& menu;
  MenuTap* tap = nullptr;
  KeystrokePoster* poster = nullptr;
  DesktopSwitcher* desktops = nullptr;
};

}  // namespace velmora
