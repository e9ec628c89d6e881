#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/system/Pasteboard.h"

namespace host::ui {

class View;
class Window;

// Drag operations, as the platform's bits; a mask may hold several, an answer holds one.
namespace DragOperation {
constexpr unsigned none = 0;
constexpr unsigned copy = 1;
constexpr unsigned link = 2;
constexpr unsigned generic = 4;
constexpr unsigned privateOperation = 8;
constexpr unsigned move = 16;
constexpr unsigned deleteOperation = 32;
constexpr unsigned every = ~0u;
}  // namespace DragOperation

// Where a drag's destination lies, as seen by its source.
enum class DraggingContext { outsideApplication = 0, withinApplication = 1 };

// What a drag destination learns of the drag over it. Main thread.
class DraggingInfo {
 public:
  DraggingInfo(std::shared_ptr<const system::Pasteboard> pasteboard, unsigned sourceOperationMask,
               std::shared_ptr<View> source)
      : pasteboard_(std::move(pasteboard)), mask_(sourceOperationMask), source_(std::move(source)) {}

  const system::Pasteboard& draggingPasteboard() const { return *pasteboard_; }
  // The operations the source offers.
  unsigned draggingSourceOperationMask() const { return mask_; }
  // The pointer, in the destination window's coordinates.
  gfx::Point draggingLocation() const { return location_; }
  // The view of this program the drag began in; none for a drag from another application.
  std::shared_ptr<View> draggingSource() const { return source_.lock(); }

  void setDraggingLocation(gfx::Point location) { location_ = location; }

 private:
  std::shared_ptr<const system::Pasteboard> pasteboard_;
  unsigned mask_;
  std::weak_ptr<View> source_;
  gfx::Point location_;
};

// A drag in progress: its pasteboard and the operations its source offers, and the destination it is
// over. The destination at a point is the deepest visible view of the program's front-most window
// there, or the nearest of its superviews, that is registered for a type the pasteboard offers
// (`View::registerForDraggedTypes`). When the destination changes the old one hears
// `draggingExited` and the new one `draggingEntered`; while it stays, every move brings
// `draggingUpdated`. An answer outside the source's mask counts as none. At the drop, a destination
// whose last answer was not none hears `prepareForDragOperation`, then, when that agrees,
// `performDragOperation`, then `concludeDragOperation` when that succeeded; one whose last answer
// was none hears `draggingExited` instead. Main thread only.
class DraggingSession {
 public:
  DraggingSession(std::shared_ptr<const system::Pasteboard> pasteboard, unsigned sourceOperationMask,
                  std::shared_ptr<View> source);
  ~DraggingSession();
  DraggingSession(const DraggingSession&) = delete;
  DraggingSession& operator=(const DraggingSession&) = delete;

  // The pointer moved to a point on the screen (framework coordinates); in `window` when given, else
  // in the program's front-most window there.
  void moveTo(gfx::Point screenPoint, const std::shared_ptr<Window>& window = nullptr);
  // The drop at a point on the screen; answers whether the destination performed it. The session
  // ends.
  bool dropAt(gfx::Point screenPoint, const std::shared_ptr<Window>& window = nullptr);
  // Ends without a drop: the destination hears `draggingExited`.
  void cancel();

  const DraggingInfo& info() const { return info_; }
  // The destination now, and its last answer.
  std::shared_ptr<View> destination() const { return destination_.lock(); }
  unsigned operation() const { return operation_; }
  bool hasEnded() const { return ended_; }

 private:
  void leave();
  DraggingInfo info_;
  std::weak_ptr<View> destination_;
  unsigned operation_ = DragOperation::none;
  bool ended_ = false;
};

// The program's front-most visible window holding a point of the screen (framework coordinates);
// none where none does.
std::shared_ptr<Window> programWindowAtScreenPoint(gfx::Point screenPoint);

// Another application drags a pasteboard over a window of this program: it enters at the point (in
// the window's coordinates), moves there, and is dropped there, offering the operations of the mask
// (another application's drag offers copy, link, generic and move). Answers whether the destination
// performed the drop. Main thread.
bool dropFromOtherApplication(const std::shared_ptr<Window>& window, gfx::Point pointInWindow,
                              std::vector<system::PasteboardItem> items,
                              unsigned operationMask = DragOperation::copy | DragOperation::link |
                                                       DragOperation::generic | DragOperation::move);

}  // namespace host::ui
