#include "sim/runner/DockClock.h"

namespace sim {

// The program has no clock view yet: no content view is its clock, and it has no face.
DockClockInfo programDockClock(const host::ui::View* content) {
  (void)content;
  return {};
}

}  // namespace sim
