// Runner commands of the program's shell on the desktop: its status item and menu, reopening it,
// URLs opened with it, and what it asked the workspace to open.
#include <ostream>
#include <string>
#include <vector>

#include "host/ui/Application.h"
#include "host/ui/Event.h"
#include "host/ui/StatusBar.h"
#include "sim/Notation.h"
#include "sim/runner/CommandLine.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

// The program's status item: the oldest in the bar, while the program runs.
std::shared_ptr<host::ui::StatusItem> statusItem(const Runner& r) {
  // Null stands both for a program that is not running and for an empty bar; the callers here
  // report either as no status item.
  if (!r.programRunning()) return nullptr;
  auto items = host::ui::StatusBar::system().items();
  return items.empty() ? nullptr : items.front();
}

// A key equivalent as `key` writes it: modifiers control, option, shift, command, then the key.
std::string keyEquivalentText(const host::ui::MenuItem& item) {
  namespace flags = host::ui::EventModifierFlags;
  // The order comes from the table below, not from the bits of the mask: shift and command with
  // `n` give `shift+command+n`. A modifier outside the table leaves no trace in the text.
  std::string text;
  const auto mask = item.keyEquivalentModifierMask;
  for (const auto& [flag, name] : {std::pair{flags::control, "control"}, std::pair{flags::option, "option"},
                                   std::pair{flags::shift, "shift"}, std::pair{flags::command, "command"}})
    if (mask & flag) text += std::string(name) + "+";
  return text + item.keyEquivalent;
}

// Prints one line for the item, then one for each entry that is not hidden. It answers true in
// each case, since a missing item or menu is something to print and not a failure.
bool printStatusMenu(Runner& r) {
  auto item = statusItem(r);
  if (!item) {
    r.out() << "no status item\n";
    return true;
  }
  const auto& button = item->button();
  if (button.showsImage()) {
    r.out() << "status item image " << jsonString(button.image->name) << " " << numberText(button.image->size.width)
            << "\u00d7" << numberText(button.image->size.height) << (button.image->isTemplate ? " template" : "");
  } else {
    r.out() << "status item title " << jsonString(button.title);
  }
  if (!button.toolTip.empty()) r.out() << " tip " << jsonString(button.toolTip);
  r.out() << "\n";
  if (!item->menu) return true;
  // Printed as the menu shows when it opens: validated.
  auto menu = item->menu;
  menu->update();
  for (const auto& entry : menu->itemArray()) {
    // Tested before the separator, so a hidden separator prints no line either. Both tests read
    // the state that `update` has just left.
    if (entry->hidden) continue;
    if (entry->isSeparatorItem()) {
      r.out() << "  ---\n";
      continue;
    }
    r.out() << "  " << lineText(entry->title) << (entry->enabled ? "" : " [disabled]");
    if (!entry->keyEquivalent.empty()) r.out() << " key=" << lineText(keyEquivalentText(*entry));
    r.out() << "\n";
  }
  return true;
}

// Looks for the title among the menu's own entries, not in submenus, and matches it exactly.
// Unlike the print, it fails when there is no status item.
bool chooseStatusMenuItem(Runner& r, const std::vector<std::string>& words) {
  if (words.size() != 2) {
    r.error("usage: status-menu \"TITLE\"");
    return false;
  }
  if (!r.requireProgram()) return false;
  auto item = statusItem(r);
  if (!item) {
    r.error("no status item");
    return false;
  }
  // Holds its own reference, so the item outlives the loop's and stays valid while it is being
  // chosen, even if the menu changes. It stays null when there is no menu or no match.
  std::shared_ptr<host::ui::MenuItem> chosen;
  if (auto menu = item->menu)
    for (const auto& entry : menu->itemArray())
      if (!entry->hidden && !entry->isSeparatorItem() && entry->title == words[1]) {
        // The first match wins: of two visible entries with the same title, the second cannot be
        // chosen by this command.
        chosen = entry;
        break;
      }
  if (!chosen) {
    r.error("no item " + jsonString(words[1]));
    return false;
  }
  // A disabled item does nothing, which is no failure of the command.
  item->chooseMenuItem(chosen);
  return true;
}

// Reads the whole list before it hands anything to the program, so one bad entry, even the last,
// means that no URL is opened.
bool openURLs(Runner& r, const std::string& line) {
  CommandLineReader reader(line);
  reader.word(nullptr);  // "open-urls"
  const auto text = reader.rest();
  std::string why;
  // Empty text is not parsed, so `why` stays empty and a bare `open-urls` gets the usage without a
  // reason after it.
  auto list = text.empty() ? std::nullopt : parseJSON(text, &why);
  if (!list || !list->is_array()) {
    r.error("usage: open-urls [\"URL\", ...]" + (why.empty() ? "" : ": " + why));
    return false;
  }
  std::vector<host::fs::URL> urls;
  for (const auto& entry : *list) {
    if (!entry.is_string()) {
      r.error("usage: open-urls [\"URL\", ...]");
      return false;
    }
    auto url = host::fs::URL::fromString(entry.get<std::string>());
    if (!url) {
      r.error("not a URL " + jsonString(entry.get<std::string>()));
      return false;
    }
    urls.push_back(std::move(*url));
  }
  // Comes after the parsing, so a malformed line gets its usage error even when the program is not
  // running.
  if (!r.requireProgram()) return false;
  host::ui::Application::shared().openURLs(urls);
  return true;
}

}  // namespace

// `status-menu` is registered twice, as a print and as a command: `print status-menu` shows the
// menu, `status-menu "TITLE"` chooses from it.
void registerShellCommands(Runner& runner) {
  runner.addPrint("status-menu", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print status-menu");
      return false;
    }
    if (!r.requireProgram()) return false;
    return printStatusMenu(r);
  });

  runner.addCommand("status-menu",
                    [](Runner& r, const auto& words, const auto&) { return chooseStatusMenuItem(r, words); });

  runner.addCommand("reopen", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 1) {
      r.error("usage: reopen");
      return false;
    }
    if (!r.requireProgram()) return false;
    host::ui::Application::shared().reopen();
    return true;
  });

  // Takes the line as written because the argument is JSON: splitting it into words would decode
  // the quotes the parser needs.
  runner.addCommand(
      "open-urls", [](Runner& r, const auto&, const auto& line) { return openURLs(r, line); },
      Runner::Arguments::restOfLine);

  runner.addPrint("opened", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print opened");
      return false;
    }
    if (!r.requireProgram()) return false;
    // Each request makes one line, such as `open "TEXT" with "APP" failed`; the last two parts
    // appear only when an application is named and when the request failed. A kind other than
    // `open` prints as `reveal`.
    for (const auto& request : r.ensureDesktop().workspaceRequests.takeRecord())
      r.out() << (request.kind == WorkspaceRequests::Request::Kind::open ? "open " : "reveal ")
              << jsonString(request.text)
              << (request.application.empty() ? "" : " with " + jsonString(request.application))
              << (request.failed ? " failed" : "") << "\n";
    return true;
  });
}

}  // namespace sim
