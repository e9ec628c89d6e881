// The key-stroke poster and the quick commands that post keys: Finder's clipboard, the screenshots
// and New Folder, with the hooks around every quick button's press.
#include "main/actions/QuickCommands.h"

#include "host/ax/Accessibility.h"
#include "host/core/Beep.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/events/EventTap.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/interception/AXReaders.h"
#include "main/menu/MenuSession.h"
#include "main/support/KnownApplications.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventSource;
using host::events::EventSourceStateID;
using host::events::EventType;

FinderCutState cutStateOf(const MenuSession& controller) {
  return {controller.finderCutPending, controller.finderCutPasteboardChangeCount};
}

void storeCutState(MenuSession& controller, const FinderCutState& state) {
  controller.finderCutPending = state.pending;
  controller.finderCutPasteboardChangeCount = state.changeCount;
}

}  // namespace

FinderCutState finderCutCopySent(bool cut) { return {cut, std::nullopt}; }

FinderCutState finderCutRecorded(const FinderCutState& state, std::int64_t changeCount) {
  if (!state.pending) return state;
  return {true, changeCount};
}

bool finderPasteMoves(const FinderCutState& state, std::int64_t currentChangeCount) {
  if (!state.changeCount) return state.pending;
  return state.pending && currentChangeCount == *state.changeCount;
}

FinderCutState finderPasteSent(const FinderCutState& state, bool moved) {
  if (moved || state.pending) return {};
  return state;
}

bool pasteFilesEnabled(const std::optional<host::ax::Element>& pasteItem, bool hasSelection) {
  if (!pasteItem || hasSelection) return false;
  return axBoolAttribute(*pasteItem, "AXEnabled") == true;
}

bool viewOptionsItemEnabled(const host::ax::Element& item) { return axBoolAttribute(item, "AXEnabled") == true; }

void pressViewOptionsItem(const host::ax::Element& item) {
  if (viewOptionsItemEnabled(item)) host::ax::performAction(item, "AXPress");
}

void MenuSession::postKeystroke(std::uint16_t keyCode, host::events::EventFlags flags) {
  if (!tap->eventTap || !mayUseFeatures()) return;
  // Without a source the events are still made, as the platform makes them.
  auto source = EventSource::create(EventSourceStateID::hidSystemState);
  auto down = Event::createKeyboardEvent(source, keyCode, true);
  auto up = Event::createKeyboardEvent(source, keyCode, false);
  for (const auto& event : {down, up}) {
    if (!event) continue;
    event->setFlags(flags);
    host::events::post(host::events::TapLocation::hid, event);
  }
}

void MenuSession::postPlainLeftClick(host::gfx::Point point) {
  if (!tap->eventTap || !mayUseFeatures()) return;
  auto source = EventSource::create(EventSourceStateID::hidSystemState);
  if (!source) return;
  auto down = Event::createMouseEvent(source, EventType::leftMouseDown, point, 0);
  auto up = Event::createMouseEvent(source, EventType::leftMouseUp, point, 0);
  if (!down || !up) return;
  for (const auto& event : {down, up}) {
    event->setFlags(0);
    event->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
  }
  host::events::post(host::events::TapLocation::hid, down);
  host::events::post(host::events::TapLocation::hid, up);
}

void MenuSession::scheduleFinderCutCopy(bool cut, bool hasSelection, std::int32_t pid) {
  if (!hasSelection) return;
  dismissMenu();
  afterDelay(*this, 0.05, [pid, cut](MenuSession& self) { self.sendFinderCutCopy(pid, cut); });
}

void MenuSession::sendFinderCutCopy(std::int32_t pid, bool cut) {
  if (!tap->eventTap || !mayUseFeatures()) return;
  const auto front = host::workspace::frontmostApplication();
  if (!front || front->processIdentifier != pid || front->bundleIdentifier != kFinderBundleID) {
    host::core::Log::write("Velmora Finder Cut/Copy not sent: Finder is not frontmost");
    host::core::beep();
    return;
  }
  // Finder has no Cut for files: both are Command-C, and the paste decides whether they move.
  postKeystroke(QuickKey::c, kCommand);
  storeCutState(*this, finderCutCopySent(cut));
  if (!cut) return;
  afterDelay(*this, 0.08, [](MenuSession& self) {
    storeCutState(self, finderCutRecorded(cutStateOf(self), host::system::Pasteboard::general().changeCount()));
  });
}

void MenuSession::pasteFinderFiles(bool hasSelection) {
  if (hasSelection) return;
  dismissMenu();
  const bool move = finderPasteMoves(cutStateOf(*this), host::system::Pasteboard::general().changeCount());
  afterDelay(*this, 0.02, [move](MenuSession& self) {
    self.postKeystroke(QuickKey::v, move ? kOptionCommand : kCommand);
    storeCutState(self, finderPasteSent(cutStateOf(self), move));
  });
}

void MenuSession::takeScreenshot(bool desktop) {
  const auto window = menuTargetWindow;
  dismissMenu();
  afterDelay(*this, 0.12, [desktop, window](MenuSession& self) {
    if (desktop) {
      self.postKeystroke(QuickKey::three, kShiftCommand);
      return;
    }
    const auto position = window ? axPosition(*window) : std::nullopt;
    const auto size = window ? axSize(*window) : std::nullopt;
    if (!position || !size) {
      host::core::beep();
      return;
    }
    self.postKeystroke(QuickKey::four, kShiftCommand);
    const host::gfx::Point centre{position->x + size->width * 0.5, position->y + size->height * 0.5};
    afterDelay(self, 0.18, [centre](MenuSession& afterFour) {
      afterFour.postKeystroke(QuickKey::space, kNoModifiers);
      afterDelay(afterFour, 0.18, [centre](MenuSession& afterSpace) { afterSpace.postPlainLeftClick(centre); });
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
    afterDelay(self, 0.03, [](MenuSession& focused) { focused.postKeystroke(QuickKey::n, kShiftCommand); });
  });
}

void MenuSession::noteQuickButtonPress() {
  quickButtonKeepMenuOpen = false;
  quickButtonAnchorPoint = host::ui::mouseLocation();
}

void MenuSession::dismissAfterQuickAction() { dismissMenu(); }

}  // namespace velmora
