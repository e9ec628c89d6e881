// Runner commands that print the program's own state.
#include <ostream>

#include "main/app/AppDelegate.h"
#include "sim/Notation.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

void printController(std::ostream& out) {
  const auto& c = *velmora::sharedAppDelegate()->controller;
  auto boolean = [](bool b) { return b ? "true" : "false"; };
  std::string order = "[";
  for (auto section : c.menuSectionOrder)
    order += (order.size() > 1 ? "," : "") + jsonString(velmora::toString(section));
  order += "]";
  out << "focusTargetApplication = " << boolean(c.focusTargetApplication) << "\n"
      << "mouseButtonLayout = " << jsonString(velmora::toString(c.mouseButtonLayout)) << "\n"
      << "menuTriggerMode = " << jsonString(velmora::toString(c.menuTriggerMode)) << "\n"
      << "launcherHoldDelay = " << realText(c.launcherHoldDelay) << "\n"
      << "showQuickActions = " << boolean(c.showQuickActions) << "\n"
      << "showFileFolderActions = " << boolean(c.showFileFolderActions) << "\n"
      << "showDesktopControls = " << boolean(c.showDesktopControls) << "\n"
      << "menuSectionOrder = " << order << "\n"
      << "showAppleMenu = " << boolean(c.showAppleMenu) << "\n"
      << "hideHelp = " << boolean(c.hideHelp) << "\n"
      << "showQuickTagsFlags = " << boolean(c.showQuickTagsFlags) << "\n"
      << "menuHoldDelay = " << realText(c.menuHoldDelay) << "\n";
}

}  // namespace

void registerProgramCommands(Runner& runner) {
  runner.addPrint("controller", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) {
      r.error("usage: print controller");
      return false;
    }
    if (!r.requireProgram()) return false;
    printController(r.out());
    return true;
  });
}

}  // namespace sim
