/*
 * Answers what lies at a screen point, be it an element, a process, a window or the menu bar, and
 * holds the role and action sets such questions are checked against. Many of the queries start
 * from axElementAtPoint, which pairs the element with its process; some fall back on the window
 * list or the frontmost application. An attribute that cannot be read mostly makes its window or
 * element fail the test without ending the search. focusApplicationWindow differs from the rest in
 * that it changes state in another application.
 */
#include "main/accessibility/AXReaders.h"

#include <algorithm>

#include "host/ax/Accessibility.h"
#include "host/events/Event.h"
#include "host/ui/Screen.h"
#include "host/windows/WindowList.h"
#include "host/workspace/Workspace.h"
#include "main/settings/AppClassification.h"

namespace velmora {
namespace {

bool applicationAtPointIs(double x, double y, const char* bundleIdentifier) {
  auto found = axElementAtPoint(x, y);
  return found && bundleIdentifierOf(found->second) == bundleIdentifier;
}

}  // namespace

const std::unordered_set<std::string>& interactiveRoles() {
  static const std::unordered_set<std::string> roles{"AXButton",      "AXCheckBox",
                                                     "AXRadioButton", "AXSlider",
                                                     "AXScrollBar",   "AXTextField",
                                                     "AXTextArea",    "AXComboBox",
                                                     "AXPopUpButton", "AXMenuItem",
                                                     "AXMenuBarItem", "AXLink",
                                                     "AXImage",       "AXStaticText",
                                                     "AXCell",        "AXRow",
                                                     "AXTable",       "AXOutline",
                                                     "AXList",        "AXToolbar",
                                                     "AXIncrementor", "AXDisclosureTriangle",
                                                     "AXSplitter",    "AXGrowArea"};
  return roles;
}

const std::unordered_set<std::string>& interactiveActions() {
  static const std::unordered_set<std::string> actions{"AXPress", "AXConfirm", "AXIncrement", "AXDecrement", "AXPick"};
  return actions;
}

const std::unordered_set<std::string>& menuBarRoles() {
  static const std::unordered_set<std::string> roles{"AXMenuBar", "AXMenuBarItem", "AXStatusBar", "AXStatusItem",
                                                     "AXMenuExtra"};
  return roles;
}

std::optional<std::pair<host::ax::Element, std::int32_t>> axElementAtPoint(double x, double y) {
  auto found =
      host::ax::copyElementAtPosition(host::ax::systemWideElement(), static_cast<float>(x), static_cast<float>(y));
  // Both the status and the element itself are checked, because the process lookup below needs a
  // real element.
  if (!found.ok() || !*found.value) return std::nullopt;
  auto pid = host::ax::getPid(*found.value);
  if (!pid.ok()) return std::nullopt;
  return std::make_pair(*found.value, *pid.value);
}

// The first window in list order that passes the filters and contains the point decides, so where
// windows overlap the answer depends on the order of the list.
std::optional<std::int32_t> windowOwnerPidAtPoint(bool includeOwnWindows, double x, double y) {
  const auto own = host::workspace::currentProcessIdentifier();
  const host::gfx::Point point{x, y};
  if (auto list = host::windows::copyWindowList(host::windows::kOptionOnScreenOnly |
                                                host::windows::kOptionExcludeDesktopElements)) {
    for (const auto& window : *list) {
      auto layer = window.find(host::windows::kWindowLayer);
      // Only layer 0, that of ordinary windows, counts; a window whose layer is missing or not an
      // integer is skipped.
      if (layer == window.end() || !layer->second.asInteger() || *layer->second.asInteger() != 0) continue;
      auto owner = axNumberIn(window, host::windows::kWindowOwnerPID);
      if (!owner) continue;
      const auto pid = static_cast<std::int32_t>(*owner);
      if (!includeOwnWindows && pid == own) continue;
      // A window without an alpha entry is kept; one at 0.01 or less is passed over, so the point
      // falls through to the window listed after it.
      if (window.count(host::windows::kWindowAlpha)) {
        auto alpha = axNumberIn(window, host::windows::kWindowAlpha);
        if (alpha && *alpha <= 0.01) continue;
      }
      auto bounds = window.find(host::windows::kWindowBounds);
      if (bounds == window.end() || !bounds->second.asDictionary()) continue;
      const auto& b = *bounds->second.asDictionary();
      auto bx = axNumberIn(b, "X"), by = axNumberIn(b, "Y"), bw = axNumberIn(b, "Width"), bh = axNumberIn(b, "Height");
      if (!bx || !by || !bw || !bh) continue;
      if (host::gfx::Rect{{*bx, *by}, {*bw, *bh}}.contains(point)) return pid;
    }
  }
  // The Finder desktop has no ordinary window.
  if (auto found = axElementAtPoint(x, y);
      found && found->second != own && bundleIdentifierOf(found->second) == "com.apple.finder")
    return found->second;
  return std::nullopt;
}

// Where windows overlap, the application's own list order decides. A window without a readable
// position or size is skipped.
std::optional<host::ax::Element> windowAtPoint(std::int32_t pid, double x, double y) {
  auto value = axAttributeValue(host::ax::applicationElement(pid), "AXWindows");
  auto windows = value ? value->as<std::vector<host::ax::Element>>() : nullptr;
  if (!windows) return std::nullopt;
  for (const auto& window : *windows) {
    auto position = axPosition(window);
    if (!position) continue;
    auto size = axSize(window);
    if (!size) continue;
    if (host::gfx::Rect{*position, *size}.contains({x, y})) return window;
  }
  return std::nullopt;
}

void focusApplicationWindow(std::int32_t pid, double x, double y) {
  const auto application = host::ax::applicationElement(pid);
  auto value = axAttributeValue(application, "AXWindows");
  if (auto windows = value ? value->as<std::vector<host::ax::Element>>() : nullptr) {
    for (const auto& window : *windows) {
      auto position = axPosition(window);
      if (!position) continue;
      auto size = axSize(window);
      if (!size) continue;
      if (!host::gfx::Rect{*position, *size}.contains({x, y})) continue;
      // The results are not examined, so an application that refuses one of these settings still
      // gets the others and the activation below.
      host::ax::setAttributeValue(application, "AXFocusedWindow", window);
      host::ax::setAttributeValue(window, "AXMain", true);
      host::ax::setAttributeValue(window, "AXFocused", true);
      break;
    }
  }
  // Activation does not depend on the loop: it happens even when no window contains the point or
  // the window list cannot be read.
  if (auto running = host::workspace::runningApplication(pid)) running->activate();
}

// Works in two stages: a comparison with each screen's top strip, then, only inside a strip, a
// look at the element there and its ancestors.
bool isPointOverMenuBar(double x, double y, bool useCurrentPointer, double frameworkX, double frameworkY) {
  bool inStrip = false;
  for (const auto& screen : host::ui::Screen::screens()) {
    // The strip is as tall as the larger value: thickness 24 and inset 37 on a screen whose maxY
    // is 1000 give a strip from 963 to 1000.
    const double bar = std::max(host::ui::statusBarThickness(), screen.safeAreaTopInset);
    // Framework y grows upwards, so the strip hangs from maxY. The right edge is excluded, so an x
    // shared by two adjoining screens belongs to the one on the right.
    if (screen.frame.minX() <= frameworkX && frameworkX < screen.frame.maxX() &&
        screen.frame.maxY() - bar <= frameworkY && frameworkY <= screen.frame.maxY()) {
      inStrip = true;
      break;
    }
  }
  if (!inStrip) return false;
  host::gfx::Point point{x, y};
  if (useCurrentPointer) {
    // The new event's location replaces x and y for the element lookup only; the strip test above
    // has already used the caller's framework point.
    auto event = host::events::Event::create();
    if (!event) return host::ui::isMenuBarVisible();
    point = event->location();
  }
  auto found = host::ax::copyElementAtPosition(host::ax::systemWideElement(), static_cast<float>(point.x),
                                               static_cast<float>(point.y));
  if (!found.ok() || !*found.value) return host::ui::isMenuBarVisible();
  host::ax::Element element = *found.value;
  // Examines at most ten elements, counting the one hit, so a very deep or circular parent chain
  // still ends.
  for (int depth = 0; depth < 10 && element; ++depth) {
    if (auto role = axStringAttribute(element, "AXRole"); role && menuBarRoles().count(*role)) return true;
    auto parent = axAttributeValue(element, "AXParent");
    auto next = parent ? parent->as<host::ax::Element>() : nullptr;
    if (!next) break;
    element = *next;
  }
  // The point is in a strip but no menu bar role was met, so the visibility of the menu bar
  // decides.
  return host::ui::isMenuBarVisible();
}

bool isScreenshotInterfaceAtPoint(double x, double y) {
  return applicationAtPointIs(x, y, "com.apple.screencaptureui");
}

bool isDockAtPoint(double x, double y) { return applicationAtPointIs(x, y, "com.apple.dock"); }

AppMenuBehaviour behaviourUnderPointer(double x, double y) {
  if (!isMenuEnabledSetting()) return AppMenuBehaviour::macOSOnly;
  // Three sources are tried in order: the element at the point, the window there, then the
  // frontmost application. The window lookup leaves out this process's windows, while the element
  // lookup can still answer with this process.
  std::optional<std::int32_t> pid;
  if (auto found = axElementAtPoint(x, y)) pid = found->second;
  if (!pid) pid = windowOwnerPidAtPoint(false, x, y);
  if (!pid)
    if (auto front = host::workspace::frontmostApplication()) pid = front->processIdentifier;
  if (!pid) return applicationBehaviour(std::nullopt);
  return applicationBehaviour(applicationIdentity(*pid));
}

bool canMoveWindow(const host::ax::Element& window) {
  if (axStringAttribute(window, "AXRole") != "AXWindow") return false;
  // Only a definite true rules the window out; an unreadable full-screen attribute does not. A
  // failed query about the position below does count as no.
  if (axBoolAttribute(window, "AXFullScreen") == true) return false;
  auto settable = host::ax::isAttributeSettable(window, "AXPosition");
  return settable.ok() && *settable.value;
}

// Keeps the order of the calls, so earlier candidates stay ahead. With own process 5, offering 7,
// 5, 7 and 9 leaves 7 and 9.
void appendCandidate(std::optional<std::int32_t> pid, std::int32_t own, std::vector<std::int32_t>& candidates) {
  if (!pid || *pid == own) return;
  if (std::find(candidates.begin(), candidates.end(), *pid) != candidates.end()) return;
  candidates.push_back(*pid);
}

}  // namespace velmora
