#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/Applications.h"
#include "sim/Clipboard.h"
#include "sim/GeneratedTree.h"

namespace sim {

// The text editor's behaviour: its Edit commands act on the front window's text and selection.
// What Copy and Cut take is handed to `copy`, which puts it on the general pasteboard.
using TextCopy = std::function<void(std::string text)>;

// The title and enabled state the editor shows for a menu item right now (Undo and Redo name the
// edit they would undo; the commands are enabled when they can act).
void editorMenuItemState(const AppModel& app, const Clipboard& clipboard, const MenuItemModel& item, std::string& title,
                         bool& enabled);
// Runs the command of a menu item; false when the item is none of the editor's own commands.
bool editorPerform(AppModel& app, const Clipboard& clipboard, const std::string& title, const TextCopy& copy);
// A window's content: a scroll area holding the text area. The text area reads the window's text
// when asked, so the content must not outlive the window.
std::vector<GenNode> editorWindowChildren(const WindowModel& window, bool focused);

}  // namespace sim
