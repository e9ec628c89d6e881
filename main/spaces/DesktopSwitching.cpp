// What the desktop row's buttons do: switching desktops by the user's own shortcuts, moving the
// window under the menu to another desktop, adding a desktop through Mission Control, and re-opening
// the menu on the same button afterwards.
#include "main/spaces/DesktopSwitching.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/ui/Beep.h"
#include "host/workspace/Workspace.h"
#include "main/actions/KeystrokePoster.h"
#include "main/spaces/DesktopBridge.h"
#include "main/spaces/DesktopSwitcher.h"
#include "main/support/AXAttributes.h"
#include "main/support/AfterDelay.h"

namespace velmora {
namespace {

using host::ax::Element;
using host::events::Event;
using host::events::EventSource;
using host::events::EventSourceStateID;

constexpr double kFirstPressDelay = 0.02;
// Serves both as the gap between two presses and as the wait from the last press to the menu's
// re-opening, so changing it moves both.
constexpr double kPressInterval = 0.45;
constexpr double kWindowMoveDelay = 0.05;
constexpr double kMissionControlDelay = 0.12;
constexpr double kButtonPollInterval = 0.04;
// The count excludes the first look: 51 looks in all, the waits between them adding up to 50 *
// 0.04 = 2 s.
constexpr int kButtonPollRetries = 50;
constexpr double kNewDesktopPollInterval = 0.1;
// By the same count the new desktop gets 50 * 0.1 = 5 s to appear.
constexpr int kNewDesktopPollRetries = 50;
constexpr double kAfterMissionControlCloses = 0.04;

class LiveMissionControlTree final : public MissionControlTree {
 public:
  std::vector<Element> children(const Element& element) const override { return axChildren(element); }
  std::optional<std::string> identifier(const Element& element) const override {
    return axStringAttribute(element, "AXIdentifier");
  }
  std::optional<std::uint32_t> displayID(const Element& element) const override {
    auto value = host::ax::copyAttributeValue(element, "AXDisplayID");
    const auto* number = value.ok() ? value.value->as<double>() : nullptr;
    // The bound keeps the conversion to a signed 64-bit integer defined. The narrowing to 32 bits
    // after it wraps, so 4294967297 reads as display 1.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 9.2e18) return std::nullopt;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(*number));
  }
};

// Looks at direct children only and takes the first match. A child without an identifier compares
// unequal, so it is passed over.
std::optional<Element> childIdentified(const MissionControlTree& tree, const Element& parent, const char* identifier) {
  for (const auto& child : tree.children(parent))
    if (tree.identifier(child) == identifier) return child;
  return std::nullopt;
}

}  // namespace

DesktopShortcutSchedule desktopShortcutSchedule(int count) {
  DesktopShortcutSchedule schedule;
  // A count of zero or less still gives one press. For 3 the presses fall at 0, 0.45 and 0.9 s and
  // the re-open at 1.35 s.
  const int presses = std::max(count, 1);
  for (int i = 0; i < presses; ++i) schedule.presses.push_back(i * kPressInterval);
  schedule.reopen = (presses - 1) * kPressInterval + kPressInterval;
  return schedule;
}

std::optional<Element> findAddDesktopButtonIn(const Element& application, std::uint32_t display,
                                              const MissionControlTree& tree) {
  std::vector<Element> found{application};
  // The list grows while it is walked, so it is indexed rather than iterated: an insert may move
  // its storage. The bound is tested before each expansion, not during it, so 4999 elements can
  // still gain one more element's children. Since nothing is checked for duplicates, the bound is
  // also what ends the walk if elements refer back to one another.
  for (std::size_t i = 0; i < found.size() && found.size() <= kMissionControlSearchBound; ++i) {
    auto children = tree.children(found[i]);
    found.insert(found.end(), children.begin(), children.end());
  }
  std::vector<Element> displays;
  for (const auto& element : found)
    if (tree.identifier(element) == "mc.display") displays.push_back(element);
  std::optional<Element> chosen;
  for (const auto& element : displays)
    if (tree.displayID(element) == display) {
      chosen = element;
      break;
    }
  // An unmatched number is forgiven only when there is no choice to make. With two or more display
  // groups the search gives up, since the button of another display would add the desktop in the
  // wrong place.
  if (!chosen && displays.size() == 1) chosen = displays.front();
  if (!chosen) return std::nullopt;
  const auto spaces = childIdentified(tree, *chosen, "mc.spaces");
  if (!spaces) return std::nullopt;
  return childIdentified(tree, *spaces, "mc.spaces.add");
}

std::optional<Element> findAddDesktopButton(std::uint32_t display) {
  // The first process with this bundle identifier decides. If its tree holds no button yet the
  // answer is nothing, and pressAddDesktopButton asks again.
  for (const auto& running : host::workspace::runningApplications())
    if (running.bundleIdentifier == "com.apple.WindowManager")
      return findAddDesktopButtonIn(host::ax::applicationElement(running.processIdentifier), display,
                                    LiveMissionControlTree());
  return std::nullopt;
}

std::optional<host::ui::Screen> screenContaining(const std::vector<host::ui::Screen>& screens, host::gfx::Point point) {
  for (const auto& screen : screens)
    if (screen.frame.contains(point)) return screen;
  // Reached when the point lies in no frame, for instance in a gap between screens.
  if (screens.empty()) return std::nullopt;
  return screens.front();
}

std::optional<host::ui::Screen> screenUnderPointer() {
  return screenContaining(host::ui::Screen::screens(), host::ui::mouseLocation());
}

std::optional<std::uint32_t> screenNumber(const host::ui::Screen& screen) {
  auto it = screen.deviceDescription.find("NSScreenNumber");
  if (it == screen.deviceDescription.end()) return std::nullopt;
  // An integer wraps to 32 bits, while a real must first be finite and within the signed 64-bit
  // range for its cast to be defined.
  if (const auto* i = it->second.asInteger()) return static_cast<std::uint32_t>(*i);
  if (const auto* r = it->second.asReal(); r && std::isfinite(*r) && std::fabs(*r) < 9.2e18)
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(*r));
  return std::nullopt;
}

namespace {

// The display number of the screen under the pointer; none when that screen has none.
std::optional<std::uint32_t> displayUnderPointer() {
  const auto screen = screenUnderPointer();
  return screen ? screenNumber(*screen) : std::nullopt;
}

}  // namespace

DesktopSwitcher::DesktopSwitcher(KeystrokePoster& poster, DesktopSwitchMenu& menu) : poster_(poster), menu_(menu) {}

// The common last stage of every switch and move: it gathers all that the later steps need into
// one request, closes the menu and leaves the key presses to postDesktopShortcut. The request is
// captured by value, so nothing in it depends on the menu or the caller staying alive.
void DesktopSwitcher::handOverDesktopSwitch(int count, MissionControlShortcut shortcut, DesktopAnchorSide side,
                                            std::optional<host::ax::Element> window) {
  DesktopShortcutRequest request;
  request.count = count;
  request.shortcut = shortcut;
  // The menu hands this over only once, so it is taken in this single place and travels in the
  // request. Without a noted wish the menu re-opens, and without a noted point it does so at the
  // pointer's present location.
  const auto [keepMenuOpen, anchorPoint] = menu_.takeQuickButtonReopening();
  request.reopenMenu = keepMenuOpen.value_or(true);
  // The press noted the framework's mouse location; the re-open takes event coordinates.
  request.anchorPoint = host::ui::eventPointFromFrameworkPoint(anchorPoint.value_or(host::ui::mouseLocation()));
  request.side = side;
  request.window = std::move(window);
  // The paths through scheduleWindowMove and the add-desktop methods have already dismissed the
  // menu, so one button press can call this more than once.
  menu_.dismissMenu();
  afterDelay(*this, kFirstPressDelay, [request](DesktopSwitcher& self) { self.postDesktopShortcut(request); });
}

void DesktopSwitcher::postDesktopShortcut(const DesktopShortcutRequest& request) {
  const auto schedule = desktopShortcutSchedule(request.count);
  const auto shortcut = request.shortcut;
  // All timers start now with offsets from this moment instead of each press starting the next, so
  // a late press does not push back the others or the re-open. Nothing here cancels them when
  // another request comes in.
  for (const double offset : schedule.presses)
    afterDelay(*this, offset,
               [shortcut](DesktopSwitcher& self) { self.postDesktopKey(shortcut.keyCode, shortcut.flags); });
  afterDelay(*this, schedule.reopen, [request](DesktopSwitcher& self) {
    if (!request.reopenMenu) return;
    self.menu_.reopenMenu(request.side, request.window, request.anchorPoint);
  });
}

void DesktopSwitcher::postDesktopKey(std::uint16_t keyCode, host::events::EventFlags flags) {
  poster_.postKeystroke(keyCode, flags);
}

void DesktopSwitcher::switchToPreviousDesktop(MissionControlShortcut shortcut) {
  handOverDesktopSwitch(1, shortcut, DesktopAnchorSide::left, std::nullopt);
}

void DesktopSwitcher::switchToNextDesktop(MissionControlShortcut shortcut) {
  // Only a clear 0 leads to adding a desktop; the negative failure codes go on to the plain
  // shortcut. Any space counts here, full-screen ones too, because the shortcut moves the view one
  // space at a time and can land on them.
  if (VLMCurrentSpaceHasAdjacentSpace(1) == 0) {
    addDesktopThenSwitch(shortcut);
    return;
  }
  handOverDesktopSwitch(1, shortcut, DesktopAnchorSide::right, std::nullopt);
}

// Needs the switcher to be owned by a shared_ptr, because shared_from_this throws otherwise. The
// strong reference makes this differ from the afterDelay steps, which are dropped once the
// switcher is gone.
void DesktopSwitcher::scheduleWindowMove(const host::ax::Element& window,
                                         std::function<void(DesktopSwitcher&, const host::ax::Element&)> move) {
  menu_.dismissMenu();
  // The move runs whatever happens to the menu meanwhile, so it keeps the controller and the window.
  host::core::DispatchQueue::main().asyncAfter(
      kWindowMoveDelay, [self = shared_from_this(), window, move = std::move(move)] { move(*self, window); });
}

void DesktopSwitcher::moveWindowToPreviousDesktop(const host::ax::Element& window) {
  const auto positions = VLMMoveAXWindowToAdjacentSpace(&window, -1);
  // No desktop on the left (0) and a failure (negative) end alike in a beep; desktops are added
  // only on the right.
  if (positions <= 0) {
    host::ui::beep();
    return;
  }
  // The window has moved by now, and the view follows with one press per position: past one
  // full-screen space, positions is 2 and so are the presses. If the shortcut is turned off the
  // view stays where it is and no re-opening is scheduled.
  if (const auto shortcut = symbolicHotKey(kMoveLeftASpaceHotKey))
    handOverDesktopSwitch(positions, *shortcut, DesktopAnchorSide::moveLeft, window);
}

void DesktopSwitcher::moveWindowToNextDesktop(const host::ax::Element& window) {
  const auto positions = VLMMoveAXWindowToAdjacentSpace(&window, 1);
  if (positions < 0) {
    host::ui::beep();
    return;
  }
  // Zero means the window's display has no desktop further right, which adding one can cure; the
  // negative codes were turned away above.
  if (positions == 0) {
    addDesktopThenMoveWindow(window);
    return;
  }
  if (const auto shortcut = symbolicHotKey(kMoveRightASpaceHotKey))
    handOverDesktopSwitch(positions, *shortcut, DesktopAnchorSide::moveRight, window);
}

void DesktopSwitcher::addDesktopThenSwitch(MissionControlShortcut shortcut) {
  // Read before Mission Control opens and then carried as a number, so moving the pointer during
  // the waits does not change which display gets the desktop.
  const auto display = displayUnderPointer();
  if (!display) {
    host::ui::beep();
    return;
  }
  menu_.dismissMenu();
  afterDelay(*this, kMissionControlDelay, [display = *display, shortcut](DesktopSwitcher& self) {
    // The completion holds the switcher weakly: if it is gone by then, the switch is dropped
    // without a beep.
    std::weak_ptr<DesktopSwitcher> weakSelf = self.weak_from_this();
    self.pressAddDesktopButton(display, [weakSelf, shortcut](bool added) {
      auto controller = weakSelf.lock();
      if (!controller) return;
      if (added)
        controller->handOverDesktopSwitch(1, shortcut, DesktopAnchorSide::right, std::nullopt);
      else
        host::ui::beep();
    });
  });
}

void DesktopSwitcher::addDesktopThenMoveWindow(const host::ax::Element& window) {
  const auto display = displayUnderPointer();
  if (!display) {
    host::ui::beep();
    return;
  }
  menu_.dismissMenu();
  afterDelay(*this, kMissionControlDelay, [display = *display, window](DesktopSwitcher& self) {
    // The completion keeps the controller until it has run.
    self.pressAddDesktopButton(display, [controller = self.shared_from_this(), window](bool added) {
      if (!added) {
        host::ui::beep();
        return;
      }
      // The position is asked for afresh, since full-screen spaces may lie before the new desktop:
      // with one between, this gives 2. A 0 here beeps instead of adding another desktop, so the
      // method cannot loop.
      const auto positions = VLMMoveAXWindowToAdjacentSpace(&window, 1);
      if (positions <= 0) {
        host::ui::beep();
        return;
      }
      if (const auto shortcut = symbolicHotKey(kMoveRightASpaceHotKey))
        controller->handOverDesktopSwitch(positions, *shortcut, DesktopAnchorSide::moveRight, window);
    });
  });
}

// Runs as a chain of timed steps: look for the button until it appears, press it, poll until a
// desktop lies on the right, then finish. The completion can run before this returns, as it does
// when Mission Control does not open, and it does not run at all if the switcher goes away between
// steps.
void DesktopSwitcher::pressAddDesktopButton(std::uint32_t display, std::function<void(bool)> completion) {
  if (VLMOpenMissionControl() != 1) {
    completion(false);
    return;
  }
  auto finish = [](DesktopSwitcher& self, bool added, std::function<void(bool)> done) {
    // Escape goes out on success and failure alike, so Mission Control is not left open.
    self.poster_.postKeystroke(host::events::kEscapeKeyCode, 0);
    if (!added) {
      done(false);
      return;
    }
    // Success is reported a little later than failure because the caller goes on to post shortcuts
    // or move a window, which should not overlap the closing.
    afterDelay(self, kAfterMissionControlCloses, [done = std::move(done)](DesktopSwitcher&) { done(true); });
  };
  // Each step asks again until its retries run out; a controller that is gone ends the chain.
  auto waitForDesktop = std::make_shared<std::function<void(DesktopSwitcher&, int)>>();
  *waitForDesktop = [finish, completion, weakWait = std::weak_ptr(waitForDesktop)](DesktopSwitcher& self, int retries) {
    // A successful press does not prove that the desktop exists, so only this answer counts. Both
    // 0 and the failure codes lead to another try.
    if (VLMCurrentSpaceHasAdjacentDesktop(1) == 1) {
      finish(self, true, completion);
      return;
    }
    if (retries == 0) {
      finish(self, false, completion);
      return;
    }
    // The function refers to itself weakly, as a strong reference would be a cycle that is never
    // freed. The pending timer holds the strong one and keeps the function alive until the next
    // try.
    if (auto again = weakWait.lock())
      afterDelay(self, kNewDesktopPollInterval, [again, retries](DesktopSwitcher& s) { (*again)(s, retries - 1); });
  };
  auto lookForButton = std::make_shared<std::function<void(DesktopSwitcher&, int)>>();
  *lookForButton = [display, finish, completion, waitForDesktop, weakLook = std::weak_ptr(lookForButton)](
                       DesktopSwitcher& self, int retries) {
    // Searched anew on each try, because the tree fills in while Mission Control is opening.
    const auto button = findAddDesktopButton(display);
    if (!button) {
      if (retries == 0) {
        finish(self, false, completion);
        return;
      }
      if (auto again = weakLook.lock())
        afterDelay(self, kButtonPollInterval, [again, retries](DesktopSwitcher& s) { (*again)(s, retries - 1); });
      return;
    }
    // A refused press is not retried; it closes Mission Control and reports failure at once.
    if (host::ax::performAction(*button, "AXPress") != host::ax::Error::success) {
      finish(self, false, completion);
      return;
    }
    (*waitForDesktop)(self, kNewDesktopPollRetries);
  };
  (*lookForButton)(*this, kButtonPollRetries);
}

}  // namespace velmora
