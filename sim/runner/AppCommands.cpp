// Runner commands about the simulated applications: bringing one to the front, and what a stock
// application holds now.
#include <algorithm>
#include <ostream>
#include <set>
#include <string>

#include "sim/AccessibilityServer.h"
#include "sim/Desktop.h"
#include "sim/FinderViews.h"
#include "sim/MailApp.h"
#include "sim/Notation.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

using host::gfx::Rect;

// Gives the origin and then the size, not the far corner: a rectangle from (10, 20) to (110, 70)
// ends with 100 and 50.
std::string rectJSON(const Rect& r) {
  return "[" + realText(r.minX()) + "," + realText(r.minY()) + "," + realText(r.width()) + "," + realText(r.height()) +
         "]";
}

// A text longer than the opening bracket already holds a name and needs a comma first. No names
// give "[]".
std::string namesJSON(const std::vector<std::string>& names) {
  std::string text = "[";
  for (const auto& name : names) text += (text.size() > 1 ? "," : "") + jsonString(name);
  return text + "]";
}

// The selection and the items of one of Finder's views: each item as it shows, in display order.
template <typename PlaceOf>
std::string itemsJSON(const FolderItems& items, const std::vector<std::string>& selection, const PlaceOf& placeOf) {
  // The selection is matched by the items' file values, while the output shows their names. The
  // selected names come out in display order, not in the order they were selected, and a selected
  // file that is not among the items is left out.
  const std::set<std::string> selected(selection.begin(), selection.end());
  std::vector<std::string> selectedNames;
  std::string list = "[";
  for (std::size_t i = 0; i < items.items.size(); ++i) {
    const auto& item = items.items[i];
    const bool isSelected = selected.count(item.file) > 0;
    if (isSelected) selectedNames.push_back(item.name);
    // The position in the list decides where an item is drawn, so the index passed on must count
    // every item, selected or not.
    const auto place = placeOf(i, item.name);
    list += std::string(i ? "," : "") + "{\"name\":" + jsonString(item.name) + ",\"frame\":" + rectJSON(place.frame) +
            ",\"icon\":" + rectJSON(place.icon) + ",\"label\":" + rectJSON(place.label) +
            ",\"selected\":" + (isSelected ? "true" : "false") + "}";
  }
  // These are members without the braces around them, so that the caller can put them into an
  // object with members of its own.
  return "\"selection\":" + namesJSON(selectedNames) + ",\"items\":" + list + "]";
}

void printFinder(std::ostream& out, Desktop& desktop, const AppModel& finder) {
  auto& listings = desktop.accessibility().folderListings();
  out << "viewOptions = " << (finder.viewOptionsShown ? "true" : "false") << "\n";
  for (const auto& window : finder.windows) {
    if (!window.informationOn.empty()) continue;  // an information window shows no folder
    // A window without a folder of its own is shown as the home folder, both in the output and in
    // the listing below.
    const std::string folder = window.folder.empty() ? desktop.homeFolder() : window.folder;
    const auto area = finderViewArea(window.frame);
    const auto items = listings.items(folder);
    out << "window " << jsonString(desktop.windowTitle(finder, window)) << " = {\"folder\":" << jsonString(folder)
        << ",\"view\":" << jsonString(window.view) << ",\"frame\":" << rectJSON(window.frame) << ","
        << itemsJSON(
               *items, window.selection,
               [&](std::size_t i, const std::string& name) { return finderItemPlace(window.view, area, i, name); })
        << "}\n";
  }
  // The desktop's items are placed on the first screen only, by index alone. Their selection is
  // kept by the desktop, not by a window.
  const auto screen = desktop.screens.front().frame;
  const auto items = listings.items(desktop.homeFolder() + "/Desktop");
  out << "desktop = {" << itemsJSON(*items, desktop.desktopSelection, [&](std::size_t i, const std::string&) {
    return desktopItemPlace(screen, i);
  }) << "}\n";
}

// Every message in list order, with its row's frame while the list shows it.
void printMail(std::ostream& out, const AppModel& mail) {
  out << "messages = [";
  // The frames run parallel to the messages, one entry for each index. A message without a frame
  // is still printed, with null in its place.
  const auto frames = mailMessageFrames(mail);
  for (std::size_t i = 0; i < mail.messages.size(); ++i) {
    const auto& message = mail.messages[i];
    const auto& frame = frames[i];
    out << (i ? "," : "") << "{\"subject\":" << jsonString(message.subject) << ",\"from\":" << jsonString(message.from)
        << ",\"mailbox\":" << jsonString(message.mailbox) << ",\"selected\":" << (message.selected ? "true" : "false")
        << ",\"flag\":" << (message.flag.empty() ? "null" : jsonString(message.flag))
        << ",\"frame\":" << (frame ? rectJSON(*frame) : "null") << "}";
  }
  out << "]\n";
}

bool printApp(Runner& r, const std::vector<std::string>& words) {
  if (words.size() != 3) {
    r.error("usage: print app BUNDLEID");
    return false;
  }
  auto& desktop = r.ensureDesktop();
  const std::string& bundleID = words[2];
  // The program is tested before the simulated applications and has only its frontmost state to
  // print. While it is not running, its identifier goes through the ordinary lookup like any
  // other.
  if (bundleID == Desktop::kProgramBundleID && r.programRunning()) {
    r.out() << "frontmost = " << (desktop.frontmostPid() == Desktop::kProgramPid ? "true" : "false") << "\n";
    return true;
  }
  const AppModel* app = desktop.appWithBundleID(bundleID);
  if (!app) {
    r.error("no application " + jsonString(bundleID));
    return false;
  }
  r.out() << "frontmost = " << (desktop.frontmostPid() == app->pid ? "true" : "false") << "\n";
  // An editor without windows prints null, which differs from the empty string of a window with no
  // text.
  if (app->kind == AppKind::editor)
    r.out() << "text = " << (app->windows.empty() ? "null" : jsonString(app->windows.front().text)) << "\n";
  if (app->kind == AppKind::finder) printFinder(r.out(), desktop, *app);
  if (app->kind == AppKind::mail) printMail(r.out(), *app);
  return true;
}

// The name stands in for an application that has no bundle identifier, so its windows can still be
// listed.
std::string appName(const AppModel& app) { return app.bundleID.value_or(app.name); }

// The frontmost application, then every application window display by display, front to back.
bool printAppWindows(Runner& r, const std::vector<std::string>& words) {
  if (words.size() != 2) {
    r.error("usage: print app-windows");
    return false;
  }
  auto& desktop = r.ensureDesktop();
  const auto front = desktop.frontmostPid();
  // This is null when no simulated application has the front process. The program's own identifier
  // is tested first below, and a dash is printed when neither fits.
  const AppModel* frontApp = desktop.app(front);
  r.out() << "frontmost "
          << (front == Desktop::kProgramPid ? std::string(Desktop::kProgramBundleID)
              : frontApp                    ? lineText(appName(*frontApp))
                                            : std::string("-"))
          << "\n";
  // The first three fields are the sorting keys. The text is finished before sorting, so the order
  // can change without looking the window up again.
  struct Line {
    std::size_t display;
    std::size_t space;
    int layer;
    std::string text;
  };
  std::vector<Line> lines;
  for (const auto& [pid, number] : desktop.windowOrder()) {
    const AppModel* owner = desktop.app(pid);
    const WindowModel* window = desktop.window(pid, number);
    // Entries whose application or window is not found are passed over, as are the dock's windows.
    if (!owner || !window || owner->kind == AppKind::dock) continue;
    // A window across two displays is listed once, under the one at its centre: from x 900 to 1300
    // the centre is 1100, so with displays meeting at 1000 it belongs to the right one.
    const auto display = desktop.screenIndexAt({window->frame.midX(), window->frame.midY()});
    const auto place = desktop.spaces.find(desktop.spaceOf(*window));
    // A window whose space is not found counts as being in the first. Indexes start at 0 here and
    // are printed from 1.
    const std::size_t space = place ? place->index : 0;
    std::string text = lineText(appName(*owner)) + " " + jsonString(desktop.windowTitle(*owner, *window)) + " " +
                       rectJSON(window->frame) + " display=" + std::to_string(display + 1) +
                       " space=" + std::to_string(space + 1);
    if (window->minimized) text += " minimised";
    if (window->fullScreen) text += " fullscreen";
    lines.push_back({display, space, window->layer, std::move(text)});
  }
  // Each display's spaces from left to right; front to back within a space: higher layers first, then
  // the stacking order.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (a.display != b.display) return a.display < b.display;
    // Equal keys keep the window order they were collected in, which is why the sort must be
    // stable. In one space, windows A, B and C with layers 0, 3 and 0 come out as B, A, C.
    return a.space != b.space ? a.space < b.space : a.layer > b.layer;
  });
  for (const auto& line : lines) r.out() << line.text << "\n";
  return true;
}

}  // namespace

// The print handlers get the whole command, so "print app" with its identifier is three words,
// while "activate" with its identifier is two.
void registerAppCommands(Runner& runner) {
  runner.addPrint("app", [](Runner& r, const auto& words, const auto&) { return printApp(r, words); });
  runner.addPrint("app-windows", [](Runner& r, const auto& words, const auto&) { return printAppWindows(r, words); });

  runner.addCommand("activate", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: activate BUNDLEID");
      return false;
    }
    auto& desktop = r.ensureDesktop();
    // Zero means that neither the running program nor an application matched.
    std::int32_t pid = 0;
    if (words[1] == Desktop::kProgramBundleID && r.programRunning())
      pid = Desktop::kProgramPid;
    else if (const AppModel* app = desktop.appWithBundleID(words[1]))
      pid = app->pid;
    // An unknown identifier and a refused activation give the same message. The zero test comes
    // first, so the desktop is not asked to activate process 0.
    if (pid == 0 || !desktop.activate(pid)) {
      r.error("no application " + jsonString(words[1]));
      return false;
    }
    return true;
  });
}

}  // namespace sim
