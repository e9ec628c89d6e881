#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Element.h"

namespace velmora {

class MenuSession;
class MenuQuickActionButton;

// A quick button's press hooks (the press is noted, the menu closes after the action), both holding
// the controller weakly, and its 28-point square.
void attachQuickButtonPressHooks(const std::shared_ptr<MenuQuickActionButton>& button,
                                 std::weak_ptr<MenuSession> controller);

// What an Edit-menu button keeps from the menu's build: its command's title ("Undo", "Redo",
// "Select All", "Cut", "Copy" or "Paste"), the application's element and the item found then.
struct EditMenuCommandContext {
  std::weak_ptr<MenuSession> controller;
  bool isUndoRedo = false;
  std::string title;
  host::ax::Element application;
  std::optional<host::ax::Element> item;
};

// The Edit-menu item a command means now. Undo and Redo are looked up again, since their titles
// follow the last edit ("Undo Typing"): the item titled exactly so, ignoring case, else the first
// whose title begins with the title and one space, depth first in the Edit menu; failing that, and
// for every other command, the item found at the build.
std::optional<host::ax::Element> resolveEditMenuItem(const EditMenuCommandContext& context);
// The button's enabled state: the item exists and does not read disabled.
bool editMenuItemEnabled(const EditMenuCommandContext& context);
// Undo, Redo and Cut post their keys whatever the item says; Select All posts Command-A, and Copy
// and Paste press their item, only while the item exists and does not read disabled.
void performEditMenuCommand(const EditMenuCommandContext& context);

// Mail's and Outlook's command that deletes the selected messages, anywhere in the menu bar:
// "Delete", else "Delete Message", else the first beginning "Move to Trash", else "Move to Bin".
std::optional<host::ax::Element> findMailDeleteCommand(const std::vector<host::ax::Element>& menuBarItems);

}  // namespace velmora
