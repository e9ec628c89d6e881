#pragma once

#include <string>

namespace host::ui {
class View;
}
namespace velmora {
class AppDelegate;
}

namespace sim {

// What `print dock` says of the program's clock view: whether the Dock tile's content view is that
// view, and the view's face by its name ("-" before the program made the view). The clock view
// belongs to the program, so the answer comes from DockClock.cpp, which alone knows the program's
// clock type; the rest of the runner's Dock commands know only the host's Dock tile.
struct DockClockInfo {
  bool isClock = false;
  std::string face = "-";
};

// `delegate` is the running program's (null for none); `content` is the Dock tile's content view
// now, null for none. Main thread.
DockClockInfo programDockClock(const velmora::AppDelegate* delegate, const host::ui::View* content);

}  // namespace sim
