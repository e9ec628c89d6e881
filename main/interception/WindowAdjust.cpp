// Adjust on windows: zoom and restore, the Finder's enclosing folder, the Command-click that joins a
// selection, and the title-bar drag replayed as a Command left drag.
#include "main/interception/WindowAdjust.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/fs/FileSystem.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "main/accessibility/FinderItemUnderPointer.h"
#include "main/interception/PointerTap.h"
#include "main/settings/AppClassification.h"
#include "main/support/Text.h"

namespace velmora {
namespace {

using host::events::Event;
using host::events::EventField;
using host::events::EventType;
using host::gfx::Point;
using host::gfx::Rect;

constexpr const char* kFinder = "com.apple.finder";

// A negative inset enlarges the frame, so a button spanning x 20 to 34 also takes a point at x 18
// or 36.
bool grownBy3Contains(const host::ax::Element& element, Point point) {
  auto frame = axFrame(element);
  return frame && frame->insetBy(-3, -3).contains(point);
}

// An application without a readable menu bar gives an empty list, so a menu search over it has
// nothing to find and the caller moves on to its fallback or does nothing.
std::vector<host::ax::Element> menuBarChildren(std::int32_t pid) {
  auto bar = axElementAttribute(host::ax::applicationElement(pid), "AXMenuBar");
  return bar ? axChildren(*bar) : std::vector<host::ax::Element>{};
}

// Only an AXEnabled that reads as false holds the press back; an item whose attribute cannot be
// read is still pressed. True means that a press was sent, not that it worked, since the result of
// performAction is not looked at.
bool pressIfEnabled(const std::optional<host::ax::Element>& item) {
  if (!item || axBoolAttribute(*item, "AXEnabled") == false) return false;
  host::ax::performAction(*item, "AXPress");
  return true;
}

// A menu command goes to the application and not to a given window, so the callers run this before
// pressing one; otherwise the command could land on another window of the same process.
void focusWindow(std::int32_t pid, const host::ax::Element& window) {
  host::ax::setAttributeValue(host::ax::applicationElement(pid), "AXFocusedWindow", window);
  host::ax::setAttributeValue(window, "AXMain", true);
}

}  // namespace

// Two copies are taken because each is rewritten at a different time: one into the left press at
// the first move that passes, the other into the left release at the end. The caller's event stays
// untouched.
std::shared_ptr<NativeAdjustWindowDrag> NativeAdjustWindowDrag::make(const Event& press) {
  if (press.type() != EventType::rightMouseDown) return nullptr;
  auto drag = std::make_shared<NativeAdjustWindowDrag>();
  drag->down = press.copy();
  drag->release = press.copy();
  drag->start = drag->lastPoint = press.location();
  drag->number = press.integerValueField(EventField::mouseEventNumber);
  return drag;
}

void rewriteAsReplayedDragEvent(Event& event, EventType type, std::int64_t number, double pressure) {
  event.setType(type);
  // The flags are replaced and not added to, so a Shift or Option held during the drag does not
  // reach the window.
  event.setFlags(host::events::kFlagCommand);
  // Changing the type leaves the other fields alone, and these events began with the right button,
  // so the button number has to be put right as well.
  event.setIntegerValueField(EventField::mouseEventButtonNumber, 0);
  event.setIntegerValueField(EventField::mouseEventNumber, number);
  event.setIntegerValueField(EventField::mouseEventClickState, 1);
  event.setDoubleValueField(EventField::mouseEventPressure, pressure);
}

// A window that lacks the button, or does not report it, counts as not hit.
bool isPointOnWindowButton(const host::ax::Element& window, const char* button, Point point) {
  auto element = axElementAttribute(window, button);
  return element && grownBy3Contains(*element, point);
}

bool isPointOnCloseButton(const host::ax::Element& window, Point point) {
  return isPointOnWindowButton(window, "AXCloseButton", point);
}

bool isPointInWindowTitleStrip(const host::ax::Element& window, Point point) {
  if (isSafariAddressField(point)) return false;
  auto frame = axFrame(window);
  if (!frame) return false;
  // Event coordinates grow downwards, so the strip hangs from the window's top edge: a window at y
  // 100 and 600 high has its strip from 100 to 134, while one only 20 high is all strip.
  const Rect strip{frame->origin, {frame->size.width, std::min(frame->size.height, 34.0)}};
  if (!strip.contains(point)) return false;
  // The buttons are left out together with their 3-point margin, so a press just beside one does
  // not start a drag.
  for (const char* button : {"AXCloseButton", "AXMinimizeButton", "AXZoomButton"})
    if (isPointOnWindowButton(window, button, point)) return false;
  return true;
}

// Climbs from the element under the point towards its window, through 14 elements at most, and
// looks for a telling word in the text of each. A description "Smart Search Field" is lowercased
// to "smart search field" and matches "smart search".
bool isSafariAddressField(Point point) {
  auto found = axElementAtPoint(point.x, point.y);
  if (!found || bundleIdentifierOf(found->second) != "com.apple.Safari") return false;
  std::optional<host::ax::Element> element = found->first;
  for (int i = 0; i < 14 && element; ++i) {
    // Splitting the title into words and joining them with single spaces lets a mark of two words
    // match across double spaces or line breaks.
    std::istringstream words(axStringAttribute(*element, "AXTitle").value_or(""));
    std::string text, word;
    while (words >> word) text += (text.empty() ? "" : " ") + word;
    for (const char* attribute : {"AXDescription", "AXIdentifier", "AXSubrole"})
      text += " " + axStringAttribute(*element, attribute).value_or("");
    text = asciiLowercased(text);
    for (const char* mark : {"address", "smart search", "search field", "browser_address", "address_and_search"})
      if (text.find(mark) != std::string::npos) return true;
    if (axStringAttribute(*element, "AXRole") == "AXWindow") return false;
    element = axElementAttribute(*element, "AXParent");
  }
  return false;
}

// The element itself is the first of at most 18 tested, so a hierarchy that is very deep or loops
// back on itself still ends the search.
bool isInMessageRow(const host::ax::Element& element) {
  std::optional<host::ax::Element> current = element;
  for (int i = 0; i < 18 && current; ++i) {
    if (axStringAttribute(*current, "AXRole") == "AXRow") return true;
    current = axElementAttribute(*current, "AXParent");
  }
  return false;
}

// Answers from the position alone, before there is a press to plan. The zoom and minimise buttons
// count in every application but the close button only in the Finder; elsewhere it gives false,
// because the title strip leaves it out.
bool PointerTap::isWindowAdjustSpot(double x, double y) {
  auto pid = windowOwnerPidAtPoint(false, x, y);
  if (!pid) return false;
  auto window = windowAtPoint(*pid, x, y);
  if (!window) return false;
  const Point point{x, y};
  if (isPointOnWindowButton(*window, "AXZoomButton", point) ||
      isPointOnWindowButton(*window, "AXMinimizeButton", point))
    return true;
  if (bundleIdentifierOf(*pid) == kFinder && isPointOnCloseButton(*window, point)) return true;
  return isPointInWindowTitleStrip(*window, point);
}

// Decides what a press means without acting on it; runWindowAdjust does the acting. The first pass
// asks for the window that owns the point and tests its buttons. The second starts from the
// accessibility element under the point, for title bars, Finder items and mail rows. A press that
// matches nothing keeps the default, passes.
WindowAdjustPlan PointerTap::planWindowAdjustPress(const Event& press) {
  const Point point = press.location();
  WindowAdjustPlan plan;
  if (isDockAtPoint(point.x, point.y)) return plan;

  if (auto owner = windowOwnerPidAtPoint(false, point.x, point.y))
    if (auto window = windowAtPoint(*owner, point.x, point.y)) {
      plan.processIdentifier = *owner;
      plan.window = window;
      if (auto zoom = axElementAttribute(*window, "AXZoomButton"); zoom && grownBy3Contains(*zoom, point)) {
        plan.press = WindowAdjustPress::zoom;
        plan.zoomButton = zoom;
        return plan;
      }
      if (isPointOnWindowButton(*window, "AXMinimizeButton", point)) {
        plan.press = WindowAdjustPress::restoreFrame;
        return plan;
      }
      if (bundleIdentifierOf(*owner) == kFinder && isPointOnCloseButton(*window, point)) {
        plan.press = WindowAdjustPress::enclosingFolder;
        return plan;
      }
    }

  // The first pass may have filled in the process and window without matching a button. Clearing
  // them means that a title-bar or click plan made below carries neither.
  plan = {};
  auto found = axElementAtPoint(point.x, point.y);
  if (!found) return plan;
  const auto& [element, pid] = *found;
  const auto bundleID = bundleIdentifierOf(pid);
  // The window the element lies in: up its parents, else the process's window under the point.
  std::optional<host::ax::Element> window;
  {
    // The climb takes at most 20 elements and ends at a parent owned by another process, so a
    // window from elsewhere is not picked. A process that cannot be read does not end it.
    std::optional<host::ax::Element> current = element;
    for (int i = 0; i < 20; ++i) {
      auto owner = host::ax::getPid(*current);
      if (owner.ok() && *owner.value != pid) break;
      if (axStringAttribute(*current, "AXRole") == "AXWindow") {
        window = current;
        break;
      }
      current = axElementAttribute(*current, "AXParent");
      if (!current) break;
    }
    if (!window) window = windowAtPoint(pid, point.x, point.y);
  }
  const bool finder = bundleID == kFinder;
  std::vector<host::ax::Element> chain;
  // The close button is tested again because this window comes from the element and need not be
  // the one the first pass found. For other applications the chain stays empty, which turns off
  // the column lookup below.
  if (finder) {
    if (window && isPointOnCloseButton(*window, point)) {
      plan.press = WindowAdjustPress::enclosingFolder;
      plan.processIdentifier = pid;
      plan.window = window;
      return plan;
    }
    chain = axAncestorChain(element, pid);
  }
  std::optional<FinderColumnSelectionTarget> target;
  if (!chain.empty()) {
    const auto role = axStringAttribute(chain.front(), "AXRole");
    if (role == "AXTextField" || role == "AXGroup" || role == "AXList")
      target = findFinderColumnTarget(chain, point.x, point.y);
  }
  // A file under the pointer takes precedence over the title strip, so an item lying within the
  // window's top 34 points is still treated as an item.
  bool onFinderItem = false;
  if (finder) {
    auto url = target ? std::optional<host::fs::URL>(target->url) : finderItemURLUnderPoint(chain, point.x, point.y);
    onFinderItem = url && !isFinderControlUnderPointer(chain, url);
  }

  if (!onFinderItem && window && isPointInWindowTitleStrip(*window, point) && axPosition(*window)) {
    static const char* const kControls[] = {"AXButton",      "AXTextField", "AXSearchField", "AXMenuButton",
                                            "AXPopUpButton", "AXCheckBox",  "AXRadioButton", "AXSlider",
                                            "AXLink",        "AXComboBox"};
    const auto role = axStringAttribute(element, "AXRole").value_or("");
    const bool onControl = std::find(std::begin(kControls), std::end(kControls), role) != std::end(kControls);
    // The replay uses the left button itself, so it cannot begin while that button (number 0) is
    // already down. When dragging is ruled out the press still ends here as titleBarNoDrag and
    // does not go on to the Finder tests.
    const bool canDrag = !onControl && canMoveWindow(*window) &&
                         !host::events::buttonState(host::events::EventSourceStateID::combinedSessionState, 0);
    plan.press = canDrag ? WindowAdjustPress::titleBarDrag : WindowAdjustPress::titleBarNoDrag;
    return plan;
  }

  if (finder) {
    // Set before the test so that a Finder press which may not be clicked is swallowed and does
    // not pass.
    plan.press = WindowAdjustPress::swallowed;
    if (!mayAdjustClickFinderView(chain, target)) return plan;
    plan.press = WindowAdjustPress::commandClick;
    plan.clickPoint = target ? target->clickPoint : point;
    // The second press of a double click is replayed as a double only on an existing directory. On
    // a plain file, or at a click state of 3, the count stays 1.
    if (press.integerValueField(EventField::mouseEventClickState) == 2) {
      auto url = target ? std::optional<host::fs::URL>(target->url) : finderItemURLUnderPoint(chain, point.x, point.y);
      bool isDirectory = false;
      if (url && host::fs::fileExists(url->filePathURL(), &isDirectory) && isDirectory) plan.clickCount = 2;
    }
    return plan;
  }
  if (isMailApplication(bundleID) && isInMessageRow(element)) {
    plan.press = WindowAdjustPress::commandClick;
    plan.clickPoint = point;
  }
  return plan;
}

// The kinds without a case need no action here; a title-bar drag is carried on by
// advanceAdjustWindowDrag and finishAdjustWindowDrag.
void PointerTap::runWindowAdjust(const WindowAdjustPlan& plan) {
  switch (plan.press) {
    case WindowAdjustPress::zoom:
      if (plan.window && plan.zoomButton) {
        // The frame has to be saved before the zoom changes it, or restoreFrame would have nothing
        // useful to go back to.
        rememberWindowFrame(*plan.window);
        adjustZoomWindow(plan.processIdentifier, *plan.window, *plan.zoomButton);
      }
      break;
    case WindowAdjustPress::restoreFrame:
      if (plan.window) restoreWindowFrame(*plan.window);
      break;
    case WindowAdjustPress::enclosingFolder:
      if (plan.window) {
        // The menu work is put off to the main queue, so the press can return first. The block
        // keeps its own copy of the window and does nothing if the tap is gone by then.
        std::weak_ptr<PointerTap> weakSelf = weak_from_this();
        host::core::DispatchQueue::main().async([weakSelf, pid = plan.processIdentifier, window = *plan.window] {
          if (weakSelf.lock()) openEnclosingFolder(pid, window);
        });
      }
      break;
    case WindowAdjustPress::commandClick:
      postSyntheticClick(host::events::kFlagCommand, plan.clickCount, plan.clickPoint);
      break;
    default:
      break;
  }
}

// The first frame wins: a window zoomed twice from 800 by 600 still goes back to 800 by 600, not
// to the size between. A frame that cannot be read is not stored.
void PointerTap::rememberWindowFrame(const host::ax::Element& window) {
  if (originalWindowFrames.count(window.hash())) return;
  if (auto frame = axFrame(window)) originalWindowFrames[window.hash()] = *frame;
}

void PointerTap::restoreWindowFrame(const host::ax::Element& window) {
  auto it = originalWindowFrames.find(window.hash());
  if (it == originalWindowFrames.end()) return;
  // Copied out before the erase, which destroys the stored one. With the entry gone, a second
  // restore does nothing until another zoom saves a frame.
  const Rect frame = it->second;
  originalWindowFrames.erase(it);
  host::ax::setAttributeValue(window, "AXPosition", frame.origin);
  host::ax::setAttributeValue(window, "AXSize", frame.size);
}

// Tries the menu first: the exact title "Zoom", then one starting with "Zoom " such as "Zoom
// Window". If neither is found, or the one found is disabled, it clicks the middle of the button
// instead.
void PointerTap::adjustZoomWindow(std::int32_t pid, const host::ax::Element& window,
                                  const host::ax::Element& zoomButton) {
  focusWindow(pid, window);
  const auto items = menuBarChildren(pid);
  auto item = findAXMenuItemByTitle("Zoom", items);
  if (!item) item = findAXMenuItemByTitlePrefix("Zoom ", items);
  if (pressIfEnabled(item)) return;
  // The system's Option-click on the zoom button.
  if (auto frame = axFrame(zoomButton))
    postSyntheticClick(host::events::kFlagOption, 1, Point{frame->midX(), frame->midY()});
}

// The window is brought forward before the menu is used, since the command acts on the window in
// front. A missing or disabled item leaves just the change of focus.
void PointerTap::openEnclosingFolder(std::int32_t pid, const host::ax::Element& window) {
  if (auto frame = axFrame(window)) focusApplicationWindow(pid, frame->midX(), frame->midY());
  focusWindow(pid, window);
  pressIfEnabled(findAXMenuItemByTitle("Enclosing Folder", menuBarChildren(pid)));
}

// False leaves the event as it was; true means it has been turned into a left drag for the caller
// to let through. The left press is held back until the first move that windowDragStep accepts,
// and keeps the place of the original press, so the window is gripped where the button went down.
bool PointerTap::advanceAdjustWindowDrag(Event& event, NativeAdjustWindowDrag& drag, host::events::TapProxy proxy) {
  const auto step = windowDragStep(drag.state(), event.location());
  if (!step.passes) return false;
  if (step.postsPress) {
    rewriteAsReplayedDragEvent(*drag.down, EventType::leftMouseDown, drag.number, 1.0);
    // The saved press is older than the moves since then, so it takes the time of the move it
    // precedes. A press covers no distance, hence the zero deltas.
    drag.down->setTimestamp(event.timestamp());
    drag.down->setIntegerValueField(EventField::mouseEventDeltaX, 0);
    drag.down->setIntegerValueField(EventField::mouseEventDeltaY, 0);
    drag.started = true;
    host::events::tapPostEvent(proxy, drag.down);
  }
  drag.lastPoint = event.location();
  rewriteAsReplayedDragEvent(event, EventType::leftMouseDragged, drag.number, 1.0);
  return true;
}

// Safe to call more than once: the drag is taken out of the member first, so a second call returns
// at the top. The release lands at the ending event's position, or without one at the current
// pointer's, or failing that at the last point dragged to.
void PointerTap::finishAdjustWindowDrag(host::events::TapProxy proxy, const Event* event) {
  if (!adjustWindowDrag) return;
  const auto drag = std::move(adjustWindowDrag);
  adjustWindowDrag.reset();
  tapMemory.discardCancelledWindowDrag = true;
  tapMemory.swallowAdjustMouseUp = false;
  Point location = drag->lastPoint;
  std::optional<double> time;
  if (event) {
    location = event->location();
    time = event->timestamp();
  } else if (auto now = Event::create()) {
    location = now->location();
    time = now->timestamp();
  }
  if (drag->finished) return;
  drag->finished = true;
  // No left press was posted for a drag that never started, and a release alone would be a
  // button-up without its button-down.
  if (!drag->started) return;
  auto& release = *drag->release;
  rewriteAsReplayedDragEvent(release, EventType::leftMouseUp, drag->number, 0.0);
  release.setLocation(location);
  if (time) release.setTimestamp(*time);
  release.setIntegerValueField(EventField::mouseEventDeltaX, 0);
  release.setIntegerValueField(EventField::mouseEventDeltaY, 0);
  release.setIntegerValueField(EventField::eventSourceUserData, kSyntheticDragTag);
  // Inside the tap callback the release goes out through the proxy, as the press did; without one
  // it is posted to the session.
  if (proxy)
    host::events::tapPostEvent(proxy, drag->release);
  else
    host::events::post(host::events::TapLocation::session, drag->release);
}

}  // namespace velmora
