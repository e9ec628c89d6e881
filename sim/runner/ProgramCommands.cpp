// Runner commands that print the program's own state.
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "main/app/AppDelegate.h"
#include "main/launcher/LauncherItemList.h"
#include "main/launcher/LauncherStore.h"
#include "sim/Notation.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

// Writes one `name = value` line per setting, with enum values as JSON strings and booleans as
// bare words.
void printController(std::ostream& out, const velmora::VelmoraController& c) {
  auto boolean = [](bool b) { return b ? "true" : "false"; };
  std::string order = "[";
  // A lone `[` has size 1, so the first section gets no comma; two sections give `["a","b"]` and
  // an empty order gives `[]`.
  for (auto section : c.settings.menuSectionOrder)
    order += (order.size() > 1 ? "," : "") + jsonString(velmora::toString(section));
  order += "]";
  out << "focusTargetApplication = " << boolean(c.settings.focusTargetApplication) << "\n"
      << "mouseButtonLayout = " << jsonString(velmora::toString(c.settings.mouseButtonLayout)) << "\n"
      << "menuTriggerMode = " << jsonString(velmora::toString(c.settings.menuTriggerMode)) << "\n"
      << "launcherHoldDelay = " << realText(c.settings.launcherHoldDelay) << "\n"
      << "showQuickActions = " << boolean(c.settings.showQuickActions) << "\n"
      << "showFileFolderActions = " << boolean(c.settings.showFileFolderActions) << "\n"
      << "showDesktopControls = " << boolean(c.settings.showDesktopControls) << "\n"
      << "menuSectionOrder = " << order << "\n"
      << "showAppleMenu = " << boolean(c.settings.showAppleMenu) << "\n"
      << "hideHelp = " << boolean(c.settings.hideHelp) << "\n"
      << "showQuickTagsFlags = " << boolean(c.settings.showQuickTagsFlags) << "\n"
      << "menuHoldDelay = " << realText(c.settings.menuHoldDelay) << "\n";
}

// Stands in the controller's `onShowLauncher`: notes each point, then calls the hook the program
// had installed, if any.
struct LauncherRequestRecorder {
  // Weak, since the hook lives in the program's tap while the list belongs to the runner's
  // commands: once the list is gone, points are still passed on but no longer noted.
  std::weak_ptr<std::vector<host::gfx::Point>> requests;
  std::function<void(host::gfx::Point)> installed;

  void operator()(host::gfx::Point point) const {
    // Noted before the call, so the point is listed even if the installed hook throws.
    if (auto noted = requests.lock()) noted->push_back(point);
    if (installed) installed(point);
  }
};

// Puts the recorder in front of whatever hook the program has installed since the last look.
void recordLauncherRequests(Runner& r, const std::shared_ptr<std::vector<host::gfx::Point>>& requests) {
  if (!r.programRunning()) return;
  const auto& program = r.program();
  if (!program || !program->controller) return;
  auto& hook = program->controller->tap->onShowLauncher;
  // A recorder already in front is left there, since a second one would note each point twice.
  // When the program has set a hook of its own since, the target differs and that hook gets
  // wrapped.
  if (hook.target<LauncherRequestRecorder>()) return;
  // The old hook is moved into the recorder before the assignment replaces it; an empty one stays
  // empty and is skipped at the call.
  hook = LauncherRequestRecorder{requests, std::move(hook)};
}

void printLauncherRows(std::ostream& out, const std::vector<velmora::LauncherPopoverItem>& rows,
                       const std::string& indent) {
  using Case = velmora::LauncherPopoverItem::Case;
  for (const auto& row : rows) {
    switch (row.which) {
      case Case::item:
        out << indent << "item " << jsonString(row.title) << " "
            << jsonString(row.url.isFileURL() ? row.url.path() : row.url.absoluteString()) << "\n";
        break;
      case Case::group:
        out << indent << "group " << velmora::toString(row.kind) << "\n";
        // A group's rows follow it two spaces deeper, at every level of nesting.
        printLauncherRows(out, row.rows, indent + "  ");
        break;
      case Case::separator:
        out << indent << "separator\n";
        break;
      case Case::manage:
        out << indent << "manage\n";
        break;
    }
  }
}

}  // namespace

void registerProgramCommands(Runner& runner) {
  // The two lambdas below share ownership of this list, so it lasts as long as the runner keeps
  // either of them.
  auto launcherRequests = std::make_shared<std::vector<host::gfx::Point>>();
  // Step hooks run before each step while `launch` drives the script, so a hook installed during
  // one step is wrapped before the next.
  runner.addProgramStepHook([launcherRequests](Runner& r) { recordLauncherRequests(r, launcherRequests); });
  runner.addPrint("launcher-requests", [launcherRequests](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print launcher-requests");
      return false;
    }
    if (!r.requireProgram()) return false;
    // The exchange empties the list as it is read, so each request is printed once and a second
    // print with no new request shows nothing.
    for (const auto& point : std::exchange(*launcherRequests, {}))
      r.out() << "at " << numberText(point.x) << "," << numberText(point.y) << "\n";
    return true;
  });

  runner.addPrint("launcher-items", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print launcher-items");
      return false;
    }
    if (!r.requireProgram()) return false;
    const auto list = velmora::launcherRootList(*velmora::LauncherStore::shared());
    r.out() << "launcher-items volumes=" << list.volumeCount << "\n";
    printLauncherRows(r.out(), list.rows, "  ");
    return true;
  });

  runner.addPrint("controller", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print controller");
      return false;
    }
    if (!r.requireProgram()) return false;
    printController(r.out(), *r.program()->controller);
    return true;
  });
}

}  // namespace sim
