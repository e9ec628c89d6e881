/*
 * Answers accessibility calls from the state of the simulated desktop. An element handle holds
 * only a process number and a slash-separated key, so every use looks the key up again. Most calls
 * run begin, which checks permission, counts the call and passes simulated time, then resolve,
 * which turns the key into a Target, and then attributes, settable or actions. hitTest goes the
 * other way, from a point to a key, and must number children just as resolve does. Between calls
 * the server keeps the call counts, the recorded menu presses and the time-outs.
 */
#include "sim/AccessibilityServer.h"

#include <algorithm>
#include <functional>

#include "host/core/RunLoop.h"
#include "host/ui/Control.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "host/ui/TextField.h"
#include "sim/Desktop.h"
#include "sim/FinderViews.h"
#include "sim/MailApp.h"
#include "sim/ProgramViewElements.h"
#include "sim/ProgramWindows.h"

namespace sim {

using host::ax::Element;
using host::ax::Error;
using host::ax::Result;
using host::ax::Value;
using host::gfx::Point;
using host::gfx::Rect;

namespace {

// Stands in the process field of the system-wide element; begin and resolve test for it before
// they look up an application.
constexpr std::int32_t kSystemWidePid = -1;

// The index path of the deepest node under a point, searching children in order, appended.
// A node whose children lie later in front finds the frontmost child whose frame holds the point
// and looks into children without a frame; the path grows only by what is found.
bool deepestAt(const GenNode& node, host::gfx::Point p, std::string& path) {
  // Children made on demand are not walked: the maker names the index under the point, and only
  // that one child is built. The result of the inner call is ignored because a hit on the child
  // already counts.
  if (node.made) {
    if (auto i = node.made->indexAt(p)) {
      path += "/" + std::to_string(*i);
      deepestAt(node.made->make(*i), p, path);
      return true;
    }
    return false;
  }
  const std::size_t count = node.children.size();
  for (std::size_t n = 0; n < count; ++n) {
    // With three children and laterInFront set, the visits go 2, 1, 0; otherwise 0, 1, 2. The step
    // keeps the child's real index either way, since resolve counts from the front of the list.
    const std::size_t i = node.laterInFront ? count - 1 - n : n;
    const auto& child = node.children[i];
    const std::string step = "/" + std::to_string(i);
    if (!child.frame) {
      if (!node.laterInFront) continue;
      // The search below a child without a frame works on a copy of the path, so a miss leaves no
      // trace of that child in the caller's path.
      std::string below = path + step;
      if (deepestAt(child, p, below)) {
        path = std::move(below);
        return true;
      }
      continue;
    }
    if (!child.frame->contains(p)) continue;
    // The first framed child that holds the point settles the search: siblings after it are not
    // tried, even when nothing deeper is found inside it.
    path += step;
    deepestAt(child, p, path);
    return true;
  }
  return false;
}

// "w:12/0/3" gives "w:12", "0" and "3". Even an empty key gives one part, so callers may read
// parts[0] without a test.
std::vector<std::string> split(const std::string& key) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto slash = key.find('/', start);
    parts.push_back(key.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Accepts digits only, so a result is never negative and callers need to check just the upper
// bound. Nine digits at most, up to 999999999, fit a 32-bit int, so stoi cannot throw for range.
std::optional<int> number(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoi(text);
}

// The program's window of that number in the window list; none when it is not on screen.
std::shared_ptr<host::ui::Window> hostWindowNumbered(const Desktop& desktop, int number) {
  for (const auto& window : programWindowsInOrder())
    if (const_cast<Desktop&>(desktop).programWindowNumber(window.get()) == number) return window;
  return nullptr;
}

// "mb/2/menu/0" gives "mb/2/menu". A key without a slash is a top-level one, whose parent is the
// application.
std::string parentKey(const std::string& key) {
  auto slash = key.find_last_of('/');
  return slash == std::string::npos ? "app" : key.substr(0, slash);
}

// The accessibility interface's modifier bits of a menu item shortcut: Command is implied unless
// the "no Command" bit says otherwise.
int menuModifiers(const MenuItemModel& item) {
  // Starts with the "no Command" bit set and clears it when Command is listed. Shift with Command
  // gives 8 + 1 - 8 = 1; Control with Option gives 8 + 4 + 2 = 14. The order of the names does not
  // matter, because each touches its own bit.
  int bits = 8;
  for (const auto& m : item.modifiers) {
    if (m == "shift") bits |= 1;
    if (m == "option") bits |= 2;
    if (m == "control") bits |= 4;
    if (m == "command") bits &= ~8;
  }
  return bits;
}

// Keys that have a glyph rather than a character.
std::optional<int> menuGlyph(const std::string& key) {
  if (key == "delete") return 23;
  if (key == "escape") return 27;
  if (key == "return") return 11;
  if (key == "tab") return 2;
  if (key == "left") return 100;
  if (key == "right") return 101;
  if (key == "up") return 104;
  if (key == "down") return 106;
  return std::nullopt;
}

}  // namespace

// Two handles made apart are equal when process and key agree. The key names a place rather than
// an object, so after items are inserted or removed the same handle can stand for something else,
// or for nothing.
struct AccessibilityServer::Node : host::ax::ElementNode {
  Node(std::int32_t p, std::string k) : pid(p), key(std::move(k)) {}
  std::int32_t processIdentifier() const override { return pid; }
  bool sameElement(const ElementNode& other) const override {
    auto o = dynamic_cast<const Node*>(&other);
    return o && o->pid == pid && o->key == key;
  }
  // Built from the same two fields that sameElement compares, so equal elements hash alike; a
  // field added to one must be added to the other.
  std::size_t stableHash() const override { return std::hash<std::string>()(key) * 31 + static_cast<std::size_t>(pid); }
  std::int32_t pid;
  std::string key;
};

// Makes the handle without checking that the key leads anywhere; resolve finds that out when the
// handle is used.
Element AccessibilityServer::element(std::int32_t pid, std::string key) const {
  return Element(std::make_shared<Node>(pid, std::move(key)));
}

// Swapping with an empty map hands over the counts and starts afresh, so each call reports what
// begin has counted since the one before.
std::map<std::int32_t, int> AccessibilityServer::takeCallCounts() {
  std::map<std::int32_t, int> taken;
  taken.swap(calls_);
  return taken;
}

// Hands over the lines that performAction recorded, oldest first, and empties the list.
std::vector<std::string> AccessibilityServer::takeMenuPresses() {
  std::vector<std::string> taken;
  taken.swap(menuPresses_);
  return taken;
}

// A prompt is noted only when it was asked for and permission is lacking. The answer is read after
// that, from the same flag that begin checks.
bool AccessibilityServer::isProcessTrusted(bool prompt) {
  if (prompt && !desktop_.trusted) desktop_.notePermissionPrompt();
  return desktop_.trusted;
}

Element AccessibilityServer::systemWideElement() { return element(kSystemWidePid, "system"); }

Element AccessibilityServer::applicationElement(std::int32_t pid) { return element(pid, "app"); }

// Looks for exactly this process and key: a time-out set on an application's element does not
// reach its windows, which fall back to the default.
float AccessibilityServer::timeoutFor(std::int32_t pid, const std::string& key) const {
  auto it = timeouts_.find({pid, key});
  return it == timeouts_.end() ? defaultTimeout_ : it->second;
}

// The gate that calls pass before they resolve their element. Permission is tested first, so
// without it nothing is counted and no time passes. Calls on the system-wide element succeed
// without count or cost. Callers resolve only after this returns, so that they see the desktop as
// it is once the time has passed.
Error AccessibilityServer::begin(std::int32_t pid, const std::string& key) {
  if (!desktop_.trusted) return Error::apiDisabled;
  if (pid == kSystemWidePid) return Error::success;
  const bool program = pid == Desktop::kProgramPid;
  AppModel* app = program ? nullptr : desktop_.app(pid);
  if (!program && (!app || app->terminated)) return Error::invalidUIElement;
  // Counted before the hung test, so calls that time out count too, while calls to a missing or
  // terminated application do not.
  ++calls_[pid];
  auto& loop = host::core::RunLoop::main();
  if (app && app->hung) {
    // A hung application costs the caller the whole time-out: with 0.25 set for this key, 0.25
    // seconds pass on the simulated clock and the call then fails.
    loop.passTime(timeoutFor(pid, key));
    return Error::cannotComplete;
  }
  // The program itself has no AppModel, so it gets a small fixed cost instead of a latency of its
  // own.
  loop.passTime(app ? app->axLatency : 0.0001);
  return Error::success;
}

// The window list runs from front to back, so the first window that is not minimized is the front
// one. The application must be frontmost as well.
bool AccessibilityServer::isFrontWindow(const AppModel& app, const WindowModel& window) const {
  if (desktop_.frontmostPid() != app.pid) return false;
  for (const auto& w : app.windows)
    if (!w.minimized) return w.number == window.number;
  return false;
}

GenNode AccessibilityServer::windowButtonNode(std::int32_t pid, const WindowModel& window, WindowButton button) const {
  GenNode node = genNode("AXButton", windowButtonFrame(window.frame, button));
  node.attributes["AXSubrole"] = windowButtonRole(button);
  // The zoom button is enabled only for a window that can both move and resize; the other buttons
  // are enabled for any window.
  node.attributes["AXEnabled"] = button != WindowButton::zoom || (window.movable && window.resizable);
  node.actions = {"AXPress"};
  // Captures the process and window number instead of the window, because the node may be used
  // after the window list has changed.
  node.press = [&desktop = desktop_, pid, number = window.number, button] {
    desktop.pressWindowButton(pid, number, button);
  };
  return node;
}

// Lets the callers tell the open pop-up's window from the program's other windows: it is presented
// as the menu "pm", not as a window.
std::optional<int> AccessibilityServer::popUpWindowNumber() const {
  auto popUp = host::ui::openPopUp();
  if (!popUp) return std::nullopt;
  return desktop_.programWindowNumber(popUp->window.get());
}

// Builds a root with one group per display, each holding one group that lists its spaces. No node
// has a frame, so the elements report no position or size. The root is not an element itself:
// "mc/0" is the first display and "mc/0/0" its list of spaces.
GenNode AccessibilityServer::missionControlTree(const AppModel& app) const {
  GenNode root;
  const auto& displays = desktop_.spaces.displays();
  for (std::size_t d = 0; d < displays.size(); ++d) {
    auto display = genNode("AXGroup", std::nullopt);
    display.attributes["AXIdentifier"] = "mc.display";
    display.attributes["AXDisplayID"] = static_cast<double>(desktop_.displayID(d));
    auto spaces = genNode("AXGroup", std::nullopt);
    spaces.attributes["AXIdentifier"] = "mc.spaces";
    int desktops = 0;
    for (const auto& space : displays[d].spaces) {
      auto shown = genNode("AXGroup", std::nullopt);
      // Only ordinary desktops advance the number, which starts again on each display: a desktop,
      // a full-screen space and a desktop are titled "Desktop 1", "Full Screen" and "Desktop 2".
      shown.attributes["AXTitle"] =
          space.fullScreen ? std::string("Full Screen") : "Desktop " + std::to_string(++desktops);
      spaces.add(std::move(shown));
    }
    // The button is added after the spaces, so the index of a space is the same with or without
    // it.
    if (app.addButton) {
      auto add = genNode("AXButton", std::nullopt);
      add.attributes["AXIdentifier"] = "mc.spaces.add";
      add.attributes["AXDescription"] = "Add Desktop";
      add.actions = {"AXPress"};
      add.press = [&desktop = desktop_, d] { desktop.missionControlAddPressed(d); };
      spaces.add(std::move(add));
    }
    display.add(std::move(spaces));
    root.add(std::move(display));
  }
  return root;
}

// Does not go through begin, so it costs no time, is not counted and also answers for a hung
// application. The output is written only on success. An element within a window gives that
// window's number; elements outside any window, such as menus and the Dock, give a failure.
Error AccessibilityServer::windowNumberOf(const Element& e, std::uint32_t& windowNumber) const {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return Error::illegalArgument;
  if (!desktop_.trusted) return Error::apiDisabled;
  auto target = resolve(node->pid, node->key);
  if (!target) return Error::invalidUIElement;
  if (target->type == Target::Type::programWindow || target->type == Target::Type::programView) {
    windowNumber = static_cast<std::uint32_t>(target->programWindowNumber);
    return Error::success;
  }
  // Set for a window and for what lies inside it, since resolve fills in the window before it
  // walks the rest of the key.
  if (target->window) {
    windowNumber = static_cast<std::uint32_t>(target->window->number);
    return Error::success;
  }
  return Error::failure;
}

// Builds the content anew at each call from the first part of a key: "mc", "desktop" or "w:" and a
// number. Anything else must still have at least two characters, or substr throws. The result is
// null when the application has no window of that number.
std::shared_ptr<GenNode> AccessibilityServer::generatedRoot(const AppModel& app, const std::string& first) const {
  if (first == "mc") return std::make_shared<GenNode>(missionControlTree(app));
  if (first == "desktop") return std::make_shared<GenNode>(finderDesktop(desktop_, listings_));
  auto n = number(first.substr(2));
  for (const auto& w : app.windows)
    if (n && w.number == *n) {
      auto root = std::make_shared<GenNode>();
      // Custom content registered for the window number wins over described elements, and these
      // win over the content that goes with the kind of application.
      if (auto custom = desktop_.customWindowContent.find(w.number); custom != desktop_.customWindowContent.end()) {
        root->children = custom->second();
      } else if (w.elements) {
        root->children = describedWindowChildren(w);
        // Described elements may overlap, and the later ones cover the earlier, so deepestAt has
        // to search them from the end.
        root->laterInFront = true;
      } else {
        // A Finder window that shows information on an item is not a folder view and falls through
        // to the plain content.
        root->children = app.kind == AppKind::finder && w.informationOn.empty()
                             ? finderWindowChildren(desktop_, w, listings_)
                         : app.kind == AppKind::editor ? editorWindowChildren(w, isFrontWindow(app, w))
                         : app.kind == AppKind::mail   ? mailWindowChildren(app, w)
                                                       : plainWindowChildren(w);
      }
      return root;
    }
  return nullptr;
}

// Turns a key into a Target, or nothing when any part of it no longer fits the desktop. The Target
// points into the application's model and into trees it owns itself, so it is meant for use within
// the call and must not be kept while windows or menus change.
std::optional<AccessibilityServer::Target> AccessibilityServer::resolve(std::int32_t pid,
                                                                        const std::string& key) const {
  Target target;
  if (pid == kSystemWidePid) {
    if (key != "system") return std::nullopt;
    target.type = Target::Type::systemWide;
    return target;
  }
  if (pid == Desktop::kProgramPid) {
    if (key == "app") {
      target.type = Target::Type::application;
      return target;
    }
    // The pop-up menu has no number in its key, because only the one that is open now can be
    // meant; once it closes, these keys resolve to nothing.
    if (key == "pm" || key.rfind("pm/", 0) == 0) {
      auto popUp = host::ui::openPopUp();
      if (!popUp) return std::nullopt;
      target.popUp = popUp->menu;
      if (key == "pm") {
        target.type = Target::Type::popUpMenu;
        return target;
      }
      // The index counts hidden items too, as do attributes and hitTest when they make these keys.
      auto n = number(key.substr(3));
      if (!n || *n >= static_cast<int>(popUp->menu->itemArray().size())) return std::nullopt;
      target.type = Target::Type::popUpItem;
      target.index = *n;
      return target;
    }
    if (key.rfind("pw:", 0) == 0) {
      auto parts = split(key.substr(3));
      auto n = number(parts[0]);
      if (!n) return std::nullopt;
      for (const auto& w : desktop_.programWindows())
        if (w.number == *n) {
          target.type = Target::Type::programWindow;
          target.programWindowNumber = *n;
          // "pw:7" ends here as the window itself. In "pw:7/0/2" the rest is a path of view
          // indices, which must all be numbers and lead to an existing view.
          if (parts.size() == 1) return target;
          for (std::size_t i = 1; i < parts.size(); ++i) {
            auto index = number(parts[i]);
            if (!index) return std::nullopt;
            target.viewPath.push_back(*index);
          }
          auto window = hostWindowNumbered(desktop_, *n);
          if (!window || !accessibilityElementAtPath(*window, target.viewPath)) return std::nullopt;
          target.type = Target::Type::programView;
          return target;
        }
    }
    return std::nullopt;
  }
  // From here on the process is a simulated application; a terminated one has no elements left,
  // whatever the key.
  AppModel* app = desktop_.app(pid);
  if (!app || app->terminated) return std::nullopt;
  target.app = app;
  if (key == "app") {
    target.type = Target::Type::application;
    return target;
  }
  auto parts = split(key);
  if (parts[0].rfind("w:", 0) == 0) {
    auto n = number(parts[0].substr(2));
    if (!n) return std::nullopt;
    for (auto& w : app->windows)
      if (w.number == *n) target.window = &w;
    if (!target.window) return std::nullopt;
    if (parts.size() == 1) {
      target.type = Target::Type::window;
      return target;
    }
    // A second part that names a title bar button is taken before the walk by index. The button
    // gets a small tree of its own and is left out of the window's children.
    if (auto button = parts.size() == 2 ? windowButtonFromKey(parts[1]) : std::nullopt) {
      // Matches the test in attributes, so that a button resolves exactly when its window names
      // it.
      if (target.window->fullScreen || !hasWindowAnatomy(*app)) return std::nullopt;
      target.tree = std::make_shared<GenNode>(windowButtonNode(pid, *target.window, *button));
      target.node = target.tree.get();
      target.type = Target::Type::generated;
      target.windowKey = parts[0];
      return target;
    }
  }
  // "mc" alone is refused, since the root above the displays is no element, and the keys work only
  // while Mission Control is open.
  const bool missionControl =
      parts[0] == "mc" && parts.size() > 1 && app->kind == AppKind::missioncontrol && desktop_.missionControlOpen();
  if (parts[0].rfind("w:", 0) == 0 || (parts[0] == "desktop" && app->kind == AppKind::finder) || missionControl) {
    // The Target holds the tree because its node pointer leads into it; without that owner the
    // pointer would dangle on return.
    target.tree = generatedRoot(*app, parts[0]);
    if (!target.tree) return std::nullopt;
    const GenNode* node = target.tree.get();
    for (std::size_t i = 1; i < parts.size(); ++i) {
      auto n = number(parts[i]);
      // Every part must be a number below the child count, so a handle to a row that has since
      // gone fails here.
      if (!n || static_cast<std::size_t>(*n) >= node->childCount()) return std::nullopt;
      if (node->made) {
        // A child made on demand belongs to no tree, so the Target keeps it. The shared pointers
        // let the vector grow without moving nodes that are already pointed to.
        target.made.push_back(std::make_shared<const GenNode>(node->made->make(static_cast<std::size_t>(*n))));
        node = target.made.back().get();
      } else {
        node = &node->children[static_cast<std::size_t>(*n)];
      }
    }
    target.node = node;
    target.type = Target::Type::generated;
    // Only window content records its window; desktop and Mission Control elements therefore
    // report no AXWindow.
    if (parts[0].rfind("w:", 0) == 0) target.windowKey = parts[0];
    return target;
  }
  if (parts[0] == "dock" && app->kind == AppKind::dock) {
    if (parts.size() == 1) {
      target.type = Target::Type::dockList;
      return target;
    }
    auto n = parts.size() == 2 ? number(parts[1]) : std::nullopt;
    // The position indexes dockItemPids, the same list that attributes uses for the owner and
    // title.
    if (!n || *n >= static_cast<int>(desktop_.dockItemPids().size())) return std::nullopt;
    target.type = Target::Type::dockItem;
    target.index = *n;
    return target;
  }
  if (parts[0] == "extras" && app->kind == AppKind::menubar) {
    if (parts.size() == 1) {
      target.type = Target::Type::extrasBar;
      return target;
    }
    auto n = parts.size() == 2 ? number(parts[1]) : std::nullopt;
    if (!n || *n >= static_cast<int>(desktop_.menuExtras.size())) return std::nullopt;
    target.type = Target::Type::extra;
    target.index = *n;
    return target;
  }
  if (parts[0] == "mb") {
    if (app->menus.empty()) return std::nullopt;
    if (parts.size() == 1) {
      target.type = Target::Type::menuBar;
      return target;
    }
    auto top = number(parts[1]);
    // Index 0 is the Apple menu and the application's own menus follow from 1, so with three menus
    // the valid indices are 0 to 3 and the bound is tested with > instead of >=.
    if (!top || *top > static_cast<int>(app->menus.size())) return std::nullopt;
    // Static because the Target keeps a pointer to it after this method returns.
    static const MenuItemModel apple = appleMenu();
    const MenuItemModel* item = *top == 0 ? &apple : &app->menus[static_cast<std::size_t>(*top - 1)];
    target.item = item;
    target.index = *top;
    target.titlePath = {item->title};
    target.type = Target::Type::menuBarItem;
    // Then alternately "menu" and an item index.
    for (std::size_t i = 2; i < parts.size(); ++i) {
      // In "mb/2/menu/0" the bar item has index 2, "menu" opens its menu and 0 is the first entry
      // there. Going deeper needs another "menu", and the entry before it must have a submenu.
      if (parts[i] != "menu" || !target.item->hasSubmenu) return std::nullopt;
      target.type = Target::Type::menu;
      // For a key that ends in "menu" the Target's item stays the entry that owns the menu, whose
      // items are its children.
      if (i + 1 == parts.size()) return target;
      // Takes the index part as well, so each round of the loop uses up two parts of the key.
      auto n = number(parts[++i]);
      if (!n || *n >= static_cast<int>(target.item->items.size())) return std::nullopt;
      target.item = &target.item->items[static_cast<std::size_t>(*n)];
      target.index = *n;
      // The titles gathered on the way down become the path that performAction records.
      target.titlePath.push_back(target.item->title);
      target.type = Target::Type::menuItem;
    }
    return target;
  }
  return std::nullopt;
}

// Fills a map from which the caller picks one name. The name looked up must be the one passed as
// `wanted`, because costly entries are missing otherwise. An attribute that does not apply is left
// out, which callers report as having no value.
AccessibilityServer::Attributes AccessibilityServer::attributes(std::int32_t pid, const std::string& key,
                                                                const Target& t, std::string_view wanted) const {
  Attributes a;
  // What costs more than a glance (children, selections, a view's values) is worked out only when
  // it is the one asked for.
  const auto wants = [wanted](std::string_view name) { return wanted == name; };
  auto frameAttributes = [&a](const Rect& frame) {
    a["AXPosition"] = frame.origin;
    a["AXSize"] = frame.size;
  };
  auto parent = [&](const std::string& k) { a["AXParent"] = element(pid, k); };
  switch (t.type) {
    case Target::Type::systemWide: {
      a["AXRole"] = "AXSystemWide";
      const auto front = desktop_.frontmostPid();
      // Process 0 means that nothing is frontmost, and the attribute is then absent.
      if (front != 0) a["AXFocusedApplication"] = element(front, "app");
      break;
    }
    case Target::Type::application: {
      a["AXRole"] = "AXApplication";
      a["AXRoleDescription"] = "application";
      std::vector<Element> windows;
      std::vector<Element> children;
      if (pid == Desktop::kProgramPid) {
        a["AXTitle"] = "Velmora";
        const auto popUp = popUpWindowNumber();
        for (const auto& w : desktop_.programWindows())
          if (w.number != popUp) windows.push_back(element(pid, "pw:" + std::to_string(w.number)));
        children = windows;
        if (popUp) children.push_back(element(pid, "pm"));
      } else {
        a["AXTitle"] = t.app->name;
        for (const auto& w : t.app->windows)
          if (desktop_.isOnScreen(w)) windows.push_back(element(pid, "w:" + std::to_string(w.number)));
        children = windows;
        if (!t.app->menus.empty()) {
          a["AXMenuBar"] = element(pid, "mb");
          children.push_back(element(pid, "mb"));
        }
        if (t.app->kind == AppKind::finder) children.push_back(element(pid, "desktop"));
        if (t.app->kind == AppKind::dock) children.push_back(element(pid, "dock"));
        if (t.app->kind == AppKind::missioncontrol && desktop_.missionControlOpen())
          for (std::size_t d = 0; d < desktop_.spaces.displays().size(); ++d)
            children.push_back(element(pid, "mc/" + std::to_string(d)));
        if (t.app->kind == AppKind::menubar) {
          children.push_back(element(pid, "extras"));
          a["AXExtrasMenuBar"] = element(pid, "extras");
        }
      }
      a["AXWindows"] = windows;
      a["AXChildren"] = children;
      // The lists run from front to back, so the first window counts as the focused one, and as
      // the main one until the next step.
      if (!windows.empty()) {
        a["AXFocusedWindow"] = windows.front();
        a["AXMainWindow"] = windows.front();
      }
      // A main window known to the model replaces the front one, so the main and focused windows
      // can differ.
      if (t.app)
        if (const auto* main = mainWindow(*t.app))
          a["AXMainWindow"] = element(pid, "w:" + std::to_string(main->number));
      a["AXFrontmost"] = desktop_.frontmostPid() == pid;
      a["AXHidden"] = false;
      break;
    }
    case Target::Type::window: {
      const auto& w = *t.window;
      a["AXRole"] = "AXWindow";
      a["AXSubrole"] = "AXStandardWindow";
      a["AXTitle"] = desktop_.windowTitle(*t.app, w);
      frameAttributes(w.frame);
      a["AXFullScreen"] = w.fullScreen;
      a["AXMinimized"] = w.minimized;
      // Front is judged within the application alone. AXFocused also needs the application to be
      // frontmost, whereas AXMain does not.
      bool front = false;
      for (const auto& other : t.app->windows)
        if (!other.minimized) {
          front = other.number == w.number;
          break;
        }
      const auto* main = mainWindow(*t.app);
      a["AXMain"] = main && main->number == w.number;
      a["AXFocused"] = front && desktop_.frontmostPid() == pid;
      // The title bar's buttons are named by these attributes alone, not listed among the children.
      if (!w.fullScreen && hasWindowAnatomy(*t.app))
        for (auto button : kWindowButtons)
          a[windowButtonRole(button)] = element(pid, key + "/" + windowButtonKey(button));
      if (wants("AXChildren")) {
        std::vector<Element> children;
        // The tree is built only to count its children; each child's key finds it again in a tree
        // that resolve builds later.
        const auto tree = generatedRoot(*t.app, key);
        for (std::size_t i = 0; tree && i < tree->childCount(); ++i)
          children.push_back(element(pid, key + "/" + std::to_string(i)));
        a["AXChildren"] = children;
      }
      if (t.app->kind == AppKind::finder && t.window->informationOn.empty()) {
        // A window without a folder of its own shows the home folder.
        const auto folder = t.window->folder.empty() ? desktop_.homeFolder() : t.window->folder;
        // Finder windows report their folder in different forms, as the platform's views do.
        if (t.window->view == "icon")
          a["AXDocument"] = host::fs::URL::fileURL(folder).absoluteString() + "/";
        else if (t.window->view == "list")
          a["AXDocument"] = folder;
        else
          a["AXURL"] = host::fs::URL::fileURL(folder);
      }
      parent("app");
      break;
    }
    case Target::Type::generated: {
      const GenNode& node = *t.node;
      // Of the node's own maps only the wanted name is looked up, so a deferred value is computed
      // only when that attribute is asked for.
      if (auto it = node.attributes.find(wanted); it != node.attributes.end()) a[it->first] = it->second;
      if (auto it = node.deferred.find(wanted); it != node.deferred.end()) a[it->first] = it->second();
      // These attributes name another element: the stored number is the index of a child, which
      // becomes a handle here.
      if (auto it = node.childReferences.find(wanted); it != node.childReferences.end())
        a[it->first] = element(pid, key + "/" + std::to_string(it->second));
      if (node.frame) frameAttributes(*node.frame);
      auto indexed = [&](const std::vector<int>& indices) {
        std::vector<Element> list;
        for (int i : indices) list.push_back(element(pid, key + "/" + std::to_string(i)));
        return list;
      };
      if (wants("AXChildren")) {
        std::vector<Element> all;
        for (std::size_t i = 0; i < node.childCount(); ++i) all.push_back(element(pid, key + "/" + std::to_string(i)));
        a["AXChildren"] = std::move(all);
      }
      // Absent and empty differ: a node without this list lacks the attribute, while one with an
      // empty list reports that nothing is selected.
      if (node.selectedRows && wants("AXSelectedRows")) a["AXSelectedRows"] = indexed(*node.selectedRows);
      if (node.selectedChildren && wants("AXSelectedChildren"))
        a["AXSelectedChildren"] = indexed(*node.selectedChildren);
      if (node.visibleChildren && wants("AXVisibleChildren")) a["AXVisibleChildren"] = indexed(*node.visibleChildren);
      if (!t.windowKey.empty()) {
        a["AXWindow"] = element(pid, t.windowKey);
        a["AXTopLevelUIElement"] = element(pid, t.windowKey);
      }
      // Mission Control's display groups are its application's children.
      parent(key.rfind("mc/", 0) == 0 && split(key).size() == 2 ? std::string("app") : parentKey(key));
      break;
    }
    case Target::Type::menuBar: {
      a["AXRole"] = "AXMenuBar";
      frameAttributes(desktop_.menuBarFrame());
      std::vector<Element> items;
      // Runs up to and including the menu count, because the Apple menu takes index 0.
      for (std::size_t i = 0; i <= t.app->menus.size(); ++i) items.push_back(element(pid, "mb/" + std::to_string(i)));
      a["AXChildren"] = items;
      parent("app");
      break;
    }
    case Target::Type::menuBarItem: {
      a["AXRole"] = "AXMenuBarItem";
      a["AXTitle"] = t.item->title;
      a["AXEnabled"] = true;
      a["AXSelected"] = false;
      const auto frames = desktop_.menuBarItemFrames(*t.app);
      // A menu without a frame in the list keeps its other attributes and only lacks position and
      // size.
      if (t.index < static_cast<int>(frames.size())) frameAttributes(frames[static_cast<std::size_t>(t.index)]);
      a["AXChildren"] = std::vector<Element>{element(pid, key + "/menu")};
      parent("mb");
      break;
    }
    case Target::Type::menu: {
      a["AXRole"] = "AXMenu";
      std::vector<Element> items;
      for (std::size_t i = 0; i < t.item->items.size(); ++i)
        items.push_back(element(pid, key + "/" + std::to_string(i)));
      a["AXChildren"] = items;
      parent(parentKey(key));
      break;
    }
    case Target::Type::menuItem: {
      const auto& item = *t.item;
      std::string title;
      bool enabled = false;
      // Title and enabled state come from the desktop at this moment, since they can differ from
      // what the menu model stores.
      desktop_.menuItemState(*t.app, item, title, enabled);
      a["AXRole"] = "AXMenuItem";
      a["AXTitle"] = title;
      a["AXEnabled"] = enabled;
      if (!item.key.empty()) {
        if (auto glyph = menuGlyph(item.key)) {
          a["AXMenuItemCmdGlyph"] = *glyph;
        } else {
          std::string cmdChar = item.key;
          // A single lower-case letter is shown as a capital: 'n' is 110, and 110 - 32 = 78 is
          // 'N'. Other characters and longer names stay as they are.
          if (cmdChar.size() == 1 && cmdChar[0] >= 'a' && cmdChar[0] <= 'z')
            cmdChar[0] = static_cast<char>(cmdChar[0] - 32);
          a["AXMenuItemCmdChar"] = cmdChar;
        }
        a["AXMenuItemCmdModifiers"] = menuModifiers(item);
      }
      if (auto mark = desktop_.menuItemMark(*t.app, item); !mark.empty()) a["AXMenuItemMarkChar"] = mark;
      a["AXChildren"] = item.hasSubmenu ? std::vector<Element>{element(pid, key + "/menu")} : std::vector<Element>{};
      parent(parentKey(key));
      break;
    }
    case Target::Type::dockList: {
      a["AXRole"] = "AXList";
      frameAttributes(desktop_.dockFrame());
      std::vector<Element> items;
      for (std::size_t i = 0; i < desktop_.dockItemPids().size(); ++i)
        items.push_back(element(pid, "dock/" + std::to_string(i)));
      a["AXChildren"] = items;
      parent("app");
      break;
    }
    case Target::Type::dockItem: {
      a["AXRole"] = "AXDockItem";
      a["AXSubrole"] = "AXApplicationDockItem";
      const auto owner = desktop_.dockItemPids()[static_cast<std::size_t>(t.index)];
      const AppModel* shown = desktop_.app(owner);
      // An item whose process has no application model is the program's own.
      a["AXTitle"] = shown ? shown->name : std::string("Velmora");
      frameAttributes(desktop_.dockItemFrames()[static_cast<std::size_t>(t.index)]);
      a["AXChildren"] = std::vector<Element>{};
      parent("dock");
      break;
    }
    case Target::Type::extrasBar: {
      a["AXRole"] = "AXMenuBar";
      std::vector<Element> items;
      for (std::size_t i = 0; i < desktop_.menuExtras.size(); ++i)
        items.push_back(element(pid, "extras/" + std::to_string(i)));
      a["AXChildren"] = items;
      parent("app");
      break;
    }
    case Target::Type::extra: {
      a["AXRole"] = "AXMenuExtra";
      a["AXTitle"] = desktop_.menuExtras[static_cast<std::size_t>(t.index)];
      a["AXDescription"] = desktop_.menuExtras[static_cast<std::size_t>(t.index)];
      frameAttributes(desktop_.menuExtraFrames()[static_cast<std::size_t>(t.index)]);
      a["AXChildren"] = std::vector<Element>{};
      parent("extras");
      break;
    }
    case Target::Type::popUpMenu: {
      a["AXRole"] = "AXMenu";
      // The pop-up's frame is in the framework's coordinates and is converted to those of events,
      // in which hitTest compares points.
      if (auto popUp = host::ui::openPopUp()) frameAttributes(host::ui::eventRectFromFrameworkRect(popUp->frame));
      std::vector<Element> items;
      const auto& all = t.popUp->itemArray();
      // Hidden items are left out but keep their numbers: with the second of three hidden, the
      // children are "pm/0" and "pm/2".
      for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i]->hidden) items.push_back(element(pid, "pm/" + std::to_string(i)));
      a["AXChildren"] = items;
      parent("app");
      break;
    }
    case Target::Type::popUpItem: {
      const auto& item = t.popUp->itemArray()[static_cast<std::size_t>(t.index)];
      a["AXRole"] = "AXMenuItem";
      a["AXTitle"] = item->isSeparatorItem() ? std::string() : item->title;
      a["AXEnabled"] = item->enabled && !item->isSeparatorItem();
      if (auto frame = host::ui::popUpItemFrame(item)) frameAttributes(host::ui::eventRectFromFrameworkRect(*frame));
      a["AXChildren"] = std::vector<Element>{};
      parent("pm");
      break;
    }
    case Target::Type::programWindow: {
      a["AXRole"] = "AXWindow";
      a["AXSubrole"] = "AXSystemFloatingWindow";
      for (const auto& w : desktop_.programWindows())
        if (w.number == t.programWindowNumber) {
          a["AXTitle"] = w.title;
          frameAttributes(w.frame);
        }
      std::vector<Element> children;
      // A window that is no longer on screen, or has no content view, reports an empty list of
      // children.
      if (auto window = hostWindowNumbered(desktop_, t.programWindowNumber))
        if (auto content = window->contentView())
          for (std::size_t i = 0; i < accessibilityChildren(*content).size(); ++i)
            children.push_back(element(pid, "pw:" + std::to_string(t.programWindowNumber) + "/" + std::to_string(i)));
      a["AXChildren"] = children;
      parent("app");
      break;
    }
    case Target::Type::programView: {
      auto window = hostWindowNumbered(desktop_, t.programWindowNumber);
      auto view = window ? accessibilityElementAtPath(*window, t.viewPath) : nullptr;
      // The empty map makes the caller report that there is no value.
      if (!view) break;
      a["AXRole"] = *accessibilityRole(*view);
      frameAttributes(accessibilityFrame(*view));
      if (auto button = std::dynamic_pointer_cast<host::ui::Button>(view)) a["AXTitle"] = button->title;
      if (auto control = std::dynamic_pointer_cast<host::ui::Control>(view)) a["AXEnabled"] = control->isEnabled();
      if (!view->accessibilityLabel.empty()) a["AXDescription"] = view->accessibilityLabel;
      if (!view->accessibilityValue.empty()) a["AXValue"] = view->accessibilityValue;
      // Comes after the accessibility value on purpose: for a text field the text it holds wins,
      // even when that is empty.
      if (auto field = std::dynamic_pointer_cast<host::ui::TextField>(view)) a["AXValue"] = field->stringValue;
      a["AXWindow"] = element(pid, "pw:" + std::to_string(t.programWindowNumber));
      std::string own = key;
      std::vector<Element> children;
      for (std::size_t i = 0; i < accessibilityChildren(*view).size(); ++i)
        children.push_back(element(pid, own + "/" + std::to_string(i)));
      a["AXChildren"] = children;
      parent(parentKey(own));
      break;
    }
  }
  return a;
}

// The list is both what copyActionNames reports and what performAction accepts, so a new action
// has to be named here first.
std::vector<std::string> AccessibilityServer::actions(const Target& t) const {
  switch (t.type) {
    case Target::Type::menuBarItem:
    case Target::Type::menuItem:
      return {"AXPress", "AXCancel"};
    case Target::Type::window:
      return {"AXRaise"};
    case Target::Type::generated:
      return t.node->actions;
    case Target::Type::dockItem:
    case Target::Type::extra:
      return {"AXPress", "AXShowMenu"};
    default:
      return {};
  }
}

// Moving needs a movable window and resizing one that is resizable too; in full screen neither
// works. The program's own windows and all other elements accept no changes.
bool AccessibilityServer::settable(const Target& t, std::string_view attribute) const {
  if (t.type == Target::Type::window) {
    if (attribute == "AXPosition") return t.window->movable && !t.window->fullScreen;
    if (attribute == "AXSize") return t.window->movable && t.window->resizable && !t.window->fullScreen;
    return attribute == "AXMain" || attribute == "AXFocused" || attribute == "AXMinimized";
  }
  if (t.type == Target::Type::application) return attribute == "AXFocusedWindow" || attribute == "AXFrontmost";
  return false;
}

Result<Value> AccessibilityServer::copyAttributeValue(const Element& e, std::string_view attribute) {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return Result<Value>::failed(Error::illegalArgument);
  // The gate comes before resolve, so a hung application answers with a time-out even when the
  // element no longer exists.
  if (auto error = begin(node->pid, node->key); error != Error::success) return Result<Value>::failed(error);
  auto target = resolve(node->pid, node->key);
  if (!target) return Result<Value>::failed(Error::invalidUIElement);
  auto a = attributes(node->pid, node->key, *target, attribute);
  auto it = a.find(attribute);
  // An attribute unknown to the element and one that has no value just now give the same error.
  if (it == a.end()) return Result<Value>::failed(Error::noValue);
  return Result<Value>::success(std::move(it->second));
}

// The checks run in a fixed order: gate, element, settable, then the type of the value. A wrong
// type is thus reported only for an attribute that could be set, and nothing has changed by then.
Error AccessibilityServer::setAttributeValue(const Element& e, std::string_view attribute, const Value& value) {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return Error::illegalArgument;
  if (auto error = begin(node->pid, node->key); error != Error::success) return error;
  auto target = resolve(node->pid, node->key);
  if (!target) return Error::invalidUIElement;
  if (!settable(*target, attribute)) return Error::attributeUnsupported;
  if (target->type == Target::Type::window) {
    auto& w = *target->window;
    if (attribute == "AXPosition") {
      auto p = value.as<Point>();
      if (!p) return Error::illegalArgument;
      w.frame.origin = *p;
    } else if (attribute == "AXSize") {
      auto s = value.as<host::gfx::Size>();
      if (!s) return Error::illegalArgument;
      w.frame.size = *s;
    } else {
      // Only AXMinimized, AXMain and AXFocused reach this branch, as settable has refused the
      // rest. False has an effect for AXMinimized alone; for the other two it succeeds and changes
      // nothing.
      auto b = value.as<bool>();
      if (!b) return Error::illegalArgument;
      if (attribute == "AXMinimized")
        w.minimized = *b;
      else if (*b && attribute == "AXMain")
        desktop_.makeMainWindow(node->pid, w.number);
      else if (*b)
        desktop_.raiseWindow(node->pid, w.number);
    }
    return Error::success;
  }
  // Past the window branch the target is an application, and the attribute is this one or
  // AXFrontmost.
  if (attribute == "AXFocusedWindow") {
    auto w = value.as<Element>();
    auto wnode = w ? std::dynamic_pointer_cast<const Node>(w->node()) : nullptr;
    // The window has to belong to the same process as the element and still exist; a handle to
    // something inside a window is refused too.
    auto wtarget = wnode && wnode->pid == node->pid ? resolve(wnode->pid, wnode->key) : std::nullopt;
    if (!wtarget || wtarget->type != Target::Type::window) return Error::illegalArgument;
    desktop_.raiseWindow(node->pid, wtarget->window->number);
    return Error::success;
  }
  auto b = value.as<bool>();
  if (!b) return Error::illegalArgument;
  // False is accepted but does not deactivate the application.
  if (*b) desktop_.activate(node->pid);
  return Error::success;
}

Result<bool> AccessibilityServer::isAttributeSettable(const Element& e, std::string_view attribute) {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return Result<bool>::failed(Error::illegalArgument);
  if (auto error = begin(node->pid, node->key); error != Error::success) return Result<bool>::failed(error);
  auto target = resolve(node->pid, node->key);
  if (!target) return Result<bool>::failed(Error::invalidUIElement);
  // An attribute that can be read but not set is a successful answer of false, as for a window's
  // AXTitle. Only one that can be neither set nor read now is unsupported.
  if (!settable(*target, attribute) && !attributes(node->pid, node->key, *target, attribute).count(attribute))
    return Result<bool>::failed(Error::attributeUnsupported);
  return Result<bool>::success(settable(*target, attribute));
}

Result<Value> AccessibilityServer::copyParameterizedAttributeValue(const Element& e, std::string_view attribute,
                                                                   const Value& parameter) {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return Result<Value>::failed(Error::illegalArgument);
  if (auto error = begin(node->pid, node->key); error != Error::success) return Result<Value>::failed(error);
  auto target = resolve(node->pid, node->key);
  if (!target) return Result<Value>::failed(Error::invalidUIElement);
  // Needs a generated node that can map a point to a text range; any other element or attribute is
  // answered as unsupported.
  if (attribute == "AXRangeForPosition" && target->type == Target::Type::generated && target->node->rangeForPosition) {
    auto point = parameter.as<Point>();
    if (!point) return Result<Value>::failed(Error::illegalArgument);
    return Result<Value>::success(target->node->rangeForPosition(*point));
  }
  return Result<Value>::failed(Error::parameterizedAttributeUnsupported);
}

// An element without actions succeeds with an empty list instead of failing.
Result<std::vector<std::string>> AccessibilityServer::copyActionNames(const Element& e) {
  using R = Result<std::vector<std::string>>;
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return R::failed(Error::illegalArgument);
  if (auto error = begin(node->pid, node->key); error != Error::success) return R::failed(error);
  auto target = resolve(node->pid, node->key);
  if (!target) return R::failed(Error::invalidUIElement);
  return R::success(actions(*target));
}

Error AccessibilityServer::performAction(const Element& e, std::string_view action) {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return Error::illegalArgument;
  if (auto error = begin(node->pid, node->key); error != Error::success) return error;
  auto target = resolve(node->pid, node->key);
  if (!target) return Error::invalidUIElement;
  // Names outside the element's list are refused before anything happens. A listed name that has
  // no branch below succeeds without changing the desktop.
  const auto names = actions(*target);
  if (std::find(names.begin(), names.end(), action) == names.end()) return Error::actionUnsupported;
  if (action == "AXRaise") {
    desktop_.raiseWindow(node->pid, target->window->number);
  } else if (action == "AXPress" && target->type == Target::Type::generated) {
    if (target->node->press) target->node->press();
  } else if (action == "AXPress" && target->type == Target::Type::menuItem) {
    const auto& item = *target->item;
    std::string shownTitle;
    bool enabled = false;
    // The state is worked out anew because it may have changed since the caller read it. Disabled
    // entries, separators and entries that open a submenu are refused, and the refusal is not
    // recorded.
    desktop_.menuItemState(*target->app, item, shownTitle, enabled);
    if (!enabled || item.separator || item.hasSubmenu) return Error::cannotComplete;
    std::string path;
    // Joins all titles but the last, which is written as shown at the moment: titles "File" and
    // "Open" give "File > Open" after the application's identifier, or its name when it has none.
    for (std::size_t i = 0; i + 1 < target->titlePath.size(); ++i) path += target->titlePath[i] + " > ";
    menuPresses_.push_back(target->app->bundleID.value_or(target->app->name) + ": " + path + shownTitle);
    // Runs after the line is recorded, so the record holds the title from before the item took
    // effect.
    desktop_.performMenuItem(*target->app, item);
  }
  return Error::success;
}

// Goes down the window stack from the front, and the first window whose frame holds the point
// decides. With a process given, windows of others are passed over, so a covered window can be
// found. No permission, count or time is involved; copyElementAtPosition sees to those.
std::optional<Element> AccessibilityServer::hitTest(Point p, std::optional<std::int32_t> onlyPid) const {
  for (const auto& w : desktop_.windowStack()) {
    if (onlyPid && w.pid != *onlyPid) continue;
    if (!w.frame.contains(p)) continue;
    switch (w.kind) {
      case StackWindow::Kind::application:
      case StackWindow::Kind::desktop: {
        const AppModel* owner = const_cast<Desktop&>(desktop_).app(w.pid);
        if (!owner) return std::nullopt;
        std::string key = w.kind == StackWindow::Kind::desktop ? "desktop" : "w:" + std::to_string(w.number);
        // The title bar's buttons lie in front of the content.
        if (w.kind == StackWindow::Kind::application && hasWindowAnatomy(*owner))
          for (const auto& window : owner->windows)
            if (window.number == w.number)
              if (auto button = windowButtonAt(window, p)) return element(w.pid, key + "/" + windowButtonKey(*button));
        // The path found is appended to the key. When no child lies under the point the key stays
        // as it was, and the window or desktop itself is the answer.
        if (auto tree = generatedRoot(*owner, key)) {
          if (w.kind == StackWindow::Kind::desktop)
            return element(
                w.pid, key + [&] {
                  std::string path;
                  deepestAt(*tree, p, path);
                  return path;
                }());
          deepestAt(*tree, p, key);
        }
        return element(w.pid, key);
      }
      case StackWindow::Kind::program:
        // The pop-up is one of the program's windows in the stack but answers as a menu: the
        // visible item under the point, or the menu itself between items.
        if (w.number == popUpWindowNumber()) {
          auto popUp = host::ui::openPopUp();
          const auto& items = popUp->menu->itemArray();
          for (std::size_t i = 0; i < items.size(); ++i) {
            auto frame = host::ui::popUpItemFrame(items[i]);
            if (!items[i]->hidden && frame && host::ui::eventRectFromFrameworkRect(*frame).contains(p))
              return element(w.pid, "pm/" + std::to_string(i));
          }
          return element(w.pid, "pm");
        }
        {
          std::string key = "pw:" + std::to_string(w.number);
          if (auto window = hostWindowNumbered(desktop_, w.number))
            for (int index : accessibilityPathAt(*window, p)) key += "/" + std::to_string(index);
          return element(w.pid, key);
        }
      case StackWindow::Kind::dock: {
        const auto frames = desktop_.dockItemFrames();
        for (std::size_t i = 0; i < frames.size(); ++i)
          if (frames[i].contains(p)) return element(w.pid, "dock/" + std::to_string(i));
        return element(w.pid, "dock");
      }
      case StackWindow::Kind::menuBar: {
        // The bar is shared: the extras are tried first, then the menus of the frontmost
        // application. An element found there carries that application's process and not the one
        // of the stack entry.
        const auto extras = desktop_.menuExtraFrames();
        for (std::size_t i = 0; i < extras.size(); ++i)
          if (extras[i].contains(p)) return element(w.pid, "extras/" + std::to_string(i));
        const AppModel* front = const_cast<Desktop&>(desktop_).app(desktop_.frontmostPid());
        if (front && !front->menus.empty()) {
          const auto frames = desktop_.menuBarItemFrames(*front);
          for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].contains(p)) return element(front->pid, "mb/" + std::to_string(i));
          return element(front->pid, "mb");
        }
        return element(w.pid, "extras");
      }
    }
  }
  return std::nullopt;
}

// Takes the system-wide element, which searches all windows, or an application's element, which
// searches only its own. Permission is tested here since the gate runs only after the search, once
// it is known which process has to answer.
Result<Element> AccessibilityServer::copyElementAtPosition(const Element& e, float x, float y) {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return Result<Element>::failed(Error::illegalArgument);
  if (!desktop_.trusted) return Result<Element>::failed(Error::apiDisabled);
  std::optional<std::int32_t> only;
  if (node->pid != kSystemWidePid) {
    if (node->key != "app") return Result<Element>::failed(Error::illegalArgument);
    only = node->pid;
  }
  auto found = hitTest({x, y}, only);
  if (!found) {
    if (only) {
      // Although nothing was found, the application is still asked, so that a hung or terminated
      // one reports its own error instead of a missing value.
      if (auto error = begin(*only, "app"); error != Error::success) return Result<Element>::failed(error);
    }
    return Result<Element>::failed(Error::noValue);
  }
  // The application under the point answers the hit test.
  const auto pid = found->processIdentifier();
  // A hung owner turns a hit into a time-out, so the element found is not returned.
  if (auto error = begin(pid, "app"); error != Error::success) return Result<Element>::failed(error);
  return Result<Element>::success(*found);
}

// Zero means back to the default. After 2 is set system-wide, zero on a window stores 2 for it,
// while zero on the system-wide element restores 6. It needs no permission and passes no time.
Error AccessibilityServer::setMessagingTimeout(const Element& e, float seconds) {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node) return Error::illegalArgument;
  if (node->pid == kSystemWidePid) {
    // Set on the system-wide element, it becomes every element's time-out.
    defaultTimeout_ = seconds == 0 ? 6.0f : seconds;
    // Values set earlier on single elements are dropped, or they would go on overriding the new
    // default.
    timeouts_.clear();
  } else {
    timeouts_[{node->pid, node->key}] = seconds == 0 ? defaultTimeout_ : seconds;
  }
  return Error::success;
}

// Read from the handle alone, so it works without permission and for a process that has ended.
Result<std::int32_t> AccessibilityServer::getPid(const Element& e) {
  auto node = std::dynamic_pointer_cast<const Node>(e.node());
  if (!node || node->pid == kSystemWidePid) return Result<std::int32_t>::failed(Error::illegalArgument);
  return Result<std::int32_t>::success(node->pid);
}

}  // namespace sim
