#pragma once

#include <memory>
#include <string>

#include "host/gfx/Geometry.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"
#include "main/launcher/DescendantViewAtScreenPoint.h"

namespace velmora {

class FinderContextActionButton;
class MenuQuickActionButton;
class OpenMenu;

// The quick action button of the menu's rows under the mouse, if any.
std::shared_ptr<MenuQuickActionButton> quickActionButtonUnderPointer(const std::shared_ptr<host::ui::Menu>& menu);
// The Finder row's "Move to Trash" button under the mouse, if any.
std::shared_ptr<FinderContextActionButton> trashButtonUnderPointer(const std::shared_ptr<host::ui::Menu>& menu);
// The first quick action button with exactly this tool tip in the menu and its submenus, wherever it
// is shown.
std::shared_ptr<MenuQuickActionButton> quickActionButtonWithToolTip(const std::string& toolTip,
                                                                    const std::shared_ptr<host::ui::Menu>& menu);
// The highlighted item of the menu, or of the deepest submenu that has one.
std::shared_ptr<host::ui::MenuItem> deepestHighlightedItem(const std::shared_ptr<host::ui::Menu>& menu);
// The first item with an action and exactly this title, searching submenus before going on; items with
// a submenu are never the answer.
std::shared_ptr<host::ui::MenuItem> menuItemWithTitle(const std::string& title,
                                                      const std::shared_ptr<host::ui::Menu>& menu);
// Runs the state refresh of every quick action button and desktop identifier in the menu and its
// submenus.
void refreshMenuButtonStates(const std::shared_ptr<host::ui::Menu>& menu);
// The same, while the menu is still the one on screen.
void refreshQuickButtonsIfCurrentMenu(const std::weak_ptr<OpenMenu>& openMenu,
                                      const std::weak_ptr<host::ui::Menu>& menu);

}  // namespace velmora
