#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/Applications.h"

namespace sim {

class Desktop;

// The name Finder gives a copy whose name is taken: " copy" before the extension at the first
// attempt, then " copy 2", " copy 3" and so on; the name itself at attempt 0.
std::string finderCopyName(const std::string& name, int attempt);
// "untitled folder", then "untitled folder 2" and so on.
std::string untitledFolderName(int attempt);
// Paste's title for that many files on the pasteboard: "Paste" for none, "Paste Item", "Paste N Items".
std::string finderPasteTitle(std::size_t files);

// Finder's commands, over real files and folders of the root. They act on Finder's front window, or
// on the desktop when Finder has no window on screen.
// The title and enabled state of one of its menu items now.
void finderMenuItemState(Desktop& desktop, AppModel& finder, const MenuItemModel& item, std::string& title,
                         bool& enabled);
// Runs the command of a menu item by its title; false when Finder has none for it.
bool finderPerform(Desktop& desktop, AppModel& finder, const std::string& title);
// Keys Finder takes besides its menus' shortcuts (Option-Command-V moves the pasteboard's files);
// false when it takes none.
bool finderKey(Desktop& desktop, AppModel& finder, std::uint16_t keyCode, std::uint64_t flags);

}  // namespace sim
