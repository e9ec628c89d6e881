/*
 * Carries a drag across the program's windows and tells the views under it what happens. moveTo
 * finds the destination, sends it entered or updated, sends exited to the one it left, and keeps
 * the masked answer in operation_. dropAt moves once more and then goes through prepare, perform
 * and conclude, or sends exited when no operation is allowed. ended_ closes the session for good,
 * and the destructor cancels a drag that is still open. The destination is held weakly, so a drag
 * does not keep a view alive.
 */
#include "host/ui/Dragging.h"

#include <algorithm>

#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace host::ui {
namespace {

// The deepest view under the point, or the nearest superview of it, registered for a type the
// pasteboard offers. A window with a sheet attached takes no drops.
std::shared_ptr<View> destinationAt(Window& window, gfx::Point pointInWindow, const std::vector<std::string>& types) {
  auto content = window.contentView();
  if (!content || !window.isVisible() || window.attachedSheet()) return nullptr;
  // Hit testing reads the views' frames, so pending layout has to be done first.
  content->layoutSubtreeIfNeeded();
  for (auto view = content->hitTest(pointInWindow); view; view = view->superview()) {
    const auto& registered = view->registeredDraggedTypes();
    for (const auto& type : registered)
      if (std::find(types.begin(), types.end(), type) != types.end()) return view;
  }
  return nullptr;
}

// One shared bit lets the whole answer through, not just the overlap: answer 3 with mask 1 stays
// 3, while answer 2 becomes none.
unsigned withinMask(unsigned answer, unsigned mask) { return answer & mask ? answer : DragOperation::none; }

}  // namespace

std::shared_ptr<Window> programWindowAtScreenPoint(gfx::Point screenPoint) {
  for (const auto& window : Window::orderedWindows()) {
    if (!window->isVisible() || window->ignoresMouseEvents) continue;
    const auto frame = window->frame();
    // The far edges are left out, so a point on the border between two adjoining windows belongs
    // to one of them.
    if (screenPoint.x >= frame.minX() && screenPoint.x < frame.maxX() && screenPoint.y >= frame.minY() &&
        screenPoint.y < frame.maxY())
      return window;
  }
  return nullptr;
}

DraggingSession::DraggingSession(std::shared_ptr<const system::Pasteboard> pasteboard, unsigned sourceOperationMask,
                                 std::shared_ptr<View> source)
    : info_(std::move(pasteboard), sourceOperationMask, std::move(source)) {}

DraggingSession::~DraggingSession() { cancel(); }

void DraggingSession::leave() {
  if (auto old = destination_.lock()) old->draggingExited(info_);
  destination_.reset();
  operation_ = DragOperation::none;
}

void DraggingSession::moveTo(gfx::Point screenPoint, const std::shared_ptr<Window>& window) {
  if (ended_) return;
  auto over = window ? window : programWindowAtScreenPoint(screenPoint);
  std::shared_ptr<View> found;
  if (over) {
    const auto point = over->convertPointFromScreen(screenPoint);
    info_.setDraggingLocation(point);
    found = destinationAt(*over, point, info_.draggingPasteboard().types());
  }
  auto current = destination_.lock();
  if (found != current) {
    leave();
    if (!found) return;
    // Stored before the view is asked, so a cancel during its answer still sends it
    // draggingExited.
    destination_ = found;
    // The destination may end the drag's world while it answers; what it answers stands.
    operation_ = withinMask(found->draggingEntered(info_), info_.draggingSourceOperationMask());
    return;
  }
  if (found) operation_ = withinMask(found->draggingUpdated(info_), info_.draggingSourceOperationMask());
}

bool DraggingSession::dropAt(gfx::Point screenPoint, const std::shared_ptr<Window>& window) {
  if (ended_) return false;
  moveTo(screenPoint, window);
  // Set before the target is called, so a move, drop or cancel made from its callbacks does
  // nothing.
  ended_ = true;
  auto target = destination_.lock();
  destination_.reset();
  if (!target) return false;
  if (operation_ == DragOperation::none) {
    target->draggingExited(info_);
    return false;
  }
  if (!target->prepareForDragOperation(info_)) return false;
  if (!target->performDragOperation(info_)) return false;
  target->concludeDragOperation(info_);
  return true;
}

void DraggingSession::cancel() {
  if (ended_) return;
  ended_ = true;
  leave();
}

bool dropFromOtherApplication(const std::shared_ptr<Window>& window, gfx::Point pointInWindow,
                              std::vector<system::PasteboardItem> items, unsigned operationMask) {
  if (!window) return false;
  DraggingSession session(std::make_shared<system::Pasteboard>(std::move(items)), operationMask, nullptr);
  const auto screenPoint = window->convertPointToScreen(pointInWindow);
  // The view is entered here, and the move inside dropAt then reaches it as an update, as in a
  // real drag.
  session.moveTo(screenPoint, window);
  return session.dropAt(screenPoint, window);
}

}  // namespace host::ui
