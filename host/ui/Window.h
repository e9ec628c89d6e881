#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Color.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Appearance.h"
#include "host/ui/Cursor.h"
#include "host/ui/Event.h"
#include "host/ui/Object.h"
#include "host/ui/Screen.h"

namespace host::ui {

class View;
class Window;

// Told about a window's changes, as the platform tells its delegate. Held weakly. Main thread.
class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;
  // The user moved the window (a drag of its title bar or background); its frame has its new origin.
  virtual void windowDidMove(Window& window) { (void)window; }
};

// Style mask bits, as the platform's.
namespace WindowStyleMask {
constexpr unsigned borderless = 0;
constexpr unsigned titled = 1 << 0;
constexpr unsigned closable = 1 << 1;
constexpr unsigned miniaturizable = 1 << 2;
constexpr unsigned resizable = 1 << 3;
constexpr unsigned nonactivatingPanel = 1 << 7;
}  // namespace WindowStyleMask

// Collection behaviour bits, as the platform's.
namespace WindowCollectionBehavior {
constexpr unsigned canJoinAllSpaces = 1 << 0;
constexpr unsigned moveToActiveSpace = 1 << 1;
constexpr unsigned managed = 1 << 2;
constexpr unsigned transient = 1 << 3;
constexpr unsigned stationary = 1 << 4;
constexpr unsigned participatesInCycle = 1 << 5;
constexpr unsigned ignoresCycle = 1 << 6;
constexpr unsigned fullScreenPrimary = 1 << 7;
constexpr unsigned fullScreenAuxiliary = 1 << 8;
}  // namespace WindowCollectionBehavior

namespace WindowLevel {
constexpr int normal = 0;
constexpr int floating = 3;
constexpr int modalPanel = 8;
constexpr int popUpMenu = 101;
}  // namespace WindowLevel

enum class BackingStoreType { retained = 0, nonretained = 1, buffered = 2 };

// A window of the program. Its frame is in framework coordinates (origin at the bottom left of the
// main display). Windows are made with std::make_shared; while on screen the window list keeps
// them alive. Main thread only.
class Window : public Object {
 public:
  // The height of a titled window's title bar, above its content.
  static constexpr double titleBarHeight = 28;

  // A borderless window's frame is its content rectangle; a titled window's frame has its title bar
  // added above the content rectangle.
  Window(gfx::Rect contentRect, unsigned styleMask, BackingStoreType backing, bool defer);
  ~Window() override = default;

  unsigned styleMask() const { return styleMask_; }
  gfx::Rect frame() const { return frame_; }
  // Also sizes the content view to the new frame's content rectangle.
  void setFrame(gfx::Rect frame, bool display);
  // A frame change asked to animate takes effect at once, as if its animation had already ended.
  void setFrame(gfx::Rect frame, bool display, bool animate);
  // Moves the frame, keeping its size.
  void setFrameOrigin(gfx::Point origin);
  // Gives the content rectangle this size, keeping the frame's origin; the content view follows, and
  // its subviews by their autoresizing masks.
  void setContentSize(gfx::Size size);
  // Between a frame and its content rectangle, for this window's style (both in screen coordinates).
  gfx::Rect contentRectForFrameRect(gfx::Rect frame) const;
  gfx::Rect frameRectForContentRect(gfx::Rect content) const;

  // Shown in a titled window's title bar.
  std::string title;
  std::weak_ptr<WindowDelegate> delegate;
  // A drag that starts where no control takes the press moves the window, as a drag of a titled
  // window's title bar always does.
  bool movableByWindowBackground = false;
  // A window that is not released when closed is only ordered out, and can be shown again.
  bool releasedWhenClosed = true;
  // The smallest frame size the user may resize the window to. As on the platform, the program's
  // own frame changes are not held to it.
  gfx::Size minSize;
  // Puts the window's frame in the middle of the visible frame of its screen (the main screen when
  // it is on none), moved to keep its top-left corner inside that visible frame.
  void center();

  std::shared_ptr<View> contentView() const { return contentView_; }
  // The view is sized to the window's content and its tree joins the window.
  void setContentView(const std::shared_ptr<View>& view);

  // None: the window's views inherit the application's appearance.
  std::optional<AppearanceName> appearance;
  AppearanceName effectiveAppearance() const;

  int level = WindowLevel::normal;
  unsigned collectionBehavior = 0;
  bool opaque = true;
  gfx::Color backgroundColor = gfx::Color::windowBackgroundColor();
  bool hasShadow = true;
  // A window that ignores mouse events lets them through to what is below it.
  bool ignoresMouseEvents = false;
  bool hidesOnDeactivate = false;
  bool acceptsMouseMovedEvents = false;
  BackingStoreType backingType = BackingStoreType::buffered;

  // From 0 (invisible) to 1, clamped; it changes how the window is drawn, never where it takes the
  // mouse.
  double alphaValue() const { return alpha_; }
  void setAlphaValue(double alpha);
  // Sets the window's values through the running animation group (`AnimationContext::animate`):
  // inside a group they take effect when the group ends, outside one at once. Holds the window
  // weakly.
  class Animator {
   public:
    explicit Animator(std::weak_ptr<Window> window) : window_(std::move(window)) {}
    void setAlphaValue(double alpha);

   private:
    std::weak_ptr<Window> window_;
  };
  Animator animator() { return Animator(std::static_pointer_cast<Window>(shared_from_this())); }

  virtual bool canBecomeKeyWindow() const { return (styleMask_ & WindowStyleMask::titled) != 0; }
  virtual bool canBecomeMainWindow() const { return (styleMask_ & WindowStyleMask::titled) != 0; }
  bool isKeyWindow() const;
  // The program's key window; none when no window is key.
  static std::shared_ptr<Window> keyWindow();
  // Does nothing unless the window can become key and is on screen.
  void makeKeyWindow();
  // A key pressed in the window with its key equivalent ("\r" Return, "\x1b" Escape): the first
  // visible, enabled button of the content whose key equivalent it is, depth first, is pressed as a
  // click would press it (its action sent). Answers whether one was.
  bool performKeyEquivalent(const std::string& key);

  // The view that takes the window's keyboard input; none when the window itself does.
  std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
  // None, or a view of this window. Answers whether the responder changed to it.
  bool makeFirstResponder(const std::shared_ptr<View>& view);
  // The view that becomes first responder the first time the window is made key (a text field with
  // its whole text selected, as tabbing into it does); none leaves the responder as it is.
  std::weak_ptr<View> initialFirstResponder;

  bool isVisible() const { return visible_; }
  // Puts the window in front of the others of its level; for the program's windows here this is
  // the same whether or not the program is active.
  void orderFront();
  void orderFrontRegardless();
  void orderOut();
  // Orders the window front and makes it key, as `orderFront` then `makeKeyWindow` do.
  void makeKeyAndOrderFront();
  // Orders the window out for good; a closed window cannot be ordered in again, unless it is not
  // released when closed.
  void close();
  // What the title bar's close button does: closes a closable window.
  void performClose();
  bool isClosed() const { return closed_; }

  // The screen holding the largest part of the frame; none when the window is on no screen.
  std::optional<Screen> screen() const;

  gfx::Point convertPointToScreen(gfx::Point point) const { return {point.x + frame_.minX(), point.y + frame_.minY()}; }
  gfx::Point convertPointFromScreen(gfx::Point point) const {
    return {point.x - frame_.minX(), point.y - frame_.minY()};
  }
  gfx::Rect convertRectToScreen(gfx::Rect rect) const { return rect.offsetBy(frame_.minX(), frame_.minY()); }
  gfx::Rect convertRectFromScreen(gfx::Rect rect) const { return rect.offsetBy(-frame_.minX(), -frame_.minY()); }

  // The cursor the pointer shows at a point of the window (window coordinates): the cursor rectangles
  // of every visible view are discarded and asked again (`View::resetCursorRects`), and the
  // frontmost view's rectangle holding the point, clipped to what is visible of that view, gives
  // the cursor. None where no rectangle lies.
  std::optional<Cursor> cursorAtPoint(gfx::Point point);

  // Delivers a mouse-down to the view under it: a window that is not key but can become key hands
  // the first click only to a view that accepts first mouse (unless it hands on its activating
  // click); a window that never becomes key hands every click on. Up, dragged, entered, exited and moved events go
  // through `dispatchMouseEvent` instead.
  void sendEvent(const Event& event);

  // The program's windows on screen, front to back: higher levels first, then the most recently
  // ordered front.
  static std::vector<std::shared_ptr<Window>> orderedWindows();

  // Sheets. A sheet is a window attached to this one: shown with its top edge at the top of this
  // window's content, centred across it, at this window's level and in front of it. While a sheet
  // is attached, the window and its views take no mouse presses and no key equivalents. Beginning a
  // sheet runs no nested loop: the call returns at once, and the completion runs later, on the main
  // queue, with the response the sheet ended with (`endSheet`). A sheet begun while another is
  // attached waits, and is shown when that one ends. A window that is not on screen, or a sheet
  // that is already attached somewhere, begins nothing, and the completion never runs. Main thread.
  void beginSheet(const std::shared_ptr<Window>& sheet, std::function<void(long response)> completion);
  // Ends one of this window's sheets (shown or waiting) with a response: it is ordered out and its
  // completion is posted to the main queue. Nothing for a window that is not its sheet.
  void endSheet(const std::shared_ptr<Window>& sheet, long response);
  // The sheet shown on this window now; none without one.
  std::shared_ptr<Window> attachedSheet() const;
  // The window this one is attached to as a sheet (also while it waits to be shown); none otherwise.
  std::shared_ptr<Window> sheetParent() const { return sheetParent_.lock(); }
  bool isSheet() const { return sheetParent() != nullptr; }

  // A nested event-tracking loop for a view's own press handling: runs the main run loop in the
  // event-tracking mode until the program receives a mouse event for this window whose type is in
  // `mask` (`eventMaskFromType`) and answers it, taken off the queue so that no view is sent it; or
  // until the virtual clock reaches `deadline` (none: no deadline), and answers none. Only drags and
  // releases of a press this window took are queued here; local event monitors do not see them.
  // Also answers none when no more input will come (the script has ended) or the application has
  // ended: a caller waiting without a deadline then ends its tracking. Main thread.
  std::optional<Event> nextEventMatchingMask(std::uint64_t mask, std::optional<double> deadline);

 protected:
  void setStyleMask(unsigned mask) { styleMask_ = mask; }
  // Whether the click that makes the window key also goes on to the view under it, whatever the
  // view says about first clicks (a popover's window hands every click on).
  virtual bool handsOnActivatingClick() const { return false; }

 private:
  unsigned styleMask_;
  gfx::Rect frame_;
  std::shared_ptr<View> contentView_;
  std::weak_ptr<View> firstResponder_;
  bool madeKey_ = false;
  struct PendingSheet {
    std::shared_ptr<Window> sheet;
    std::function<void(long)> completion;
  };
  // The shown sheet first, then those waiting, in the order they were begun.
  std::vector<PendingSheet> sheets_;
  std::weak_ptr<Window> sheetParent_;
  void showSheet(const PendingSheet& pending);
  bool visible_ = false;
  bool closed_ = false;
  double alpha_ = 1;
};

// A window that floats beside the program's main windows; a non-activating panel takes clicks
// without making the program active.
class Panel : public Window {
 public:
  using Window::Window;

  bool isFloatingPanel() const { return floating_; }
  // A floating panel sits at the floating window level; the level can still be set after.
  void setFloatingPanel(bool floating);
  bool becomesKeyOnlyIfNeeded = false;
  bool worksWhenModal = false;

 private:
  bool floating_ = false;
};

// Whether a left press on the view may move a window that is movable by its background: not when the
// view or one of its superviews takes presses itself (a control, a table, an editable field).
bool viewLetsPressMoveWindow(const View& view);

// The desktop hands the program a mouse event, at a point in framework coordinates, that the window
// server routed to one of the program's windows (`window`), or to none of them. The program's local
// event monitors see it first when the program receives it (`addLocalMonitorForEvents`), and may
// swallow it; a move that none of the program's windows receives is shown to the global monitors
// instead (`addGlobalMonitorForEvents`). Downs go to the window's view under the point; drags and ups go to the view
// that took the button's down, if any; moves, drags and ups also update the tracking areas (entered, exited and moved
// events). `buttonsHeld` says whether any button is down after this event. Main thread.
void dispatchMouseEvent(EventType type, gfx::Point screenPoint, std::uint64_t modifierFlags,
                        const std::shared_ptr<Window>& window, bool buttonsHeld);
// A scroll-wheel turn over a window of the program (framework coordinates): the view under the
// point hears it, and passes it up to its superviews unless it scrolls. Nothing without a window.
void dispatchScrollWheel(gfx::Point screenPoint, double deltaY, std::uint64_t modifierFlags,
                         const std::shared_ptr<Window>& window);

}  // namespace host::ui
