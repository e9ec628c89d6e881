// The quick commands' decisions: Finder's Cut and Paste of files, Paste's enabled state and the View
// Options item.
#include "main/actions/QuickCommands.h"

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/events/EventTap.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Beep.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/support/AXAttributes.h"
#include "main/support/KnownApplications.h"

namespace velmora {

// A new cut also drops the count of an earlier one, so finderPasteMoves cannot compare against an
// old value.
FinderCutState finderCutCopySent(bool cut) { return {cut, std::nullopt}; }

FinderCutState finderCutRecorded(const FinderCutState& state, std::int64_t changeCount) {
  if (!state.pending) return state;
  return {true, changeCount};
}

// With 12 recorded, a current count of 12 moves the files and 13 does not. Before a count is
// recorded, a waiting cut moves at any count.
bool finderPasteMoves(const FinderCutState& state, std::int64_t currentChangeCount) {
  if (!state.changeCount) return state.pending;
  return state.pending && currentChangeCount == *state.changeCount;
}

// A paste that did not move still ends a waiting cut, so a later paste cannot move those files.
FinderCutState finderPasteSent(const FinderCutState& state, bool moved) {
  if (moved || state.pending) return {};
  return state;
}

bool pasteFilesEnabled(const std::optional<host::ax::Element>& pasteItem, bool hasSelection) {
  if (!pasteItem || hasSelection) return false;
  // Anything but a true reading counts as disabled.
  return axBoolAttribute(*pasteItem, "AXEnabled") == true;
}

bool viewOptionsItemEnabled(const host::ax::Element& item) { return axBoolAttribute(item, "AXEnabled") == true; }

void pressViewOptionsItem(const host::ax::Element& item) {
  // The item's state is read again at the moment of the press.
  if (viewOptionsItemEnabled(item)) host::ax::performAction(item, "AXPress");
}

}  // namespace velmora
