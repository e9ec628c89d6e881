#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Color.h"
#include "host/gfx/Geometry.h"
#include "host/gfx/GraphicsContext.h"
#include "host/ui/Appearance.h"
#include "host/ui/Cursor.h"
#include "host/ui/Event.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/Object.h"

namespace host::ui {

class DraggingInfo;
class View;
class Window;

// Option bits of tracking areas, as the platform's.
namespace TrackingAreaOptions {
constexpr unsigned mouseEnteredAndExited = 0x01;
constexpr unsigned mouseMoved = 0x02;
constexpr unsigned cursorUpdate = 0x04;
constexpr unsigned activeWhenFirstResponder = 0x10;
constexpr unsigned activeInKeyWindow = 0x20;
constexpr unsigned activeInActiveApp = 0x40;
constexpr unsigned activeAlways = 0x80;
constexpr unsigned assumeInside = 0x100;
// The area follows the view's visible rectangle; the rectangle it was made with is ignored.
constexpr unsigned inVisibleRect = 0x200;
constexpr unsigned enabledDuringMouseDrag = 0x400;
}  // namespace TrackingAreaOptions

// A region of a view that reports the pointer entering, leaving and moving inside it to its owner.
class TrackingArea {
 public:
  TrackingArea(gfx::Rect rect, unsigned options, const std::shared_ptr<View>& owner)
      : rect_(rect), options_(options), owner_(owner) {}
  gfx::Rect rect() const { return rect_; }
  unsigned options() const { return options_; }
  std::shared_ptr<View> owner() const { return owner_.lock(); }

 private:
  gfx::Rect rect_;
  unsigned options_;
  std::weak_ptr<View> owner_;
};

// A rectangle of a view (in its own coordinates) with a tool tip of its own, which the view answers
// when asked (`View::stringForToolTip`). Its tag is unique among the view's areas.
struct ToolTipArea {
  long tag = 0;
  gfx::Rect rect;
  std::intptr_t userData = 0;
};

// A rectangle of a view (in its own coordinates) where the pointer shows a cursor of its own.
struct CursorRect {
  gfx::Rect rect;
  Cursor cursor;
  bool operator==(const CursorRect&) const = default;
};

// Autoresizing mask bits, as the platform's.
namespace AutoresizingMask {
constexpr unsigned none = 0;
constexpr unsigned minXMargin = 1;
constexpr unsigned widthSizable = 2;
constexpr unsigned maxXMargin = 4;
constexpr unsigned minYMargin = 8;
constexpr unsigned heightSizable = 16;
constexpr unsigned maxYMargin = 32;
}  // namespace AutoresizingMask

// How an animation's progress follows time, as the platform names its timing functions.
enum class MediaTimingFunction { linear, easeIn, easeOut, easeInEaseOut };

// An animation of one numeric property of a layer ("position.y"), from one value to another. It
// changes nothing but what is drawn while it runs: the layer's model values stay as they are, and
// the rasteriser draws those.
struct BasicAnimation {
  std::string keyPath;
  double fromValue = 0;
  double toValue = 0;
  double duration = 0.25;
  MediaTimingFunction timingFunction = MediaTimingFunction::linear;
  // The virtual time it was added at.
  double beginTime = 0;
};

// A layer's shadow, as the platform's layer properties: none shows while the opacity is 0.
struct LayerShadow {
  gfx::Color color = gfx::Color::rgb(0, 0, 0);
  double opacity = 0;
  double radius = 3;
  // Framework coordinates: a negative y puts the shadow below.
  gfx::Size offset{0, -3};
  bool operator==(const LayerShadow&) const = default;
};

// The backing layer's properties that the program sets.
struct Layer {
  std::optional<gfx::Color> backgroundColor;
  double cornerRadius = 0;
  bool masksToBounds = false;
  double borderWidth = 0;
  // The border's colour; none draws an opaque black border, as the platform's default.
  std::optional<gfx::Color> borderColor;
  LayerShadow shadow;

  // Adds an animation under a key, replacing one under the same key; it begins now on the virtual
  // clock and is removed once its duration has passed. Main thread.
  void addAnimation(BasicAnimation animation, const std::string& key);
  void removeAnimationForKey(const std::string& key) { animations_.erase(key); }
  // The animation under a key while it runs; none before it is added and once it has ended.
  std::optional<BasicAnimation> animationForKey(const std::string& key) const;
  // The keys of the animations running now, in key order.
  std::vector<std::string> animationKeys() const;

 private:
  std::map<std::string, BasicAnimation> animations_;
};

// A rectangle of a window that draws itself and handles events. Views are made with
// std::make_shared; a view owns its subviews and refers to its superview and window weakly. Its
// mouse handlers pass an event on to the superview unless a subclass handles it. Main thread only.
class View : public Object {
 public:
  static constexpr double noIntrinsicMetric = -1;

  explicit View(gfx::Rect frame = {}) : frame_(frame) {}
  ~View() override = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  gfx::Rect frame() const { return frame_; }
  // When the size changes, the subviews first follow it by their autoresizing masks
  // (`resizeSubviewsWithOldSize`), then the view is told (`frameSizeDidChange`).
  void setFrame(gfx::Rect frame);
  // Told after the frame's size changed, by `setFrame` or by layout, once the subviews followed it by
  // their masks; subclasses follow their size here.
  virtual void frameSizeDidChange() {}
  // Each subview follows a change of this view's size from `oldSize` (`resizeWithOldSuperviewSize`),
  // and theirs follow them in turn through their own `setFrame`.
  void resizeSubviewsWithOldSize(gfx::Size oldSize);
  // Moves and sizes this view after its superview's size changed from `oldSize`, by its autoresizing
  // mask: the flexible parts of an axis (the low margin, the length, the high margin, in the
  // superview's own coordinates) share the change in proportion to their present sizes; with none
  // flexible the view keeps its distance from the low edge. Nothing happens to a view laid out by
  // constraints or without a mask.
  void resizeWithOldSuperviewSize(gfx::Size oldSize);
  // Always at the origin, the frame's size.
  gfx::Rect bounds() const { return {{0, 0}, frame_.size}; }
  // Flipped views have y growing downwards from their top edge.
  virtual bool isFlipped() const { return false; }

  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  // Takes the view out of its current superview first.
  void addSubview(const std::shared_ptr<View>& view);
  void removeFromSuperview();

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  // The view and its subviews are drawn faded by this opacity, 0 to 1 (1 at first).
  double alphaValue() const { return alpha_; }
  void setAlphaValue(double alpha) { alpha_ = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha; }
  bool isHiddenOrHasHiddenAncestor() const;

  std::string toolTip;
  // Areas of the view with tool tips of their own, answered by `stringForToolTip`.
  long addToolTipRect(gfx::Rect rect, std::intptr_t userData);
  void removeAllToolTips() { toolTipAreas_.clear(); }
  const std::vector<ToolTipArea>& toolTipAreas() const { return toolTipAreas_; }
  // The tool tip of one of the view's areas at a point in it; empty by default.
  virtual std::string stringForToolTip(long tag, gfx::Point point, std::intptr_t userData) const {
    (void)tag, (void)point, (void)userData;
    return {};
  }
  // Asked whenever the window rebuilds its cursor rectangles (`Window::cursorAtPoint`), after the
  // view's own were discarded; a view that shows a cursor of its own adds its rectangles here.
  virtual void resetCursorRects() {}
  void addCursorRect(gfx::Rect rect, const Cursor& cursor) { cursorRects_.push_back({rect, cursor}); }
  void discardCursorRects() { cursorRects_.clear(); }
  const std::vector<CursorRect>& cursorRects() const { return cursorRects_; }

  // The user-interface identifier: a name the program gives the view to find it again.
  std::string identifier;
  // What assistive applications read for the view: its label ("Copy") and its value ("On"). Empty
  // for none.
  std::string accessibilityLabel;
  std::string accessibilityValue;
  bool translatesAutoresizingMaskIntoConstraints = true;
  unsigned autoresizingMask = AutoresizingMask::none;
  bool wantsLayer = false;
  Layer layer;

  // The natural size of the content; noIntrinsicMetric on an axis without one.
  virtual gfx::Size intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
  // The smallest size the content needs: the intrinsic size, 0 on an axis without one.
  virtual gfx::Size fittingSize() const;
  // How strongly the view resists growing past (hugging) or shrinking below (compression
  // resistance) its content's size on an axis; a stack view stretches and squeezes the weakest
  // first. By default low hugging and high compression resistance, as on the platform.
  LayoutPriority contentHuggingPriority(LayoutOrientation orientation) const;
  void setContentHuggingPriority(LayoutPriority priority, LayoutOrientation orientation);
  LayoutPriority contentCompressionResistancePriority(LayoutOrientation orientation) const;
  void setContentCompressionResistancePriority(LayoutPriority priority, LayoutOrientation orientation);

  // The deepest visible view containing a point given in the superview's coordinates; none when
  // the point is outside this view or the view is hidden.
  virtual std::shared_ptr<View> hitTest(gfx::Point pointInSuperview);

  // Conversions between this view and another view of the same window, or the window itself when
  // `other` is null. Views not in one tree convert through their own top-level coordinates.
  gfx::Point convertPointToView(gfx::Point point, const View* other) const;
  gfx::Point convertPointFromView(gfx::Point point, const View* other) const;
  gfx::Rect convertRectToView(gfx::Rect rect, const View* other) const;
  gfx::Rect convertRectFromView(gfx::Rect rect, const View* other) const;
  // The part of the bounds not clipped by the superviews; empty when the view is not in a window.
  gfx::Rect visibleRect() const;
  // Whether a point in this view's coordinates lies in a rectangle of it, with the edges nearest
  // the screen's top left inside and the others outside (as window hit-testing counts them).
  bool isMouseInRect(gfx::Point point, gfx::Rect rect) const;

  void addTrackingArea(const std::shared_ptr<TrackingArea>& area);
  void removeTrackingArea(const std::shared_ptr<TrackingArea>& area);
  const std::vector<std::shared_ptr<TrackingArea>>& trackingAreas() const { return trackingAreas_; }
  // Asked whenever the view's place in a window changes; subclasses replace their areas here.
  virtual void updateTrackingAreas() {}
  // Told after the view joined a window or left one (`window()` is then none).
  virtual void viewDidMoveToWindow() {}

  // The active constraints whose first item is this view.
  const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
  // Places every subview laid out by constraints (those not translating their autoresizing mask):
  // a size without a constraint is the intrinsic one, or stays, and an at-least constraint then
  // raises what the others gave; a centre without one stays. Edges place a view too: leading and
  // trailing together give its width, top and bottom its height; a view placed by an edge on an
  // axis where nothing gives its size takes its fitting size there, measured at its width.
  // Subclasses that arrange their subviews themselves (stack views) do it here.
  virtual void layout();
  // Lays this view out, again until no subview moves (so a view placed against a later sibling
  // follows where that sibling ends up), then the subviews' own subviews.
  void layoutSubtreeIfNeeded();
  // Marks the view as needing layout. Layout here is always done in full when asked for
  // (`layoutSubtreeIfNeeded`, and before events are delivered and windows are drawn), so the mark
  // only records the request until then.
  void setNeedsLayout(bool needsLayout) { needsLayout_ = needsLayout; }
  bool needsLayout() const { return needsLayout_; }

  // None means the appearance is inherited from the superview, at the top from the window, and
  // then from the application.
  std::optional<AppearanceName> appearance() const { return appearance_; }
  void setAppearance(std::optional<AppearanceName> appearance);
  AppearanceName effectiveAppearance() const;
  virtual void viewDidChangeEffectiveAppearance() {}

  bool needsDisplay() const { return needsDisplay_; }
  void setNeedsDisplay(bool needsDisplay) { needsDisplay_ = needsDisplay; }
  // Draws the view's content in its own coordinates into the current context.
  virtual void drawRect(gfx::Rect dirtyRect) { (void)dirtyRect; }
  // Whether the subviews are drawn only within the bounds.
  virtual bool clipsToBounds() const { return false; }
  // What the platform paints behind the content of a layer-backed view (its background colour);
  // drawn only into a context that asks for backdrops.
  virtual void drawBackdrop(gfx::GraphicsContext& context);
  // What the view draws above its subviews, in its own coordinates (a frame their backgrounds must
  // not cover); nothing by default.
  virtual void drawOverSubviews(gfx::GraphicsContext& context) { (void)context; }
  // Lays the tree out, then draws this view and its visible subviews into a context, in this view's
  // coordinates, and clears their need for display. A context that asks for backdrops also gets the
  // layer's shadow below everything and its border above everything, as the platform composites a
  // layer.
  void displayInContext(gfx::GraphicsContext& context);
  // A picture of what the view draws now inside a rectangle of its bounds, as caching its display
  // into a bitmap does: an image of the rectangle's size holding the drawing as it is at this
  // moment (later changes to the view do not reach it), in the view's effective appearance. None
  // when the rectangle, clipped to the bounds, is empty.
  std::optional<gfx::Image> cacheDisplayInRect(gfx::Rect rect);

  // Whether a left press here may move a window that is movable by its background.
  virtual bool mouseDownCanMoveWindow() const { return true; }
  // Whether a mouse-down in a window that is not key is delivered to this view.
  virtual bool acceptsFirstMouse(const Event& event) {
    (void)event;
    return false;
  }
  virtual void mouseDown(const Event& event);
  virtual void mouseUp(const Event& event);
  virtual void mouseDragged(const Event& event);
  virtual void mouseMoved(const Event& event);
  virtual void mouseEntered(const Event& event);
  virtual void mouseExited(const Event& event);
  virtual void scrollWheel(const Event& event);
  virtual void rightMouseDown(const Event& event);
  virtual void rightMouseUp(const Event& event);
  virtual void rightMouseDragged(const Event& event);
  virtual void otherMouseDown(const Event& event);
  virtual void otherMouseUp(const Event& event);
  virtual void otherMouseDragged(const Event& event);

  // Sends an event to the handler its type names.
  void handleMouseEvent(const Event& event);

  // Drag destinations. A view hears a drag (`DraggingSession`) only while the drag's pasteboard
  // offers a type the view is registered for; the answers are drag operations (`DragOperation`).
  // Registering replaces the types registered before.
  void registerForDraggedTypes(std::vector<std::string> types) { draggedTypes_ = std::move(types); }
  void unregisterDraggedTypes() { draggedTypes_.clear(); }
  const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }
  // A drag came over the view; by default the view takes nothing.
  virtual unsigned draggingEntered(const DraggingInfo& info);
  // The drag moved over the view; by default the answer of `draggingEntered`, asked again.
  virtual unsigned draggingUpdated(const DraggingInfo& info);
  // The drag left the view, or ended over it without a drop.
  virtual void draggingExited(const DraggingInfo& info) { (void)info; }
  // The drag was released over the view: first asked whether to go on, then to perform it, then told
  // it was done.
  virtual bool prepareForDragOperation(const DraggingInfo& info) {
    (void)info;
    return true;
  }
  virtual bool performDragOperation(const DraggingInfo& info) {
    (void)info;
    return false;
  }
  virtual void concludeDragOperation(const DraggingInfo& info) { (void)info; }

 private:
  friend class Window;
  friend class LayoutConstraint;
  void setWindowInTree(const std::shared_ptr<Window>& window);
  void appearanceChangedInTree();
  // From this view's coordinates to its superview's (or the window's at the top).
  gfx::Point toParent(gfx::Point point) const;
  gfx::Point fromParent(gfx::Point point) const;
  bool parentIsFlipped() const;

  gfx::Rect frame_;
  bool hidden_ = false;
  double alpha_ = 1;
  bool needsDisplay_ = true;
  bool needsLayout_ = false;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<View> superview_;
  std::weak_ptr<Window> window_;
  std::vector<std::shared_ptr<TrackingArea>> trackingAreas_;
  std::vector<ToolTipArea> toolTipAreas_;
  std::vector<CursorRect> cursorRects_;
  std::vector<std::string> draggedTypes_;
  long nextToolTipTag_ = 1;
  std::optional<AppearanceName> appearance_;
  std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
  LayoutPriority hugging_[2] = {LayoutPriorities::defaultLow, LayoutPriorities::defaultLow};
  LayoutPriority compressionResistance_[2] = {LayoutPriorities::defaultHigh, LayoutPriorities::defaultHigh};
};

enum class VisualEffectMaterial { titlebar = 3, selection = 4, menu = 5, popover = 6, sidebar = 7, hudWindow = 13 };
enum class VisualEffectBlendingMode { behindWindow = 0, withinWindow = 1 };
enum class VisualEffectState { followsWindowActiveState = 0, active = 1, inactive = 2 };

// A view whose background is the translucent material of the desktop behind it.
class VisualEffectView : public View {
 public:
  using View::View;
  VisualEffectMaterial material = VisualEffectMaterial::sidebar;
  VisualEffectBlendingMode blendingMode = VisualEffectBlendingMode::behindWindow;
  VisualEffectState state = VisualEffectState::followsWindowActiveState;

  // The material, within the layer's rounded corners when the view has a layer.
  void drawBackdrop(gfx::GraphicsContext& context) override;
};

}  // namespace host::ui
