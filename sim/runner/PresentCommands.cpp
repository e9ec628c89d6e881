// Runner commands that stand in for the callers of the disk popovers until the Finder row and the
// launcher call them: `present erase|rename|eject|trash … at X Y [keep]` on stand-in buttons,
// `track popovers` in place of the launcher's pointer tracking, and `print callbacks`.
#include <ostream>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/fs/URL.h"
#include "host/ui/Screen.h"
#include "main/disks/USBEraseFlow.h"
#include "sim/Notation.h"
#include "sim/runner/Commands.h"
#include "sim/runner/PopoverStage.h"
#include "sim/runner/Runner.h"

namespace sim {

namespace {

// What the stand-ins' actions were handed, since the last `print callbacks`, and whether the pointer
// is tracked; for one launched program.
struct StandInRecords {
  std::vector<std::string> lines;
  bool trackPopovers = false;
};

StandInRecords& records() { return host::core::ProcessGlobals::state<StandInRecords>(); }

std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

void recordStandInCallback(std::string line) { records().lines.push_back(std::move(line)); }

// Tells `print popovers` which popover is which, and where the erase flow's anchor is, whoever
// presented them: the stand-ins, the Finder row or the launcher.
void describePopoverStage() {
  auto& stage = popoverStage();
  if (!stage.anchor) stage.anchor = [] { return velmora::USBEraseFlowCoordinator::shared()->eraseAnchorWindow; };
  if (!stage.kindOf)
    stage.kindOf = [](const host::ui::Popover& popover) -> std::string {
      const auto erase = velmora::USBEraseFlowCoordinator::shared();
      const auto volume = velmora::USBVolumeActionCoordinator::shared();
      const std::pair<const std::shared_ptr<host::ui::Popover>*, const char*> kinds[] = {
          {&erase->setupPopover, "setup"},     {&erase->confirmPopover, "confirmation"},
          {&erase->messagePopover, "message"}, {&volume->renamePopover, "rename"},
          {&volume->ejectPopover, "eject"},    {&volume->trashPopover, "trash"}};
      for (const auto& [held, kind] : kinds)
        if (held->get() == &popover) return kind;
      return "";
    };
}

namespace {

bool present(Runner& r, const std::vector<std::string>& words) {
  const bool keep = words.size() == 7 && words[6] == "keep";
  const auto x = words.size() >= 6 ? parseNumber(words[4]) : std::nullopt;
  const auto y = words.size() >= 6 ? parseNumber(words[5]) : std::nullopt;
  const bool shaped = (words.size() == 6 || keep) && words[3] == "at" && x && y;
  const auto& kind = words.size() >= 2 ? words[1] : std::string();
  if (!shaped || (kind != "erase" && kind != "rename" && kind != "eject" && kind != "trash"))
    return r.fail("usage: present erase PATH at X Y [keep], or present rename|eject|trash \"TEXT\" at X Y [keep]");
  if (!r.requireProgram()) return false;
  describePopoverStage();
  auto button = addPopoverStandIn({*x, *y});
  const auto number = std::to_string(popoverStage().standIns.size());
  const auto suppress = [] {
    return " suppress=" + flag(velmora::USBVolumeActionCoordinator::shared()->suppressLauncherAdjustMouseUp);
  };
  if (kind == "erase") {
    velmora::USBEraseFlowCoordinator::shared()->presentErase(
        host::fs::URL::fileURL(words[2]), button, keep, [number](const host::fs::URL& url, bool kept) {
          records().lines.push_back("erase-success " + number + " " + jsonString(url.path()) + " keep=" + flag(kept));
        });
  } else if (kind == "rename") {
    velmora::presentRenamePopover(button, words[2], keep, [number, suppress](const std::string& name, bool kept) {
      records().lines.push_back("rename " + number + " " + jsonString(name) + " keep=" + flag(kept) + suppress());
    });
  } else {
    auto record = [number, suppress, kind](bool kept) {
      records().lines.push_back(kind + " " + number + " keep=" + flag(kept) + suppress());
    };
    if (kind == "eject")
      velmora::presentEjectPopover(button, words[2], keep, record);
    else
      velmora::presentTrashPopover(button, words[2], keep, record);
  }
  return true;
}

// As the launcher's pointer tracking will: after each pointer move, both coordinators close their
// popovers when the pointer has left them.
void followPopoverTracking(Runner& runner) {
  if (!runner.programRunning() || !records().trackPopovers) return;
  const auto pointer = host::ui::mouseLocation();
  velmora::USBEraseFlowCoordinator::shared()->closeIfPointerLeft(pointer);
  velmora::USBVolumeActionCoordinator::shared()->closeIfPointerLeft(pointer);
}

}  // namespace

void registerPresentCommands(Runner& runner) {
  runner.addCommand("present", [](Runner& r, const auto& words, const auto&) { return present(r, words); });
  runner.addCommand("track", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2 || words[1] != "popovers") return r.fail("usage: track popovers");
    if (!r.requireProgram()) return false;
    records().trackPopovers = true;
    r.ensureDesktop().afterMouseEvent = [&r] { followPopoverTracking(r); };
    return true;
  });
  runner.addPrint("callbacks", [](Runner& r, const auto& words, const auto&) {
    if (words.size() != 2) return r.fail("usage: print callbacks");
    if (!r.requireProgram()) return false;
    for (const auto& line : records().lines) r.out() << line << "\n";
    records().lines.clear();
    return true;
  });
}

}  // namespace sim
