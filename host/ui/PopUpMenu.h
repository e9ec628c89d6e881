#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"

namespace host::ui {

class Window;

// The size the system gives a menu shown as a pop-up: the widest title (or item view) with room
// for marks and submenu arrows, and the items' heights. Main thread.
gfx::Size menuSize(const Menu& menu);

// One open level of a pop-up menu: the pop-up itself, or a submenu opened beside one of its rows.
struct OpenPopUp {
  std::shared_ptr<Menu> menu;
  gfx::Rect frame;  // framework coordinates
  std::shared_ptr<MenuItem> highlighted;
  // The level's window: a borderless panel of the pop-up menu level that never becomes key.
  std::shared_ptr<Window> window;
};

// Shows the menu as a pop-up and tracks it in a nested event-tracking loop until an item is chosen
// (its action sent) or the tracking is cancelled. With a positioning item, that item's top-left
// corner is placed at the location, otherwise the menu's; the location is in the view's coordinates
// or, without a view, in screen (framework) coordinates. Answers whether an item was chosen.
//
// The pop-up is a window of the program: its rows highlight under the pointer, a row's submenu opens
// beside it, a release on an enabled row chooses it (after a press inside the menu), and the views of
// custom items take the mouse as in any window. A view of a pop-up may show another menu as a pop-up
// while it tracks: it opens in front, and closing the outer pop-up closes it too. A menu already
// shown by an open pop-up is not shown again (false at once). Main thread.
bool popUpMenu(const std::shared_ptr<Menu>& menu, const std::shared_ptr<MenuItem>& positioningItem, gfx::Point location,
               const std::shared_ptr<View>& inView);
// The pop-up tracked innermost (the one in front), as its first level; none while no pop-up tracks.
std::optional<OpenPopUp> openPopUp();
// Every open level of every pop-up being tracked, back to front: each pop-up's first level, then
// its open submenus, then the pop-ups shown from it.
std::vector<OpenPopUp> openPopUpLevels();
// Ends the tracking of the menu's pop-up, and of the pop-ups shown from it, without choosing
// anything; with no menu, of every pop-up.
void cancelPopUpTracking(const std::shared_ptr<Menu>& menu);
// The user chose an item of an open pop-up (or of one of its submenus): every pop-up closes and the
// item's action is sent. False when no pop-up holds the item, or the item is disabled, a separator
// or has a submenu.
bool choosePopUpItem(const std::shared_ptr<MenuItem>& item);
// Highlights the item in the open level that shows its menu.
void highlightPopUpItem(const std::shared_ptr<MenuItem>& item);
// The frame of an item's row in the open level that shows its menu, in framework coordinates, where
// the level is scrolled to; none while that row is scrolled out of sight. A level taller than the
// screen's visible frame is cut to it and scrolls: the wheel, and the arrows at its top and bottom.
std::optional<gfx::Rect> popUpItemFrame(const std::shared_ptr<MenuItem>& item);

// While pop-ups track they take the mouse and the keyboard; the desktop asks these before it
// delivers an event to the program. Main thread.
bool isTrackingPopUpMenu();
// The window of the frontmost open level under a point (framework coordinates); none elsewhere.
std::shared_ptr<Window> popUpMenuWindowAt(gfx::Point screenPoint);
// A press at a point (framework coordinates) while pop-ups track. Outside every level it ends all
// tracking, choosing nothing, and answers false: the menus take the press and nothing else sees
// it. Inside a level it closes the pop-ups shown in front of that level's pop-up, except those
// shown from the custom row under the point, and answers true: the press goes on to that window.
bool popUpMenusTakePress(gfx::Point screenPoint);
// A key while pop-ups track: they take every key; Escape (key code 53) pressed ends all tracking,
// choosing nothing. False when no pop-up tracks.
bool popUpMenusTakeKey(std::uint16_t keyCode, bool down);

}  // namespace host::ui
