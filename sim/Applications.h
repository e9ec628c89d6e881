#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/defaults/Value.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Application.h"

namespace sim {

enum class AppKind { generic, finder, mail, editor, browser, game, dock, menubar, screenshot, missioncontrol };

// A menu item of a simulated menu bar; a separator has no title and is never enabled.
struct MenuItemModel {
  std::string title;
  bool separator = false;
  bool enabled = true;
  std::string key;                     // the shortcut's key, "" for none
  std::vector<std::string> modifiers;  // "command", "option", "control", "shift"
  std::string mark;                    // "✓", "•", "-" or ""
  bool hasSubmenu = false;
  std::vector<MenuItemModel> items;
};

// One undoable edit of an editor window.
struct TextEdit {
  std::string actionName;  // "Typing", "Cut", "Paste"
  std::string textBefore, textAfter;
  std::size_t selectionBefore = 0, selectionAfter = 0;  // the insertion point after each
};

// A message of a Mail application; only the mailbox "Inbox" is listed.
struct MessageModel {
  std::string subject;
  std::string from;
  std::string mailbox = "Inbox";  // "Inbox" or "Trash"
  bool selected = false;
  std::string flag;  // a flag colour's title ("Red", …, "Gray"), "" for none
};

// An element of a window's content as a fixture describes it. Its frame is where it lies while its
// window is where the fixture puts it; it moves with the window.
struct ElementModel {
  std::string role;
  std::optional<std::string> subrole, title, description, identifier;
  std::optional<host::gfx::Rect> frame;  // event coordinates; none: no position or size
  std::vector<std::string> actions;
  std::optional<std::vector<std::string>> domClasses;
  std::optional<std::string> text;  // an "AXTextArea"'s text, laid out as the editor's
  std::vector<ElementModel> children;
};

struct WindowModel {
  int number = 0;
  std::string title;
  host::gfx::Rect frame;  // event coordinates
  int layer = 0;
  bool fullScreen = false;
  bool movable = true;
  bool resizable = true;
  double alpha = 1.0;
  bool minimized = false;
  // The frame before the window was zoomed to its screen's visible frame, while it is zoomed.
  std::optional<host::gfx::Rect> unzoomedFrame;
  // Content the fixture describes in place of the kind's own, and where the window was then.
  std::optional<std::vector<ElementModel>> elements;
  host::gfx::Point fixtureOrigin;
  // The space it is on (0: the current space of its display), and the place from 1 the fixture gave
  // (0: none), which the desktop turns into a space once it knows its displays.
  std::uint64_t space = 0;
  int spacePlace = 0;
  // Finder windows: the folder shown, the view ("icon", "list" or "column"), whether rows carry
  // "AXURL", the selected names and the name being edited.
  std::string folder;
  std::string view = "icon";
  bool axURLs = true;
  std::vector<std::string> selection;
  std::string editing;
  // Finder's information window on this item (a path) in place of a folder view; empty otherwise.
  std::string informationOn;
  // Editor windows: the text, the selected range and the edits that can be undone and redone.
  std::string text;
  std::size_t selectionStart = 0;
  std::size_t selectionLength = 0;
  std::vector<TextEdit> undoStack;
  std::vector<TextEdit> redoStack;
};

// A running application of the simulated desktop, with its bundle inside the root.
struct AppModel {
  AppKind kind = AppKind::generic;
  std::int32_t pid = 0;
  std::optional<std::string> bundleID;
  std::string name;
  std::string path;        // the bundle folder, in the program's tree
  std::string executable;  // Contents/MacOS/NAME inside it
  host::defaults::Dictionary info;
  std::string category;
  host::ui::ActivationPolicy policy = host::ui::ActivationPolicy::Regular;
  double axLatency = 0.0001;
  bool hung = false;
  bool terminated = false;
  bool frontmostRequested = false;
  // Seconds between a copy or cut and the application's write of the general pasteboard.
  double pasteboardDelay = 0;
  // Finder: whether its view options are shown.
  bool viewOptionsShown = false;
  // Finder and Mail: the main-queue turns between a click reaching the application and its
  // selection changing; -1 when clicks never change it.
  int selectionTurns = 0;
  // Mission Control: seconds from being asked to showing, and from a press of its add button to the
  // new desktop; whether it shows the add button.
  double showDelay = 0.2;
  double addDelay = 0.3;
  bool addButton = true;
  // Mail: its messages, in list order.
  std::vector<MessageModel> messages;
  std::vector<MenuItemModel> menus;  // the menu bar after the Apple menu; the first is the application menu
  std::vector<WindowModel> windows;  // front to back within the application
  // The window made main without being raised; 0 while the front window is the main one.
  int mainWindowNumber = 0;
};

// An application's main window: the one made main, else its front window on screen; none when it has
// no window on screen.
WindowModel* mainWindow(AppModel& app);

const char* kindName(AppKind kind);
std::optional<AppKind> kindFromName(const std::string& name);

// Reads one entry of a fixture's "apps" list (path names the entry for errors). Nothing, with
// `error` set, when a key is unknown or a value has the wrong shape.
std::optional<AppModel> appFromFixture(const nlohmann::json& json, const std::string& path, std::string* error);
// A stock application of a kind, as the desktop starts it when the fixture names none of that kind.
AppModel stockApp(AppKind kind);
// The menus an application of this kind brings when the fixture gives none.
std::vector<MenuItemModel> stockMenus(AppKind kind, const std::string& appName);
std::vector<MenuItemModel> editorMenus(const std::string& appName);
// Mail's flag colours, in its menu's order.
const std::vector<std::string>& mailFlagColours();
// The Apple menu every menu bar starts with.
MenuItemModel appleMenu();

}  // namespace sim
