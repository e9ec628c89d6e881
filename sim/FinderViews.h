#pragma once

#include <optional>
#include <string>

#include "sim/Applications.h"
#include "sim/FolderListings.h"
#include "sim/GeneratedTree.h"

namespace sim {

class Desktop;

// Where a Finder item lies on screen (event coordinates): its cell or row, its icon and its name.
struct FinderItemPlace {
  host::gfx::Rect frame, icon, label;
};
// The part of a Finder window that shows its folder: right of the sidebar, below the toolbar.
host::gfx::Rect finderViewArea(const host::gfx::Rect& windowFrame);
// Item i of a window's view ("icon", "list" or "column") over `area`, showing `name`.
FinderItemPlace finderItemPlace(const std::string& view, const host::gfx::Rect& area, std::size_t i,
                                const std::string& name);
// Item i of the desktop over the main screen's frame.
FinderItemPlace desktopItemPlace(const host::gfx::Rect& screen, std::size_t i);
// The first of `count` items whose frame holds a point, in a window's view over `area` or on the
// desktop over the main screen's frame; none on empty space. Only the items near the point are
// looked at.
std::optional<std::size_t> finderItemAt(const std::string& view, const host::gfx::Rect& area, std::size_t count,
                                        host::gfx::Point point);
std::optional<std::size_t> desktopItemAt(const host::gfx::Rect& screen, std::size_t count, host::gfx::Point point);

// What a Finder window shows, as accessibility elements: the toolbar, the sidebar and the folder's
// items in icon, list or column view, over the real folder in the root. The items' elements are
// made only when asked for.
std::vector<GenNode> finderWindowChildren(const Desktop& desktop, const WindowModel& window, FolderListings& listings);
// The desktop: a scroll area holding a desktop group with the icons of the user's Desktop folder.
GenNode finderDesktop(const Desktop& desktop, FolderListings& listings);
// A plain application window's content.
std::vector<GenNode> plainWindowChildren(const WindowModel& window);

}  // namespace sim
