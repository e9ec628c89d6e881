/*
 * Builds the application models of the simulated desktop, either from a kind's stock values or
 * from a fixture's JSON. appFromFixture settles the kind first, takes stockApp(kind) as its base
 * and lets each fixture key replace or extend a part of it. Windows, elements, messages and menu
 * items go through their own readers, which fill an out parameter, pass a growing path down for
 * error texts and stop at the first mistake. Unknown keys are refused at each level rather than
 * ignored. Rules that tie several keys together are checked after the loops, because
 * nlohmann::json visits keys in sorted order and not as the fixture wrote them. The only shared
 * state is a few constant tables, built on first use.
 */
#include "sim/Applications.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "sim/Failure.h"
#include "sim/Notation.h"
#include "sim/Spaces.h"

namespace sim {
namespace {

// One table serves both directions, kindName and kindFromName. A kind without an entry here would
// be named "generic" and could not be chosen by a fixture. The error text in appFromFixture lists
// the names by hand and has to follow any change.
const std::vector<std::pair<AppKind, const char*>>& kindNames() {
  static const std::vector<std::pair<AppKind, const char*>> names{{AppKind::generic, "generic"},
                                                                  {AppKind::finder, "finder"},
                                                                  {AppKind::mail, "mail"},
                                                                  {AppKind::editor, "editor"},
                                                                  {AppKind::browser, "browser"},
                                                                  {AppKind::game, "game"},
                                                                  {AppKind::dock, "dock"},
                                                                  {AppKind::menubar, "menubar"},
                                                                  {AppKind::screenshot, "screenshot"},
                                                                  {AppKind::missioncontrol, "missioncontrol"}};
  return names;
}

// Kinds whose own behaviour the desktop does not play yet.
bool kindIsModelled(AppKind kind) {
  // Only browser reaches the default branch. Because there is a default, the compiler has no
  // reason to warn about a kind added to the enum without a case; appFromFixture would then refuse
  // it as not supported, even though kindFromName finds it.
  switch (kind) {
    case AppKind::generic:
    case AppKind::finder:
    case AppKind::mail:
    case AppKind::game:
    case AppKind::editor:
    case AppKind::dock:
    case AppKind::menubar:
    case AppKind::screenshot:
    case AppKind::missioncontrol:
      return true;
    default:
      return false;
  }
}

// Builds an enabled leaf item. A key given without modifiers means Command, so item("Copy", "c")
// is Command-C, while item("Show All") has neither key nor modifiers. A shortcut with no modifier
// at all cannot be written this way.
MenuItemModel item(std::string title, std::string key = "", std::vector<std::string> modifiers = {}) {
  MenuItemModel m;
  m.title = std::move(title);
  m.key = std::move(key);
  // Tests m.key and not key, which has been moved from by now.
  m.modifiers = modifiers.empty() && !m.key.empty() ? std::vector<std::string>{"command"} : std::move(modifiers);
  return m;
}

MenuItemModel separator() {
  MenuItemModel m;
  m.separator = true;
  // MenuItemModel starts out enabled, so this line is what keeps the rule that a separator is
  // never enabled.
  m.enabled = false;
  return m;
}

// hasSubmenu is set even for an empty list, as with Mail's "Mailbox" menu, so an empty menu can
// still be told from a plain item. Code that needs the difference must read the flag and not
// items.empty().
MenuItemModel menu(std::string title, std::vector<MenuItemModel> items) {
  MenuItemModel m;
  m.title = std::move(title);
  m.hasSubmenu = true;
  m.items = std::move(items);
  return m;
}

// Reads one item and, through "items", its whole subtree by recursion. The path grows on the way
// down, so a mistake in a nested entry is reported as, say, "….menus[1].items[2].key". Expects a
// fresh out, since modifiers and items are appended to it; after a failure out may be half filled
// and the callers drop it.
bool readMenuItem(const nlohmann::json& json, const std::string& path, MenuItemModel& out, std::string* error) {
  if (json.is_string() && json.get<std::string>() == "-") {
    out = separator();
    return true;
  }
  if (!json.is_object()) return fail(error, path + " must be an object or \"-\"");
  for (const auto& [key, value] : json.items()) {
    if (key == "title") {
      if (!value.is_string()) return fail(error, path + ".title must be a string");
      out.title = value.get<std::string>();
    } else if (key == "key") {
      if (!value.is_string()) return fail(error, path + ".key must be a string");
      out.key = value.get<std::string>();
    } else if (key == "modifiers") {
      if (!value.is_array()) return fail(error, path + ".modifiers must be an array");
      for (const auto& m : value) {
        static const std::set<std::string> known{"command", "option", "control", "shift"};
        if (!m.is_string() || !known.count(m.get<std::string>()))
          return fail(error, path + ".modifiers takes command, option, control and shift");
        out.modifiers.push_back(m.get<std::string>());
      }
    } else if (key == "enabled") {
      if (!value.is_boolean()) return fail(error, path + ".enabled must be true or false");
      out.enabled = value.get<bool>();
    } else if (key == "mark") {
      if (!value.is_string()) return fail(error, path + ".mark must be a string");
      out.mark = value.get<std::string>();
    } else if (key == "items") {
      if (!value.is_array()) return fail(error, path + ".items must be an array");
      // Set before the loop so that "items": [] still makes a submenu, only an empty one.
      out.hasSubmenu = true;
      for (std::size_t i = 0; i < value.size(); ++i) {
        MenuItemModel child;
        if (!readMenuItem(value[i], path + ".items[" + std::to_string(i) + "]", child, error)) return false;
        out.items.push_back(std::move(child));
      }
    } else {
      return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
    }
  }
  // The same default as in item(). It waits until the loop is done because "key" is visited before
  // "modifiers", and deciding earlier would add Command to the modifiers the fixture names. An
  // explicit empty "modifiers" array beside a key also ends up as Command.
  if (!out.key.empty() && out.modifiers.empty()) out.modifiers = {"command"};
  return true;
}

// All or nothing: a single entry that is not a string gives no result. An empty array gives an
// empty list, not nullopt, so readElement can store a "domClasses" that was given but empty as
// something other than one left out.
std::optional<std::vector<std::string>> textsFromJSON(const nlohmann::json& json) {
  if (!json.is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& text : json) {
    if (!text.is_string()) return std::nullopt;
    texts.push_back(text.get<std::string>());
  }
  return texts;
}

// Fills one element and its descendants by recursion, with the same path scheme and the same
// half-filled out on failure as readMenuItem. Keys left out keep the optional fields unset, which
// stays distinct from a text that was given but is empty.
bool readElement(const nlohmann::json& json, const std::string& path, ElementModel& out, std::string* error) {
  if (!json.is_object()) return fail(error, path + " must be an object");
  for (const auto& [key, value] : json.items()) {
    if (key == "role" || key == "subrole" || key == "title" || key == "description" || key == "identifier" ||
        key == "text") {
      if (!value.is_string()) return fail(error, path + "." + key + " must be a string");
      const auto text = value.get<std::string>();
      // The keys are told apart again here so that the six text fields can share one type check. A
      // key added to the condition above needs a line here as well, or its value would be accepted
      // and dropped.
      if (key == "role") out.role = text;
      if (key == "subrole") out.subrole = text;
      if (key == "title") out.title = text;
      if (key == "description") out.description = text;
      if (key == "identifier") out.identifier = text;
      if (key == "text") out.text = text;
    } else if (key == "frame") {
      auto frame = rectFromJSON(value);
      if (!frame) return fail(error, path + ".frame must be [x, y, width, height]");
      out.frame = *frame;
    } else if (key == "actions" || key == "domClasses") {
      auto texts = textsFromJSON(value);
      if (!texts) return fail(error, path + "." + key + " must be an array of strings");
      if (key == "actions")
        out.actions = std::move(*texts);
      else
        out.domClasses = std::move(*texts);
    } else if (key == "children") {
      if (!value.is_array()) return fail(error, path + ".children must be an array of elements");
      for (std::size_t i = 0; i < value.size(); ++i) {
        ElementModel child;
        if (!readElement(value[i], path + ".children[" + std::to_string(i) + "]", child, error)) return false;
        out.children.push_back(std::move(child));
      }
    } else {
      return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
    }
  }
  // Both checks need the finished element: "role" is required, and whether "text" is allowed
  // depends on it. The second one tests whether "text" was given, not whether it holds anything,
  // so an empty text on a button is refused too.
  if (out.role.empty()) return fail(error, path + " needs a \"role\"");
  if (out.text && out.role != "AXTextArea") return fail(error, path + ".text is for \"AXTextArea\" elements");
  return true;
}

// Needs the final kind, since some keys belong to Finder or editor windows only, and a frame
// already set by the caller, which stays in force when the fixture gives none.
bool readWindow(const nlohmann::json& json, const std::string& path, AppKind kind, WindowModel& out,
                std::string* error) {
  if (!json.is_object()) return fail(error, path + " must be an object");
  static const std::set<std::string> later{};
  // Keys in this set are turned away for other kinds before their own branches are reached, so
  // those branches need not test the kind. A new Finder key needs an entry here and a branch
  // below; with the entry alone it would end as an unknown key on Finder windows.
  static const std::set<std::string> finderOnly{"folder", "view", "axURLs", "selection", "editing"};
  for (const auto& [key, value] : json.items()) {
    if (key == "title") {
      if (!value.is_string()) return fail(error, path + ".title must be a string");
      out.title = value.get<std::string>();
    } else if (key == "frame") {
      auto frame = rectFromJSON(value);
      if (!frame) return fail(error, path + ".frame must be [x, y, width, height]");
      out.frame = *frame;
    } else if (key == "layer") {
      // The range is checked in 64 bits because get<int>() narrows without reporting it. A layer
      // of 3000000000 lies above INT32_MAX and is refused here instead of turning into a negative
      // layer.
      if (!value.is_number_integer() || value.get<std::int64_t>() < INT32_MIN || value.get<std::int64_t>() > INT32_MAX)
        return fail(error, path + ".layer must be an integer");
      out.layer = value.get<int>();
    } else if (key == "fullScreen" || key == "movable" || key == "minimized" || key == "resizable") {
      // The assignment below picks its target field through a chain whose last alternative is
      // minimized. A boolean key added to the condition but not to the chain would therefore set
      // minimized.
      if (!value.is_boolean()) return fail(error, path + "." + key + " must be true or false");
      (key == "fullScreen"  ? out.fullScreen
       : key == "movable"   ? out.movable
       : key == "resizable" ? out.resizable
                            : out.minimized) = value.get<bool>();
    } else if (key == "elements") {
      if (!value.is_array()) return fail(error, path + ".elements must be an array of elements");
      // Collected apart and then assigned, so that "elements": [] leaves an engaged but empty
      // list: a window whose described content is empty, as opposed to one that shows its kind's
      // own content.
      std::vector<ElementModel> elements;
      for (std::size_t i = 0; i < value.size(); ++i) {
        ElementModel element;
        if (!readElement(value[i], path + ".elements[" + std::to_string(i) + "]", element, error)) return false;
        elements.push_back(std::move(element));
      }
      out.elements = std::move(elements);
    } else if (key == "space") {
      // Places count from 1 because 0 in spacePlace stands for none given. Only the place is kept
      // here; the window's space field stays 0.
      if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::int64_t>() > kMostSpaces)
        return fail(error, path + ".space must be a place from 1");
      out.spacePlace = value.get<int>();
    } else if (key == "alpha") {
      if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1)
        return fail(error, path + ".alpha must be a number from 0 to 1");
      out.alpha = value.get<double>();
    } else if (finderOnly.count(key) && kind != AppKind::finder) {
      return fail(error, path + "." + key + " is for Finder windows");
    } else if (key == "folder" || key == "editing") {
      if (!value.is_string()) return fail(error, path + "." + key + " must be a string");
      (key == "folder" ? out.folder : out.editing) = value.get<std::string>();
      // Only the folder has to be absolute; "editing" holds an item's name and is taken as it is.
      // Emptiness is tested first so that the first character is looked at only when there is one.
      if (key == "folder" && (out.folder.empty() || out.folder[0] != '/'))
        return fail(error, path + ".folder must be an absolute path");
    } else if (key == "view") {
      const auto view = value.is_string() ? value.get<std::string>() : "";
      if (view != "icon" && view != "list" && view != "column")
        return fail(error, path + ".view must be icon, list or column");
      out.view = view;
    } else if (key == "axURLs") {
      if (!value.is_boolean()) return fail(error, path + ".axURLs must be true or false");
      out.axURLs = value.get<bool>();
    } else if (key == "selection") {
      if (!value.is_array()) return fail(error, path + ".selection must be an array of names");
      // Names are appended in the fixture's order and duplicates are kept. Whether the folder
      // holds such an item is not checked here.
      for (const auto& name : value) {
        if (!name.is_string()) return fail(error, path + ".selection must be an array of names");
        out.selection.push_back(name.get<std::string>());
      }
    } else if (key == "text") {
      if (kind != AppKind::editor) return fail(error, path + ".text is for editor windows");
      if (!value.is_string()) return fail(error, path + ".text must be a string");
      out.text = value.get<std::string>();
    } else if (later.count(key)) {
      return fail(error, "fixture key \"" + path + "." + key + "\" is not supported yet");
    } else {
      return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
    }
  }
  // Taken after the loop so that it matches the final frame. With "frame": [300, 200, 640, 480] it
  // becomes (300, 200); without a frame it is the (100, 100) that appFromFixture set beforehand.
  // Element frames are given for this position, so later moves of the window can be measured
  // against it.
  out.fixtureOrigin = out.frame.origin;
  return true;
}

// The most main-queue turns a selection may wait: every click queues that many steps.
constexpr int kMostSelectionTurns = 10000;

// Reads one Mail message over the defaults of MessageModel: in the Inbox, not selected, no flag.
// The flag set below tracks whether "subject" was present, so a message may have an empty subject
// but may not leave the key out.
bool readMessage(const nlohmann::json& json, const std::string& path, MessageModel& out, std::string* error) {
  if (!json.is_object()) return fail(error, path + " must be an object");
  bool subjectGiven = false;
  for (const auto& [key, value] : json.items()) {
    if (key == "subject" || key == "from") {
      if (!value.is_string()) return fail(error, path + "." + key + " must be a string");
      (key == "subject" ? out.subject : out.from) = value.get<std::string>();
      subjectGiven = subjectGiven || key == "subject";
    } else if (key == "selected") {
      if (!value.is_boolean()) return fail(error, path + ".selected must be true or false");
      out.selected = value.get<bool>();
    } else if (key == "flag") {
      // Valid colours come from the same list that fills Mail's Flag menu, so each colour a
      // fixture can set is also a menu title; case counts, and "red" is refused. The error text
      // below repeats the names by hand and must follow the list.
      const auto& colours = mailFlagColours();
      if (value.is_null()) {
        out.flag.clear();
      } else if (value.is_string() &&
                 std::find(colours.begin(), colours.end(), value.get<std::string>()) != colours.end()) {
        out.flag = value.get<std::string>();
      } else {
        return fail(error, path + ".flag must be Red, Orange, Yellow, Green, Blue, Purple, Gray or null");
      }
    } else if (key == "mailbox") {
      const auto mailbox = value.is_string() ? value.get<std::string>() : "";
      if (mailbox != "Inbox" && mailbox != "Trash") return fail(error, path + ".mailbox must be Inbox or Trash");
      out.mailbox = mailbox;
    } else {
      return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
    }
  }
  if (!subjectGiven) return fail(error, path + " needs a \"subject\"");
  // Only listed messages can be selected.
  if (out.selected && out.mailbox != "Inbox") return fail(error, path + " is selected but not in the Inbox");
  return true;
}

// Makes a name usable as a single path component: a slash would split it and a NUL would end it,
// so both become an underscore. "A/B" gives "A_B", and an empty name gives "App". Other
// characters, spaces and accents included, stay as they are.
std::string executableName(const std::string& name) {
  std::string result;
  for (char c : name) result += (c == '/' || c == '\0') ? '_' : c;
  return result.empty() ? "App" : result;
}

}  // namespace

// One pass over windows kept front to back: the first window not minimized is remembered as the
// fallback, while a match with mainWindowNumber wins at once. With windows 7 (minimized), 8 and 9,
// a main number of 9 gives 9, but 7 gives 8, since a minimized window is skipped before its number
// is compared. The result points into app.windows and dangles once that vector reallocates; it is
// null when nothing is on screen.
WindowModel* mainWindow(AppModel& app) {
  WindowModel* front = nullptr;
  for (auto& window : app.windows) {
    if (window.minimized) continue;
    if (window.number == app.mainWindowNumber) return &window;
    if (!front) front = &window;
  }
  return front;
}

// The result is a string literal from the table, so callers may keep the pointer for as long as
// the program runs.
const char* kindName(AppKind kind) {
  for (const auto& [k, name] : kindNames())
    if (k == kind) return name;
  return "generic";
}

// The match is exact and case counts. A name found here may still be refused by appFromFixture:
// "browser" is a known kind that is not modelled.
std::optional<AppKind> kindFromName(const std::string& name) {
  for (const auto& [k, n] : kindNames())
    if (name == n) return k;
  return std::nullopt;
}

namespace {

// Like disabled() below, takes and returns the item by value so that it can wrap an item() call
// inside the nested menu lists.
MenuItemModel marked(MenuItemModel m) {
  m.mark = "\u2713";
  return m;
}

MenuItemModel disabled(MenuItemModel m) {
  m.enabled = false;
  return m;
}

}  // namespace

// A text editor's menu bar, deep enough to show how menus are mirrored: submenus three levels down,
// a repeated item followed by its alternate, marks, disabled items and a title the system left
// unlocalised.
std::vector<MenuItemModel> editorMenus(const std::string& name) {
  // Some entries look like mistakes but carry the structure described above. "Open..." with three
  // full stops and "Open…" with an ellipsis are two titles on one shortcut, and "Close" stands
  // twice before its Option alternate "Close All". The deepest path is Format, Font, Kern and then
  // its items. Merging or tidying any of these would change what the menu bar shows.
  return {
      menu(name, {item("About " + name), separator(), item("Settings…", ","), separator(),
                  menu("Services", {item("<<Services unlocalized>>"), item("Services Settings")}), separator(),
                  item("Hide " + name, "h"), item("Hide Others", "h", {"command", "option"}), item("Show All"),
                  separator(), item("Quit " + name, "q")}),
      menu("File", {item("New", "n"), item("Open...", "o"), item("Open…", "o"),
                    menu("Open Recent", {item("Report.txt"), item("Notes.txt"), separator(), item("Clear Menu")}),
                    separator(), item("Close", "w"), item("Close", "w"), item("Close All", "w", {"command", "option"}),
                    item("Save…", "s"), item("Duplicate", "s", {"command", "shift"}),
                    item("Save As…", "s", {"command", "shift", "option"}), separator(), item("Print…", "p")}),
      menu("Edit",
           {item("Undo", "z"), item("Redo", "z", {"command", "shift"}), separator(), item("Cut", "x"),
            item("Copy", "c"), item("Paste", "v"), item("Paste and Match Style", "v", {"command", "option", "shift"}),
            item("Delete"), item("Select All", "a"), separator(),
            menu("Find", {item("Find…", "f"), item("Find Next", "g"), item("Find Previous", "g", {"command", "shift"}),
                          separator(), item("Use Selection for Find", "e")}),
            menu("Spelling and Grammar",
                 {item("Show Spelling and Grammar", ":"), item("Check Document Now", ";"), separator(),
                  marked(item("Check Spelling While Typing")), item("Check Grammar With Spelling"),
                  marked(item("Correct Spelling Automatically"))}),
            menu("Transformations", {item("Make Upper Case"), item("Make Lower Case"), item("Capitalise")}),
            menu("Speech", {item("Start Speaking"), disabled(item("Stop Speaking"))}), separator(),
            item("<<Autofill unlocalized>>")}),
      menu("Format",
           {menu("Font",
                 {item("Show Fonts", "t"), item("Bold", "b"), item("Italic", "i"), item("Underline", "u"), separator(),
                  menu("Kern", {marked(item("Use Default")), item("Use None"), item("Tighten"), item("Loosen")}),
                  menu("Ligatures", {marked(item("Use Default")), item("Use None"), item("Use All")})}),
            menu("Text",
                 {marked(item("Align Left")), item("Centre"), item("Justify"), item("Align Right"), separator(),
                  menu("Writing Direction", {marked(item("Default")), item("Left to Right"), item("Right to Left")})}),
            separator(), item("Make Plain Text", "t", {"command", "shift"}), disabled(item("Prevent Editing"))}),
      menu("View", {item("Actual Size", "0"), item("Zoom In", "="), item("Zoom Out", "-"), separator(),
                    item("Enter Full Screen", "f", {"command", "control"})}),
      menu("Window", {item("Minimise", "m"), item("Zoom"), separator(), item("Bring All to Front")}),
      menu("Help", {item(name + " Help", "/", {"command", "shift"})})};
}

// Not part of AppModel::menus, whose first entry is the application menu, so code that lists a
// whole menu bar has to put this one in front. Keys without a printable character are written as
// words, "escape" here and "delete" or "up" in the stock menus.
MenuItemModel appleMenu() {
  return menu("Apple",
              {item("About This Mac"), separator(), item("System Settings…"), separator(),
               item("Force Quit…", "escape", {"command", "option"}), separator(), item("Sleep"), item("Restart…"),
               item("Shut Down…"), separator(), item("Lock Screen", "q", {"command", "control"})});
}

const std::vector<std::string>& mailFlagColours() {
  static const std::vector<std::string> colours{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"};
  return colours;
}

// Puts the bar together in order: application menu, File, Edit, the kind's own menus, Window,
// Help. The editor has a full bar of its own and returns early. The name is built into titles such
// as "Quit Mail", so a renamed application needs its menus made again. Kinds without a menu bar
// are not filtered out here; stockApp does not call this for them.
std::vector<MenuItemModel> stockMenus(AppKind kind, const std::string& name) {
  if (kind == AppKind::editor) return editorMenus(name);
  std::vector<MenuItemModel> menus{menu(
      name,
      {item("About " + name), separator(), item("Settings…", ","), separator(), item("Hide " + name, "h"),
       item("Hide Others", "h", {"command", "option"}), item("Show All"), separator(), item("Quit " + name, "q")})};
  if (kind == AppKind::finder) {
    menus.push_back(menu("File", {item("New Finder Window", "n"), item("New Folder", "n", {"command", "shift"}),
                                  item("Open", "o"), item("Close Window", "w"), separator(), item("Get Info", "i"),
                                  item("Rename"), separator(), item("Move to Bin", "delete")}));
  } else {
    menus.push_back(menu("File", {item("New", "n"), item("Open…", "o"), separator(), item("Close", "w")}));
  }
  auto edit = menu("Edit", {item("Undo", "z"), item("Redo", "z", {"command", "shift"}), separator(), item("Cut", "x"),
                            item("Copy", "c"), item("Paste", "v"), item("Select All", "a")});
  // end() - 1 is the position of "Select All", so Mail's menu reads Paste, Delete, Select All.
  // This relies on "Select All" staying the last item of the shared Edit menu.
  if (kind == AppKind::mail) edit.items.insert(edit.items.end() - 1, item("Delete"));
  menus.push_back(std::move(edit));
  if (kind == AppKind::finder) {
    menus.push_back(menu("View", {item("as Icons", "1"), item("as List", "2"), item("as Columns", "3"), separator(),
                                  item("Show View Options")}));
    menus.push_back(menu("Go", {item("Enclosing Folder", "up")}));
  }
  if (kind == AppKind::mail) {
    // Builds the Flag submenu from the colour list, followed by a separator and "Clear Flag":
    // seven colours make nine entries.
    std::vector<MenuItemModel> flags;
    for (const auto& colour : mailFlagColours()) flags.push_back(item(colour));
    flags.push_back(separator());
    flags.push_back(item("Clear Flag"));
    menus.push_back(menu("View", {}));
    menus.push_back(menu("Mailbox", {}));
    menus.push_back(menu("Message", {menu("Flag", std::move(flags))}));
  }
  menus.push_back(menu("Window", {item("Minimise", "m"), item("Zoom"), separator(), item("Bring All to Front")}));
  menus.push_back(menu("Help", {item(name + " Help", "/", {"command", "shift"})}));
  return menus;
}

namespace {

// A process of the system's own that has no menu bar and no Dock icon.
void makeSystemAgent(AppModel& app, const char* bundleID, const char* name) {
  // The path is set here so that stockApp does not fall back to /Applications; "Dock" gives
  // /System/Library/CoreServices/Dock.app. Being an agent is recorded twice, as the process's
  // policy and as LSUIElement in the bundle's information list. The two are independent
  // afterwards: a fixture that changes "policy" leaves LSUIElement as it is.
  app.bundleID = bundleID;
  app.name = name;
  app.path = std::string("/System/Library/CoreServices/") + name + ".app";
  app.policy = host::ui::ActivationPolicy::Accessory;
  app.info["LSUIElement"] = true;
}

}  // namespace

// Sets only what differs from the defaults of AppModel and then derives the rest. Generic and
// browser share the default branch and get no bundle identifier. No windows or messages are added,
// so what a fixture lists later is the whole content.
AppModel stockApp(AppKind kind) {
  AppModel app;
  app.kind = kind;
  switch (kind) {
    case AppKind::finder:
      app.bundleID = "com.apple.finder";
      app.name = "Finder";
      app.path = "/System/Library/CoreServices/Finder.app";
      app.pasteboardDelay = 0.05;
      break;
    case AppKind::dock:
      makeSystemAgent(app, "com.apple.dock", "Dock");
      break;
    case AppKind::menubar:
      makeSystemAgent(app, "com.apple.systemuiserver", "SystemUIServer");
      break;
    case AppKind::screenshot:
      makeSystemAgent(app, "com.apple.screencaptureui", "screencaptureui");
      break;
    case AppKind::missioncontrol:
      makeSystemAgent(app, "com.apple.WindowManager", "Mission Control");
      break;
    case AppKind::editor:
      app.bundleID = "com.example.Editor";
      app.name = "Editor";
      break;
    case AppKind::mail:
      app.bundleID = "com.apple.mail";
      app.name = "Mail";
      break;
    case AppKind::game:
      app.bundleID = "com.example.Game";
      app.name = "Game";
      app.category = "public.app-category.games";
      break;
    default:
      app.name = "App";
      break;
  }
  // Finder and the agents have a path by now; the other kinds get one from their name, such as
  // /Applications/Mail.app. The executable is derived from the path and so has to come after it.
  if (app.path.empty()) app.path = "/Applications/" + app.name + ".app";
  app.executable = app.path + "/Contents/MacOS/" + executableName(app.name);
  // The four agents keep an empty menu list. appFromFixture relies on that emptiness to avoid
  // giving a renamed agent a menu bar.
  if (kind != AppKind::dock && kind != AppKind::menubar && kind != AppKind::screenshot &&
      kind != AppKind::missioncontrol)
    app.menus = stockMenus(kind, app.name);
  return app;
}

// Works in three stages: find the kind, overlay the fixture's keys on the stock application, then
// check combinations and rebuild what depends on name or path. A failure at any stage returns
// nothing, so no half-read application gets out.
std::optional<AppModel> appFromFixture(const nlohmann::json& json, const std::string& path, std::string* error) {
  if (!json.is_object()) {
    fail(error, path + " must be an object");
    return std::nullopt;
  }
  AppKind kind = AppKind::generic;
  // The kind is read ahead of the loop because the stock base and the checks on windows, messages
  // and delays depend on it, and keys such as "bundleID" are visited before "kind".
  if (json.contains("kind")) {
    auto k = json["kind"].is_string() ? kindFromName(json["kind"].get<std::string>()) : std::nullopt;
    if (!k) {
      fail(error, path +
                      ".kind must be one of generic, finder, mail, editor, browser, game, dock, menubar, "
                      "screenshot, missioncontrol");
      return std::nullopt;
    }
    if (!kindIsModelled(*k)) {
      fail(error, "application kind \"" + std::string(kindName(*k)) + "\" is not supported yet");
      return std::nullopt;
    }
    kind = *k;
  }
  AppModel app = stockApp(kind);
  if (kind == AppKind::generic) app.bundleID.reset();
  // These record which keys the fixture gave. The steps after the loop use them to refresh derived
  // values without overwriting a path or menus that were set explicitly.
  bool menusGiven = false;
  bool nameGiven = false;
  bool pathGiven = false;
  for (const auto& [key, value] : json.items()) {
    const std::string at = path + "." + key;
    if (key == "kind") continue;
    if (key == "bundleID" || key == "name" || key == "path" || key == "category") {
      if (!value.is_string() || value.get<std::string>().empty()) {
        fail(error, at + " must be a non-empty string");
        return std::nullopt;
      }
      const auto text = value.get<std::string>();
      if (key == "bundleID") app.bundleID = text;
      // The comma operator keeps both assignments under the one if.
      if (key == "name") app.name = text, nameGiven = true;
      if (key == "category") app.category = text;
      if (key == "path") {
        // The text is known to be non-empty, so it has a first character. A ".." component is
        // refused in the middle as well as at the end, because it would lead out of the folder
        // named before it; dots inside a name, as in "/Applications/a..b.app", pass.
        if (text[0] != '/' || text.find("/../") != std::string::npos || text.ends_with("/..")) {
          fail(error, at + " must be an absolute path");
          return std::nullopt;
        }
        app.path = text;
        pathGiven = true;
      }
    } else if (key == "info") {
      std::string why;
      // The value is converted only when it is an object, so the reason stays empty for other
      // types and the message then ends without a detail.
      auto converted = value.is_object() ? valueFromJSON(value, &why) : std::nullopt;
      if (!converted || !converted->asDictionary()) {
        fail(error, at + " must be an object of information-list entries" + (why.empty() ? "" : ": " + why));
        return std::nullopt;
      }
      // Merged entry by entry, so stock entries such as an agent's LSUIElement remain unless the
      // fixture names the same key.
      for (const auto& [k, v] : *converted->asDictionary()) app.info[k] = v;
    } else if (key == "policy") {
      const auto text = value.is_string() ? value.get<std::string>() : "";
      if (text == "regular")
        app.policy = host::ui::ActivationPolicy::Regular;
      else if (text == "accessory")
        app.policy = host::ui::ActivationPolicy::Accessory;
      else if (text == "prohibited")
        app.policy = host::ui::ActivationPolicy::Prohibited;
      else {
        fail(error, at + " must be regular, accessory or prohibited");
        return std::nullopt;
      }
    } else if (key == "running") {
      if (!value.is_boolean()) {
        fail(error, at + " must be true or false");
        return std::nullopt;
      }
      // An application that is installed but not running: its bundle is made, and it is no process.
      app.terminated = !value.get<bool>();
    } else if (key == "frontmost" || key == "hung") {
      if (!value.is_boolean()) {
        fail(error, at + " must be true or false");
        return std::nullopt;
      }
      (key == "frontmost" ? app.frontmostRequested : app.hung) = value.get<bool>();
    } else if (key == "pasteboardDelay") {
      if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 86400) {
        fail(error, at + " must be a number of seconds from 0 to 86400");
        return std::nullopt;
      }
      app.pasteboardDelay = value.get<double>();
    } else if (key == "showDelay" || key == "addDelay" || key == "addButton") {
      if (kind != AppKind::missioncontrol) {
        fail(error, at + " is for Mission Control");
        return std::nullopt;
      }
      if (key == "addButton") {
        if (!value.is_boolean()) {
          fail(error, at + " must be true or false");
          return std::nullopt;
        }
        app.addButton = value.get<bool>();
      } else {
        if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 86400) {
          fail(error, at + " must be a number of seconds from 0 to 86400");
          return std::nullopt;
        }
        (key == "showDelay" ? app.showDelay : app.addDelay) = value.get<double>();
      }
    } else if (key == "axLatency") {
      // At most a day: the clock moves by it at every call, and must stay where small steps still move it.
      if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 86400) {
        fail(error, at + " must be a number of seconds from 0 to 86400");
        return std::nullopt;
      }
      app.axLatency = value.get<double>();
    } else if (key == "selectionTurns") {
      if (kind != AppKind::finder && kind != AppKind::mail) {
        fail(error, at + " is for Finder and Mail");
        return std::nullopt;
      }
      // Unsigned values are compared as unsigned first, because is_number_integer() is true for
      // them too and a signed read would wrap: 18446744073709551615 would become -1 and pass as a
      // valid setting. Negative numbers take the second test, where only -1 is allowed. Fractional
      // notation is refused, 5.0 included.
      const bool inRange = value.is_number_unsigned() ? value.get<std::uint64_t>() <= kMostSelectionTurns
                           : value.is_number_integer()
                               ? value.get<std::int64_t>() >= -1 && value.get<std::int64_t>() <= kMostSelectionTurns
                               : false;
      if (!inRange) {
        fail(error, at + " must be a whole number from -1 to " + std::to_string(kMostSelectionTurns));
        return std::nullopt;
      }
      app.selectionTurns = value.get<int>();
    } else if (key == "messages") {
      if (kind != AppKind::mail) {
        fail(error, at + " is for Mail");
        return std::nullopt;
      }
      if (!value.is_array()) {
        fail(error, at + " must be an array of messages");
        return std::nullopt;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        MessageModel message;
        if (!readMessage(value[i], at + "[" + std::to_string(i) + "]", message, error)) return std::nullopt;
        app.messages.push_back(std::move(message));
      }
    } else if (key == "menus") {
      if (!value.is_array()) {
        fail(error, at + " must be an array of menus");
        return std::nullopt;
      }
      menusGiven = true;
      // Given menus replace the stock bar as a whole. "menus": [] therefore means no menus, and
      // menusGiven stops the rename step at the end from bringing the stock ones back.
      app.menus.clear();
      for (std::size_t i = 0; i < value.size(); ++i) {
        MenuItemModel m;
        if (!readMenuItem(value[i], at + "[" + std::to_string(i) + "]", m, error)) return std::nullopt;
        // A top-level entry is a menu even if the fixture gives it no "items".
        m.hasSubmenu = true;
        app.menus.push_back(std::move(m));
      }
    } else if (key == "windows") {
      if (!value.is_array()) {
        fail(error, at + " must be an array of windows");
        return std::nullopt;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        WindowModel window;
        // The default frame has to be set before readWindow runs, since that copies the frame's
        // origin into fixtureOrigin before it returns.
        window.frame = {{100, 100}, {800, 600}};
        if (!readWindow(value[i], at + "[" + std::to_string(i) + "]", kind, window, error)) return std::nullopt;
        app.windows.push_back(std::move(window));
      }
    } else {
      fail(error, "unknown fixture key \"" + at + "\"");
      return std::nullopt;
    }
  }
  // Checked after the loop because "running" is visited before "windows". Finder counts as a
  // system application here although it has a menu bar, so it cannot be declared as not running
  // either.
  if (app.terminated) {
    const bool systemAgent = kind == AppKind::finder || kind == AppKind::dock || kind == AppKind::menubar ||
                             kind == AppKind::screenshot || kind == AppKind::missioncontrol;
    if (systemAgent || !app.windows.empty() || app.frontmostRequested) {
      fail(error, path + ".running: false is for an installed application without windows that is not frontmost" +
                      (systemAgent ? ", and not for a system application" : ""));
      return std::nullopt;
    }
  }
  // A new name moves the bundle only for kinds that live in /Applications, and only if no path was
  // given. An editor named "A/B" gets /Applications/A_B.app, while a renamed Finder or Dock stays
  // in its system folder.
  if (nameGiven && !pathGiven && kind != AppKind::finder && kind != AppKind::dock && kind != AppKind::menubar &&
      kind != AppKind::screenshot && kind != AppKind::missioncontrol)
    app.path = "/Applications/" + executableName(app.name) + ".app";
  // Derived again in each case, since the name, the path or both may have changed since stockApp.
  // With only "path": "/Tools/X.app" given for an editor, it becomes
  // /Tools/X.app/Contents/MacOS/Editor.
  app.executable = app.path + "/Contents/MacOS/" + executableName(app.name);
  // The stock titles contain the old name, "Quit Editor" for example, so they are made again for
  // the new one. The test for an empty list leaves agents without a menu bar.
  if (!menusGiven && nameGiven && !app.menus.empty()) app.menus = stockMenus(kind, app.name);
  return app;
}

}  // namespace sim
