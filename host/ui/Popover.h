#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Object.h"
#include "host/ui/Screen.h"
#include "host/ui/ViewController.h"

namespace host::ui {

class View;
class Window;

// When a popover closes by itself, numbered as the platform's: an application-defined popover
// closes only when the program closes it; a transient one also closes on a mouse-down outside its
// window, in any application. (A semitransient popover is not offered.)
enum class PopoverBehavior { applicationDefined = 0, transient = 1 };

// The edges of a rectangle, numbered as the platform's; the y edges are in framework coordinates.
enum class RectEdge { minX = 0, minY = 1, maxX = 2, maxY = 3 };

// Where a popover's content goes on the screen (framework coordinates), and the edge of the
// positioning rectangle it lies beside.
struct PopoverPlacement {
  gfx::Rect frame;
  RectEdge edge = RectEdge::maxX;
  bool operator==(const PopoverPlacement&) const = default;
};

// Places content of `size` beside a rectangle given on the screen (framework coordinates).
// On an x edge: on the maximum-x edge its left edge lies 12 points right of the rectangle's maximum
// x, on the minimum-x edge its right edge 12 points left of the rectangle's minimum x; it is centred
// vertically on the rectangle's middle and moved vertically into the screen's visible frame (its top
// kept inside when it is taller). Content that would cross the screen's edge on that side goes on
// the other x edge instead.
// On a y edge: on the minimum-y edge its top edge lies 12 points below the rectangle's minimum y, on
// the maximum-y edge its bottom edge 12 points above the rectangle's maximum y; it is centred
// horizontally on the rectangle and moved horizontally into the visible frame (its left edge kept
// inside when it is wider). It goes on the other y edge only when it would cross the visible frame
// on its own side and the other side has more room.
// With `keepSide` (a shown popover placed again) it keeps its edge unless it crosses there and fits on
// the other side. Whatever side it takes, content that still crosses the visible frame across that
// edge is slid back into it where it fits there, so nothing of it is out of reach.
std::optional<PopoverPlacement> placePopover(gfx::Rect rectOnScreen, gfx::Size size, RectEdge preferredEdge,
                                             const Screen& screen, bool keepSide = false);

class Popover;

// Told about a popover's closing, as the platform tells its delegate. Held weakly. Main thread.
class PopoverDelegate {
 public:
  virtual ~PopoverDelegate() = default;
  // The popover has closed (its window is off screen), however it was closed.
  virtual void popoverDidClose(Popover& popover) { (void)popover; }
};

// A view controller's view shown in a window of its own beside a rectangle of another view. The
// content view's frame is the popover window's frame (no arrow is drawn beyond it); the window takes
// the level of the positioning view's window and lies in front of it, so it is one of
// `Window::orderedWindows`. A shown popover stays alive until it closes, whoever else holds it.
// Showing it, or clicking in it, never activates the program; its window becomes key, hands every
// click on, and may be made key again later. Made with std::make_shared. Main thread only.
class Popover : public Object {
 public:
  Popover() = default;
  ~Popover() override;
  Popover(const Popover&) = delete;
  Popover& operator=(const Popover&) = delete;

  PopoverBehavior behavior = PopoverBehavior::applicationDefined;
  // Whether showing and closing animate; animation is never drawn here, so it changes nothing.
  bool animates = true;
  std::shared_ptr<ViewController> contentViewController;
  std::weak_ptr<PopoverDelegate> delegate;

  // The content's size: the controller's preferred content size, or, when it has none, its view's
  // size (loading the view). Zero without a controller.
  gfx::Size contentSize();

  bool isShown() const { return shown_; }
  // The edge the shown popover lies beside; none while it is not shown.
  std::optional<RectEdge> shownEdge() const { return shown_ ? std::optional<RectEdge>(edge_) : std::nullopt; }

  // Shows the controller's view (loaded now if it is not) in the popover's window, placed by
  // `placePopover` beside `positioningRect` (in `positioningView`'s coordinates) on the screen that
  // holds the rectangle's centre (the main screen when none does), lays it out, then tells the
  // controller `viewDidAppear`. A shown popover is placed again. While shown, a change of the
  // controller's preferred content size places it again beside the same rectangle (followed in the
  // positioning view when it is still in a window), on the side it took, and resizes the content.
  // Shows nothing when there is no controller, the view is in no window or no screen exists.
  void showRelativeToRect(gfx::Rect positioningRect, const std::shared_ptr<View>& positioningView,
                          RectEdge preferredEdge);
  // Orders the window out, tells the controller `viewDidDisappear` and then the delegate
  // `popoverDidClose`; nothing when not shown.
  void close();

  // The window the content view lies in while shown (the content view's window); none before the
  // first show.
  std::shared_ptr<Window> window() const { return window_; }

  // The shown popovers, the one shown first first.
  static std::vector<std::shared_ptr<Popover>> shownPopovers();

 private:
  friend class ViewController;
  void contentSizeDidChange();
  // Places the window beside the positioning rectangle; false when there is no screen.
  bool place(RectEdge edge, bool keepSide);

  std::shared_ptr<Window> window_;
  bool shown_ = false;
  RectEdge edge_ = RectEdge::maxX;
  gfx::Rect positioningRect_;
  std::weak_ptr<View> positioningView_;
  // The positioning rectangle on the screen when last placed.
  gfx::Rect rectOnScreen_;
};

// The desktop tells the toolkit of a mouse-down it delivers anywhere, in any application:
// `pressedWindow` is the program's window that takes it, or none. Every shown transient popover
// whose window is not that one closes. Main thread.
void closeTransientPopoversForMouseDown(const std::shared_ptr<Window>& pressedWindow);

}  // namespace host::ui
