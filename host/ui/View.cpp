/*
 * Keeps a tree of views and does the geometry, layout, drawing and event passing over it. Parents
 * hold their subviews strongly and subviews point back weakly; the window is copied into each view
 * of a subtree as it is attached or detached. A new size set through setFrame runs autoresizing
 * for the subviews, while layout() places those that use constraints. Display lays a subtree out
 * before drawing it, parent first and then subviews in list order, and hit-testing walks that list
 * backwards so the topmost view wins. Conversions between views go up to the top of the tree and
 * down again.
 */
#include "host/ui/View.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "host/core/Clock.h"
#include "host/gfx/Path.h"
#include "host/ui/Application.h"
#include "host/ui/Dragging.h"
#include "host/ui/Window.h"

namespace host::ui {
namespace {

// One axis of the platform's autoresizing: the flexible parts among the low margin, the length and
// the high margin share the change in proportion to their present values (equally when all are 0).
void resizeAxis(double& low, double& length, double& high, bool lowFlexible, bool lengthFlexible, bool highFlexible,
                double change) {
  double* parts[3] = {&low, &length, &high};
  const bool flexible[3] = {lowFlexible, lengthFlexible, highFlexible};
  double total = 0;
  int count = 0;
  // A negative margin counts as 0 here and in the shares below, so it neither takes part of the
  // change nor turns another part's share around.
  for (int i = 0; i < 3; ++i)
    if (flexible[i]) total += std::max(0.0, *parts[i]), ++count;
  // With nothing flexible the high margin takes the whole change, which leaves the position and
  // the length as they were.
  if (count == 0) {
    high += change;
    return;
  }
  // Low 10, length 80 and high 10, the last two flexible, with a change of 18: the total is 90, so
  // the length grows by 16 to 96 and the high margin by 2 to 12. The total must be summed before
  // this loop, since the loop alters the parts.
  for (int i = 0; i < 3; ++i)
    if (flexible[i]) *parts[i] += total > 0 ? change * std::max(0.0, *parts[i]) / total : change / count;
}

}  // namespace

void View::resizeSubviewsWithOldSize(gfx::Size oldSize) {
  // A copy: a subview told of its new size may rearrange the list.
  const auto subviews = subviews_;
  for (const auto& sub : subviews) sub->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(gfx::Size oldSize) {
  const unsigned mask = autoresizingMask;
  const auto parent = superview();
  if (!parent || !translatesAutoresizingMaskIntoConstraints || mask == AutoresizingMask::none) return;
  // The superview has stored its new size by now, so this is the size to fit. The high margins
  // below have to be measured from `oldSize`, the size for which this frame was right.
  const gfx::Size newSize = parent->frame().size;
  const auto frame = frame_;
  double left = frame.minX(), width = frame.width(), right = oldSize.width - frame.maxX();
  double bottom = frame.minY(), height = frame.height(), top = oldSize.height - frame.maxY();
  // The margins are those of the superview's own coordinates: in a flipped superview the minimum-y
  // margin is the top one, as on the platform.
  resizeAxis(left, width, right, mask & AutoresizingMask::minXMargin, mask & AutoresizingMask::widthSizable,
             mask & AutoresizingMask::maxXMargin, newSize.width - oldSize.width);
  resizeAxis(bottom, height, top, mask & AutoresizingMask::minYMargin, mask & AutoresizingMask::heightSizable,
             mask & AutoresizingMask::maxYMargin, newSize.height - oldSize.height);
  // A superview that shrinks by more than the flexible parts hold would leave a negative length: a
  // sole flexible width of 50 with a change of -80 comes to -30, and becomes 0 here.
  setFrame({{left, bottom}, {std::max(0.0, width), std::max(0.0, height)}});
}

// The new frame is stored before the subviews hear of it, because they read their superview's
// current size. A move without a change of size stops early, as subview frames are relative to
// this view. `frameSizeDidChange` runs last, when autoresized subviews already have their new
// frames.
void View::setFrame(gfx::Rect frame) {
  const gfx::Size oldSize = frame_.size;
  frame_ = frame;
  if (frame.size == oldSize) return;
  resizeSubviewsWithOldSize(oldSize);
  frameSizeDidChange();
}

// The tag comes from a counter that advances at each call, so two areas of one view differ in tag
// even when their rectangles are equal. `userData` is kept as given.
long View::addToolTipRect(gfx::Rect rect, std::intptr_t userData) {
  const long tag = nextToolTipTag_++;
  toolTipAreas_.push_back({tag, rect, userData});
  return tag;
}

// Measures what the view needs without moving anything. On an axis where the view has an intrinsic
// size that size stands; on one without, the largest need among its pinned subviews counts, found
// by recursion. layout() uses the answer for views pinned by one edge.
gfx::Size View::fittingSize() const {
  const auto intrinsic = intrinsicContentSize();
  gfx::Size size{std::max(0.0, intrinsic.width), std::max(0.0, intrinsic.height)};
  // Without a size of its own, a view is as large as the subviews pinned between its two edges on
  // that axis need, with the distances they keep from those edges.
  for (const auto& sub : subviews_) {
    if (sub->translatesAutoresizingMaskIntoConstraints || sub->hidden_) continue;
    std::optional<double> leading, trailing, top, bottom;
    for (const auto& constraint : sub->constraints_) {
      // Only an equality between the same edge of the subview and of this view tells a plain
      // distance, so the constants can be used directly. Constraints to siblings and inequalities
      // say nothing about this view's size and are passed over.
      if (constraint->relation != LayoutRelation::equal || constraint->secondItem.lock().get() != this) continue;
      if (constraint->firstAttribute != constraint->secondAttribute) continue;
      switch (constraint->firstAttribute) {
        case LayoutAttribute::leading:
          leading = constraint->constant;
          break;
        case LayoutAttribute::trailing:
          trailing = constraint->constant;
          break;
        case LayoutAttribute::top:
          top = constraint->constant;
          break;
        case LayoutAttribute::bottom:
          bottom = constraint->constant;
          break;
        default:
          break;
      }
    }
    // The recursive measurement is made only if at least one axis has both of its edges pinned.
    if (!(leading && trailing) && !(top && bottom)) continue;
    const auto needed = sub->fittingSize();
    // The trailing constant is negative when the subview stops short of the edge: a need of 80
    // with leading 10 and trailing -10 gives 80 + 10 + 10 = 100.
    if (intrinsic.width == noIntrinsicMetric && leading && trailing)
      size.width = std::max(size.width, needed.width + *leading - *trailing);
    if (intrinsic.height == noIntrinsicMetric && top && bottom)
      size.height = std::max(size.height, needed.height + *top - *bottom);
  }
  return size;
}

// Null and the view itself are ignored. Taking the view out of its old place first keeps it in one
// list at a time, and adding it again to the same parent moves it to the end, on top of its
// siblings. Even within one window it is detached and attached again, so `viewDidMoveToWindow`
// runs for both steps. This view must already be owned by a shared_ptr, or `shared_from_this`
// throws.
void View::addSubview(const std::shared_ptr<View>& view) {
  if (!view || view.get() == this) return;
  view->removeFromSuperview();
  subviews_.push_back(view);
  view->superview_ = std::static_pointer_cast<View>(shared_from_this());
  // The parent link is set before the window is handed down, so the hooks this triggers can
  // already see the superview.
  view->setWindowInTree(window());
}

void View::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  // Keeps this view alive while it leaves, whoever else holds it.
  auto self = std::static_pointer_cast<View>(shared_from_this());
  // A view is among its siblings once (adding takes it out first); looking from the end makes
  // taking a container's subviews away last first linear.
  auto& siblings = parent->subviews_;
  // A reverse iterator's base lies one element further on, so stepping once more gives the element
  // itself: for index 2, `found.base()` is index 3 and `std::next(found).base()` is index 2.
  if (const auto found = std::find(siblings.rbegin(), siblings.rend(), self); found != siblings.rend())
    siblings.erase(std::next(found).base());
  superview_.reset();
  setWindowInTree(nullptr);
}

void View::setWindowInTree(const std::shared_ptr<Window>& window) {
  // Compared before the assignment overwrites the old window. Subviews are updated first, so by
  // the time a view's own `viewDidMoveToWindow` runs, its whole subtree has the new window.
  // Tracking areas are refreshed whenever there is a window, even an unchanged one.
  const bool moved = window_.lock() != window;
  window_ = window;
  for (const auto& sub : subviews_) sub->setWindowInTree(window);
  if (window) updateTrackingAreas();
  if (moved) viewDidMoveToWindow();
}

bool View::isHiddenOrHasHiddenAncestor() const {
  for (auto* view = this; view; view = view->superview_.lock().get())
    if (view->hidden_) return true;
  return false;
}

// A view without a superview counts as lying in unflipped coordinates, with y growing upwards;
// this is what the conversions take the space above the top view to be.
bool View::parentIsFlipped() const {
  auto parent = superview();
  return parent && parent->isFlipped();
}

// When the two y axes run opposite ways, y is counted back from the frame's far edge. For a frame
// from y 10 to 60, a point at y 5 becomes 15 with equal axes and 55 with opposite ones;
// `fromParent` undoes either.
gfx::Point View::toParent(gfx::Point p) const {
  const bool same = isFlipped() == parentIsFlipped();
  return {frame_.minX() + p.x, same ? frame_.minY() + p.y : frame_.maxY() - p.y};
}

gfx::Point View::fromParent(gfx::Point q) const {
  const bool same = isFlipped() == parentIsFlipped();
  return {q.x - frame_.minX(), same ? q.y - frame_.minY() : frame_.maxY() - q.y};
}

// The point climbs to the space above the top view, which is the answer when `other` is null.
// Otherwise it descends to `other`; the chain is gathered from the inside out and so is walked in
// reverse, outermost view first. The result has a meaning only if both views hang in the same
// space at the top.
gfx::Point View::convertPointToView(gfx::Point point, const View* other) const {
  for (const View* view = this; view; view = view->superview_.lock().get()) point = view->toParent(point);
  if (!other) return point;
  std::vector<const View*> chain;
  for (const View* view = other; view; view = view->superview_.lock().get()) chain.push_back(view);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromParent(point);
  return point;
}

gfx::Point View::convertPointFromView(gfx::Point point, const View* other) const {
  // Converting from another view is that view's conversion to this one. Just the null case, a
  // point from the space above the top view, needs the walk down from there.
  if (other) return other->convertPointToView(point, this);
  std::vector<const View*> chain;
  for (const View* view = this; view; view = view->superview_.lock().get()) chain.push_back(view);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromParent(point);
  return point;
}

namespace {
// Between a flipped and an unflipped view the origin corner lands on another corner of the result,
// so the rectangle is rebuilt from two opposite corners in whichever order they come.
gfx::Rect rectFromCorners(gfx::Point a, gfx::Point b) {
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(a.x - b.x), std::abs(a.y - b.y)}};
}
}  // namespace

gfx::Rect View::convertRectToView(gfx::Rect rect, const View* other) const {
  return rectFromCorners(convertPointToView(rect.origin, other), convertPointToView({rect.maxX(), rect.maxY()}, other));
}

gfx::Rect View::convertRectFromView(gfx::Rect rect, const View* other) const {
  return rectFromCorners(convertPointFromView(rect.origin, other),
                         convertPointFromView({rect.maxX(), rect.maxY()}, other));
}

// Bounds are intersected in the coordinates above the top view, the one space common to all
// ancestors, and the result is brought back to this view's own. Each ancestor limits the
// rectangle, whether or not it clips its drawing. Outside a window the answer is an empty
// rectangle.
gfx::Rect View::visibleRect() const {
  if (!window()) return {};
  gfx::Rect visible = convertRectToView(bounds(), nullptr);
  for (auto view = superview(); view; view = view->superview())
    visible = visible.intersection(view->convertRectToView(view->bounds(), nullptr));
  if (visible.isEmpty()) return {};
  return convertRectFromView(visible, nullptr);
}

// Rectangles that share an edge never both contain a point on it. For ranges 0 to 10 and 10 to 20,
// y 10 belongs to the second when flipped and to the first when not, which in both cases is the
// lower one on screen.
bool View::isMouseInRect(gfx::Point p, gfx::Rect rect) const {
  if (p.x < rect.minX() || p.x >= rect.maxX()) return false;
  return isFlipped() ? p.y >= rect.minY() && p.y < rect.maxY() : p.y > rect.minY() && p.y <= rect.maxY();
}

// The point comes in the superview's coordinates and is converted once per level, so `p` is just
// what the subviews expect. A subview that reaches outside these bounds is not found there,
// because the bounds are checked before the subviews. When no subview takes the point, the view
// itself is the hit.
std::shared_ptr<View> View::hitTest(gfx::Point pointInSuperview) {
  if (hidden_) return nullptr;
  const auto p = fromParent(pointInSuperview);
  if (!isMouseInRect(p, bounds())) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    auto sub = *it;  // a copy: hit-testing must not be disturbed by the list changing
    if (auto hit = sub->hitTest(p)) return hit;
  }
  return std::static_pointer_cast<View>(shared_from_this());
}

void View::addTrackingArea(const std::shared_ptr<TrackingArea>& area) {
  if (area) trackingAreas_.push_back(area);
}

void View::removeTrackingArea(const std::shared_ptr<TrackingArea>& area) {
  // Takes out each entry equal to `area`, so one that was added twice is gone after a single call;
  // an unknown one changes nothing.
  trackingAreas_.erase(std::remove(trackingAreas_.begin(), trackingAreas_.end(), area), trackingAreas_.end());
}

void View::setAppearance(std::optional<AppearanceName> appearance) {
  appearance_ = appearance;
  appearanceChangedInTree();
}

// Tells the view first and then its subviews. A subview with an appearance of its own is skipped
// along with everything below it, as the change above does not reach it.
void View::appearanceChangedInTree() {
  viewDidChangeEffectiveAppearance();
  for (const auto& sub : subviews_)
    if (!sub->appearance_) sub->appearanceChangedInTree();
}

AppearanceName View::effectiveAppearance() const {
  // The nearest appearance set on the way up wins; the window is asked next, and the application
  // only for a view without a window.
  for (const View* view = this; view; view = view->superview_.lock().get())
    if (view->appearance_) return *view->appearance_;
  if (auto owner = window()) return owner->effectiveAppearance();
  return Application::shared().effectiveAppearance();
}

namespace {

// Where a view's attribute lies, in `frame`'s coordinates of the view's superview, counting
// vertical positions downwards.
double attributeValue(const View& view, LayoutAttribute attribute, const View& superview) {
  // In an unflipped superview the y values are negated, so that a larger value is lower on screen
  // in either case: a view from y 20 to 50 has its top at -50 and its bottom at -20. Positions go
  // through the conversions, so the view may be the superview itself or lie elsewhere in the tree.
  switch (attribute) {
    case LayoutAttribute::width:
      return view.frame().width();
    case LayoutAttribute::height:
      return view.frame().height();
    case LayoutAttribute::centerX:
    case LayoutAttribute::centerY: {
      const auto b = view.bounds();
      const auto centre = view.convertPointToView({b.midX(), b.midY()}, &superview);
      if (attribute == LayoutAttribute::centerX) return centre.x;
      return superview.isFlipped() ? centre.y : -centre.y;
    }
    case LayoutAttribute::leading:
    case LayoutAttribute::trailing:
    case LayoutAttribute::top:
    case LayoutAttribute::bottom: {
      const auto r = view.convertRectToView(view.bounds(), &superview);
      const bool flipped = superview.isFlipped();
      if (attribute == LayoutAttribute::leading) return r.minX();
      if (attribute == LayoutAttribute::trailing) return r.maxX();
      if (attribute == LayoutAttribute::top) return flipped ? r.minY() : -r.maxY();
      return flipped ? r.maxY() : -r.minY();
    }
  }
  return 0;
}

// Keeps a frame within bounds on its edges: an edge that breaks one moves to it, resizing the
// frame when the opposite edge is pinned, or moving the whole frame otherwise. Vertical values
// count downwards, as `attributeValue` gives them.
void keepWithinEdgeBounds(gfx::Rect& frame,
                          const std::vector<std::tuple<LayoutAttribute, LayoutRelation, double>>& bounds,
                          bool leadingPinned, bool trailingPinned, bool topPinned, bool bottomPinned, bool flipped) {
  double minX = frame.minX(), maxX = frame.maxX();
  double topDown = flipped ? frame.minY() : -frame.maxY();
  double bottomDown = flipped ? frame.maxY() : -frame.minY();
  // The relation is either at most or, for whatever else arrives, at least. An edge exactly on its
  // bound does not break it and is left alone.
  auto breaks = [](LayoutRelation relation, double edge, double value) {
    return relation == LayoutRelation::lessThanOrEqual ? edge > value : edge < value;
  };
  // Take edges at 0 and 100 and a trailing bound of at most 80. With the leading edge pinned, the
  // frame becomes 0 to 80; without, both edges shift by -20 and it keeps its width, from -20 to
  // 80.
  auto keep = [&](double& edge, double& opposite, bool oppositePinned, double value) {
    const double shift = value - edge;
    edge = value;
    if (!oppositePinned) opposite += shift;
  };
  for (const auto& [attribute, relation, value] : bounds) {
    switch (attribute) {
      case LayoutAttribute::leading:
        if (breaks(relation, minX, value)) keep(minX, maxX, trailingPinned, value);
        break;
      case LayoutAttribute::trailing:
        if (breaks(relation, maxX, value)) keep(maxX, minX, leadingPinned, value);
        break;
      case LayoutAttribute::top:
        if (breaks(relation, topDown, value)) keep(topDown, bottomDown, bottomPinned, value);
        break;
      case LayoutAttribute::bottom:
        if (breaks(relation, bottomDown, value)) keep(bottomDown, topDown, topPinned, value);
        break;
      default:
        break;
    }
  }
  // Edges that have crossed leave a size of 0 instead of a negative one. For an unflipped
  // superview the origin is then found from the top: a top of -50 and a height of 30 give y 20.
  const double width = std::max(0.0, maxX - minX), height = std::max(0.0, bottomDown - topDown);
  frame = {{minX, flipped ? topDown : -topDown - height}, {width, height}};
}

}  // namespace

// Places the subviews that use constraints, one after another, in this order: intrinsic size,
// equalities, size bounds, pairs of pinned edges, fitting size, origin, edge bounds. Later steps
// rely on earlier ones, since an origin derived from a trailing, bottom or centre position needs
// the final size. Autoresized subviews are left to setFrame.
void View::layout() {
  for (const auto& sub : subviews_) {
    if (sub->translatesAutoresizingMaskIntoConstraints) continue;
    // Starting from the present frame means that an axis on which nothing gives a position keeps
    // its old origin.
    auto frame = sub->frame_;
    const auto intrinsic = sub->intrinsicContentSize();
    bool widthGiven = intrinsic.width != noIntrinsicMetric;
    bool heightGiven = intrinsic.height != noIntrinsicMetric;
    if (widthGiven) frame.size.width = intrinsic.width;
    if (heightGiven) frame.size.height = intrinsic.height;
    std::optional<double> centreX, centreDown, leading, trailing, top, bottom;
    // Bounds on edges ("at most", "at least"), kept after the frame is placed.
    std::vector<std::tuple<LayoutAttribute, LayoutRelation, double>> edgeBounds;
    // At-least and at-most constraints apply after the equalities, whatever order they were
    // activated in.
    for (const bool bounds : {false, true}) {
      for (const auto& constraint : sub->constraints_) {
        if ((constraint->relation != LayoutRelation::equal) != bounds) continue;
        auto second = constraint->secondItem.lock();
        // Without a second item the base is 0 and the constant stands alone, as for a fixed width.
        // Otherwise a width of half a 200-point view plus 10 comes to 200 * 0.5 + 10 = 110.
        const double base = second ? attributeValue(*second, constraint->secondAttribute, *this) : 0;
        const double value = base * constraint->multiplier + constraint->constant;
        const bool atMost = constraint->relation == LayoutRelation::lessThanOrEqual;
        // Bounds on edges wait, because the edges are not known until the size and the origin are
        // settled. Bounds on width and height can be applied at once, in this second round.
        if (bounds && constraint->firstAttribute != LayoutAttribute::width &&
            constraint->firstAttribute != LayoutAttribute::height) {
          edgeBounds.emplace_back(constraint->firstAttribute, constraint->relation, value);
          continue;
        }
        switch (constraint->firstAttribute) {
          case LayoutAttribute::width:
            // An equality sets the width; a bound only limits what is there, so an intrinsic 80
            // with at least 100 becomes 100. A bound does not count as giving the width, which is
            // why `widthGiven` changes for equalities only.
            frame.size.width = !bounds  ? value
                               : atMost ? std::min(frame.size.width, value)
                                        : std::max(frame.size.width, value);
            widthGiven = widthGiven || !bounds;
            break;
          case LayoutAttribute::height:
            frame.size.height = !bounds  ? value
                                : atMost ? std::min(frame.size.height, value)
                                         : std::max(frame.size.height, value);
            heightGiven = heightGiven || !bounds;
            break;
          case LayoutAttribute::centerX:
            if (!bounds) centreX = value;
            break;
          case LayoutAttribute::centerY:
            if (!bounds) centreDown = value;
            break;
          case LayoutAttribute::leading:
            if (!bounds) leading = value;
            break;
          case LayoutAttribute::trailing:
            if (!bounds) trailing = value;
            break;
          case LayoutAttribute::top:
            if (!bounds) top = value;
            break;
          case LayoutAttribute::bottom:
            if (!bounds) bottom = value;
            break;
        }
      }
    }
    // Two pinned edges decide the size over both the intrinsic size and a width constraint:
    // leading 10 and trailing 190 give 180. Edges that cross give 0.
    if (leading && trailing) {
      frame.size.width = std::max(0.0, *trailing - *leading);
      widthGiven = true;
    }
    if (top && bottom) {
      frame.size.height = std::max(0.0, *bottom - *top);
      heightGiven = true;
    }
    // A view pinned by one edge, with nothing giving its size on that axis, fits its content; text
    // that wraps is measured at the width the view has by then.
    const bool fitWidth = !widthGiven && (leading || trailing);
    const bool fitHeight = !heightGiven && (top || bottom);
    if (fitWidth || fitHeight) {
      // The width is applied and the subtree laid out before measuring, so that wrapped text below
      // reports its height for that width. The old origin and height stay for now; the final frame
      // is set at the end of the loop.
      if (!fitWidth) {
        sub->setFrame({sub->frame_.origin, {frame.width(), sub->frame_.height()}});
        sub->layoutSubtreeIfNeeded();
      }
      const auto fitting = sub->fittingSize();
      if (fitWidth) frame.size.width = fitting.width;
      if (fitHeight) frame.size.height = fitting.height;
    }
    // Leading goes before trailing, and either goes before the centre. A trailing edge at 190 with
    // a width of 50 puts the origin at 140.
    if (leading)
      frame.origin.x = *leading;
    else if (trailing)
      frame.origin.x = *trailing - frame.width();
    else if (centreX)
      frame.origin.x = *centreX - frame.width() / 2;
    // The values count downwards, so an unflipped view turns them back: with a height of 30, a top
    // of -50, a bottom of -20 and a centre of -35 all give y 20.
    if (top)
      frame.origin.y = isFlipped() ? *top : -*top - frame.height();
    else if (bottom)
      frame.origin.y = isFlipped() ? *bottom - frame.height() : -*bottom;
    else if (centreDown)
      frame.origin.y = (isFlipped() ? *centreDown : -*centreDown) - frame.height() / 2;
    if (!edgeBounds.empty())
      keepWithinEdgeBounds(frame, edgeBounds, leading.has_value(), trailing.has_value(), top.has_value(),
                           bottom.has_value(), isFlipped());
    sub->setFrame(frame);
  }
}

void View::layoutSubtreeIfNeeded() {
  // A view placed against a later sibling reads where that sibling was: passes repeat until nothing
  // moves, at most once per subview, so every chain of constraints settles.
  for (std::size_t pass = 0; pass <= subviews_.size(); ++pass) {
    std::vector<gfx::Rect> before;
    before.reserve(subviews_.size());
    for (const auto& sub : subviews_) before.push_back(sub->frame_);
    layout();
    // A list that changed length during the pass counts as movement, and the frames are then not
    // compared, since old and new indexes no longer match.
    bool moved = before.size() != subviews_.size();
    for (std::size_t i = 0; !moved && i < subviews_.size(); ++i) moved = subviews_[i]->frame_ != before[i];
    if (!moved) break;
  }
  // Descends only after this level has finished its passes, because each subview lays out its own
  // content by the size it was given here.
  for (const auto& sub : subviews_) sub->layoutSubtreeIfNeeded();
}

LayoutPriority View::contentHuggingPriority(LayoutOrientation orientation) const {
  // The orientation's numeric value is the index into the array, here and in the three accessors
  // below, so its enumerators have to stay valid indexes.
  return hugging_[static_cast<int>(orientation)];
}

void View::setContentHuggingPriority(LayoutPriority priority, LayoutOrientation orientation) {
  hugging_[static_cast<int>(orientation)] = priority;
}

LayoutPriority View::contentCompressionResistancePriority(LayoutOrientation orientation) const {
  return compressionResistance_[static_cast<int>(orientation)];
}

void View::setContentCompressionResistancePriority(LayoutPriority priority, LayoutOrientation orientation) {
  compressionResistance_[static_cast<int>(orientation)] = priority;
}

void View::drawBackdrop(gfx::GraphicsContext& context) {
  if (!wantsLayer) return;
  if (layer.backgroundColor)
    context.fillRoundedRect(bounds(), layer.cornerRadius, layer.cornerRadius, *layer.backgroundColor);
}

void VisualEffectView::drawBackdrop(gfx::GraphicsContext& context) {
  // The layer's own background goes down first and the material covers it; at an alpha of 0.96 a
  // little of it still shows through.
  View::drawBackdrop(context);
  // The material as it looks over a plain desktop.
  const auto colour = effectiveAppearance() == AppearanceName::darkAqua ? gfx::Color::rgb(0.16, 0.16, 0.17, 0.96)
                                                                        : gfx::Color::rgb(0.95, 0.95, 0.95, 0.96);
  const double radius = wantsLayer ? layer.cornerRadius : 0;
  context.fillRoundedRect(bounds(), radius, radius, colour);
}

namespace {

// A layer's shadow around its rounded bounds: rings a point apart across the blur, each faint, so the
// edge fades out over the radius as a blurred shape does. It is drawn only around the bounds, as
// under opaque content, so a translucent layer keeps its own colour.
void drawLayerShadow(gfx::GraphicsContext& context, const View& view) {
  const auto& shadow = view.layer.shadow;
  if (shadow.opacity <= 0 || view.bounds().isEmpty()) return;
  const double blur = std::max(0.0, shadow.radius);
  // A blur of 3 gives 7 rings and no blur gives 1. Where all rings overlap, their alphas must add
  // up to the shadow's opacity, so each gets the root of what is let through: for 3 rings and an
  // opacity of 0.488, each has 0.2, as 1 - 0.8 * 0.8 * 0.8 = 0.488.
  const int rings = 1 + 2 * static_cast<int>(std::ceil(blur));
  const double each = 1 - std::pow(1 - std::min(shadow.opacity, 1.0), 1.0 / rings);
  const auto colour = shadow.color.withAlphaComponent(each * shadow.color.resolved(context.darkAppearance).alpha);
  // The offset is the layer's, whose y grows upwards.
  const auto shape =
      view.bounds().offsetBy(shadow.offset.width, view.isFlipped() ? -shadow.offset.height : shadow.offset.height);
  const auto b = view.bounds();
  const double reach = blur + std::abs(shadow.offset.width) + std::abs(shadow.offset.height) + 1;
  const auto outer = b.insetBy(-reach, -reach);
  // The bands above, below, left and right of the bounds do not overlap: the side ones are only as
  // high as the bounds. An overlap would paint the translucent rings twice in the corners.
  const gfx::Rect bands[] = {{outer.origin, {outer.width(), b.minY() - outer.minY()}},
                             {{outer.minX(), b.maxY()}, {outer.width(), outer.maxY() - b.maxY()}},
                             {{outer.minX(), b.minY()}, {b.minX() - outer.minX(), b.height()}},
                             {{b.maxX(), b.minY()}, {outer.maxX() - b.maxX(), b.height()}}};
  for (const auto& band : bands) {
    context.saveState();
    context.clipToRect(band);
    for (int ring = 0; ring < rings; ++ring) {
      // The rings run from the blur outside the shape to the blur inside it: a blur of 2 with 5
      // rings grows by 2, 1, 0, -1 and -2. A single ring is handled apart, as the division would
      // be by 0.
      const double grow = rings == 1 ? 0 : blur - 2 * blur * ring / (rings - 1);
      const auto rect = shape.insetBy(-grow, -grow);
      // On a small view the inner rings can shrink to nothing; those are left out.
      if (rect.isEmpty()) continue;
      const double radius = std::max(0.0, view.layer.cornerRadius + grow);
      context.fillRoundedRect(rect, radius, radius, colour);
    }
    context.restoreState();
  }
}

// A layer's border lies inside its rounded bounds, above its content and its sublayers.
void drawLayerBorder(gfx::GraphicsContext& context, const View& view) {
  const double width = view.layer.borderWidth;
  if (width <= 0 || view.bounds().isEmpty()) return;
  // A stroke is centred on its path, so the path is inset by half the width. With a width of 4 and
  // a corner radius of 10, the path lies 2 inside with a radius of 8, and the stroke's outer edge
  // follows the bounds.
  const double radius = std::max(0.0, view.layer.cornerRadius - width / 2);
  auto path = gfx::Path::roundedRect(view.bounds().insetBy(width / 2, width / 2), radius, radius);
  path.lineWidth = width;
  context.strokePath(path, view.layer.borderColor.value_or(gfx::Color::rgb(0, 0, 0)));
}

}  // namespace

// Expects a context already moved into this view's coordinates, which the loop below does for each
// subview. The view's own alpha is likewise applied by its superview's loop, so a view displayed
// directly is drawn without it.
void View::displayInContext(gfx::GraphicsContext& context) {
  if (hidden_) return;
  // Has to come before any drawing, since the shadow, the backdrop and the subviews' positions all
  // depend on the settled frames.
  layoutSubtreeIfNeeded();
  gfx::GraphicsContext::CurrentScope scope(context);
  // The appearance is kept and put back by hand at the end, so a subview with a different one does
  // not change how its later siblings are drawn.
  const bool dark = context.darkAppearance;
  context.darkAppearance = effectiveAppearance() == AppearanceName::darkAqua;
  const bool layerBacked = context.drawsBackdrops && wantsLayer;
  if (layerBacked) drawLayerShadow(context, *this);
  if (context.drawsBackdrops) drawBackdrop(context);
  drawRect(bounds());
  needsDisplay_ = false;
  context.saveState();
  // This clip holds for the subviews alone: the view's own drawing is done before it, and
  // `drawOverSubviews` and the border come after it is lifted.
  if (clipsToBounds()) context.clipToRect(bounds());
  for (auto sub : subviews_) {
    if (sub->hidden_) continue;
    context.saveState();
    context.translate(sub->frame_.minX(), sub->frame_.minY());
    // When the y axes differ, the axis is turned over within the subview's height, so the subview
    // can draw in its own orientation. Alphas multiply on the way down: 0.5 inside 0.5 draws at
    // 0.25.
    if (sub->isFlipped() != isFlipped()) context.flipVertically(sub->frame_.height());
    if (sub->alpha_ < 1) context.setAlpha(context.alpha() * sub->alpha_);
    sub->displayInContext(context);
    context.restoreState();
  }
  context.restoreState();
  drawOverSubviews(context);
  if (layerBacked) drawLayerBorder(context, *this);
  context.darkAppearance = dark;
}

// Picks the handler by the event's type. A subclass that overrides a handler ends the event's
// climb there unless it calls the base version, which passes it to the superview.
void View::handleMouseEvent(const Event& event) {
  switch (event.type) {
    case EventType::leftMouseDown:
      return mouseDown(event);
    case EventType::leftMouseUp:
      return mouseUp(event);
    case EventType::leftMouseDragged:
      return mouseDragged(event);
    case EventType::mouseMoved:
      return mouseMoved(event);
    case EventType::mouseEntered:
      return mouseEntered(event);
    case EventType::mouseExited:
      return mouseExited(event);
    case EventType::rightMouseDown:
      return rightMouseDown(event);
    case EventType::rightMouseUp:
      return rightMouseUp(event);
    case EventType::rightMouseDragged:
      return rightMouseDragged(event);
    case EventType::otherMouseDown:
      return otherMouseDown(event);
    case EventType::otherMouseUp:
      return otherMouseUp(event);
    case EventType::otherMouseDragged:
      return otherMouseDragged(event);
    case EventType::scrollWheel:
      return scrollWheel(event);
  }
}

// Unhandled events go up the responder chain; above the top view nobody takes them.
#define VELMORA_FORWARD(handler)                           \
  void View::handler(const Event& event) {                 \
    if (auto parent = superview()) parent->handler(event); \
  }
// The superview gets the very same event, not one converted to its coordinates, and through the
// handler of the same name.
VELMORA_FORWARD(mouseDown)
VELMORA_FORWARD(mouseUp)
VELMORA_FORWARD(mouseDragged)
VELMORA_FORWARD(mouseMoved)
VELMORA_FORWARD(mouseEntered)
VELMORA_FORWARD(mouseExited)
VELMORA_FORWARD(scrollWheel)
VELMORA_FORWARD(rightMouseDown)
VELMORA_FORWARD(rightMouseUp)
VELMORA_FORWARD(rightMouseDragged)
VELMORA_FORWARD(otherMouseDown)
VELMORA_FORWARD(otherMouseUp)
VELMORA_FORWARD(otherMouseDragged)
#undef VELMORA_FORWARD

void Layer::addAnimation(BasicAnimation animation, const std::string& key) {
  // The start time is stamped at adding, replacing whatever the caller had set. A key in use is
  // overwritten, so adding under it again restarts the animation.
  animation.beginTime = core::Clock::now();
  animations_[key] = std::move(animation);
}

std::optional<BasicAnimation> Layer::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  // A finished animation stays stored but is reported as absent: one begun at 10 with a duration
  // of 0.25 is found until just before 10.25. `animationKeys` asks through here and so leaves it
  // out too.
  if (it == animations_.end() || core::Clock::now() >= it->second.beginTime + it->second.duration) return std::nullopt;
  return it->second;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, animation] : animations_)
    if (animationForKey(key)) keys.push_back(key);
  return keys;
}

namespace {

// Draws recorded operations again into the current context.
void replay(const std::vector<gfx::DrawOperation>& operations) {
  auto* context = gfx::GraphicsContext::current();
  if (!context) return;
  const bool dark = context->darkAppearance;
  for (const auto& op : operations) {
    // Saving and restoring around each operation keeps its clip and alpha from reaching the next
    // one. The recorded alpha is multiplied by the context's, so a replay into a half-transparent
    // context comes out fainter as a whole.
    context->saveState();
    if (op.clip) context->clipToRect(*op.clip);
    context->setAlpha(context->alpha() * op.alpha);
    context->darkAppearance = op.dark;
    const auto colour = op.color.value_or(gfx::Color::clear());
    using Kind = gfx::DrawOperation::Kind;
    switch (op.kind) {
      case Kind::fillRect:
        context->fillRect(op.rect, colour, op.operation);
        break;
      case Kind::fillRoundedRect:
        context->fillRoundedRect(op.rect, op.radiusX, op.radiusY, colour);
        break;
      case Kind::text:
        // An operation whose font, image, path or gradient is missing is skipped, and the replay
        // goes on with the next.
        if (op.font) context->drawText(op.text, op.rect, *op.font, colour, op.textStyle);
        break;
      case Kind::image:
        if (op.image) context->drawImage(*op.image, op.rect, op.opacity);
        break;
      case Kind::strokePath:
        if (op.path) context->strokePath(*op.path, colour);
        break;
      case Kind::fillPath:
        if (op.path) context->fillPath(*op.path, colour);
        break;
      case Kind::radialGradient:
        if (op.gradient)
          context->drawRadialGradient(*op.gradient, op.startCenter, op.startRadius, op.endCenter, op.endRadius);
        break;
    }
    context->restoreState();
  }
  context->darkAppearance = dark;
}

}  // namespace

// Records the drawing of the subtree now and returns an image that replays it. It gives nothing
// when the rectangle misses the bounds; a hidden view records no operations but still yields an
// image of the area's size.
std::optional<gfx::Image> View::cacheDisplayInRect(gfx::Rect rect) {
  const auto area = rect.intersection(bounds());
  if (area.isEmpty()) return std::nullopt;
  gfx::GraphicsContext recording;
  recording.drawsBackdrops = true;
  // The image runs from its bottom-left corner, whichever way the view's coordinates run.
  if (isFlipped()) {
    recording.flipVertically(area.height());
    recording.translate(-area.minX(), -area.minY());
  } else {
    recording.translate(-area.minX(), -area.minY());
  }
  // The clip is given in the view's own coordinates, so it has to follow the flip and the
  // translation that bring the area to the image's origin.
  recording.clipToRect(area);
  displayInContext(recording);
  // The list is shared and constant, so copies of the handler use one recording, and replaying
  // needs neither the view nor the recording context.
  auto operations = std::make_shared<const std::vector<gfx::DrawOperation>>(recording.operations());
  return gfx::Image::drawnByHandler(area.size, [operations](const gfx::Rect&) {
    replay(*operations);
    return true;
  });
}

unsigned View::draggingEntered(const DraggingInfo& info) {
  (void)info;
  // A view accepts no drag unless a subclass answers otherwise.
  return DragOperation::none;
}

// Asks the virtual `draggingEntered` again, so a subclass that overrides only that one gives the
// same kind of answer throughout the drag.
unsigned View::draggingUpdated(const DraggingInfo& info) { return draggingEntered(info); }

}  // namespace host::ui
