// The quick commands that post keys: Finder's clipboard, the screenshots and New Folder, with the hooks
// around every quick button's press. They close the menu first; the poster sends the keys.
#include "host/ax/Accessibility.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Beep.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/actions/KeystrokePoster.h"
#include "main/actions/QuickCommands.h"
#include "main/menu/QuickActionsRow.h"
#include "main/support/AfterDelay.h"
#include "main/support/KnownApplications.h"

namespace velmora {

// Does nothing without a selection, the reverse of pasteFinderFiles. The menu is dismissed before
// the keys are scheduled, and the pid and the cut flag are copied into the closure, so the send
// 0.05 s later needs nothing from the closed menu.
void QuickActions::scheduleFinderCutCopy(bool cut, bool hasSelection, std::int32_t pid) {
  if (!hasSelection) return;
  context_.menu.dismissMenu();
  afterDelay(*this, 0.05, [pid, cut](QuickActions& self) { self.context_.poster->sendFinderCutCopy(pid, cut); });
}

void QuickActions::pasteFinderFiles(bool hasSelection) {
  if (hasSelection) return;
  context_.menu.dismissMenu();
  // Whether the paste moves or copies is settled here, at the press, from the remembered cut and
  // the pasteboard's present change count. The same answer then picks the keystroke and the cut
  // state stored after it, so the two cannot disagree.
  const bool move =
      finderPasteMoves(context_.poster->finderCutState(), host::system::Pasteboard::general().changeCount());
  afterDelay(*this, 0.02, [move](QuickActions& self) {
    self.context_.poster->postKeystroke(QuickKey::v, move ? kOptionCommand : kCommand);
    self.context_.poster->storeFinderCutState(finderPasteSent(self.context_.poster->finderCutState(), move));
  });
}

void QuickActions::takeScreenshot(bool desktop) {
  // The window is copied out before the menu is dismissed, because the capture runs 0.12 s later,
  // when the menu is no longer open.
  const auto window = context_.menu.openedFor().window;
  context_.menu.dismissMenu();
  afterDelay(*this, 0.12, [desktop, window](QuickActions& self) {
    if (desktop) {
      self.context_.poster->postKeystroke(QuickKey::three, kShiftCommand);
      return;
    }
    // The frame is read only now, so the click follows a window that moved since the press. If
    // position or size is unreadable, a beep replaces the whole key sequence and the screenshot
    // tool is not started.
    const auto position = window ? axPosition(*window) : std::nullopt;
    const auto size = window ? axSize(*window) : std::nullopt;
    if (!position || !size) {
      host::ui::beep();
      return;
    }
    self.context_.poster->postKeystroke(QuickKey::four, kShiftCommand);
    // A window at (100, 50) measuring 800 by 600 gives the centre (500, 350).
    const host::gfx::Point centre{position->x + size->width * 0.5, position->y + size->height * 0.5};
    // The order matters: Shift-Command-4 starts the area selection, the space bar turns it into
    // window capture, and the click picks the window. The pauses put these steps at about 0.12,
    // 0.30 and 0.48 s after the press.
    afterDelay(self, 0.18, [centre](QuickActions& afterFour) {
      afterFour.context_.poster->postKeystroke(QuickKey::space, kNoModifiers);
      afterDelay(afterFour, 0.18,
                 [centre](QuickActions& afterSpace) { afterSpace.context_.poster->postPlainLeftClick(centre); });
    });
  });
}

void QuickActions::createFinderFolder(bool enabled, std::optional<host::ax::Element> window) {
  if (!enabled) return;
  context_.menu.dismissMenu();
  afterDelay(*this, 0.02, [window](QuickActions& self) {
    std::optional<host::workspace::RunningApplication> finder;
    for (const auto& running : host::workspace::runningApplications())
      if (running.bundleIdentifier == kFinderBundleID) {
        finder = running;
        break;
      }
    if (!finder) return;
    // Finder is activated and the captured window raised and focused before Shift-Command-N goes
    // out 0.03 s later, since the new folder is made in the window that has the focus.
    finder->activate();
    if (window) {
      host::ax::performAction(*window, "AXRaise");
      host::ax::setAttributeValue(host::ax::applicationElement(finder->processIdentifier), "AXFocusedWindow", *window);
    }
    afterDelay(self, 0.03,
               [](QuickActions& focused) { focused.context_.poster->postKeystroke(QuickKey::n, kShiftCommand); });
  });
}

void QuickActions::noteQuickButtonPress(bool keepMenuOpen, host::gfx::Point anchor) {
  keepMenuOpen_ = keepMenuOpen;
  anchorPoint_ = anchor;
}

void QuickActions::dismissAfterQuickAction() { context_.menu.dismissMenu(); }

// Both values are copied before the reset, so a second call without a new press between them
// returns two empty optionals.
std::pair<std::optional<bool>, std::optional<host::gfx::Point>> QuickActions::takeQuickButtonReopening() {
  std::pair<std::optional<bool>, std::optional<host::gfx::Point>> reopening{keepMenuOpen_, anchorPoint_};
  keepMenuOpen_.reset();
  anchorPoint_.reset();
  return reopening;
}

}  // namespace velmora
