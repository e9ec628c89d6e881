// Runner commands of the Dock: the program's icon and its tile, the tile's displays and picture, and
// the icon's menu as the Dock asks the program for it.
#include <ostream>
#include <string>
#include <vector>

#include "host/ui/Application.h"
#include "host/ui/DockTile.h"
#include "host/ui/Menu.h"
#include "sim/Notation.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/DockClock.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

using host::ui::Menu;
using host::ui::MenuItem;

// Pixels a point, as `shot` renders.
constexpr double kDockShotScale = 2;
// Submenus printed below this depth are left out; no Dock menu nests that deep.
constexpr int kMaxMenuDepth = 16;

// The program's Dock icon exists only while it runs with the regular activation policy.
bool hasDockIcon(const Runner& r) { return r.programRunning() && host::ui::Application::shared().hasDockIcon(); }

// Each visible item as `print menu` prints it, not indented at the top; a submenu's items follow
// their item, validated as when the submenu opens, two spaces further in.
void printDockMenu(std::ostream& out, Menu& menu, int depth) {
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  for (const auto& item : menu.itemArray()) {
    if (item->hidden) continue;
    if (item->isSeparatorItem()) {
      out << indent << "---\n";
      continue;
    }
    out << indent << lineText(item->title);
    if (!item->enabled) out << " [disabled]";
    if (item->state == host::ui::ControlStateValue::on) out << " [on]";
    if (item->state == host::ui::ControlStateValue::mixed) out << " [mixed]";
    if (item->hasSubmenu()) out << " >";
    out << "\n";
    if (item->hasSubmenu() && depth + 1 < kMaxMenuDepth) {
      item->submenu()->update();
      printDockMenu(out, *item->submenu(), depth + 1);
    }
  }
}

bool printDock(Runner& r) {
  auto& application = host::ui::Application::shared();
  const bool running = r.programRunning();
  auto content = running ? application.dockTile().contentView() : nullptr;
  const auto clock = running ? programDockClock(r.program().get(), content.get()) : DockClockInfo{};
  r.out() << "dock icon=" << (hasDockIcon(r) ? "true" : "false") << " content=" << (clock.isClock ? "clock" : "none")
          << " face=" << lineText(clock.face) << "\n";
  return true;
}

bool printDockMenuCommand(Runner& r) {
  if (!hasDockIcon(r)) {
    r.out() << "no dock icon\n";
    return true;
  }
  auto menu = host::ui::Application::shared().dockMenu();
  if (!menu) {
    r.out() << "no menu\n";
    return true;
  }
  printDockMenu(r.out(), *menu, 0);
  return true;
}

// `choose dock-menu "A > B"`: the path is one quoted text, or written out as `choose` takes it.
bool chooseDockMenuItem(Runner& r, std::string_view text) {
  const std::string usage = "usage: choose dock-menu \"A > B\"";
  if (text.empty()) {
    r.error(usage);
    return false;
  }
  std::string why;
  std::string quoted;
  if (text.front() == '"') {
    std::size_t length = 0;
    auto whole = readQuotedString(text, &length, &why);
    if (!whole) {
      r.error(why);
      return false;
    }
    if (length == text.size()) {
      quoted = std::move(*whole);
      text = quoted;
    }
  }
  auto path = splitTitleSteps(text, &why);
  if (!path || path->empty()) {
    r.error(path ? usage : why);
    return false;
  }
  if (!r.requireProgram()) return false;
  if (!hasDockIcon(r)) {
    r.error("no dock icon");
    return false;
  }
  // The menu stays alive until the chosen action has run, whatever the action does to it.
  auto menu = host::ui::Application::shared().dockMenu();
  if (!menu) {
    r.error("no menu");
    return false;
  }
  std::shared_ptr<MenuItem> item;
  auto level = menu;
  for (std::size_t depth = 0; depth < path->size(); ++depth) {
    item = findStep(*level, (*path)[depth]);
    if (!item) {
      r.error("no item " + jsonString((*path)[depth].title));
      return false;
    }
    if (depth + 1 == path->size()) break;
    if (!item->hasSubmenu()) {
      r.error("no item " + jsonString((*path)[depth + 1].title));
      return false;
    }
    level = item->submenu();
    // Validated as the submenu opens.
    level->update();
  }
  if (item->hasSubmenu() || !item->enabled) {
    r.error("item " + jsonString(item->title) + " cannot be chosen");
    return false;
  }
  if (!item->action.empty()) host::ui::Application::shared().sendAction(item->action, item->target.lock(), item);
  return true;
}

}  // namespace

bool isDockMenuChoice(std::string_view arguments) {
  constexpr std::string_view word = "dock-menu";
  return arguments.starts_with(word) &&
         (arguments.size() == word.size() || arguments[word.size()] == ' ' || arguments[word.size()] == '\t');
}

bool chooseDockMenu(Runner& r, std::string_view arguments) {
  CommandLineReader reader(arguments);
  reader.word(nullptr);  // "dock-menu"
  return chooseDockMenuItem(r, reader.rest());
}

bool shotDock(Runner& r, const std::string& name) {
  if (!name.ends_with(".png")) {
    r.error("usage: shot dock FILE.png");
    return false;
  }
  if (!r.requireProgram()) return false;
  auto picture = host::ui::Application::shared().dockTile().render(kDockShotScale);
  if (!picture) {
    r.error("no dock tile content");
    return false;
  }
  return writeShot(r, name, *picture);
}

void registerDockCommands(Runner& runner) {
  runner.addPrint("dock", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print dock");
      return false;
    }
    if (!r.requireProgram()) return false;
    return printDock(r);
  });

  runner.addPrint("dock-displays", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print dock-displays");
      return false;
    }
    if (!r.requireProgram()) return false;
    for (const double at : host::ui::Application::shared().dockTile().takeDisplayTimes())
      r.out() << "display at " << realText(at) << "\n";
    return true;
  });

  runner.addPrint("dock-menu", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print dock-menu");
      return false;
    }
    if (!r.requireProgram()) return false;
    return printDockMenuCommand(r);
  });
}

}  // namespace sim
