// The launcher trigger: what an empty spot is, the game in front, and the hold timer.
#include "main/interception/LauncherTrigger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/events/Event.h"
#include "host/ui/Cursor.h"
#include "host/ui/Screen.h"
#include "host/windows/WindowList.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/interception/PointerTap.h"
#include "main/settings/AppClassification.h"
#include "main/support/Text.h"

namespace velmora {
namespace {

using host::gfx::Point;
using host::gfx::Rect;

// Decides whether a held left press may open the launcher, by asking the window list and
// accessibility what lies under the point. The spot test rules out window chrome first, then goes
// through per-application cases, text areas, web content and last the chain of parents. The hold
// timer is armed after that full test; when it fires, only the conditions that may have changed
// during the delay are looked at again. The answer about the game in front is kept in the tap
// between presses.
bool offersPressLikeAction(const host::ax::Element& element) {
  auto names = host::ax::copyActionNames(element);
  if (!names.ok()) return false;
  return std::any_of(names.value->begin(), names.value->end(),
                     [](const std::string& name) { return interactiveActions().count(name) > 0; });
}

// The role is already at hand, so it is tested first; the action names cost another accessibility
// query, which a matching role saves.
bool isInteractive(const host::ax::Element& element, const std::string& role) {
  return interactiveRoles().count(role) > 0 || offersPressLikeAction(element);
}

// The window under the point in the window server's list, front to back, and whether the point lies
// on its resize edge.
struct ChromeWindow {
  std::int32_t pid = 0;
  Rect bounds;
  bool edge = false;
};

// The first window in list order that takes the point wins, so a window covered there by another
// is not considered.
std::optional<ChromeWindow> chromeWindowAt(Point point) {
  auto list =
      host::windows::copyWindowList(host::windows::kOptionOnScreenOnly | host::windows::kOptionExcludeDesktopElements);
  if (!list) return std::nullopt;
  const auto own = host::workspace::currentProcessIdentifier();
  for (const auto& window : *list) {
    auto layer = axNumberIn(window, host::windows::kWindowLayer);
    // Layer 0 holds ordinary windows. Anything on another layer, or without a readable one, is
    // passed over and the search goes on behind it.
    if (!layer || *layer != 0) continue;
    // A practically invisible window must not hide the one behind it. A missing alpha counts as
    // visible.
    if (auto alpha = axNumberIn(window, host::windows::kWindowAlpha); alpha && *alpha <= 0.01) continue;
    auto boundsEntry = window.find(host::windows::kWindowBounds);
    if (boundsEntry == window.end() || !boundsEntry->second.asDictionary()) continue;
    const auto& b = *boundsEntry->second.asDictionary();
    auto x = axNumberIn(b, "X"), y = axNumberIn(b, "Y"), w = axNumberIn(b, "Width"), h = axNumberIn(b, "Height");
    if (!x || !y || !w || !h) continue;
    const Rect bounds{{*x, *y}, {*w, *h}};
    const auto owner = axNumberIn(window, host::windows::kWindowOwnerPID);
    const auto pid = static_cast<std::int32_t>(owner.value_or(0));
    // The program's own window still covers what lies behind it, but within its exact bounds and
    // without a resize edge.
    if (pid == own) {
      if (bounds.contains(point)) return ChromeWindow{pid, bounds, false};
      continue;
    }
    // A negative inset grows the rectangle, so the resize edge reaches 6 points outside the window
    // as well as 6 inside. For a window from x = 100 to 500, well away from its top and bottom, x
    // = 95 and x = 104 are on the edge and x = 110 is not. A window 12 points or less in either
    // direction has no interior left after the inset and so gets no edge.
    if (!bounds.insetBy(-6, -6).contains(point)) continue;
    const bool edge = *w > 12 && *h > 12 && !bounds.insetBy(6, 6).contains(point);
    return ChromeWindow{pid, bounds, edge};
  }
  return std::nullopt;
}

}  // namespace

bool isPagesEmptyCanvasCursor(const std::optional<host::ui::Cursor>& cursor) {
  if (!cursor) return false;
  // The limits are strict: a hot spot at x = 5.4 passes, x = 5.5 differs by exactly 1 and fails.
  return std::abs(cursor->hotSpot.x - 4.5) < 1 && std::abs(cursor->hotSpot.y - 4) < 1 && cursor->imageSize.width > 25 &&
         cursor->imageSize.height > 35;
}

bool isGameBundle(const std::optional<host::workspace::Bundle>& bundle) {
  if (!bundle) return false;
  if (auto category = bundle->infoValue("LSApplicationCategoryType"); category && category->asText()) {
    const auto& text = *category->asText();
    // Subcategories such as public.app-category.action-games match by prefix and suffix. The
    // general category ends in ".games" without the hyphen, so it needs its own comparison.
    if (text == "public.app-category.games" || (text.starts_with("public.app-category.") && text.ends_with("-games")))
      return true;
  }
  if (infoPlistBool("LSSupportsGameMode", *bundle) || infoPlistBool("GCSupportsGameMode", *bundle)) return true;
  // Lowercasing the path first makes the library folder match however its letters are cased.
  return asciiLowercased(bundle->bundleURL().path()).find("/steamapps/common/") != std::string::npos;
}

bool PointerTap::isFrontmostApplicationGame() {
  auto front = host::workspace::frontmostApplication();
  if (!front || front->processIdentifier == host::workspace::currentProcessIdentifier()) return false;
  const auto& url = front->bundleURL;
  // Both the process and its URL must match, because the system can give a finished process's
  // identifier to another application. A negative answer is cached as well, so the bundle is read
  // again only after a different application was tested.
  if (launcherGameAppCache && launcherGameAppCache->processIdentifier == front->processIdentifier &&
      launcherGameAppCache->bundleURL == url)
    return launcherGameAppCache->isGame;
  const bool isGame = url && isGameBundle(host::workspace::Bundle::at(*url));
  launcherGameAppCache = LauncherGameAppCache{front->processIdentifier, url, isGame};
  return isGame;
}

// The window list supplies the geometry, and accessibility then tells what kind of window it is.
// Those slower queries run only for a point in the top strip or on the edge. A window that
// accessibility cannot match counts as no chrome.
bool isPointOnWindowChrome(Point point) {
  auto found = chromeWindowAt(point);
  if (!found) return false;
  const auto& bounds = found->bounds;
  if (bounds.width() <= 0 || bounds.height() <= 0) return false;
  // The strip is at most 34 points high and shrinks with a lower window: one 20 points high is all
  // strip.
  const Rect strip{bounds.origin, {bounds.width(), std::min(bounds.height(), 34.0)}};
  const bool inStrip = strip.contains(point);
  if (!inStrip && !found->edge) return false;
  auto windows = host::ax::copyAttributeValue(host::ax::applicationElement(found->pid), "AXWindows");
  auto list = windows.ok() ? windows.value->as<std::vector<host::ax::Element>>() : nullptr;
  if (!list) return false;
  std::optional<host::ax::Element> match;
  for (const auto& window : *list) {
    auto frame = axFrame(window);
    if (!frame) continue;
    // The two lists are joined by frame, allowing 2 points of difference in each of the four
    // values. If several windows share a frame, the first is taken.
    if (std::abs(frame->minX() - bounds.minX()) <= 2 && std::abs(frame->minY() - bounds.minY()) <= 2 &&
        std::abs(frame->width() - bounds.width()) <= 2 && std::abs(frame->height() - bounds.height()) <= 2) {
      match = window;
      break;
    }
  }
  if (!match) return false;
  // A full-screen window offers neither a title strip to drag nor an edge to resize.
  if (axBoolAttribute(*match, "AXFullScreen") == true) return false;
  if (inStrip) {
    const auto subrole = axStringAttribute(*match, "AXSubrole");
    if (subrole == "AXStandardWindow" || subrole == "AXDialog" || subrole == "AXSystemDialog") return true;
    // A window with some other subrole still counts as titled if it has at least one of the
    // standard title-bar buttons.
    for (const char* button : {"AXCloseButton", "AXMinimizeButton", "AXZoomButton"})
      if (axElementAttribute(*match, button)) return true;
  }
  // A strip point that showed no title bar can still lie on the top edge, so it is judged as an
  // edge here. The edge counts only where the size can be set; a failed query means no.
  if (!found->edge) return false;
  auto settable = host::ax::isAttributeSettable(*match, "AXSize");
  return settable.ok() && *settable.value;
}

bool isLauncherTriggerSpot(Point point) {
  if (isPointOnWindowChrome(point)) return false;
  auto found = axElementAtPoint(point.x, point.y);
  // Where accessibility finds no element, the spot is refused unless the window there belongs to
  // LibreOffice, recognised by its bundle identifier.
  if (!found) {
    auto owner = windowOwnerPidAtPoint(false, point.x, point.y);
    auto bundleID = owner ? bundleIdentifierOf(*owner) : std::nullopt;
    return bundleID && asciiLowercased(*bundleID).find("libreoffice") != std::string::npos;
  }
  const auto& element = found->first;
  const auto role = axStringAttribute(element, "AXRole").value_or("");
  if (auto bundleID = bundleIdentifierOf(found->second)) {
    // The role alone does not settle it for Pages, so the cursor shown at this moment decides.
    if (*bundleID == "com.apple.Pages" && role == "AXScrollArea")
      return isPagesEmptyCanvasCursor(host::ui::Cursor::currentSystemCursor());
    if (bundleID->starts_with("com.apple.logic")) {
      std::optional<host::ax::Element> current = element;
      // Looks at the hit element and up to nine ancestors. Once the tracks area is found, the
      // answer depends on the role of the hit element, not of the ancestor; without it the general
      // rules below apply.
      for (int i = 0; i < 10 && current; ++i) {
        if (axStringAttribute(*current, "AXDescription") == "Tracks contents") return role == "AXLayoutArea";
        current = axElementAttribute(*current, "AXParent");
      }
    }
    // Hitting the list itself rather than something inside it means the space around the items.
    if (*bundleID == "com.apple.finder" && (role == "AXList" || role == "AXOutline" || role == "AXTable")) return true;
  }
  if (role == "AXTextArea") {
    auto range = host::ax::copyParameterizedAttributeValue(element, "AXRangeForPosition", host::ax::Value(point));
    auto r = range.ok() ? range.value->as<host::ax::Range>() : nullptr;
    // An empty range means no character lies at the point. A failed query counts as text, so the
    // launcher stays away.
    return r && r->length == 0;
  }
  // Web content.
  {
    std::optional<host::ax::Element> current = element;
    for (int i = 0; i < 64 && current; ++i) {
      const auto currentRole = axStringAttribute(*current, "AXRole").value_or("");
      if (currentRole == "AXWindow" || currentRole == "AXApplication") break;
      if (currentRole == "AXWebArea") {
        // The search starts from the nearest web area, not from the hit element, so overlapping
        // content elsewhere in the page is found too. Passing it is not enough: the walk over the
        // parents below still has to agree.
        if (webAreaHasInteractiveContent(*current, 1024, point)) return false;
        break;
      }
      current = axElementAttribute(*current, "AXParent");
    }
  }
  std::optional<host::ax::Element> current = element;
  // The hit element and its ancestors are tested up to the window, since a plain label may sit
  // inside a button. The limit of 64 also ends a parent chain that loops.
  for (int i = 0; i < 64 && current; ++i) {
    const auto currentRole = axStringAttribute(*current, "AXRole").value_or("");
    if (isInteractive(*current, currentRole)) return false;
    if (currentRole == "AXWindow" || currentRole == "AXApplication") return true;
    current = axElementAttribute(*current, "AXParent");
  }
  return true;
}

bool webAreaHasInteractiveContent(const host::ax::Element& webArea, int budget, Point point) {
  static const char* const kVerticalOverflow[] = {"overflow-y-auto", "overflow-y-scroll", "overflow-auto",
                                                  "overflow-scroll"};
  static const char* const kHorizontalOverflow[] = {"overflow-x-auto", "overflow-x-scroll", "overflow-auto",
                                                    "overflow-scroll"};
  std::vector<std::pair<host::ax::Element, int>> stack{{webArea, 0}};
  while (!stack.empty()) {
    // The pair is moved into a local before pop_back destroys it; a reference into the vector
    // would not survive the pushes below.
    const auto [element, depth] = std::move(stack.back());
    stack.pop_back();
    if (budget < 1 || depth > 64) return true;
    const auto frame = axFrame(element);
    // A frame that misses the point rules out the whole subtree at the cost of one unit. An
    // element without a frame is searched on, as its children may have one.
    if (frame && !frame->contains(point)) {
      --budget;
      continue;
    }
    if (isInteractive(element, axStringAttribute(element, "AXRole").value_or(""))) return true;
    for (const char* bar : {"AXVerticalScrollBar", "AXHorizontalScrollBar"})
      if (auto scrollBar = axElementAttribute(element, bar))
        if (auto barFrame = axFrame(*scrollBar); barFrame && barFrame->contains(point)) return true;
    if (frame) {
      auto classes = host::ax::copyAttributeValue(element, "AXDOMClassList");
      auto list = classes.ok() ? classes.value->as<std::vector<std::string>>() : nullptr;
      auto has = [&](const char* const(&names)[4]) {
        return list && std::any_of(std::begin(names), std::end(names), [&](const char* name) {
                 return std::find(list->begin(), list->end(), name) != list->end();
               });
      };
      // A scrolling container may expose no scroll bar element, so its class names stand in for
      // one. With a frame from x = 0 to 800, x up to 16 or from 784 on counts as the bar, which
      // covers a bar on either side.
      if (has(kVerticalOverflow) && (point.x >= frame->maxX() - 16 || point.x <= frame->minX() + 16)) return true;
      if (has(kHorizontalOverflow) && point.y >= frame->maxY() - 16) return true;
    }
    auto children = host::ax::copyAttributeValue(element, "AXChildren");
    std::vector<host::ax::Element> kids;
    if (children.ok()) {
      if (auto list = children.value->as<std::vector<host::ax::Element>>()) kids = *list;
    } else if (children.error != host::ax::Error::noValue && children.error != host::ax::Error::attributeUnsupported) {
      return true;
    }
    // Gives up before queuing more than the budget can pay for, as this element takes one unit
    // itself. With 1024 left, 1024 children end the search, while 1023 are queued and leave a
    // budget of 1023.
    if (static_cast<long>(kids.size()) >= budget) return true;
    for (auto& kid : kids) stack.emplace_back(std::move(kid), depth + 1);
    --budget;
  }
  return false;
}

void PointerTap::startLauncherHoldTimer(Point point) {
  // Cancelling comes before the tests, so a press that fails them does not leave an earlier
  // press's timer running.
  cancelTimer(launcherHoldTimer);
  if (!settings_.launcherEnabled || isFrontmostApplicationGame()) return;
  if (!isLauncherTriggerSpot(point)) return;
  launcherHoldStartPoint = point;
  std::weak_ptr<PointerTap> weakSelf = weak_from_this();
  launcherHoldTimer = host::core::Timer::make(settings_.launcherHoldDelay, false,
                                              [weakSelf](host::core::Timer&) { launcherHoldTimerFired(weakSelf); });
  // Event tracking is added besides the common modes so that the timer can fire while the run loop
  // tracks a drag or a menu.
  host::core::RunLoop::main().addTimer(launcherHoldTimer, host::core::RunLoopMode::EventTracking);
  host::core::RunLoop::main().addTimer(launcherHoldTimer, host::core::Modes::common());
}

void PointerTap::launcherHoldTimerFired(const std::weak_ptr<PointerTap>& tap) {
  auto self = tap.lock();
  if (!self || !self->eventTap || !self->mayUseFeatures_()) return;
  self->launcherHoldTimer.reset();
  if (!self->settings_.launcherEnabled || self->settings_.launcherTriggerMode != OstrelTriggerMode::leftHold) return;
  // Button 0 is the left one. If it was let go during the delay, this is no longer a hold.
  if (!host::events::buttonState(host::events::EventSourceStateID::combinedSessionState, 0)) return;
  auto now = host::events::Event::create();
  // A newly created event carries the current pointer location; the point of the press is the
  // fallback.
  const Point point = now ? now->location() : self->launcherHoldStartPoint;
  const auto framework = host::ui::mouseLocation();
  if (isPointOverMenuBar(point.x, point.y, false, framework.x, framework.y)) return;
  // The pointer may have drifted since the timer was armed, so ignored applications and window
  // chrome are tested at the new point. The full empty-spot search is not repeated.
  if (self->shouldIgnorePointerEvent(point.x, point.y) || isPointOnWindowChrome(point)) return;
  if (self->onShowLauncher) self->onShowLauncher(point);
}

// Unlike the hold path, this makes no spot or game test of its own; a caller that needs them has
// to run them first.
void PointerTap::showLauncherAfterOptionClick(const std::weak_ptr<PointerTap>& tap, Point point) {
  auto self = tap.lock();
  if (!self || !self->settings_.launcherEnabled || self->shouldIgnorePointerEvent(point.x, point.y)) return;
  if (self->onShowLauncher) self->onShowLauncher(point);
}

}  // namespace velmora
