// Runner commands for the program's menus: printing the open menu, choosing in it, and opening a
// menu model described in JSON until the program builds its own.
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/ui/Application.h"
#include "host/ui/Control.h"
#include "host/ui/Menu.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "main/PersistentMenu.h"
#include "main/app/AppDelegate.h"
#include "main/interception/VelmoraController.h"
#include "main/menu/ButtonClosureActionTarget.h"
#include "main/menu/MenuHoverTooltipButton.h"
#include "main/menu/MenuQuickActionButton.h"
#include "sim/Notation.h"
#include "sim/ProgramWindows.h"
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
std::shared_ptr<velmora::ButtonClosureActionTarget> describedButtonTarget(std::shared_ptr<Menu> childMenu) {
  return velmora::ButtonClosureActionTarget::make([childMenu](const std::shared_ptr<host::ui::Button>& button) {
    auto session = velmora::sharedAppDelegate()->controller->persistentMenuSession;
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

bool fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

bool buildMenu(const json& items, const std::shared_ptr<Menu>& menu, const std::string& path, std::string* error);

bool buildRowView(const json& description, const std::shared_ptr<MenuItem>& item, const std::string& path,
                  std::string* error) {
  if (!description.is_object()) return fail(error, path + " must be an object");
  double width = 200, height = 28;
  if (description.contains("size")) {
    const auto& size = description["size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number())
      return fail(error, path + ".size must be [width, height]");
    width = size[0].get<double>();
    height = size[1].get<double>();
  }
  auto row = std::make_shared<host::ui::View>(host::gfx::Rect{{0, 0}, {width, height}});
  const auto buttons = description.value("buttons", json::array());
  if (!buttons.is_array()) return fail(error, path + ".buttons must be an array");
  double x = 4;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const auto buttonPath = path + ".buttons[" + std::to_string(i) + "]";
    const auto& b = buttons[i];
    if (!b.is_object()) return fail(error, buttonPath + " must be an object");
    const auto symbol = b.value("symbol", std::string());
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
    button->toolTip = b.value("toolTip", std::string());
    button->setEnabled(b.value("enabled", true));
    button->setHidden(b.value("hidden", false));
    button->action = "invoke:";
    std::shared_ptr<Menu> childMenu;
    if (b.contains("menu")) {
      const auto& child = b["menu"];
      if (!child.is_object() || !child.contains("items")) return fail(error, buttonPath + ".menu must be a menu");
      childMenu = Menu::make(child.value("title", std::string()));
      childMenu->autoenablesItems = false;
      if (!buildMenu(child["items"], childMenu, buttonPath + ".menu.items", error)) return false;
    }
    row->addSubview(button);
    if (auto quick = std::dynamic_pointer_cast<velmora::MenuQuickActionButton>(button))
      quick->configureSymbol(symbol, button->toolTip, "?");
    auto target = describedButtonTarget(childMenu);
    button->target = target;
    velmora::sharedAppDelegate()->controller->buttonClosureActionTargets.push_back(target);
  }
  item->view = row;
  return true;
}

bool buildItem(const json& description, const std::shared_ptr<Menu>& menu, const std::string& path,
               std::string* error) {
  if (description == "-") {
    menu->addItem(MenuItem::separatorItem());
    return true;
  }
  if (!description.is_object()) return fail(error, path + " must be \"-\" or an object");
  auto item = MenuItem::make(description.value("title", std::string()));
  for (const auto& [key, value] : description.items()) {
    const auto keyPath = path + "." + key;
    if (key == "title") {
      if (!value.is_string()) return fail(error, keyPath + " must be a string");
    } else if (key == "enabled" || key == "hidden" || key == "action") {
      if (!value.is_boolean()) return fail(error, keyPath + " must be true or false");
    } else if (key == "state") {
      if (value == "on")
        item->state = host::ui::ControlStateValue::on;
      else if (value == "mixed")
        item->state = host::ui::ControlStateValue::mixed;
      else if (value != "off")
        return fail(error, keyPath + " must be \"on\", \"mixed\" or \"off\"");
    } else if (key == "image") {
      if (!value.is_string()) return fail(error, keyPath + " must be a string");
      // A system symbol when the name is one, otherwise an icon known by name.
      const auto name = value.get<std::string>();
      item->image = std::make_shared<host::gfx::Image>(
          host::gfx::Image::systemSymbol(name, item->title).value_or(host::gfx::Image::named(name)));
    } else if (key == "identifier") {
      if (!value.is_string()) return fail(error, keyPath + " must be a string");
      item->identifier = value.get<std::string>();
    } else if (key == "represented") {
      if (!value.is_number()) return fail(error, keyPath + " must be a number");
      item->representedObject = value.get<double>();
    } else if (key == "items") {
      auto submenu = Menu::make(item->title);
      submenu->autoenablesItems = false;
      if (!buildMenu(value, submenu, keyPath, error)) return false;
      item->setSubmenu(submenu);
    } else if (key == "view") {
      if (!buildRowView(value, item, keyPath, error)) return false;
    } else {
      return fail(error, "unknown key \"" + keyPath + "\"");
    }
  }
  item->enabled = description.value("enabled", true);
  item->hidden = description.value("hidden", false);
  if (description.value("action", true) && !item->view && !item->hasSubmenu()) {
    auto target = std::make_shared<RecordingTarget>();
    described().targets.push_back(target);
    item->action = "invoke:";
    item->target = target;
  }
  menu->addItem(item);
  return true;
}

bool buildMenu(const json& items, const std::shared_ptr<Menu>& menu, const std::string& path, std::string* error) {
  if (!items.is_array()) return fail(error, path + " must be an array");
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!buildItem(items[i], menu, path + "[" + std::to_string(i) + "]", error)) return false;
  return true;
}

std::string number(double value) { return numberText(value); }

void collectTips(const std::shared_ptr<host::ui::View>& view, std::vector<std::string>& tips) {
  if (view->isHidden()) return;
  if (auto button = std::dynamic_pointer_cast<host::ui::Button>(view); button && !button->toolTip.empty())
    tips.push_back(button->isEnabled() ? button->toolTip : "(" + button->toolTip + ")");
  for (const auto& sub : view->subviews()) collectTips(sub, tips);
}

// One visible item of an open level: a separator, a row view with its buttons' tool tips, or the
// title with its state.
void printItem(std::ostream& out, const std::shared_ptr<MenuItem>& item, bool highlighted) {
  out << "  ";
  if (item->isSeparatorItem()) {
    out << "---\n";
    return;
  }
  if (item->view) {
    std::vector<std::string> tips;
    collectTips(item->view, tips);
    out << "{" << (item->identifier.empty() ? "-" : item->identifier) << ":";
    for (std::size_t i = 0; i < tips.size(); ++i) out << (i ? " | " : " ") << tips[i];
    out << "}\n";
    return;
  }
  out << item->title;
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
      bool highlighted = false;
      for (const auto& row : level->rows)
        if (row->item == item && row->highlighted) highlighted = true;
      printItem(out, item, highlighted);
    }
  }
}

// An open pop-up prints as level 0, the way the system shows it.
void printPopUp(std::ostream& out, const host::ui::OpenPopUp& popUp) {
  printLevelHeader(out, 0, popUp.frame);
  for (const auto& item : popUp.menu->itemArray())
    if (!item->hidden) printItem(out, item, item == popUp.highlighted);
}

// Chooses along a path in the open pop-up: the pointer goes to each top-level row on the way.
bool choosePopUp(Runner& r, const host::ui::OpenPopUp& popUp, const std::vector<std::string>& path) {
  auto menu = popUp.menu;
  std::shared_ptr<MenuItem> item;
  for (std::size_t depth = 0; depth < path.size(); ++depth) {
    item = nullptr;
    for (const auto& candidate : menu->itemArray())
      if (!candidate->hidden && !candidate->isSeparatorItem() && candidate->title == path[depth]) {
        item = candidate;
        break;
      }
    if (!item) {
      r.error("no item " + jsonString(path[depth]));
      return false;
    }
    if (depth == 0)
      if (auto frame = host::ui::popUpItemFrame(item)) {
        r.ensureDesktop().pointer = host::ui::eventPointFromFrameworkPoint({frame->midX(), frame->midY()});
        host::ui::highlightPopUpItem(item);
      }
    if (depth + 1 < path.size()) {
      if (!item->hasSubmenu()) {
        r.error("no item " + jsonString(path[depth + 1]));
        return false;
      }
      menu = item->submenu();
    }
  }
  host::ui::choosePopUpItem(item);
  return true;
}

std::shared_ptr<velmora::PersistentMenuSession> openSession() {
  return velmora::sharedAppDelegate()->controller->persistentMenuSession;
}

// "A > B > C" split at " > ".
std::vector<std::string> menuPath(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find(" > ", start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 3;
  }
  return parts;
}

bool choose(Runner& r, const std::vector<std::string>& path) {
  for (std::size_t depth = 0; depth < path.size(); ++depth) {
    auto session = openSession();
    std::shared_ptr<velmora::PersistentMenuRowView> row;
    if (session && depth < session->levels.size()) {
      for (const auto& candidate : session->levels[depth]->rows)
        if (candidate->item->title == path[depth]) {
          row = candidate;
          break;
        }
    }
    if (!row) {
      r.error("no item " + jsonString(path[depth]));
      return false;
    }
    const auto rect = session->rowScreenRect(*row);
    postMouseMove(r.ensureDesktop(), host::ui::eventPointFromFrameworkPoint({rect.midX(), rect.midY()}));
    host::core::RunLoop::main().settle();
  }
  clickButton(r, MouseButton::left, 0);
  return true;
}

}  // namespace

void registerMenuCommands(Runner& runner) {
  menuEvents().clear();
  described() = {};

  runner.addCommand("menu", [](Runner& r, const auto& words, const auto& line) {
    if (words.size() == 2 && words[1] == "dismiss") {
      if (!r.requireProgram()) return false;
      velmora::sharedAppDelegate()->controller->dismissMenu();
      return true;
    }
    if (words.size() < 5 || words[1] != "show") {
      r.error("usage: menu show X Y JSON | menu dismiss");
      return false;
    }
    if (!r.requireProgram()) return false;
    // Everything after Y is the JSON description.
    std::istringstream stream(line);
    std::string skip, x, y;
    stream >> skip >> skip >> x >> y;
    std::string text;
    std::getline(stream, text);
    const auto parsedX = parseNumber(x), parsedY = parseNumber(y);
    if (!parsedX || !parsedY) {
      r.error("usage: menu show X Y JSON");
      return false;
    }
    const double px = *parsedX, py = *parsedY;
    auto description = json::parse(text, nullptr, false);
    if (description.is_discarded() || !description.is_object() || !description.contains("items")) {
      r.error("menu show needs a JSON object with \"items\"");
      return false;
    }
    auto controller = velmora::sharedAppDelegate()->controller;
    controller->dismissMenu();
    described() = {};
    described().optionClickHandled = description.value("optionClickHandled", false);
    auto menu = Menu::make(description.value("title", std::string()));
    menu->autoenablesItems = false;
    std::string why;
    if (!buildMenu(description["items"], menu, "items", &why)) {
      r.error(why);
      return false;
    }
    postMouseMove(r.ensureDesktop(), {px, py});
    auto session =
        std::make_shared<velmora::PersistentMenuSession>(menu, host::ui::frameworkPointFromEventPoint({px, py}));
    // As the program's builder will: closing the panel clears the controller's menu state unless a
    // newer menu has replaced it.
    std::weak_ptr<Menu> weakMenu = menu;
    session->onDismiss = [weakMenu] {
      menuEvents().push_back("dismissed");
      auto shown = weakMenu.lock();
      auto owner = velmora::sharedAppDelegate()->controller;
      if (shown && owner->currentMenu == shown) owner->dismissMenu();
    };
    session->onOptionClick = [](const std::shared_ptr<MenuItem>& item, bool isRootLevel) {
      menuEvents().push_back("option-click " + jsonString(item->title) + (isRootLevel ? " root" : ""));
      return described().optionClickHandled;
    };
    session->onOpenWithVisibilityChanged = [](bool visible) {
      menuEvents().push_back(std::string("open-with ") + (visible ? "shown" : "hidden"));
    };
    controller->currentMenu = menu;
    controller->isShowingMenu = true;
    controller->persistentMenuSession = session;
    session->show();
    return true;
  });

  runner.addCommand("choose", [](Runner& r, const auto& words, const auto&) {
    if (words.size() < 2) {
      r.error("usage: choose TITLE | choose A > B > C");
      return false;
    }
    if (!r.requireProgram()) return false;
    std::string path = words[1];
    for (std::size_t i = 2; i < words.size(); ++i) path += " " + words[i];
    if (auto popUp = host::ui::openPopUp()) return choosePopUp(r, *popUp, menuPath(path));
    return choose(r, menuPath(path));
  });

  runner.addPrint("menu", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print menu");
      return false;
    }
    if (!r.requireProgram()) return false;
    if (auto popUp = host::ui::openPopUp()) {
      printPopUp(r.out(), *popUp);
      return true;
    }
    auto session = openSession();
    if (!session || session->levels.empty())
      r.out() << "no menu\n";
    else
      printMenu(r.out(), *session);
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
