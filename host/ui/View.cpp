#include "host/ui/View.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Application.h"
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
  for (int i = 0; i < 3; ++i)
    if (flexible[i]) total += std::max(0.0, *parts[i]), ++count;
  if (count == 0) {
    high += change;
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (flexible[i]) *parts[i] += total > 0 ? change * std::max(0.0, *parts[i]) / total : change / count;
}

}  // namespace

void View::resizeSubviewsWithOldSize(gfx::Size oldSize) {
  const gfx::Size newSize = frame().size;
  for (const auto& sub : subviews()) {
    const unsigned mask = sub->autoresizingMask;
    if (!sub->translatesAutoresizingMaskIntoConstraints || mask == AutoresizingMask::none) continue;
    const auto frame = sub->frame();
    double left = frame.minX(), width = frame.width(), right = oldSize.width - frame.maxX();
    double bottom = frame.minY(), height = frame.height(), top = oldSize.height - frame.maxY();
    resizeAxis(left, width, right, mask & AutoresizingMask::minXMargin, mask & AutoresizingMask::widthSizable,
               mask & AutoresizingMask::maxXMargin, newSize.width - oldSize.width);
    resizeAxis(bottom, height, top, mask & AutoresizingMask::minYMargin, mask & AutoresizingMask::heightSizable,
               mask & AutoresizingMask::maxYMargin, newSize.height - oldSize.height);
    const gfx::Size before = frame.size;
    sub->setFrame({{left, bottom}, {std::max(0.0, width), std::max(0.0, height)}});
    if (sub->frame().size != before) sub->resizeSubviewsWithOldSize(before);
  }
}

void View::setFrame(gfx::Rect frame) {
  const bool resized = frame.size != frame_.size;
  frame_ = frame;
  if (resized) frameSizeDidChange();
}

long View::addToolTipRect(gfx::Rect rect, std::intptr_t userData) {
  const long tag = nextToolTipTag_++;
  toolTipAreas_.push_back({tag, rect, userData});
  return tag;
}

gfx::Size View::fittingSize() const {
  const auto intrinsic = intrinsicContentSize();
  return {std::max(0.0, intrinsic.width), std::max(0.0, intrinsic.height)};
}

void View::addSubview(const std::shared_ptr<View>& view) {
  if (!view || view.get() == this) return;
  view->removeFromSuperview();
  subviews_.push_back(view);
  view->superview_ = std::static_pointer_cast<View>(shared_from_this());
  view->setWindowInTree(window());
}

void View::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  // Keeps this view alive while it leaves, whoever else holds it.
  auto self = std::static_pointer_cast<View>(shared_from_this());
  auto& siblings = parent->subviews_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
  superview_.reset();
  setWindowInTree(nullptr);
}

void View::setWindowInTree(const std::shared_ptr<Window>& window) {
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

bool View::parentIsFlipped() const {
  auto parent = superview();
  return parent && parent->isFlipped();
}

gfx::Point View::toParent(gfx::Point p) const {
  const bool same = isFlipped() == parentIsFlipped();
  return {frame_.minX() + p.x, same ? frame_.minY() + p.y : frame_.maxY() - p.y};
}

gfx::Point View::fromParent(gfx::Point q) const {
  const bool same = isFlipped() == parentIsFlipped();
  return {q.x - frame_.minX(), same ? q.y - frame_.minY() : frame_.maxY() - q.y};
}

gfx::Point View::convertPointToView(gfx::Point point, const View* other) const {
  for (const View* view = this; view; view = view->superview_.lock().get()) point = view->toParent(point);
  if (!other) return point;
  std::vector<const View*> chain;
  for (const View* view = other; view; view = view->superview_.lock().get()) chain.push_back(view);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromParent(point);
  return point;
}

gfx::Point View::convertPointFromView(gfx::Point point, const View* other) const {
  if (other) return other->convertPointToView(point, this);
  std::vector<const View*> chain;
  for (const View* view = this; view; view = view->superview_.lock().get()) chain.push_back(view);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->fromParent(point);
  return point;
}

namespace {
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

gfx::Rect View::visibleRect() const {
  if (!window()) return {};
  gfx::Rect visible = convertRectToView(bounds(), nullptr);
  for (auto view = superview(); view; view = view->superview())
    visible = visible.intersection(view->convertRectToView(view->bounds(), nullptr));
  if (visible.isEmpty()) return {};
  return convertRectFromView(visible, nullptr);
}

bool View::isMouseInRect(gfx::Point p, gfx::Rect rect) const {
  if (p.x < rect.minX() || p.x >= rect.maxX()) return false;
  return isFlipped() ? p.y >= rect.minY() && p.y < rect.maxY() : p.y > rect.minY() && p.y <= rect.maxY();
}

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
  trackingAreas_.erase(std::remove(trackingAreas_.begin(), trackingAreas_.end(), area), trackingAreas_.end());
}

void View::setAppearance(std::optional<AppearanceName> appearance) {
  appearance_ = appearance;
  appearanceChangedInTree();
}

void View::appearanceChangedInTree() {
  viewDidChangeEffectiveAppearance();
  for (const auto& sub : subviews_)
    if (!sub->appearance_) sub->appearanceChangedInTree();
}

AppearanceName View::effectiveAppearance() const {
  for (const View* view = this; view; view = view->superview_.lock().get())
    if (view->appearance_) return *view->appearance_;
  if (auto owner = window()) return owner->effectiveAppearance();
  return Application::shared().effectiveAppearance();
}

namespace {

// Where a view's attribute lies, in `frame`'s coordinates of the view's superview, counting
// vertical positions downwards.
double attributeValue(const View& view, LayoutAttribute attribute, const View& superview) {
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

}  // namespace

namespace {

enum class Axis { horizontal, vertical };
// What an attribute says of a view on its axis: where it begins, where it ends, its middle, or its
// length; positions count rightwards and downwards in the superview.
enum class Part { low, high, centre, size };

Axis axisOf(LayoutAttribute attribute) {
  switch (attribute) {
    case LayoutAttribute::width:
    case LayoutAttribute::centerX:
    case LayoutAttribute::leading:
    case LayoutAttribute::trailing:
      return Axis::horizontal;
    default:
      return Axis::vertical;
  }
}

Part partOf(LayoutAttribute attribute) {
  switch (attribute) {
    case LayoutAttribute::width:
    case LayoutAttribute::height:
      return Part::size;
    case LayoutAttribute::centerX:
    case LayoutAttribute::centerY:
      return Part::centre;
    case LayoutAttribute::leading:
    case LayoutAttribute::top:
      return Part::low;
    case LayoutAttribute::trailing:
    case LayoutAttribute::bottom:
      return Part::high;
  }
  return Part::size;
}

// What is known so far of one view on one axis; any two parts give the others.
struct Facts {
  std::optional<double> low, high, centre, size;
  // Raised by at-least constraints wherever a size is set rather than derived from two edges.
  double atLeast = 0;
  bool placedByEdge = false;

  std::optional<double>& operator[](Part part) {
    switch (part) {
      case Part::low:
        return low;
      case Part::high:
        return high;
      case Part::centre:
        return centre;
      case Part::size:
        break;
    }
    return size;
  }
  // The first fact set for a part stands; a later, different one is dropped.
  bool set(Part part, double value) {
    auto& slot = (*this)[part];
    if (slot || !std::isfinite(value)) return false;
    slot = part == Part::size ? std::max({0.0, value, atLeast}) : value;
    derive();
    return true;
  }
  void derive() {
    for (int round = 0; round < 2; ++round) {
      if (!size && low && high) size = std::max(0.0, *high - *low);
      if (!size && centre && low) size = std::max(0.0, 2 * (*centre - *low));
      if (!size && centre && high) size = std::max(0.0, 2 * (*high - *centre));
      if (size && !low && high) low = *high - *size;
      if (size && !low && centre) low = *centre - *size / 2;
      if (size && low && !high) high = *low + *size;
      if (size && low && !centre) centre = *low + *size / 2;
    }
  }
};

// One constraint as the layout of one axis reads it: first.part = multiplier × second + constant.
struct Relation {
  View* first;
  LayoutAttribute firstAttribute;
  View* second;  // none for a constant
  LayoutAttribute secondAttribute;
  double multiplier;
  double constant;
  bool atLeast;
};

// The layout of the constraint-based subviews of one view on one axis: required equalities carry
// values from view to view; where they leave a size open, the views keep their content's size, the
// one that resists change most strongly first, so the weakest takes what is left.
class AxisLayout {
 public:
  AxisLayout(View& superview, Axis axis, std::vector<View*> views, std::vector<Relation> relations)
      : superview_(superview), axis_(axis), views_(std::move(views)), relations_(std::move(relations)) {
    for (const auto& relation : relations_) {
      if (axisOf(relation.firstAttribute) != axis_) continue;
      if (!relation.atLeast && partOf(relation.firstAttribute) != Part::size) {
        placedByEdge(relation.first);
        if (relation.second && axisOf(relation.secondAttribute) == axis_ &&
            partOf(relation.secondAttribute) != Part::size)
          placedByEdge(relation.second);
      }
      if (relation.atLeast && partOf(relation.firstAttribute) == Part::size && !relation.second)
        if (auto* facts = find(relation.first)) facts->atLeast = std::max(facts->atLeast, relation.constant);
    }
  }

  void solve() {
    // Each round either learns something or fixes one more view's size, so it ends.
    for (std::size_t round = 0; round <= views_.size(); ++round) {
      propagate();
      View* open = weakestOpenLast();
      if (!open) break;
      facts_[index(open)].set(Part::size, contentSize(*open));
    }
    squeezeForAtLeastEdges();
    apply();
  }

 private:
  Facts* find(const View* view) {
    for (std::size_t i = 0; i < views_.size(); ++i)
      if (views_[i] == view) return &facts_[i];
    return nullptr;
  }
  std::size_t index(const View* view) const {
    return static_cast<std::size_t>(std::find(views_.begin(), views_.end(), view) - views_.begin());
  }
  void placedByEdge(const View* view) {
    if (auto* facts = find(view)) facts->placedByEdge = true;
  }

  // The value of an attribute: from what is known of a view laid out here, or where any other view
  // lies now.
  std::optional<double> value(View* view, LayoutAttribute attribute) {
    if (axisOf(attribute) == axis_)
      if (auto* facts = find(view)) return (*facts)[partOf(attribute)];
    return attributeValue(*view, attribute, superview_);
  }

  void propagate() {
    for (std::size_t guard = 0; guard < 4 * (relations_.size() + 1); ++guard) {
      bool changed = false;
      for (const auto& relation : relations_) {
        if (relation.atLeast || axisOf(relation.firstAttribute) != axis_) continue;
        auto* first = find(relation.first);
        if (!first) continue;
        const auto right =
            relation.second ? value(relation.second, relation.secondAttribute) : std::optional<double>(0);
        const auto part = partOf(relation.firstAttribute);
        if (right) {
          changed = first->set(part, relation.multiplier * *right + relation.constant) || changed;
        } else if (auto left = (*first)[part];
                   left && relation.multiplier != 0 && axisOf(relation.secondAttribute) == axis_) {
          if (auto* second = find(relation.second))
            changed =
                second->set(partOf(relation.secondAttribute), (*left - relation.constant) / relation.multiplier) ||
                changed;
        }
      }
      if (!changed) return;
    }
  }

  // The view whose size is still open that gives way last: the highest of its hugging and
  // compression resistance priorities (compared lower first), the earlier subview on a tie.
  View* weakestOpenLast() {
    View* chosen = nullptr;
    std::pair<LayoutPriority, LayoutPriority> best{};
    const auto orientation = axis_ == Axis::horizontal ? LayoutOrientation::horizontal : LayoutOrientation::vertical;
    for (std::size_t i = 0; i < views_.size(); ++i) {
      if (facts_[i].size) continue;
      const auto hugging = views_[i]->contentHuggingPriority(orientation);
      const auto resistance = views_[i]->contentCompressionResistancePriority(orientation);
      const std::pair<LayoutPriority, LayoutPriority> strength{std::min(hugging, resistance),
                                                               std::max(hugging, resistance)};
      if (!chosen || strength > best) {
        chosen = views_[i];
        best = strength;
      }
    }
    return chosen;
  }

  // A size nothing gives: the intrinsic one; for a view placed by an edge, its fitting size (a
  // height measured at the width it has by now); otherwise the size it has.
  double contentSize(View& view) {
    const bool horizontal = axis_ == Axis::horizontal;
    const auto intrinsic = view.intrinsicContentSize();
    const double own = horizontal ? intrinsic.width : intrinsic.height;
    if (own != View::noIntrinsicMetric) return own;
    if (facts_[index(&view)].placedByEdge) {
      if (!horizontal) view.layoutSubtreeIfNeeded();
      const auto fitting = view.fittingSize();
      return horizontal ? fitting.width : fitting.height;
    }
    return horizontal ? view.frame().width() : view.frame().height();
  }

  // An at-least between edges that does not hold squeezes the view before it when its size is only
  // its content's (its start stays), or else pushes the view after it along.
  void squeezeForAtLeastEdges() {
    for (const auto& relation : relations_) {
      if (!relation.atLeast || !relation.second || axisOf(relation.firstAttribute) != axis_ ||
          partOf(relation.firstAttribute) == Part::size)
        continue;
      auto* first = find(relation.first);
      const auto left = value(relation.first, relation.firstAttribute);
      const auto right = value(relation.second, relation.secondAttribute);
      if (!first || !left || !right) continue;
      const double wanted = relation.multiplier * *right + relation.constant;
      if (*left >= wanted) continue;
      auto* second = find(relation.second);
      if (second && partOf(relation.secondAttribute) == Part::high && relation.multiplier > 0 && second->low) {
        const double high = (*left - relation.constant) / relation.multiplier;
        *second = Facts{second->low, high, std::nullopt, std::max(0.0, high - *second->low)};
        second->derive();
      } else if (first->size) {
        const double shift = wanted - *left;
        *first = Facts{first->low ? std::optional(*first->low + shift) : std::nullopt, std::nullopt, std::nullopt,
                       first->size};
        first->derive();
      }
    }
  }

  void apply() {
    for (std::size_t i = 0; i < views_.size(); ++i) {
      auto& view = *views_[i];
      auto facts = facts_[i];
      auto frame = view.frame();
      const bool horizontal = axis_ == Axis::horizontal;
      const double size = facts.size.value_or(horizontal ? frame.width() : frame.height());
      if (!facts.low) {
        // Nothing places the view on this axis: it stays where it is.
        const double current = horizontal ? frame.minX() : (superview_.isFlipped() ? frame.minY() : -frame.maxY());
        facts.low = current;
      }
      if (horizontal) {
        frame.origin.x = *facts.low;
        frame.size.width = size;
      } else {
        frame.origin.y = superview_.isFlipped() ? *facts.low : -*facts.low - size;
        frame.size.height = size;
      }
      view.setFrame(frame);
    }
  }

  View& superview_;
  Axis axis_;
  std::vector<View*> views_;
  std::vector<Relation> relations_;
  std::vector<Facts> facts_ = std::vector<Facts>(views_.size());
};

}  // namespace

void View::layout() {
  std::vector<View*> views;
  for (const auto& sub : subviews_)
    if (!sub->translatesAutoresizingMaskIntoConstraints) views.push_back(sub.get());
  if (views.empty()) return;
  auto laidOutHere = [&](const View* view) { return std::find(views.begin(), views.end(), view) != views.end(); };
  std::vector<Relation> relations;
  auto add = [&](const LayoutConstraint& constraint) {
    auto first = constraint.firstItem.lock();
    auto second = constraint.secondItem.lock();
    if (!first) return;
    const bool atLeast = constraint.relation == LayoutRelation::greaterThanOrEqual;
    Relation relation{first.get(),           constraint.firstAttribute, second.get(), constraint.secondAttribute,
                      constraint.multiplier, constraint.constant,       atLeast};
    // A constraint this view keeps on one of its subviews is read from the subview's side.
    if (first.get() == this && second && laidOutHere(second.get())) {
      if (atLeast || constraint.multiplier == 0) return;
      relation = {second.get(),
                  constraint.secondAttribute,
                  this,
                  constraint.firstAttribute,
                  1 / constraint.multiplier,
                  -constraint.constant / constraint.multiplier,
                  false};
    } else if (!laidOutHere(first.get())) {
      return;
    }
    relations.push_back(relation);
  };
  for (auto* view : views)
    for (const auto& constraint : view->constraints_) add(*constraint);
  for (const auto& constraint : constraints_) add(*constraint);
  // Widths first, so a height can be measured at the width it will have.
  AxisLayout(*this, Axis::horizontal, views, relations).solve();
  AxisLayout(*this, Axis::vertical, views, relations).solve();
}

void View::layoutSubtreeIfNeeded() {
  layout();
  for (const auto& sub : subviews_) sub->layoutSubtreeIfNeeded();
}

LayoutPriority View::contentHuggingPriority(LayoutOrientation orientation) const {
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
  View::drawBackdrop(context);
  // The material as it looks over a plain desktop.
  const auto colour = effectiveAppearance() == AppearanceName::darkAqua ? gfx::Color::rgb(0.16, 0.16, 0.17, 0.96)
                                                                        : gfx::Color::rgb(0.95, 0.95, 0.95, 0.96);
  const double radius = wantsLayer ? layer.cornerRadius : 0;
  context.fillRoundedRect(bounds(), radius, radius, colour);
}

void View::displayInContext(gfx::GraphicsContext& context) {
  if (hidden_) return;
  layoutSubtreeIfNeeded();
  gfx::GraphicsContext::CurrentScope scope(context);
  const bool dark = context.darkAppearance;
  context.darkAppearance = effectiveAppearance() == AppearanceName::darkAqua;
  if (context.drawsBackdrops) drawBackdrop(context);
  drawRect(bounds());
  needsDisplay_ = false;
  context.saveState();
  if (clipsToBounds()) context.clipToRect(bounds());
  for (auto sub : subviews_) {
    if (sub->hidden_) continue;
    context.saveState();
    context.translate(sub->frame_.minX(), sub->frame_.minY());
    if (sub->isFlipped() != isFlipped()) context.flipVertically(sub->frame_.height());
    sub->displayInContext(context);
    context.restoreState();
  }
  context.restoreState();
  context.darkAppearance = dark;
}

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
  }
}

// Unhandled events go up the responder chain; above the top view nobody takes them.
#define VELMORA_FORWARD(handler)                           \
  void View::handler(const Event& event) {                 \
    if (auto parent = superview()) parent->handler(event); \
  }
VELMORA_FORWARD(mouseDown)
VELMORA_FORWARD(mouseUp)
VELMORA_FORWARD(mouseDragged)
VELMORA_FORWARD(mouseMoved)
VELMORA_FORWARD(mouseEntered)
VELMORA_FORWARD(mouseExited)
VELMORA_FORWARD(rightMouseDown)
VELMORA_FORWARD(rightMouseUp)
VELMORA_FORWARD(rightMouseDragged)
VELMORA_FORWARD(otherMouseDown)
VELMORA_FORWARD(otherMouseUp)
VELMORA_FORWARD(otherMouseDragged)
#undef VELMORA_FORWARD

}  // namespace host::ui
