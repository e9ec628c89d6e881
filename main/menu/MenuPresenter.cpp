// Presenting the own menu for the application under a point, and whether the pointer is over it.
#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/interception/MenuTap.h"
#include "main/menu/MenuSession.h"
#include "main/menu/PersistentMenu.h"
#include "main/settings/AppClassification.h"

namespace velmora {

// Gathers candidate processes in order of preference and works through them until one settles the
// matter; only a false answer from showMenu moves on to the next.
void MenuSession::presentMenuAtPoint(MenuPlacement placement, std::optional<host::ax::Element> element, bool afterHold,
                                     double x, double y) {
  if (!isMenuEnabledSetting() || !context_.tap->isIntercepting() || !context_.mayUseFeatures() ||
      context_.tap->shouldIgnorePointerEvent(x, y))
    return;
  const auto own = host::workspace::currentProcessIdentifier();
  std::vector<std::int32_t> candidates;
  // A given element limits the choice to its own process. Without one, the order is the element
  // under the point, the window's owner there, then the frontmost application.
  if (element) {
    if (auto pid = host::ax::getPid(*element); pid.ok() && *pid.value != own) candidates.push_back(*pid.value);
  } else {
    if (auto found = axElementAtPoint(x, y)) appendCandidate(found->second, own, candidates);
    appendCandidate(windowOwnerPidAtPoint(false, x, y), own, candidates);
    if (auto front = host::workspace::frontmostApplication())
      appendCandidate(front->processIdentifier, own, candidates);
  }
  for (const auto pid : candidates) {
    const auto running = host::workspace::runningApplication(pid);
    const auto bundleID = running ? running->bundleIdentifier : std::nullopt;
    const auto behaviour = applicationBehaviour(applicationIdentity(pid));
    // An ignored application ends the whole attempt, so a later candidate does not get a menu in
    // its place.
    if (behaviour == AppMenuBehaviour::ignoreApplication) return;
    // After a hold this branch is skipped, and such an application gets the own menu.
    if (!afterHold && behaviour == AppMenuBehaviour::macOSOnly) {
      context_.tap->focusThenOpenNativeMenu(false, x, y);
      return;
    }
    // Set before the menu is built, and replaced on each pass so that it belongs to the candidate
    // being tried.
    openedFor_.window = element ? element : windowAtPoint(pid, x, y);
    // Finder is focused whatever the setting says; other applications only when the setting asks
    // for it.
    if (bundleID == "com.apple.finder") {
      if (openedFor_.window) host::ax::performAction(*openedFor_.window, "AXRaise");
      focusApplicationWindow(pid, x, y);
    } else if (context_.settings.focusTargetApplication) {
      focusApplicationWindow(pid, x, y);
    }
    // A true answer ends here without calling showMenu; the selection object has its own callback
    // for that, given by the session's constructor.
    if (rows_.selection->queueSelectionBeforeMenu(bundleID, pid, placement, x, y)) return;
    if (showMenu(pid, placement.desktopButton(), {x, y})) return;
  }
}

}  // namespace velmora
