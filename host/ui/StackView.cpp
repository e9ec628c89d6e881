#include "host/ui/StackView.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace host::ui {
namespace {

constexpr double kTolerance = 1e-9;

LayoutAttribute sizeAttribute(LayoutOrientation axis) {
  return axis == LayoutOrientation::horizontal ? LayoutAttribute::width : LayoutAttribute::height;
}

LayoutOrientation across(LayoutOrientation axis) {
  return axis == LayoutOrientation::horizontal ? LayoutOrientation::vertical : LayoutOrientation::horizontal;
}

double lengthOf(gfx::Size size, LayoutOrientation axis) {
  return axis == LayoutOrientation::horizontal ? size.width : size.height;
}

// What a view's constraints say about its length on one axis, as a stack reads them. While the
// stack measures its fitting size, lengths taken from its own size or another view's do not count.
struct Extent {
  std::optional<double> fixed;
  double natural = 0;
  double minimum = 0;
  const View* equalTo = nullptr;
  std::optional<double> maximum;
};

// `along`: the axis is the stack's own, not the one across it.
Extent extentOf(const View& view, LayoutOrientation axis, const StackView& stack, bool fitting, bool along) {
  Extent extent;
  const auto attribute = sizeAttribute(axis);
  for (const auto& constraint : view.constraints()) {
    if (constraint->firstAttribute != attribute) continue;
    const auto second = constraint->secondItem.lock();
    const bool sizeToSize =
        constraint->secondAttribute == LayoutAttribute::width || constraint->secondAttribute == LayoutAttribute::height;
    const auto secondAxis = constraint->secondAttribute == LayoutAttribute::width ? LayoutOrientation::horizontal
                                                                                  : LayoutOrientation::vertical;
    // Another view's length, or the stack's own: known only once laid out.
    const auto lengthOfSecond = [&]() -> std::optional<double> {
      if (!second) return constraint->constant;
      if (fitting || !sizeToSize) return std::nullopt;
      const auto size = second.get() == &stack ? stack.frame().size : second->frame().size;
      return lengthOf(size, secondAxis) * constraint->multiplier + constraint->constant;
    };
    if (constraint->relation != LayoutRelation::equal) {
      const auto bound = lengthOfSecond();
      if (!bound) continue;
      if (constraint->relation == LayoutRelation::greaterThanOrEqual)
        extent.minimum = std::max(extent.minimum, *bound);
      else
        extent.maximum = std::min(extent.maximum.value_or(*bound), *bound);
      continue;
    }
    if (!second) {
      extent.fixed = constraint->constant;
      continue;
    }
    if (!sizeToSize) continue;
    if (second.get() == &stack) {
      if (!fitting)
        extent.fixed = lengthOf(stack.frame().size, secondAxis) * constraint->multiplier + constraint->constant;
    } else if (second->superview().get() == &stack && constraint->secondAttribute == attribute &&
               constraint->multiplier == 1 && constraint->constant == 0) {
      extent.equalTo = second.get();
    } else if (!fitting) {
      extent.fixed = lengthOf(second->frame().size, secondAxis) * constraint->multiplier + constraint->constant;
    }
  }
  extent.natural = lengthOf(view.fittingSize(), axis);
  if (extent.maximum) extent.natural = std::min(extent.natural, *extent.maximum);
  // A stack's fitting size comes from what its own views need, so squeezing it along its neighbours
  // would only squeeze them. Across the axis it is kept within this stack like any view.
  if (along && dynamic_cast<const StackView*>(&view)) extent.minimum = std::max(extent.minimum, extent.natural);
  return extent;
}

// The views' lengths along the axis before the stack's own length is shared out, with equal views
// made equal; `fixed` says which lengths no distribution may change.
struct Lengths {
  std::vector<double> size;
  std::vector<double> minimum;
  std::vector<double> maximum;  // infinity without an "at most"
  std::vector<bool> fixed;
  std::vector<std::size_t> group;  // views kept equal share a group
};

Lengths measure(const std::vector<std::shared_ptr<View>>& views, LayoutOrientation axis, const StackView& stack,
                bool fitting) {
  const std::size_t n = views.size();
  Lengths out{std::vector<double>(n), std::vector<double>(n),
              std::vector<double>(n, std::numeric_limits<double>::infinity()), std::vector<bool>(n),
              std::vector<std::size_t>(n)};
  std::vector<Extent> extents;
  std::vector<std::optional<std::size_t>> parent(n);
  for (std::size_t i = 0; i < n; ++i) {
    extents.push_back(extentOf(*views[i], axis, stack, fitting, axis == stack.orientation));
    for (std::size_t j = 0; j < n; ++j)
      if (extents[i].equalTo == views[j].get() && j != i) parent[i] = j;
  }
  // Each view's group is the end of its chain of equalities; a chain never runs longer than the views.
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t root = i;
    for (std::size_t steps = 0; parent[root] && steps < n; ++steps) root = *parent[root];
    out.group[i] = root;
  }
  for (std::size_t g = 0; g < n; ++g) {
    std::optional<double> fixed;
    double minimum = 0, natural = 0, maximum = std::numeric_limits<double>::infinity();
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (out.group[i] != g) continue;
      any = true;
      if (extents[i].fixed && !fixed) fixed = extents[i].fixed;
      minimum = std::max(minimum, extents[i].minimum);
      natural = std::max(natural, extents[i].natural);
      if (extents[i].maximum) maximum = std::min(maximum, *extents[i].maximum);
    }
    if (!any) continue;
    for (std::size_t i = 0; i < n; ++i) {
      if (out.group[i] != g) continue;
      out.fixed[i] = fixed.has_value();
      out.minimum[i] = fixed ? *fixed : minimum;
      out.maximum[i] = fixed ? *fixed : std::max(maximum, minimum);
      out.size[i] = fixed ? *fixed : std::max(natural, minimum);
    }
  }
  return out;
}

// Grows the least hugging views by the spare length, or shrinks the least resisting ones down to
// their minimums, then evens out each group of equal views without changing the total.
void distribute(Lengths& lengths, const std::vector<std::shared_ptr<View>>& views, LayoutOrientation axis,
                double available) {
  const std::size_t n = views.size();
  double total = 0;
  for (double s : lengths.size) total += s;
  if (available > total + kTolerance) {
    double spare = available - total;
    // The least hugging views grow, each up to its "at most"; what they cannot take goes to the
    // next least hugging. Every round covers the spare or brings one more view up to its cap.
    for (std::size_t round = 0; round <= n && spare > kTolerance; ++round) {
      auto canGrow = [&](std::size_t i) {
        return !lengths.fixed[i] && lengths.size[i] < lengths.maximum[i] - kTolerance;
      };
      std::optional<LayoutPriority> lowest;
      for (std::size_t i = 0; i < n; ++i)
        if (canGrow(i))
          lowest = std::min(lowest.value_or(LayoutPriorities::required), views[i]->contentHuggingPriority(axis));
      if (!lowest) break;
      std::vector<std::size_t> growing;
      for (std::size_t i = 0; i < n; ++i)
        if (canGrow(i) && views[i]->contentHuggingPriority(axis) == *lowest) growing.push_back(i);
      double share = spare / static_cast<double>(growing.size());
      for (auto i : growing) share = std::min(share, lengths.maximum[i] - lengths.size[i]);
      for (auto i : growing) lengths.size[i] += share;
      spare -= share * static_cast<double>(growing.size());
    }
  } else if (available < total - kTolerance) {
    double deficit = total - available;
    // Every round either covers the deficit or brings one more view down to its minimum.
    for (std::size_t round = 0; round <= n && deficit > kTolerance; ++round) {
      std::optional<LayoutPriority> lowest;
      for (std::size_t i = 0; i < n; ++i)
        if (!lengths.fixed[i] && lengths.size[i] > lengths.minimum[i] + kTolerance)
          lowest = std::min(lowest.value_or(LayoutPriorities::required),
                            views[i]->contentCompressionResistancePriority(axis));
      if (!lowest) break;
      std::vector<std::size_t> shrinking;
      for (std::size_t i = 0; i < n; ++i)
        if (!lengths.fixed[i] && lengths.size[i] > lengths.minimum[i] + kTolerance &&
            views[i]->contentCompressionResistancePriority(axis) == *lowest)
          shrinking.push_back(i);
      double smallestRoom = deficit / static_cast<double>(shrinking.size());
      for (auto i : shrinking) smallestRoom = std::min(smallestRoom, lengths.size[i] - lengths.minimum[i]);
      for (auto i : shrinking) lengths.size[i] -= smallestRoom;
      deficit -= smallestRoom * static_cast<double>(shrinking.size());
    }
  }
  for (std::size_t g = 0; g < n; ++g) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (lengths.group[i] == g) {
        sum += lengths.size[i];
        ++count;
      }
    if (count > 1)
      for (std::size_t i = 0; i < n; ++i)
        if (lengths.group[i] == g) lengths.size[i] = sum / static_cast<double>(count);
  }
}

// 0 at the start of the cross axis, 0.5 in its middle, 1 at its end.
double crossPlacement(StackViewAlignment alignment) {
  switch (alignment) {
    case StackViewAlignment::leading:
    case StackViewAlignment::top:
      return 0;
    case StackViewAlignment::centerX:
    case StackViewAlignment::centerY:
      return 0.5;
    case StackViewAlignment::trailing:
    case StackViewAlignment::bottom:
      return 1;
  }
  return 0;
}

}  // namespace

std::shared_ptr<StackView> StackView::make(LayoutOrientation orientation, StackViewAlignment alignment,
                                           double spacing) {
  auto view = std::make_shared<StackView>();
  view->orientation = orientation;
  view->alignment = alignment;
  view->spacing = spacing;
  view->translatesAutoresizingMaskIntoConstraints = false;
  return view;
}

std::vector<std::shared_ptr<View>> StackView::arrangedSubviews() const {
  std::vector<std::shared_ptr<View>> out;
  for (const auto& view : arranged_)
    if (view->superview().get() == this) out.push_back(view);
  return out;
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
  if (!view || view.get() == this) return;
  std::erase(arranged_, view);
  arranged_.push_back(view);
  view->translatesAutoresizingMaskIntoConstraints = false;
  if (view->superview().get() != this) addSubview(view);
}

void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
  std::erase(arranged_, view);
  std::erase_if(customSpacing_, [&](const auto& entry) {
    auto after = entry.first.lock();
    return !after || after == view;
  });
}

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index) {
  if (!view || view.get() == this) return;
  std::erase(arranged_, view);
  // The index counts the views arranged now, as the platform counts them.
  const auto current = arrangedSubviews();
  auto position = arranged_.end();
  if (index < current.size()) position = std::find(arranged_.begin(), arranged_.end(), current[index]);
  arranged_.insert(position, view);
  view->translatesAutoresizingMaskIntoConstraints = false;
  if (view->superview().get() != this) addSubview(view);
}

void StackView::setCustomSpacing(double value, const std::shared_ptr<View>& afterView) {
  const auto current = arrangedSubviews();
  if (!afterView || std::find(current.begin(), current.end(), afterView) == current.end()) return;
  for (auto& entry : customSpacing_)
    if (entry.first.lock() == afterView) {
      entry.second = value;
      return;
    }
  customSpacing_.emplace_back(afterView, value);
}

double StackView::customSpacingAfterView(const std::shared_ptr<View>& view) const {
  for (const auto& entry : customSpacing_)
    if (entry.first.lock() == view) return entry.second;
  return spacing;
}

double StackView::totalSpacing(const std::vector<std::shared_ptr<View>>& views) const {
  double total = 0;
  for (std::size_t i = 0; i + 1 < views.size(); ++i) total += customSpacingAfterView(views[i]);
  return total;
}

namespace {

std::vector<std::shared_ptr<View>> visibleOnes(const std::vector<std::shared_ptr<View>>& views) {
  std::vector<std::shared_ptr<View>> out;
  for (const auto& view : views)
    if (!view->isHidden()) out.push_back(view);
  return out;
}

}  // namespace

gfx::Size StackView::fittingSize() const {
  const auto views = visibleOnes(arrangedSubviews());
  const auto axis = orientation;
  const bool horizontal = axis == LayoutOrientation::horizontal;
  double along = horizontal ? edgeInsets.left + edgeInsets.right : edgeInsets.top + edgeInsets.bottom;
  double widest = 0;
  if (!views.empty()) {
    const auto lengths = measure(views, axis, *this, true).size;
    if (distribution == StackViewDistribution::fillEqually)
      along += *std::max_element(lengths.begin(), lengths.end()) * static_cast<double>(views.size());
    else
      for (double s : lengths) along += s;
    along += totalSpacing(views);
    for (double s : measure(views, across(axis), *this, true).size) widest = std::max(widest, s);
  }
  const double crossInsets = horizontal ? edgeInsets.top + edgeInsets.bottom : edgeInsets.left + edgeInsets.right;
  return horizontal ? gfx::Size{along, widest + crossInsets} : gfx::Size{widest + crossInsets, along};
}

void StackView::layout() {
  View::layout();
  const auto views = visibleOnes(arrangedSubviews());
  if (views.empty()) return;
  const auto axis = orientation;
  const bool horizontal = axis == LayoutOrientation::horizontal;
  const double start = horizontal ? edgeInsets.left : edgeInsets.top;
  const double end = horizontal ? edgeInsets.right : edgeInsets.bottom;
  const double crossStart = horizontal ? edgeInsets.top : edgeInsets.left;
  const double crossEnd = horizontal ? edgeInsets.bottom : edgeInsets.right;
  const auto size = frame().size;

  // A view that wraps its text measures its length at its width, so the lengths across come first.
  // They keep within the stack, as the platform's stack pins each view's far edge at most at its own,
  // but never below what a view's own constraints ask; a stack not given its size yet squeezes none.
  const double crossRoom = lengthOf(size, across(axis)) - crossStart - crossEnd;
  auto cross = measure(views, across(axis), *this, false);
  auto& crossLengths = cross.size;
  if (crossRoom > 0)
    for (std::size_t i = 0; i < views.size(); ++i)
      if (!cross.fixed[i]) crossLengths[i] = std::max(cross.minimum[i], std::min(crossLengths[i], crossRoom));
  for (std::size_t i = 0; i < views.size(); ++i) {
    auto frame = views[i]->frame();
    (horizontal ? frame.size.height : frame.size.width) = crossLengths[i];
    views[i]->setFrame(frame);
  }
  auto lengths = measure(views, axis, *this, false);
  const double available = lengthOf(size, axis) - start - end - totalSpacing(views);
  if (distribution == StackViewDistribution::fillEqually) {
    for (auto& length : lengths.size) length = std::max(0.0, available / static_cast<double>(views.size()));
  } else {
    distribute(lengths, views, axis, available);
  }
  double used = 0;
  for (double s : lengths.size) used += s;
  double position = start - std::max(0.0, used - available) / 2;

  const double placement = crossPlacement(alignment);
  for (std::size_t i = 0; i < views.size(); ++i) {
    const double length = lengths.size[i];
    const double crossLength = crossLengths[i];
    const double crossPosition = crossStart + (crossRoom - crossLength) * placement;
    views[i]->setFrame(horizontal ? gfx::Rect{{position, crossPosition}, {length, crossLength}}
                                  : gfx::Rect{{crossPosition, position}, {crossLength, length}});
    position += length + (i + 1 < views.size() ? customSpacingAfterView(views[i]) : 0);
  }
}

}  // namespace host::ui
