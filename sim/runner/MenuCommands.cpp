// Runner commands for the program's menus: printing the open menu and its items, moving through it
// and choosing in it, and opening a menu model described in JSON.
#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "host/ui/Application.h"
#include "host/ui/Control.h"
#include "host/ui/Menu.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "main/app/AppDelegate.h"
#include "main/app/VelmoraController.h"
#include "main/menu/ButtonClosureActionTarget.h"
#include "main/menu/MenuFinderCompactInfoView.h"
#include "main/menu/MenuHoverTooltipButton.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/PersistentMenu.h"
#include "sim/Desktop.h"
#include "sim/ElementLines.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
#include "sim/runner/ColourChoiceEntries.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

using host::ui::Menu;
using host::ui::MenuItem;
using nlohmann::json;

// What the described menu did, for `print menu-events`.
std::vector<std::string>& menuEvents() {
  static std::vector<std::string> events;
  return events;
}

class RecordingTarget : public host::ui::ActionTarget {
 public:
  bool respondsToAction(std::string_view name) const override { return name == "invoke:"; }
  void performAction(std::string_view, const std::shared_ptr<host::ui::Object>& sender) override {
    if (auto item = std::dynamic_pointer_cast<MenuItem>(sender))
      menuEvents().push_back("chose " + jsonString(item->title));
  }
};

// A button of a described custom row acts on the first click, as the program's row buttons do.
template <typename Base>
class DescribedButton : public Base {
 public:
  using Base::Base;
  bool acceptsFirstMouse(const host::ui::Event&) override { return true; }
};

// A pressed button records its press, or opens its child menu beside itself.
std::shared_ptr<velmora::ButtonClosureActionTarget> describedButtonTarget(std::weak_ptr<velmora::MenuSession> menu,
                                                                          std::shared_ptr<Menu> childMenu) {
  return velmora::ButtonClosureActionTarget::make(
      [menu = std::move(menu), childMenu](const std::shared_ptr<host::ui::Button>& button) {
        auto owner = menu.lock();
        auto session = owner ? owner->panel() : nullptr;
        if (childMenu && session) {
          session->showChildMenu(childMenu, button);
          return;
        }
        menuEvents().push_back("pressed " + jsonString(button->toolTip));
      });
}

struct Described {
  std::vector<std::shared_ptr<RecordingTarget>> targets;  // items hold their targets weakly
  bool optionClickHandled = false;
};

Described& described() {
  static Described d;
  return d;
}

// What building a described menu makes besides the menu: the targets to keep once it shows.
struct MenuBuild {
  // The program's menu session, which opens a button's child menu beside it.
  std::weak_ptr<velmora::MenuSession> session;
  Described described;
  std::vector<std::shared_ptr<velmora::ButtonClosureActionTarget>> buttonTargets;
  std::string error;
};

std::string keyPath(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

bool fail(MenuBuild& build, const std::string& message) {
  build.error = message;
  return false;
}

bool unknownKey(MenuBuild& build, const std::string& path) { return fail(build, "unknown key \"" + path + "\""); }

// The text under `key`, left as it is when there is none; false when it is no text.
bool readText(const json& object, const std::string& key, const std::string& path, std::string& text,
              MenuBuild& build) {
  if (!object.contains(key)) return true;
  const auto& value = object[key];
  if (!value.is_string()) return fail(build, keyPath(path, key) + " must be a string");
  text = value.get<std::string>();
  return true;
}

bool readFlag(const json& object, const std::string& key, const std::string& path, bool& flag, MenuBuild& build) {
  if (!object.contains(key)) return true;
  const auto& value = object[key];
  if (!value.is_boolean()) return fail(build, keyPath(path, key) + " must be true or false");
  flag = value.get<bool>();
  return true;
}

bool buildMenu(const json& items, const std::shared_ptr<Menu>& menu, const std::string& path, MenuBuild& build);

// `{"title": …, "items": […]}`, the menu a row button opens.
std::shared_ptr<Menu> buildChildMenu(const json& description, const std::string& path, MenuBuild& build) {
  if (!description.is_object() || !description.contains("items")) {
    fail(build, path + " must be a menu");
    return nullptr;
  }
  for (const auto& [key, value] : description.items())
    if (key != "title" && key != "items") {
      unknownKey(build, path + "." + key);
      return nullptr;
    }
  std::string title;
  if (!readText(description, "title", path, title, build)) return nullptr;
  auto menu = Menu::make(title);
  menu->autoenablesItems = false;
  if (!buildMenu(description["items"], menu, path + ".items", build)) return nullptr;
  return menu;
}

bool buildButton(const json& description, std::shared_ptr<host::ui::View>& row, double& x, double height,
                 const std::string& path, MenuBuild& build) {
  if (!description.is_object()) return fail(build, path + " must be an object");
  for (const auto& [key, value] : description.items())
    if (key != "toolTip" && key != "enabled" && key != "hidden" && key != "symbol" && key != "menu")
      return unknownKey(build, path + "." + key);
  std::string symbol, toolTip;
  bool enabled = true, hidden = false;
  if (!readText(description, "symbol", path, symbol, build) ||
      !readText(description, "toolTip", path, toolTip, build) ||
      !readFlag(description, "enabled", path, enabled, build) || !readFlag(description, "hidden", path, hidden, build))
    return false;
  std::shared_ptr<Menu> childMenu;
  if (description.contains("menu")) {
    childMenu = buildChildMenu(description["menu"], path + ".menu", build);
    if (!childMenu) return false;
  }
  std::shared_ptr<host::ui::Button> button;
  const double side = symbol.empty() ? 24 : 28;
  const host::gfx::Rect frame{{x, symbol.empty() ? 2 : (height - side) / 2}, {side, side}};
  x += side + 4;
  if (symbol.empty()) {
    button = std::make_shared<DescribedButton<velmora::MenuHoverTooltipButton>>(frame);
  } else {
    auto quick = std::make_shared<DescribedButton<velmora::MenuQuickActionButton>>(frame);
    quick->bezelStyle = host::ui::BezelStyle::texturedRounded;
    quick->isBordered = false;
    quick->imagePosition = host::ui::ImagePosition::imageOnly;
    button = quick;
  }
  button->toolTip = toolTip;
  button->setEnabled(enabled);
  button->setHidden(hidden);
  button->action = "invoke:";
  row->addSubview(button);
  if (auto quick = std::dynamic_pointer_cast<velmora::MenuQuickActionButton>(button))
    quick->configureSymbol(symbol, button->toolTip, "?");
  auto target = describedButtonTarget(build.session, childMenu);
  button->target = target;
  build.buttonTargets.push_back(target);
  return true;
}

bool buildRowView(const json& description, const std::shared_ptr<MenuItem>& item, const std::string& path,
                  MenuBuild& build) {
  if (!description.is_object()) return fail(build, path + " must be an object");
  for (const auto& [key, value] : description.items())
    if (key != "size" && key != "buttons") return unknownKey(build, path + "." + key);
  double width = 200, height = 28;
  if (description.contains("size")) {
    const auto& size = description["size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
        size[0].get<double>() < 0 || size[1].get<double>() < 0)
      return fail(build, path + ".size must be [width, height]");
    width = size[0].get<double>();
    height = size[1].get<double>();
  }
  auto row = std::make_shared<host::ui::View>(host::gfx::Rect{{0, 0}, {width, height}});
  if (description.contains("buttons")) {
    const auto& buttons = description["buttons"];
    if (!buttons.is_array()) return fail(build, path + ".buttons must be an array");
    double x = 4;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (!buildButton(buttons[i], row, x, height, path + ".buttons[" + std::to_string(i) + "]", build)) return false;
  }
  item->view = row;
  return true;
}

bool buildItem(const json& description, const std::shared_ptr<Menu>& menu, const std::string& path, MenuBuild& build) {
  if (description == "-") {
    menu->addItem(MenuItem::separatorItem());
    return true;
  }
  if (!description.is_object()) return fail(build, path + " must be \"-\" or an object");
  // The title first: an image's description takes it.
  std::string title;
  if (!readText(description, "title", path, title, build)) return false;
  auto item = MenuItem::make(title);
  bool enabled = true, hidden = false, action = true;
  for (const auto& [key, value] : description.items()) {
    const auto at = keyPath(path, key);
    if (key == "title") {
      continue;
    } else if (key == "enabled" || key == "hidden" || key == "action") {
      if (!readFlag(description, key, path, key == "enabled" ? enabled : key == "hidden" ? hidden : action, build))
        return false;
    } else if (key == "state") {
      if (value == "on")
        item->state = host::ui::ControlStateValue::on;
      else if (value == "mixed")
        item->state = host::ui::ControlStateValue::mixed;
      else if (value != "off")
        return fail(build, at + " must be \"on\", \"mixed\" or \"off\"");
    } else if (key == "image") {
      if (!value.is_string()) return fail(build, at + " must be a string");
      // A system symbol when the name is one, otherwise an icon known by name.
      const auto name = value.get<std::string>();
      item->image = std::make_shared<host::gfx::Image>(
          host::gfx::Image::systemSymbol(name, item->title).value_or(host::gfx::Image::named(name)));
    } else if (key == "identifier") {
      if (!value.is_string()) return fail(build, at + " must be a string");
      item->identifier = value.get<std::string>();
    } else if (key == "represented") {
      if (!value.is_number()) return fail(build, at + " must be a number");
      item->representedObject = value.get<double>();
    } else if (key == "items") {
      auto submenu = Menu::make(item->title);
      submenu->autoenablesItems = false;
      if (!buildMenu(value, submenu, at, build)) return false;
      item->setSubmenu(submenu);
    } else if (key == "view") {
      if (!buildRowView(value, item, at, build)) return false;
    } else {
      return unknownKey(build, at);
    }
  }
  item->enabled = enabled;
  item->hidden = hidden;
  if (action && !item->view && !item->hasSubmenu()) {
    auto target = std::make_shared<RecordingTarget>();
    build.described.targets.push_back(target);
    item->action = "invoke:";
    item->target = target;
  }
  menu->addItem(item);
  return true;
}

bool buildMenu(const json& items, const std::shared_ptr<Menu>& menu, const std::string& path, MenuBuild& build) {
  if (!items.is_array()) return fail(build, path + " must be an array");
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!buildItem(items[i], menu, path + "[" + std::to_string(i) + "]", build)) return false;
  return true;
}

// The described menu of `menu show`: every key checked before anything changes.
std::shared_ptr<Menu> buildDescribedMenu(const json& description, MenuBuild& build) {
  for (const auto& [key, value] : description.items())
    if (key != "title" && key != "items" && key != "optionClickHandled") {
      unknownKey(build, key);
      return nullptr;
    }
  std::string title;
  if (!readText(description, "title", "", title, build) ||
      !readFlag(description, "optionClickHandled", "", build.described.optionClickHandled, build))
    return nullptr;
  auto menu = Menu::make(title);
  menu->autoenablesItems = false;
  if (!buildMenu(description["items"], menu, "items", build)) return nullptr;
  return menu;
}

std::string number(double value) { return numberText(value); }

void collectTips(const std::shared_ptr<host::ui::View>& view, std::vector<std::string>& tips) {
  if (view->isHidden()) return;
  if (auto entries = colourChoiceEntries(*view)) {
    tips.insert(tips.end(), entries->begin(), entries->end());
    return;
  }
  if (auto button = std::dynamic_pointer_cast<host::ui::Button>(view); button && !button->toolTip.empty())
    tips.push_back(button->isEnabled() ? button->toolTip : "(" + button->toolTip + ")");
  for (const auto& sub : view->subviews()) collectTips(sub, tips);
}

// One visible item of an open level: a separator, a row view with its buttons' tool tips, or the
// title with its state (and how it shows when its row shortens it).
void printItem(std::ostream& out, const std::shared_ptr<MenuItem>& item, bool highlighted,
               const std::string* displayed = nullptr) {
  out << "  ";
  if (item->isSeparatorItem()) {
    out << "---\n";
    return;
  }
  if (item->view) {
    std::vector<std::string> tips;
    collectTips(item->view, tips);
    out << "{" << (item->identifier.empty() ? "-" : lineText(item->identifier)) << ":";
    for (std::size_t i = 0; i < tips.size(); ++i) out << (i ? " | " : " ") << lineText(tips[i]);
    out << "}\n";
    return;
  }
  out << lineText(item->title);
  if (displayed) out << showsPart(item->title, *displayed);
  if (!item->enabled) out << " [disabled]";
  if (item->state == host::ui::ControlStateValue::on) out << " [on]";
  if (item->state == host::ui::ControlStateValue::mixed) out << " [mixed]";
  if (item->hasSubmenu()) out << " >";
  if (highlighted) out << " *";
  out << "\n";
}

void printLevelHeader(std::ostream& out, int index, const host::gfx::Rect& frame) {
  out << "level " << index << " at " << number(frame.minX()) << "," << number(frame.minY()) << " size "
      << number(frame.width()) << "\u00d7" << number(frame.height()) << "\n";
}

void printMenu(std::ostream& out, const velmora::PersistentMenuSession& session) {
  for (const auto& level : session.levels) {
    printLevelHeader(out, level->levelIndex, level->panel->frame());
    for (const auto& item : level->menu->itemArray()) {
      if (item->hidden) continue;
      std::shared_ptr<velmora::PersistentMenuRowView> shownBy;
      for (const auto& row : level->rows)
        if (row->item == item) shownBy = row;
      const auto displayed = shownBy ? shownBy->displayedTitle() : item->title;
      printItem(out, item, shownBy && shownBy->highlighted, &displayed);
    }
  }
}

// An open pop-up prints as level 0, the way the system shows it, followed by its open submenus and
// the pop-ups shown from it, as the levels after it.
void printPopUps(std::ostream& out, const std::vector<host::ui::OpenPopUp>& levels) {
  for (std::size_t index = 0; index < levels.size(); ++index) {
    const auto& level = levels[index];
    printLevelHeader(out, static_cast<int>(index), level.frame);
    for (const auto& item : level.menu->itemArray())
      if (!item->hidden) printItem(out, item, item == level.highlighted);
  }
}

// The item at the end of a path in a menu model as it stands, following submenus; reports the step
// it could not find.
std::shared_ptr<MenuItem> findPath(
    Runner& r, std::shared_ptr<Menu> menu, const std::vector<TitleStep>& path,
    const std::function<void(std::size_t depth, const std::shared_ptr<MenuItem>&)>& passed) {
  std::shared_ptr<MenuItem> item;
  for (std::size_t depth = 0; depth < path.size(); ++depth) {
    item = findStep(*menu, path[depth]);
    if (!item) {
      r.error("no item " + jsonString(path[depth].title));
      return nullptr;
    }
    if (passed) passed(depth, item);
    if (depth + 1 < path.size()) {
      if (!item->hasSubmenu()) {
        r.error("no item " + jsonString(path[depth + 1].title));
        return nullptr;
      }
      menu = item->submenu();
    }
  }
  return item;
}

// A person cannot point at a row they cannot see: `choose` and `hover` fail at a row scrolled out of
// sight, in a pop-up as in the panel menu.
void reportScrolledOutOfSight(Runner& r, const MenuItem& item) {
  r.error("item " + jsonString(item.title) + " is scrolled out of sight");
}

// Follows a path in the open pop-up: the pointer goes to the top-level row on the way, without an
// event, as the pop-up's tracking sees it. A row scrolled out of sight in an open level cannot be
// reached: the path fails before the pointer moves, until a script scrolls the row into sight.
std::shared_ptr<MenuItem> pointAlongPopUp(Runner& r, const host::ui::OpenPopUp& popUp,
                                          const std::vector<TitleStep>& path) {
  std::vector<std::shared_ptr<MenuItem>> passed;
  auto item = findPath(r, popUp.menu, path, [&](std::size_t, const auto& step) { passed.push_back(step); });
  if (!item) return nullptr;
  const auto levels = host::ui::openPopUpLevels();
  for (const auto& step : passed) {
    const bool open = std::any_of(levels.begin(), levels.end(), [&](const auto& l) { return l.menu == step->menu(); });
    if (open && !host::ui::popUpItemFrame(step)) {
      reportScrolledOutOfSight(r, *step);
      return nullptr;
    }
  }
  if (auto frame = host::ui::popUpItemFrame(passed.front())) {
    r.ensureDesktop().pointer = host::ui::eventPointFromFrameworkPoint({frame->midX(), frame->midY()});
    host::ui::highlightPopUpItem(passed.front());
  }
  return item;
}

std::shared_ptr<velmora::PersistentMenuSession> openSession(const Runner& r) {
  return r.program()->controller->menu->panel();
}

// The plain row of a path's step in the open level at `depth` of the panel menu, if there is one.
std::shared_ptr<velmora::PersistentMenuRowView> rowOfStep(const velmora::PersistentMenuSession& session,
                                                          std::size_t depth, const TitleStep& step) {
  if (depth >= session.levels.size()) return nullptr;
  std::size_t seen = 0;
  for (const auto& candidate : session.levels[depth]->rows)
    if (candidate->item->title == step.title && ++seen == step.number) return candidate;
  return nullptr;
}

// Moves the pointer to the centre of each row of a path in the panel menu in turn, so submenus
// open on the way. A row scrolled out of sight cannot be reached: the path fails at it, before the
// pointer moves when the levels it passes are open already, until a script scrolls the row into sight.
bool pointAlong(Runner& r, const std::vector<TitleStep>& path) {
  if (auto session = openSession(r)) {
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
      auto row = rowOfStep(*session, depth, path[depth]);
      if (!row) break;
      if (!session->shownRowRect(*row)) {
        reportScrolledOutOfSight(r, *row->item);
        return false;
      }
      // Pointing at the row keeps the next level only while that level shows the row's submenu.
      const auto next = depth + 1;
      if (next >= session->levels.size() || session->levels[next]->menu != row->item->submenu()) break;
    }
  }
  for (std::size_t depth = 0; depth < path.size(); ++depth) {
    auto session = openSession(r);
    auto row = session ? rowOfStep(*session, depth, path[depth]) : nullptr;
    if (!row) {
      r.error("no item " + jsonString(path[depth].title));
      return false;
    }
    const auto rect = session->shownRowRect(*row);
    if (!rect) {
      reportScrolledOutOfSight(r, *row->item);
      return false;
    }
    postMouseMove(r.ensureDesktop(), host::ui::eventPointFromFrameworkPoint({rect->midX(), rect->midY()}));
    host::core::RunLoop::main().settle();
  }
  return true;
}

// The path of titles that ends the line of `choose`, `hover` or `print item`.
std::optional<std::vector<TitleStep>> titlePathOf(Runner& r, const std::string& line, std::size_t leadingWords,
                                                  const std::string& usage) {
  CommandLineReader reader(line);
  std::string why;
  for (std::size_t i = 0; i < leadingWords; ++i) reader.word(&why);
  const auto text = reader.rest();
  if (text.empty()) {
    r.error(usage);
    return std::nullopt;
  }
  auto path = splitTitleSteps(text, &why);
  if (!path) r.error(why);
  return path;
}

// The menus of the open levels: the pop-ups' first, then the panel menu's.
std::vector<std::shared_ptr<Menu>> openLevelMenus(const Runner& r) {
  std::vector<std::shared_ptr<Menu>> menus;
  for (const auto& level : host::ui::openPopUpLevels()) menus.push_back(level.menu);
  if (auto session = openSession(r))
    for (const auto& level : session->levels) menus.push_back(level->menu);
  return menus;
}

// The first visible item with this identifier in the open pop-ups, else in the open levels.
std::shared_ptr<MenuItem> findRow(const Runner& r, const std::string& identifier) {
  for (const auto& menu : openLevelMenus(r))
    for (const auto& item : menu->itemArray())
      if (!item->hidden && item->identifier == identifier) return item;
  return nullptr;
}

// Each view with a tool tip inside a row, depth first, hidden ones and what they hold left out.
// ` at X,Y size W×H`: a view's frame on the screen, origin top left; nothing for a view in no window.
std::string screenFrameText(const host::ui::View& view) {
  auto window = view.window();
  if (!window) return {};
  const auto rect =
      host::ui::eventRectFromFrameworkRect(window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr)));
  return " at " + coordinateText(rect.minX()) + "," + coordinateText(rect.minY()) + " size " +
         coordinateText(rect.width()) + "\u00d7" + coordinateText(rect.height());
}

void printRowViews(std::ostream& out, const std::shared_ptr<host::ui::View>& view, bool frames) {
  if (view->isHidden()) return;
  if (!view->toolTip.empty()) {
    auto control = std::dynamic_pointer_cast<host::ui::Control>(view);
    out << "  " << jsonString(view->toolTip) << (frames ? screenFrameText(*view) : std::string())
        << (control && !control->isEnabled() ? " [disabled]" : "") << "\n";
  }
  for (const auto& sub : view->subviews()) printRowViews(out, sub, frames);
}

// The first Info view of the open menu's levels.
std::shared_ptr<velmora::MenuFinderCompactInfoView> openInfoView(const Runner& r) {
  for (const auto& menu : openLevelMenus(r))
    for (const auto& item : menu->itemArray())
      if (auto view = std::dynamic_pointer_cast<velmora::MenuFinderCompactInfoView>(item->view); view && !item->hidden)
        return view;
  return nullptr;
}

void printMenuItem(std::ostream& out, const MenuItem& item) {
  using host::ui::ControlStateValue;
  out << "item " << jsonString(item.title) << " id=" << (item.identifier.empty() ? "-" : lineText(item.identifier))
      << " enabled=" << (item.enabled ? "true" : "false") << " state="
      << (item.state == ControlStateValue::on      ? "on"
          : item.state == ControlStateValue::mixed ? "mixed"
                                                   : "off")
      << " tip=" << (item.toolTip.empty() ? "-" : jsonString(item.toolTip)) << "\n";
}

}  // namespace

std::shared_ptr<MenuItem> findStep(const Menu& menu, const TitleStep& step) {
  std::size_t seen = 0;
  for (const auto& item : menu.itemArray())
    if (!item->hidden && !item->isSeparatorItem() && item->title == step.title && ++seen == step.number) return item;
  return nullptr;
}

void registerMenuCommands(Runner& runner) {
  menuEvents().clear();
  described() = {};

  runner.addCommand(
      "menu",
      [](Runner& r, const auto&, const auto& line) {
        CommandLineReader reader(line);
        std::string why;
        reader.word(&why);  // the command's name
        auto verb = reader.word(&why);
        if (verb && *verb == "dismiss") {
          if (!reader.atEnd()) {
            r.error("usage: menu dismiss");
            return false;
          }
          if (!r.requireProgram()) return false;
          r.program()->controller->menu->dismissMenu();
          return true;
        }
        auto x = verb && *verb == "show" ? reader.word(&why) : std::nullopt;
        auto y = x ? reader.word(&why) : std::nullopt;
        const std::string text(y ? reader.rest() : std::string_view());
        if (!why.empty()) {
          r.error(why);
          return false;
        }
        const auto parsedX = x ? parseNumber(*x) : std::nullopt, parsedY = y ? parseNumber(*y) : std::nullopt;
        if (!parsedX || !parsedY || text.empty()) {
          r.error("usage: menu show X Y JSON | menu dismiss");
          return false;
        }
        if (!r.requireProgram()) return false;
        auto description = parseJSON(text, &why);
        if (!description && why != "not JSON") {
          r.error(why);
          return false;
        }
        if (!description || !description->is_object() || !description->contains("items")) {
          r.error("menu show needs a JSON object with \"items\"");
          return false;
        }
        auto controller = r.program()->controller;
        MenuBuild build;
        build.session = controller->menu;
        auto menu = buildDescribedMenu(*description, build);
        if (!menu) {
          r.error(build.error);
          return false;
        }
        controller->menu->dismissMenu();
        described() = std::move(build.described);
        for (auto& target : build.buttonTargets) controller->menu->targets().buttons.push_back(std::move(target));
        auto& desktop = r.ensureDesktop();
        const auto at = pointOnScreens(desktop.screens, {*parsedX, *parsedY});
        postMouseMove(desktop, at);
        auto session =
            std::make_shared<velmora::PersistentMenuSession>(menu, host::ui::frameworkPointFromEventPoint(at));
        // As the program's builder will: closing the panel clears the controller's menu state unless a
        // newer menu has replaced it.
        std::weak_ptr<Menu> weakMenu = menu;
        std::weak_ptr<velmora::MenuSession> weakOwner = controller->menu;
        session->onDismiss = [weakMenu, weakOwner] {
          menuEvents().push_back("dismissed");
          auto shown = weakMenu.lock();
          auto owner = weakOwner.lock();
          if (shown && owner && owner->currentMenu() == shown) owner->dismissMenu();
        };
        session->onOptionClick = [](const std::shared_ptr<MenuItem>& item, bool isRootLevel) {
          menuEvents().push_back("option-click " + jsonString(item->title) + (isRootLevel ? " root" : ""));
          return described().optionClickHandled;
        };
        session->onOpenWithVisibilityChanged = [](bool visible) {
          menuEvents().push_back(std::string("open-with ") + (visible ? "shown" : "hidden"));
        };
        controller->menu->menuShown(menu, session);
        session->show();
        return true;
      },
      Runner::Arguments::restOfLine);

  runner.addCommand(
      "choose",
      [](Runner& r, const auto&, const auto& line) {
        if (CommandLineReader reader(line); reader.word(nullptr) && isDockMenuChoice(reader.rest()))
          return chooseDockMenu(r, reader.rest());
        auto path = titlePathOf(r, line, 1, "usage: choose TITLE | choose A > B > C");
        if (!path || !r.requireProgram()) return false;
        if (auto popUp = host::ui::openPopUp()) {
          auto item = pointAlongPopUp(r, *popUp, *path);
          if (item) host::ui::choosePopUpItem(item);
          return item != nullptr;
        }
        if (!pointAlong(r, *path)) return false;
        clickButton(r, MouseButton::left, 0);
        return true;
      },
      Runner::Arguments::restOfLine);

  runner.addCommand(
      "hover",
      [](Runner& r, const auto&, const auto& line) {
        auto path = titlePathOf(r, line, 1, "usage: hover TITLE | hover A > B > C");
        if (!path || !r.requireProgram()) return false;
        if (auto popUp = host::ui::openPopUp()) return pointAlongPopUp(r, *popUp, *path) != nullptr;
        return pointAlong(r, *path);
      },
      Runner::Arguments::restOfLine);

  runner.addPrint(
      "item",
      [](Runner& r, const auto&, const auto& line) {
        auto path = titlePathOf(r, line, 2, "usage: print item TITLE | print item A > B > C");
        if (!path || !r.requireProgram()) return false;
        auto menu = r.program()->controller->menu->currentMenu();
        if (!menu) {
          r.error("no menu");
          return false;
        }
        auto item = findPath(r, menu, *path, nullptr);
        if (item) printMenuItem(r.out(), *item);
        return item != nullptr;
      },
      Runner::Arguments::restOfLine);

  runner.addPrint("menu", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print menu");
      return false;
    }
    if (!r.requireProgram()) return false;
    if (const auto levels = host::ui::openPopUpLevels(); !levels.empty()) {
      printPopUps(r.out(), levels);
      return true;
    }
    auto session = openSession(r);
    if (!session || session->levels.empty())
      r.out() << "no menu\n";
    else
      printMenu(r.out(), *session);
    return true;
  });

  runner.addPrint("row", [](Runner& r, const auto& words, const auto&) {
    const bool frames = words.size() == 4 && words[3] == "frames";
    if (words.size() != 3 && !frames) {
      r.error("usage: print row IDENTIFIER [frames]");
      return false;
    }
    if (!r.requireProgram()) return false;
    auto item = findRow(r, words[2]);
    if (!item) {
      r.out() << "no row " << lineText(words[2]) << "\n";
      return true;
    }
    std::string width = "-";
    if (const auto* real = std::any_cast<double>(&item->representedObject)) width = number(*real);
    if (const auto* whole = std::any_cast<int>(&item->representedObject)) width = std::to_string(*whole);
    r.out() << "row " << lineText(words[2]) << " width=" << width
            << (frames && item->view ? screenFrameText(*item->view) : std::string()) << "\n";
    if (item->view) printRowViews(r.out(), item->view, frames);
    return true;
  });

  runner.addPrint("info", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print info");
      return false;
    }
    if (!r.requireProgram()) return false;
    auto view = openInfoView(r);
    if (!view) {
      r.out() << "no info\n";
      return true;
    }
    // The size the Info view was made with, before its level's row fitted it in.
    auto holder = std::dynamic_pointer_cast<velmora::PersistentMenuCustomRowHolder>(view->superview());
    const auto size = holder && view->frame() == holder->hostedFrame() ? holder->hostedViewSize : view->frame().size;
    r.out() << "info " << coordinateText(size.width) << "\u00d7" << coordinateText(size.height)
            << " heading=" << (view->heading ? jsonString(*view->heading) : std::string("-")) << "\n";
    for (const auto& [label, value] : view->fields)
      r.out() << "  " << jsonString(label) << " = " << jsonString(value) << "\n";
    return true;
  });

  runner.addPrint("menu-events", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print menu-events");
      return false;
    }
    for (const auto& event : menuEvents()) r.out() << event << "\n";
    menuEvents().clear();
    return true;
  });
}

}  // namespace sim
