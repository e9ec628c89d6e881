// Presenting the own menu for the application under a point, and handing a press to the
// application's native context menu.
#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/ui/Screen.h"
#include "host/workspace/Workspace.h"
#include "main/interception/AXReaders.h"
#include "main/interception/AppClassification.h"
#include "main/interception/VelmoraController.h"
#include "main/menu/PersistentMenu.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventSource;
using host::events::EventSourceStateID;
using host::events::EventType;

// Opens the program's own menu for the application under a point, or hands the press to that
// application's native context menu with a synthetic right click. The presenter tries candidate
// applications in order and may turn to the native path, which brings the target to the front and
// then posts the click. These steps repeat the checks of the setting, the tap, the feature gate
// and ignored applications, because a delayed step can run after one of them has changed. The
// native path also notes in the tap's memory how many synthetic events it is about to post.
bool anyOverrideIgnores() {
  for (const auto& [identity, behaviour] : readBehaviourOverrides())
    if (behaviour == "ignoreApplication") return true;
  return false;
}

}  // namespace

bool VelmoraController::shouldIgnorePointerEvent(double x, double y) {
  // Without an ignoring override no point can be ignored, so the window and accessibility queries
  // below are spared.
  if (!anyOverrideIgnores()) return false;
  if (isPointerInsideLauncher && isPointerInsideLauncher()) return false;
  // The program's own surfaces are tested at the current pointer in the framework's coordinates,
  // not at x and y, which are event coordinates.
  const auto pointer = host::ui::mouseLocation();
  if (persistentMenuSession && persistentMenuSession->containsPoint(pointer)) return false;
  if (isPointInSavedCopiesPanel(pointer)) return false;
  // The owner comes from the window list, then from accessibility, then from the frontmost
  // application, each asked only if the one before gave nothing.
  std::optional<std::int32_t> pid = windowOwnerPidAtPoint(true, x, y);
  if (!pid)
    if (auto found = axElementAtPoint(x, y)) pid = found->second;
  if (!pid)
    if (auto front = host::workspace::frontmostApplication()) pid = front->processIdentifier;
  if (!pid || *pid == host::workspace::currentProcessIdentifier()) return false;
  return isIgnoredByOverride(applicationIdentity(*pid));
}

void VelmoraController::presentMenuAtPoint(int kind, std::optional<host::ax::Element> element, bool afterHold, double x,
                                           double y) {
  if (!isMenuEnabledSetting() || !eventTap || !mayUseFeatures() || shouldIgnorePointerEvent(x, y)) return;
  const auto own = host::workspace::currentProcessIdentifier();
  std::vector<std::int32_t> candidates;
  // A given element fixes the application, and if its process is this program or cannot be read,
  // nothing is shown. Otherwise the candidates run from the most exact answer to the least: the
  // element, the window, the application in front.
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
    // Returning instead of continuing keeps the menu from opening for a later candidate when an
    // ignored application is reached.
    if (behaviour == AppMenuBehaviour::ignoreApplication) return;
    // Only an immediate trigger is diverted to the native menu; after a hold the program's own
    // menu is still tried.
    if (!afterHold && behaviour == AppMenuBehaviour::macOSOnly) {
      focusThenOpenNativeMenu(false, x, y);
      return;
    }
    // Set before focusing, because the raise below needs the window.
    menuTargetWindow = element ? element : windowAtPoint(pid, x, y);
    // Finder is brought forward whatever the focus setting says, and its window is raised first.
    if (bundleID == "com.apple.finder") {
      if (menuTargetWindow) host::ax::performAction(*menuTargetWindow, "AXRaise");
      focusApplicationWindow(pid, x, y);
    } else if (settings.focusTargetApplication) {
      focusApplicationWindow(pid, x, y);
    }
    if (queueSelectionBeforeMenu(bundleID, pid, kind, x, y)) return;
    // If the menu could not be shown for this application, the loop goes on to the next candidate.
    if (showMenu(pid, anchorForMenuKind(kind), {x, y})) return;
  }
}

void VelmoraController::focusThenOpenNativeMenu(bool afterHold, double x, double y) {
  if (!isMenuEnabledSetting() || !eventTap || !mayUseFeatures() || shouldIgnorePointerEvent(x, y)) return;
  std::optional<std::int32_t> target = windowOwnerPidAtPoint(false, x, y);
  if (!target)
    if (auto found = axElementAtPoint(x, y)) target = found->second;
  const auto front = host::workspace::frontmostApplication();
  // With no target, or one that is in front already or is this program, there is no focus change
  // to wait for.
  if (!target || (front && front->processIdentifier == *target) ||
      *target == host::workspace::currentProcessIdentifier()) {
    openNativeContextMenu(afterHold, x, y);
    return;
  }
  focusApplicationWindow(*target, x, y);
  std::weak_ptr<VelmoraController> weakSelf = weak_from_this();
  // The pause gives the focus change time to take effect before the click arrives. The controller
  // is held weakly and may be gone by then.
  host::core::DispatchQueue::main().asyncAfter(0.06, [weakSelf, afterHold, x, y] {
    if (auto self = weakSelf.lock()) self->openNativeContextMenu(afterHold, x, y);
  });
}

void VelmoraController::openNativeContextMenu(bool afterHold, double x, double y) {
  if (!isMenuEnabledSetting() || !eventTap || !mayUseFeatures() || shouldIgnorePointerEvent(x, y)) return;
  auto source = EventSource::create(EventSourceStateID::hidSystemState);
  auto down = Event::createMouseEvent(source, EventType::rightMouseDown, {x, y}, 1);
  auto up = Event::createMouseEvent(source, EventType::rightMouseUp, {x, y}, 1);
  // All events are made before any state changes, so a failure here leaves the tap's memory as it
  // was.
  if (!source || !down || !up) return;
  tapMemory.nativeContextMenuMayBeOpen = true;
  down->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
  up->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
  // After a hold the user's own press is still down: an extra release first lets it go. Only while the
  // tap still keeps that press: a hand-off that comes after its release would let go of the user's
  // next press instead, which an application did get, and leave it that press's release unmatched.
  if (afterHold && tapMemory.withheldPresses.count(1)) {
    if (auto release = Event::createMouseEvent(source, EventType::rightMouseUp, {x, y}, 1)) {
      release->setIntegerValueField(host::events::EventField::mouseEventClickState, 1);
      // The count is set before the first post, so it is in place when the events reach the tap.
      // Here it covers the extra release, the press and its release, three in all; without the
      // extra release it is 2.
      tapMemory.nativeContextSyntheticEventsRemaining = 3;
      host::events::post(host::events::TapLocation::hid, release);
    } else {
      tapMemory.nativeContextSyntheticEventsRemaining = 2;
    }
  } else {
    tapMemory.nativeContextSyntheticEventsRemaining = 2;
  }
  host::events::post(host::events::TapLocation::hid, down);
  host::events::post(host::events::TapLocation::hid, up);
}

void VelmoraController::postSyntheticClick(host::events::EventFlags flags, std::int64_t clickCount,
                                           host::gfx::Point point) {
  if (!eventTap || !mayUseFeatures()) return;
  auto source = EventSource::create(EventSourceStateID::hidSystemState);
  auto down = Event::createMouseEvent(source, EventType::leftMouseDown, point, 0);
  auto up = Event::createMouseEvent(source, EventType::leftMouseUp, point, 0);
  if (!source || !down || !up) return;
  // Press and release get the same flags and click count so that they form a matching pair; a
  // count of 2 marks the second click of a double click.
  for (const auto& event : {down, up}) {
    event->setFlags(flags);
    event->setIntegerValueField(host::events::EventField::mouseEventClickState, clickCount);
  }
  host::events::post(host::events::TapLocation::hid, down);
  host::events::post(host::events::TapLocation::hid, up);
}

}  // namespace velmora
