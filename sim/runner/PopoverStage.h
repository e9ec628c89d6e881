#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Control.h"
#include "host/ui/Popover.h"
#include "host/ui/Window.h"

namespace sim {

// What `print popovers` shows besides the shown popovers themselves, kept by the commands that
// present popovers for the program (for one launched program; a new one starts empty).
struct PopoverStage {
  // The stand-in buttons, `stand-in N` from 1, kept to the end of the run with their windows.
  std::vector<std::shared_ptr<host::ui::Button>> standIns;
  std::vector<std::shared_ptr<host::ui::Window>> standInWindows;
  // The erase flow's anchor window, when there is one.
  std::function<std::shared_ptr<host::ui::Window>()> anchor;
  // A shown popover's KIND (setup, confirmation, message, rename, eject or trash); "" when unknown.
  std::function<std::string(const host::ui::Popover&)> kindOf;
};

// The stage of the program running now. Main thread.
PopoverStage& popoverStage();
// Fills in the stage's `anchor` and `kindOf` from the program's two shared disk coordinators.
void describePopoverStage();

// A new stand-in button: a 16 × 16 push button filling a borderless window of the program at the
// pop-up menu level, centred at a point in event coordinates and ordered front. Kept in the stage.
std::shared_ptr<host::ui::Button> addPopoverStandIn(host::gfx::Point eventCentre);

}  // namespace sim
