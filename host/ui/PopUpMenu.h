#pragma once

#include <memory>
#include <optional>

#include "host/gfx/Geometry.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"

namespace host::ui {

// The size the system gives a menu shown as a pop-up: the widest title (or item view) with room
// for marks and submenu arrows, and the items' heights. Main thread.
gfx::Size menuSize(const Menu& menu);

// An open pop-up menu, as the system tracks it.
struct OpenPopUp {
  std::shared_ptr<Menu> menu;
  gfx::Rect frame;  // framework coordinates
  std::shared_ptr<MenuItem> highlighted;
};

// Shows the menu as a pop-up and tracks it in a nested event-tracking loop until an item is chosen
// (its action sent) or the tracking is cancelled. With a positioning item, that item's top-left
// corner is placed at the location, otherwise the menu's; the location is in the view's coordinates
// or, without a view, in screen (framework) coordinates. Answers whether an item was chosen. Main
// thread.
bool popUpMenu(const std::shared_ptr<Menu>& menu, const std::shared_ptr<MenuItem>& positioningItem, gfx::Point location,
               const std::shared_ptr<View>& inView);
// The pop-up being tracked, if any.
std::optional<OpenPopUp> openPopUp();
// Ends the tracking of the menu's pop-up without choosing anything.
void cancelPopUpTracking(const std::shared_ptr<Menu>& menu);
// The user chose an item of the open pop-up (or of one of its submenus): its action is sent and the
// pop-up closes. False when no pop-up is open or the item is disabled.
bool choosePopUpItem(const std::shared_ptr<MenuItem>& item);
void highlightPopUpItem(const std::shared_ptr<MenuItem>& item);
// The frame of an item of the open pop-up's top level, in framework coordinates.
std::optional<gfx::Rect> popUpItemFrame(const std::shared_ptr<MenuItem>& item);

}  // namespace host::ui
