#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/ui/Menu.h"
#include "main/actions/MenuShortcut.h"

namespace velmora {

// Identifiers of the customised section's items: every one begins with the first; a pinned
// command's copy is the second followed by its pin's id.
inline constexpr std::string_view kCustomItemPrefix = "custom-";
inline constexpr std::string_view kCustomPinPrefix = "custom-pin:";

// Whether the item belongs to the customised section, which paths never count or match.
bool isCustomisedMenuItem(const host::ui::MenuItem& item);

// The pin id of a pinned command's copy; none for any other item.
std::optional<std::string_view> pinIDOfMenuItem(const host::ui::MenuItem& item);

// The item a stored path names in `menu`. A path of "Tags" (first of its title) and a title finds
// the first top-level tag command ("finder-tag-command") of that title, as Finder's tag commands
// stand at the top level. Otherwise each step takes the `occurrence`-th item (from 0) of the
// current menu with the step's title, the customised section's items left out, and goes on into
// its submenu; `openSubmenu` sees every submenu before it is searched, so one still waiting to be
// filled can be filled first. None for an empty path or where a step finds nothing.
std::shared_ptr<host::ui::MenuItem> resolveMenuPath(
    const std::vector<MenuPathComponent>& path, const std::shared_ptr<host::ui::Menu>& menu,
    const std::function<void(const std::shared_ptr<host::ui::Menu>&)>& openSubmenu);

// The path from the top of `rootMenu` down to `item`: each step the item's title and its place
// among the earlier items of its menu with that title (the customised section's items left out),
// going up through the items whose submenus hold them. A pinned command's copy on the way stands
// for its pin's stored path, which `pinnedPath` answers by pin id (none when no pin has it). The
// walk stops at the root menu, or where a menu has no item above it. Empty when the walk reaches
// another item of the customised section (a folder or Favourites, whose hints are no commands), so
// that nothing is pinned there.
std::vector<MenuPathComponent> menuPathToItem(
    const std::shared_ptr<host::ui::MenuItem>& item, const std::shared_ptr<host::ui::Menu>& rootMenu,
    const std::function<std::optional<std::vector<MenuPathComponent>>(std::string_view pinID)>& pinnedPath);

}  // namespace velmora
