#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main/menu/OpenMenu.h"

namespace host::ui {
class Menu;
class MenuItem;
}  // namespace host::ui

namespace velmora {

class MenuMirror;
struct MenuPathComponent;

// The customised section: the pinned commands and custom folders of the menu's application, copies
// of the mirrored items they name, and the Option-click that pins and unpins them. It keeps nothing
// of its own; pins and folders are the user's customisation, and submenus still waiting are the
// mirror's. Main thread only.
class CustomisedFolders final : public std::enable_shared_from_this<CustomisedFolders> {
 public:
  CustomisedFolders(MenuRowContext& context, MenuMirror& mirror) : context_(context), mirror_(mirror) {}

  // Builds the section in place of its items at its hidden placeholder (at the end without one).
  void buildCustomisedFolders(const std::shared_ptr<host::ui::Menu>& menu, const std::string& bundleID);
  // A copy of an item that shares its target; its submenus still waiting are queued again for the copy.
  std::shared_ptr<host::ui::MenuItem> copyMenuItem(const std::shared_ptr<host::ui::MenuItem>& item);
  // The Option-click that pins a command below the top level or unpins a copy, answering whether it
  // used the click.
  bool toggleFavourite(const std::shared_ptr<host::ui::MenuItem>& item, bool isRootLevel,
                       const std::shared_ptr<host::ui::Menu>& rootMenu, const std::string& bundleID);

 private:
  // The live item a stored path names, filling submenus still waiting on the way.
  std::shared_ptr<host::ui::MenuItem> resolvePinnedPath(const std::vector<MenuPathComponent>& path,
                                                        const std::shared_ptr<host::ui::Menu>& menu);

  MenuRowContext& context_;
  MenuMirror& mirror_;
};

}  // namespace velmora
