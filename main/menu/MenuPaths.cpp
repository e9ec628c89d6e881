/*
 * Turns a menu item into a path of titles and occurrence numbers, and finds the item again from
 * such a path. menuPathToItem climbs from the item to the root, while resolveMenuPath walks down
 * from the root. Both skip the customised section when they count equal titles, and they must go
 * on counting alike, or a stored path would lead to a different item.
 */
#include "main/menu/MenuPaths.h"

#include <algorithm>

namespace velmora {
namespace {

using host::ui::Menu;
using host::ui::MenuItem;

// How many items before `item` in `menu` a path would count as the same step.
std::int64_t occurrenceInMenu(const Menu& menu, const MenuItem& item) {
  // In a menu of Open, Share, Open, the second Open gets 1 and Share gets 0.
  std::int64_t count = 0;
  for (const auto& other : menu.itemArray()) {
    if (other.get() == &item) break;
    if (other->title == item.title && !isCustomisedMenuItem(*other)) ++count;
  }
  return count;
}

std::shared_ptr<MenuItem> tagCommand(const std::vector<MenuPathComponent>& path, const Menu& menu) {
  if (path.size() != 2 || path[0] != MenuPathComponent{"Tags", 0}) return nullptr;
  for (const auto& item : menu.itemArray())
    if (item->identifier == "finder-tag-command" && item->title == path[1].title) return item;
  return nullptr;
}

}  // namespace

bool isCustomisedMenuItem(const MenuItem& item) { return item.identifier.starts_with(kCustomItemPrefix); }

std::optional<std::string_view> pinIDOfMenuItem(const MenuItem& item) {
  if (!item.identifier.starts_with(kCustomPinPrefix)) return std::nullopt;
  return std::string_view(item.identifier).substr(kCustomPinPrefix.size());
}

std::shared_ptr<MenuItem> resolveMenuPath(const std::vector<MenuPathComponent>& path, const std::shared_ptr<Menu>& menu,
                                          const std::function<void(const std::shared_ptr<Menu>&)>& openSubmenu) {
  if (!menu) return nullptr;
  // When no tag command matches, the same path is still tried as an ordinary walk.
  if (auto tag = tagCommand(path, *menu)) return tag;
  auto current = menu;
  std::shared_ptr<MenuItem> found;
  for (std::size_t step = 0; step < path.size(); ++step) {
    const auto& component = path[step];
    if (component.occurrence < 0) return nullptr;
    found = nullptr;
    std::int64_t seen = 0;
    for (const auto& item : current->itemArray()) {
      if (item->title != component.title || isCustomisedMenuItem(*item)) continue;
      // The count is compared before it grows: for occurrence 1 the first match compares 0 and is
      // passed over, the second compares 1 and is taken.
      if (seen++ == component.occurrence) {
        found = item;
        break;
      }
    }
    if (!found) return nullptr;
    // Only steps with another one after them need a submenu, so the final item's own submenu is
    // not opened.
    if (step + 1 < path.size()) {
      auto submenu = found->submenu();
      if (!submenu) return nullptr;
      if (openSubmenu) openSubmenu(submenu);
      current = submenu;
    }
  }
  return found;
}

std::vector<MenuPathComponent> menuPathToItem(
    const std::shared_ptr<MenuItem>& item, const std::shared_ptr<Menu>& rootMenu,
    const std::function<std::optional<std::vector<MenuPathComponent>>(std::string_view pinID)>& pinnedPath) {
  std::vector<MenuPathComponent> reversed;
  for (auto current = item; current;) {
    // The pin check must come before the general one, since a pin's identifier also begins with
    // the general prefix. If the stored path is File, Share and the walk has already collected
    // Mail below the copy, the result is File, Share, Mail. A pin with no stored path is recorded
    // as an ordinary step.
    if (auto pinID = pinIDOfMenuItem(*current)) {
      if (auto stored = pinnedPath ? pinnedPath(*pinID) : std::nullopt) {
        std::vector<MenuPathComponent> path = std::move(*stored);
        path.insert(path.end(), reversed.rbegin(), reversed.rend());
        return path;
      }
    } else if (isCustomisedMenuItem(*current)) {
      return {};
    }
    const auto menu = current->menu();
    reversed.push_back({current->title, menu ? occurrenceInMenu(*menu, *current) : 0});
    if (!menu || menu == rootMenu) break;
    const auto above = menu->supermenu();
    if (!above) break;
    const auto& items = above->itemArray();
    // The item that owns a menu is found by searching the menu above for the one whose submenu it
    // is; if none is found, the walk ends with the steps collected so far.
    auto owner = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i->submenu() == menu; });
    current = owner == items.end() ? nullptr : *owner;
  }
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace velmora
