#include "host/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/ui/AnimationContext.h"
#include "host/ui/Application.h"
#include "host/ui/Backend.h"
#include "host/ui/Control.h"
#include "host/ui/EventMonitor.h"
#include "host/ui/TextField.h"
#include "host/ui/View.h"

namespace host::ui {
namespace {

struct WindowServerState {
  WindowServerState() = default;
  WindowServerState(const WindowServerState&) = delete;
  WindowServerState& operator=(const WindowServerState&) = delete;
  // The process that owned the windows is gone: a window something still holds is off screen.
  ~WindowServerState() {
    auto windows = std::move(onScreen);
    for (auto& window : windows) window->orderOut();
  }

  std::vector<std::shared_ptr<Window>> onScreen;  // front to back
  std::weak_ptr<Window> key;
  std::map<int, std::weak_ptr<View>> mouseDownViews;  // by button number
  // The presses the program received, by button number, with the window each went to: their drags
  // and releases are the program's too.
  std::map<int, std::weak_ptr<Window>> pressWindows;
  std::vector<std::weak_ptr<TrackingArea>> areasInside;
  // A window the user drags by its background: where the drag began and where the window was.
  struct BackgroundDrag {
    std::weak_ptr<Window> window;
    gfx::Point start;
    gfx::Point origin;
  };
  std::optional<BackgroundDrag> backgroundDrag;
  // A view's nested event-tracking loop (`Window::nextEventMatchingMask`) in progress: the window it
  // takes events for, the types it wants, and the event it was handed.
  struct EventTracking {
    const Window* window = nullptr;
    std::uint64_t mask = 0;
    std::optional<Event> event;
  };
  std::vector<EventTracking*> eventTracking;  // innermost last
};

WindowServerState& windowServerState() { return core::ProcessGlobals::state<WindowServerState>(); }

void removeFromScreen(const Window* window) {
  auto& list = windowServerState().onScreen;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.get() == window; }), list.end());
}

void updateTrackingAreasInTree(const std::shared_ptr<View>& view) {
  if (!view) return;
  view->updateTrackingAreas();
  for (auto sub : view->subviews()) updateTrackingAreasInTree(sub);
}

int buttonOf(EventType type) {
  switch (type) {
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
    case EventType::rightMouseDragged:
      return 1;
    case EventType::otherMouseDown:
    case EventType::otherMouseUp:
    case EventType::otherMouseDragged:
      return 2;
    default:
      return 0;
  }
}

bool isDown(EventType type) {
  return type == EventType::leftMouseDown || type == EventType::rightMouseDown || type == EventType::otherMouseDown;
}
bool isUp(EventType type) {
  return type == EventType::leftMouseUp || type == EventType::rightMouseUp || type == EventType::otherMouseUp;
}
bool isDragged(EventType type) {
  return type == EventType::leftMouseDragged || type == EventType::rightMouseDragged ||
         type == EventType::otherMouseDragged;
}

struct AreaHit {
  std::shared_ptr<TrackingArea> area;
  std::shared_ptr<View> owner;
};

bool wasInside(const TrackingArea* area) {
  for (const auto& weak : windowServerState().areasInside)
    if (weak.lock().get() == area) return true;
  return false;
}

bool isActive(const TrackingArea& area, const Window& window) {
  const unsigned options = area.options();
  if (options & TrackingAreaOptions::activeAlways) return true;
  if ((options & TrackingAreaOptions::activeInActiveApp) && Application::shared().isActive()) return true;
  return (options & TrackingAreaOptions::activeInKeyWindow) && window.isKeyWindow();
}

void collectAreas(const std::shared_ptr<View>& view, const std::shared_ptr<Window>& window,
                  const std::shared_ptr<Window>& windowUnderPointer, gfx::Point screenPoint, bool buttonsHeld,
                  std::vector<AreaHit>& inside) {
  if (!view || view->isHidden()) return;
  for (const auto& area : view->trackingAreas()) {
    if (!isActive(*area, *window)) continue;
    // While a button is held, only areas enabled during drags follow the pointer; the others keep
    // what they knew until the button comes up.
    if (buttonsHeld && !(area->options() & TrackingAreaOptions::enabledDuringMouseDrag)) {
      if (wasInside(area.get())) inside.push_back({area, view});
      continue;
    }
    if (window != windowUnderPointer) continue;
    const auto rect = (area->options() & TrackingAreaOptions::inVisibleRect) ? view->visibleRect() : area->rect();
    const auto local = view->convertPointFromView(window->convertPointFromScreen(screenPoint), nullptr);
    if (!rect.isEmpty() && view->isMouseInRect(local, rect)) inside.push_back({area, view});
  }
  for (auto sub : view->subviews()) collectAreas(sub, window, windowUnderPointer, screenPoint, buttonsHeld, inside);
}

void deliverToArea(EventType type, const AreaHit& hit, gfx::Point screenPoint, std::uint64_t flags) {
  auto window = hit.owner->window();
  if (!window || !window->isVisible()) return;
  Event event;
  event.type = type;
  event.window = window;
  event.locationInWindow = window->convertPointFromScreen(screenPoint);
  event.modifierFlags = flags;
  event.timestamp = core::Clock::now();
  event.trackingArea = hit.area;
  hit.owner->handleMouseEvent(event);
}

void updateTracking(EventType type, gfx::Point screenPoint, std::uint64_t flags,
                    const std::shared_ptr<Window>& windowUnderPointer, bool buttonsHeld) {
  std::vector<AreaHit> inside;
  for (const auto& window : Window::orderedWindows())
    collectAreas(window->contentView(), window, windowUnderPointer, screenPoint, buttonsHeld, inside);

  auto contains = [&](const TrackingArea* area) {
    return std::any_of(inside.begin(), inside.end(), [&](const AreaHit& hit) { return hit.area.get() == area; });
  };
  std::vector<AreaHit> exited;
  for (const auto& weak : windowServerState().areasInside) {
    auto area = weak.lock();
    if (!area || contains(area.get())) continue;
    auto owner = area->owner();
    if (!owner) continue;
    const auto& installed = owner->trackingAreas();
    if (std::find(installed.begin(), installed.end(), area) == installed.end()) continue;
    exited.push_back({area, owner});
  }
  std::vector<AreaHit> entered;
  for (const auto& hit : inside)
    if (!wasInside(hit.area.get())) entered.push_back(hit);

  windowServerState().areasInside.clear();
  for (const auto& hit : inside) windowServerState().areasInside.push_back(hit.area);

  // A handler may run a nested loop (a menu it pops up) in which later events update the areas
  // again: what this event would still tell an area is told only while it holds.
  for (const auto& hit : exited)
    if ((hit.area->options() & TrackingAreaOptions::mouseEnteredAndExited) && !wasInside(hit.area.get()))
      deliverToArea(EventType::mouseExited, hit, screenPoint, flags);
  for (const auto& hit : entered)
    if ((hit.area->options() & TrackingAreaOptions::mouseEnteredAndExited) && wasInside(hit.area.get()))
      deliverToArea(EventType::mouseEntered, hit, screenPoint, flags);
  if (type == EventType::mouseMoved)
    for (const auto& hit : inside)
      if ((hit.area->options() & TrackingAreaOptions::mouseMoved) && wasInside(hit.area.get()))
        deliverToArea(EventType::mouseMoved, hit, screenPoint, flags);
}

}  // namespace

Window::Window(gfx::Rect contentRect, unsigned styleMask, BackingStoreType backing, bool)
    : backingType(backing), styleMask_(styleMask), frame_(frameRectForContentRect(contentRect)) {}

gfx::Rect Window::contentRectForFrameRect(gfx::Rect frame) const {
  if (!(styleMask_ & WindowStyleMask::titled)) return frame;
  return {frame.origin, {frame.width(), std::max(0.0, frame.height() - titleBarHeight)}};
}

gfx::Rect Window::frameRectForContentRect(gfx::Rect content) const {
  if (!(styleMask_ & WindowStyleMask::titled)) return content;
  return {content.origin, {content.width(), content.height() + titleBarHeight}};
}

void Window::setFrame(gfx::Rect frame, bool) {
  frame_ = frame;
  if (contentView_) {
    contentView_->setFrame({{0, 0}, contentRectForFrameRect(frame).size});
    updateTrackingAreasInTree(contentView_);
  }
}

void Window::setFrame(gfx::Rect frame, bool display, bool) { setFrame(frame, display); }

void Window::center() {
  auto place = screen();
  if (!place) place = Screen::main();
  if (!place) return;
  const auto visible = place->visibleFrame;
  double x = visible.midX() - frame_.width() / 2;
  double top = visible.midY() + frame_.height() / 2;
  // A window taller or wider than the visible frame keeps its title bar and left edge reachable.
  x = std::max(x, visible.minX());
  top = std::min(top, visible.maxY());
  setFrameOrigin({x, top - frame_.height()});
}

void Window::setAlphaValue(double alpha) { alpha_ = std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0); }

void Window::Animator::setAlphaValue(double alpha) {
  AnimationContext::animate([window = window_, alpha] {
    if (auto target = window.lock()) target->setAlphaValue(alpha);
  });
}

void Window::setFrameOrigin(gfx::Point origin) { setFrame({origin, frame_.size}, true); }

void Window::setContentSize(gfx::Size size) {
  setFrame({frame_.origin, frameRectForContentRect({{0, 0}, size}).size}, true);
}

bool Window::makeFirstResponder(const std::shared_ptr<View>& view) {
  if (view && view->window().get() != this) return false;
  firstResponder_ = view;
  return true;
}

void Window::setContentView(const std::shared_ptr<View>& view) {
  if (contentView_) contentView_->setWindowInTree(nullptr);
  contentView_ = view;
  if (!view) return;
  view->removeFromSuperview();
  view->setFrame({{0, 0}, contentRectForFrameRect(frame_).size});
  view->setWindowInTree(std::static_pointer_cast<Window>(shared_from_this()));
}

AppearanceName Window::effectiveAppearance() const {
  return appearance.value_or(Application::shared().effectiveAppearance());
}

std::optional<Screen> Window::screen() const {
  std::optional<Screen> best;
  double bestArea = 0;
  for (const auto& candidate : Screen::screens()) {
    const auto common = candidate.frame.intersection(frame_);
    const double area = common.width() * common.height();
    if (area > bestArea) {
      best = candidate;
      bestArea = area;
    }
  }
  return best;
}

bool Window::isKeyWindow() const { return windowServerState().key.lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return windowServerState().key.lock(); }

void Window::makeKeyWindow() {
  if (!canBecomeKeyWindow() || !visible_) return;
  windowServerState().key = std::static_pointer_cast<Window>(shared_from_this());
  if (madeKey_) return;
  madeKey_ = true;
  if (auto initial = initialFirstResponder.lock(); initial && initial->window().get() == this) {
    if (auto field = std::dynamic_pointer_cast<TextField>(initial))
      field->selectText();
    else
      makeFirstResponder(initial);
  }
}

void Window::orderFront() { orderFrontRegardless(); }

void Window::orderFrontRegardless() {
  if (closed_) return;
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  removeFromScreen(this);
  auto& list = windowServerState().onScreen;
  auto position = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w->level <= level; });
  list.insert(position, self);
  visible_ = true;
  // An attached sheet stays in front of its window.
  if (!sheets_.empty()) sheets_.front().sheet->orderFrontRegardless();
}

void Window::makeKeyAndOrderFront() {
  orderFront();
  makeKeyWindow();
}

void Window::orderOut() {
  // The list may hold the last reference; the window must outlive this call.
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  visible_ = false;
  if (isKeyWindow()) windowServerState().key.reset();
  removeFromScreen(this);
  if (!sheets_.empty()) sheets_.front().sheet->orderOut();
}

void Window::close() {
  orderOut();
  if (releasedWhenClosed) closed_ = true;
}

void Window::performClose() {
  if (styleMask_ & WindowStyleMask::closable) close();
}

bool viewLetsPressMoveWindow(const View& view) {
  if (!view.mouseDownCanMoveWindow()) return false;
  auto parent = view.superview();
  return !parent || viewLetsPressMoveWindow(*parent);
}

void Window::sendEvent(const Event& event) {
  if (!isDown(event.type) || !contentView_) return;
  // A window with a sheet takes no presses until the sheet ends.
  if (attachedSheet()) return;
  auto startBackgroundDrag = [&] {
    windowServerState().backgroundDrag =
        WindowServerState::BackgroundDrag{std::static_pointer_cast<Window>(shared_from_this()),
                                          convertPointToScreen(event.locationInWindow), frame_.origin};
  };
  // A titled window's title bar lies above its content; a left drag there moves the window.
  const double contentHeight = contentRectForFrameRect(frame_).height();
  if (event.type == EventType::leftMouseDown && (styleMask_ & WindowStyleMask::titled) &&
      event.locationInWindow.y >= contentHeight)
    return startBackgroundDrag();
  auto view = contentView_->hitTest(event.locationInWindow);
  if (!view) return;
  // The first click into a window that could become key only makes it key, unless the view takes
  // that click too; a window that never becomes key has no such activating click.
  if (!isKeyWindow() && canBecomeKeyWindow()) {
    const bool firstMouse = handsOnActivatingClick() || view->acceptsFirstMouse(event);
    makeKeyWindow();
    if (!firstMouse) return;
  }
  if (event.type == EventType::leftMouseDown && movableByWindowBackground && viewLetsPressMoveWindow(*view))
    return startBackgroundDrag();
  // Recorded before the view handles the press: a control may track it in a nested loop that
  // receives the matching release.
  windowServerState().mouseDownViews[event.buttonNumber] = view;
  view->handleMouseEvent(event);
}

std::vector<std::shared_ptr<Window>> Window::orderedWindows() { return windowServerState().onScreen; }

namespace {

std::shared_ptr<Button> buttonForKeyEquivalent(const std::shared_ptr<View>& view, const std::string& key) {
  if (!view || view->isHidden()) return nullptr;
  if (auto button = std::dynamic_pointer_cast<Button>(view);
      button && button->isEnabled() && button->keyEquivalent == key)
    return button;
  for (const auto& sub : view->subviews())
    if (auto found = buttonForKeyEquivalent(sub, key)) return found;
  return nullptr;
}

}  // namespace

bool Window::performKeyEquivalent(const std::string& key) {
  if (key.empty() || !contentView_ || attachedSheet()) return false;
  auto button = buttonForKeyEquivalent(contentView_, key);
  if (!button) return false;
  button->sendAction();
  return true;
}

std::shared_ptr<Window> Window::attachedSheet() const {
  if (sheets_.empty() || !visible_) return nullptr;
  return sheets_.front().sheet;
}

void Window::showSheet(const PendingSheet& pending) {
  // The desktop may end the sheet as it appears, which takes it out of `sheets_`.
  auto keep = pending.sheet;
  auto& sheet = *keep;
  const auto content = contentRectForFrameRect(frame_);
  const auto size = sheet.frame().size;
  sheet.level = level;
  sheet.setFrame({{content.midX() - size.width / 2, content.maxY() - size.height}, size}, true);
  sheet.orderFrontRegardless();
  sheet.makeKeyWindow();
  if (auto b = backend()) b->sheetShown(*this, sheet);
}

void Window::beginSheet(const std::shared_ptr<Window>& sheet, std::function<void(long response)> completion) {
  if (!sheet || sheet.get() == this || !visible_ || sheet->sheetParent() || sheet->isClosed()) return;
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  sheet->sheetParent_ = self;
  sheets_.push_back({sheet, std::move(completion)});
  if (sheets_.size() == 1) showSheet(sheets_.front());
}

void Window::endSheet(const std::shared_ptr<Window>& sheet, long response) {
  auto it = std::find_if(sheets_.begin(), sheets_.end(), [&](const auto& p) { return p.sheet == sheet; });
  if (!sheet || it == sheets_.end()) return;
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  const bool shown = it == sheets_.begin();
  auto ended = std::move(*it);
  sheets_.erase(it);
  const bool wasKey = ended.sheet->isKeyWindow();
  ended.sheet->orderOut();
  ended.sheet->sheetParent_.reset();
  if (ended.completion)
    core::DispatchQueue::main().async([completion = std::move(ended.completion), response] { completion(response); });
  if (!shown) return;
  if (!sheets_.empty() && visible_) {
    showSheet(sheets_.front());
  } else if (wasKey && visible_) {
    makeKeyWindow();
  }
}

std::optional<Event> Window::nextEventMatchingMask(std::uint64_t mask, std::optional<double> deadline) {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  auto& loop = core::RunLoop::main();
  if (loop.isStoppedForGood()) return std::nullopt;
  WindowServerState::EventTracking tracking{this, mask, std::nullopt};
  windowServerState().eventTracking.push_back(&tracking);
  auto timedOut = std::make_shared<bool>(false);
  std::shared_ptr<core::Timer> timer;
  if (deadline) {
    timer = core::Timer::make(std::max(0.0, *deadline - core::Clock::now()), false,
                              [timedOut](core::Timer&) { *timedOut = true; });
    loop.addTimer(timer, core::RunLoopMode::EventTracking);
  }
  loop.run(core::RunLoopMode::EventTracking,
           [&] { return tracking.event || *timedOut || (deadline && core::Clock::now() >= *deadline); });
  if (timer) timer->invalidate();
  auto& stack = windowServerState().eventTracking;
  stack.erase(std::remove(stack.begin(), stack.end(), &tracking), stack.end());
  return tracking.event;
}

void Panel::setFloatingPanel(bool floating) {
  floating_ = floating;
  level = floating ? WindowLevel::floating : WindowLevel::normal;
}

void dispatchMouseEvent(EventType type, gfx::Point screenPoint, std::uint64_t modifierFlags,
                        const std::shared_ptr<Window>& window, bool buttonsHeld) {
  // Constraint-based frames are settled before anything is hit-tested or tracked: in the windows this
  // event can reach or be measured in (the one under the pointer, those holding a press or a pressed
  // view, one tracking the pointer in a nested loop, and the key window when it takes a move that is
  // over no window of the program). The others are laid out when they are drawn or reached.
  {
    std::vector<const Window*> reached;
    auto reach = [&](const Window* candidate) {
      if (candidate && std::find(reached.begin(), reached.end(), candidate) == reached.end())
        reached.push_back(candidate);
    };
    reach(window.get());
    for (const auto& [button, pressed] : windowServerState().pressWindows) reach(pressed.lock().get());
    for (const auto& [button, view] : windowServerState().mouseDownViews)
      if (auto pressedView = view.lock()) reach(pressedView->window().get());
    if (type == EventType::mouseMoved && !window && Application::shared().isActive())
      for (const auto& onScreen : Window::orderedWindows())
        if (onScreen->isKeyWindow() && onScreen->acceptsMouseMovedEvents) reach(onScreen.get());
    for (const auto* tracking : windowServerState().eventTracking) reach(tracking->window);
    for (const auto& onScreen : Window::orderedWindows())
      if (std::find(reached.begin(), reached.end(), onScreen.get()) != reached.end())
        if (auto content = onScreen->contentView()) content->layoutSubtreeIfNeeded();
  }
  Event event;
  event.type = type;
  event.modifierFlags = modifierFlags;
  event.buttonNumber = buttonOf(type);
  event.clickCount = isDown(type) || isUp(type) ? 1 : 0;
  event.timestamp = core::Clock::now();
  auto& presses = windowServerState().pressWindows;
  // The window that receives the event when the program does: a press's window, the window a press
  // went to for its drags and release, the window under a move (or the key window, which may take
  // every move while the program is active).
  bool received = false;
  std::shared_ptr<Window> receiver;
  if (isDown(type)) {
    received = window && window->isVisible();
    receiver = window;
    if (received) presses[event.buttonNumber] = window;
  } else if (isUp(type) || isDragged(type)) {
    if (auto it = presses.find(event.buttonNumber); it != presses.end()) {
      received = true;
      receiver = it->second.lock();
      if (isUp(type)) presses.erase(it);
    }
  } else if (type == EventType::mouseMoved) {
    receiver = window;
    if (!receiver)
      for (const auto& onScreen : Window::orderedWindows())
        if (onScreen->isKeyWindow() && onScreen->acceptsMouseMovedEvents && Application::shared().isActive())
          receiver = onScreen;
    received = receiver != nullptr;
  }
  // A view tracking its own press in a nested loop takes the drags and the release it asked for off
  // the queue; nothing else sees them.
  if (received && (isUp(type) || isDragged(type)) && !windowServerState().eventTracking.empty()) {
    auto* tracking = windowServerState().eventTracking.back();
    if (receiver && receiver.get() == tracking->window && !tracking->event &&
        (tracking->mask & eventMaskFromType(type))) {
      Event taken = event;
      taken.window = receiver;
      taken.locationInWindow = receiver->convertPointFromScreen(screenPoint);
      tracking->event = taken;
      if (isUp(type)) windowServerState().mouseDownViews.erase(event.buttonNumber);
      updateTracking(type, screenPoint, modifierFlags, window, buttonsHeld);
      return;
    }
  }
  if (type == EventType::mouseMoved && !received) {
    // A move the program does not receive goes to another application.
    Event shown = event;
    shown.locationInWindow = screenPoint;
    runGlobalMonitors(shown);
  }
  if (received) {
    Event shown = event;
    shown.window = receiver && receiver->isVisible() ? receiver : nullptr;
    shown.locationInWindow = shown.window ? shown.window->convertPointFromScreen(screenPoint) : screenPoint;
    if (!runLocalMonitors(shown)) {
      // A swallowed release still ends its press.
      if (isUp(type)) windowServerState().mouseDownViews.erase(event.buttonNumber);
      if (!isDown(type)) updateTracking(type, screenPoint, modifierFlags, window, buttonsHeld);
      return;
    }
  }
  if (isDown(type)) {
    if (window && window->isVisible()) {
      event.window = window;
      event.locationInWindow = window->convertPointFromScreen(screenPoint);
      window->sendEvent(event);
    }
    return;
  }
  if (auto& drag = windowServerState().backgroundDrag;
      drag && event.buttonNumber == 0 && (isUp(type) || isDragged(type))) {
    auto moving = drag->window.lock();
    const auto origin =
        gfx::Point{drag->origin.x + screenPoint.x - drag->start.x, drag->origin.y + screenPoint.y - drag->start.y};
    if (isUp(type)) drag.reset();
    if (moving && moving->isVisible() && moving->frame().origin != origin) {
      moving->setFrameOrigin(origin);
      if (auto delegate = moving->delegate.lock()) delegate->windowDidMove(*moving);
    }
    updateTracking(type, screenPoint, modifierFlags, window, buttonsHeld);
    return;
  }
  if (isUp(type) || isDragged(type)) {
    auto& downViews = windowServerState().mouseDownViews;
    std::shared_ptr<View> view;
    if (auto it = downViews.find(event.buttonNumber); it != downViews.end()) {
      view = it->second.lock();
      if (isUp(type)) downViews.erase(it);
    }
    if (view) {
      if (auto owner = view->window()) {
        event.window = owner;
        event.locationInWindow = owner->convertPointFromScreen(screenPoint);
        view->handleMouseEvent(event);
      }
    }
  }
  updateTracking(type, screenPoint, modifierFlags, window, buttonsHeld);
}

namespace {

// Rebuilds the cursor rectangles of the visible views under `view`, in drawing order, and keeps the
// last (frontmost) one holding the point.
void findCursor(View& view, gfx::Point windowPoint, std::optional<Cursor>& found) {
  if (view.isHidden()) return;
  view.discardCursorRects();
  view.resetCursorRects();
  if (!view.cursorRects().empty()) {
    const auto p = view.convertPointFromView(windowPoint, nullptr);
    const auto visible = view.visibleRect();
    for (const auto& area : view.cursorRects())
      if (view.isMouseInRect(p, area.rect) && view.isMouseInRect(p, visible)) found = area.cursor;
  }
  for (auto sub : view.subviews()) findCursor(*sub, windowPoint, found);
}

}  // namespace

std::optional<Cursor> Window::cursorAtPoint(gfx::Point point) {
  std::optional<Cursor> found;
  if (auto content = contentView_) findCursor(*content, point, found);
  return found;
}

void dispatchScrollWheel(gfx::Point screenPoint, double deltaY, std::uint64_t modifierFlags,
                         const std::shared_ptr<Window>& window) {
  if (!window || !window->isVisible()) return;
  auto content = window->contentView();
  if (!content) return;
  content->layoutSubtreeIfNeeded();
  Event event;
  event.type = EventType::scrollWheel;
  event.modifierFlags = modifierFlags;
  event.timestamp = core::Clock::now();
  event.window = window;
  event.locationInWindow = window->convertPointFromScreen(screenPoint);
  event.scrollingDeltaY = deltaY;
  if (auto view = content->hitTest(event.locationInWindow)) view->scrollWheel(event);
}

}  // namespace host::ui
