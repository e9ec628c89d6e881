// The quick commands that post keys: Finder's clipboard, the screenshots and New Folder, with the hooks
// around every quick button's press. They close the menu first; the poster sends the keys.
#include "host/ax/Accessibility.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Beep.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/actions/KeystrokePoster.h"
#include "main/actions/QuickCommands.h"
#include "main/menu/MenuSession.h"
#include "main/support/AfterDelay.h"
#include "main/support/KnownApplications.h"

namespace velmora {

void MenuSession::scheduleFinderCutCopy(bool cut, bool hasSelection, std::int32_t pid) {
  if (!hasSelection) return;
  dismissMenu();
  afterDelay(*this, 0.05, [pid, cut](MenuSession& self) { self.context().poster->sendFinderCutCopy(pid, cut); });
}

void MenuSession::pasteFinderFiles(bool hasSelection) {
  if (hasSelection) return;
  dismissMenu();
  const bool move =
      finderPasteMoves(context_.poster->finderCutState(), host::system::Pasteboard::general().changeCount());
  afterDelay(*this, 0.02, [move](MenuSession& self) {
    self.context().poster->postKeystroke(QuickKey::v, move ? kOptionCommand : kCommand);
    self.context().poster->storeFinderCutState(finderPasteSent(self.context().poster->finderCutState(), move));
  });
}

void MenuSession::takeScreenshot(bool desktop) {
  const auto window = openedFor_.window;
  dismissMenu();
  afterDelay(*this, 0.12, [desktop, window](MenuSession& self) {
    if (desktop) {
      self.context().poster->postKeystroke(QuickKey::three, kShiftCommand);
      return;
    }
    const auto position = window ? axPosition(*window) : std::nullopt;
    const auto size = window ? axSize(*window) : std::nullopt;
    if (!position || !size) {
      host::ui::beep();
      return;
    }
    self.context().poster->postKeystroke(QuickKey::four, kShiftCommand);
    const host::gfx::Point centre{position->x + size->width * 0.5, position->y + size->height * 0.5};
    afterDelay(self, 0.18, [centre](MenuSession& afterFour) {
      afterFour.context().poster->postKeystroke(QuickKey::space, kNoModifiers);
      afterDelay(afterFour, 0.18,
                 [centre](MenuSession& afterSpace) { afterSpace.context().poster->postPlainLeftClick(centre); });
    });
  });
}

void MenuSession::createFinderFolder(bool enabled, std::optional<host::ax::Element> window) {
  if (!enabled) return;
  dismissMenu();
  afterDelay(*this, 0.02, [window](MenuSession& self) {
    std::optional<host::workspace::RunningApplication> finder;
    for (const auto& running : host::workspace::runningApplications())
      if (running.bundleIdentifier == kFinderBundleID) {
        finder = running;
        break;
      }
    if (!finder) return;
    finder->activate();
    if (window) {
      host::ax::performAction(*window, "AXRaise");
      host::ax::setAttributeValue(host::ax::applicationElement(finder->processIdentifier), "AXFocusedWindow", *window);
    }
    afterDelay(self, 0.03,
               [](MenuSession& focused) { focused.context().poster->postKeystroke(QuickKey::n, kShiftCommand); });
  });
}

void MenuSession::noteQuickButtonPress() {
  quickButtonKeepMenuOpen = false;
  quickButtonAnchorPoint = host::ui::mouseLocation();
}

void MenuSession::dismissAfterQuickAction() { dismissMenu(); }

std::pair<std::optional<bool>, std::optional<host::gfx::Point>> MenuSession::takeQuickButtonReopening() {
  std::pair<std::optional<bool>, std::optional<host::gfx::Point>> reopening{quickButtonKeepMenuOpen,
                                                                            quickButtonAnchorPoint};
  quickButtonKeepMenuOpen.reset();
  quickButtonAnchorPoint.reset();
  return reopening;
}

}  // namespace velmora
