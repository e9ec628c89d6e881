#include "sim/runner/DockClock.h"

#include "main/app/AppDelegate.h"
#include "main/app/ClockView.h"

namespace sim {

// The tile's content is the program's clock exactly when it is the delegate's clock view; the face
// is that view's, whether or not the tile shows it.
DockClockInfo programDockClock(const velmora::AppDelegate* delegate, const host::ui::View* content) {
  DockClockInfo info;
  if (!delegate || !delegate->clockView) return info;
  info.isClock = content == delegate->clockView.get();
  info.face = velmora::toString(delegate->clockView->face());
  return info;
}

}  // namespace sim
