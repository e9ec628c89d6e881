// What the simulated windows do: their buttons, zoom, the main window, and the left drags on a
// title bar that move a window.
#include <algorithm>
#include <cmath>

#include "host/fs/FileSystem.h"
#include "sim/Desktop.h"

namespace sim {

using host::gfx::Point;
using host::gfx::Rect;

// Null for an unknown or terminated application or an unknown number. The pointer leads into the
// application's own window list, so look the window up again after windows are added or removed.
WindowModel* Desktop::window(std::int32_t pid, int number) {
  auto* owner = app(pid);
  if (!owner || owner->terminated) return nullptr;
  for (auto& w : owner->windows)
    if (w.number == number) return &w;
  return nullptr;
}

void Desktop::closeWindow(std::int32_t pid, int number) {
  auto* owner = app(pid);
  if (!owner || !window(pid, number)) return;
  std::erase_if(owner->windows, [number](const WindowModel& w) { return w.number == number; });
  // The stacking order and the main window refer to windows by number, so both must drop this one
  // too.
  std::erase(zOrder_, std::make_pair(pid, number));
  if (owner->mainWindowNumber == number) owner->mainWindowNumber = 0;
}

void Desktop::minimiseWindow(std::int32_t pid, int number) {
  if (auto* w = window(pid, number)) w->minimized = true;
}

void Desktop::zoomWindow(std::int32_t pid, int number) {
  auto* w = window(pid, number);
  if (!w || !canZoom(*w)) return;
  const Rect visible = visibleFrame(screenIndexAt({w->frame.midX(), w->frame.midY()}));
  // Restores only while the window still fills the visible frame. One moved or resized since its
  // last zoom saves its present frame instead and fills the screen again.
  if (w->unzoomedFrame && w->frame == visible) {
    w->frame = *w->unzoomedFrame;
    w->unzoomedFrame.reset();
  } else {
    w->unzoomedFrame = w->frame;
    w->frame = visible;
  }
}

void Desktop::pressWindowButton(std::int32_t pid, int number, WindowButton button) {
  switch (button) {
    case WindowButton::close:
      closeWindow(pid, number);
      break;
    case WindowButton::minimise:
      minimiseWindow(pid, number);
      break;
    case WindowButton::zoom:
      zoomWindow(pid, number);
      break;
  }
}

void Desktop::makeMainWindow(std::int32_t pid, int number) {
  if (auto* w = window(pid, number); w && !w->minimized) app(pid)->mainWindowNumber = number;
}

std::string Desktop::windowTitle(const AppModel& owner, const WindowModel& w) const {
  if (owner.kind != AppKind::finder || !w.informationOn.empty()) return w.title;
  return host::fs::displayName(host::fs::URL::fileURL(w.folder.empty() ? homeFolder() : w.folder));
}

std::size_t Desktop::screenIndexAt(Point point) const {
  std::size_t nearest = 0;
  double nearestDistance = INFINITY;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const auto& frame = screens[i].frame;
    if (frame.contains(point)) return i;
    // Distance to the frame along each axis, 0 within its span: a point 60 to the right of a frame
    // and level with it gives dx 60 and dy 0. Ties keep the lower index, and with no screens the
    // answer is 0.
    const double dx = std::max({frame.minX() - point.x, point.x - frame.maxX(), 0.0});
    const double dy = std::max({frame.minY() - point.y, point.y - frame.maxY(), 0.0});
    if (const double distance = std::hypot(dx, dy); distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  return nearest;
}

Rect Desktop::visibleFrame(std::size_t screenIndex) const {
  if (screenIndex >= screens.size()) return {};
  const auto& screen = screens[screenIndex];
  // Capped so that a bar taller than the screen leaves a height of 0, not a negative one.
  const double bar = std::min(screen.menuBarHeight, screen.frame.size.height);
  return {{screen.frame.minX(), screen.frame.minY() + bar}, {screen.frame.size.width, screen.frame.size.height - bar}};
}

// Starts a button press or a title-bar move for the owner's window under the pointer. The answer
// is separate from that: true just for a Command press on the title bar's background, even on a
// window that cannot move.
bool Desktop::beginWindowGesture(const AppModel& owner, const host::events::Event& press) {
  const std::pair<bool, std::int64_t> key{press.isSynthetic(), host::events::mouseButtonOf(press)};
  // A new press ends whatever gesture the same button and source still had, even if it starts none
  // itself.
  windowGestures_.erase(key);
  const auto at = press.location();
  std::optional<StackWindow> under;
  for (const auto& shown : windowStack())
    if (shown.frame.contains(at)) {
      under = shown;
      break;
    }
  // Only the first window in the stack that holds the point counts; if it belongs to another
  // application, nothing beneath it is tried.
  if (!under || under->kind != StackWindow::Kind::application || under->pid != owner.pid || !hasWindowAnatomy(owner))
    return false;
  const auto* w = window(owner.pid, under->number);
  if (!w) return false;
  WindowGesture gesture{owner.pid, w->number, windowButtonAt(*w, at), false, at, w->frame.origin};
  const bool onTitleBar = isOnTitleBarBackground(*w, at);
  gesture.moves = onTitleBar && w->movable;
  if (gesture.button || gesture.moves) windowGestures_[key] = gesture;
  return onTitleBar && (press.flags() & host::events::kFlagCommand) != 0;
}

void Desktop::continueWindowGesture(const host::events::Event& event) {
  const std::pair<bool, std::int64_t> key{event.isSynthetic(), host::events::mouseButtonOf(event)};
  auto it = windowGestures_.find(key);
  // The user's drags and release rewritten to follow a press the program posted in their place
  // continue that press's gesture.
  if (it == windowGestures_.end() && !event.isSynthetic()) it = windowGestures_.find({true, key.second});
  if (it == windowGestures_.end()) return;
  // A copy, because a release erases the entry before the gesture is used.
  const auto gesture = it->second;
  auto* w = window(gesture.pid, gesture.number);
  const auto at = event.location();
  if (host::events::isMouseUp(event.type())) {
    windowGestures_.erase(it);
    // A release anywhere but on the pressed button cancels the press.
    if (w && gesture.button && windowButtonAt(*w, at) == gesture.button)
      pressWindowButton(gesture.pid, gesture.number, *gesture.button);
    return;
  }
  // Measured from the press and not from the last event, so rounding does not build up over a
  // drag: origin x 100, pressed at 150 and now at 180 gives 130.
  if (w && gesture.moves && !w->fullScreen)
    w->frame.origin = {gesture.origin.x + at.x - gesture.press.x, gesture.origin.y + at.y - gesture.press.y};
}

}  // namespace sim
