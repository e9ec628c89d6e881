#pragma once

#include <memory>
#include <optional>

#include "host/gfx/Geometry.h"
#include "host/ui/Menu.h"

namespace velmora {

// Removes separators at the start, doubled ones and one at the end, looking at visible items only;
// hidden items are never removed.
void tidySeparators(const std::shared_ptr<host::ui::Menu>& menu);

// Moves the items of the temporary menu's first submenu to the end of the menu, after a separator,
// so that a row stands in the menu itself; answers whether there was a non-empty one to move. The
// moved items' views stay valid while whoever called keeps the temporary menu.
bool inlineFirstSubmenu(const std::shared_ptr<host::ui::Menu>& temporary, const std::shared_ptr<host::ui::Menu>& menu);

// Where a pop-up opens: unchanged with a positioning item; otherwise kept above the bottom of the
// visible frame, with a 4-point margin, when the menu fits on the screen. Framework coordinates.
host::gfx::Point clampPopUpLocation(const std::shared_ptr<host::ui::MenuItem>& item, const host::ui::Menu& menu,
                                    host::gfx::Point point);

}  // namespace velmora
