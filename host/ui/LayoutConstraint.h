#pragma once

#include <memory>
#include <vector>

namespace host::ui {

class View;

// The attributes constraints relate. Vertical attributes count downwards, whichever way a view's
// own coordinates run, as the platform's layout does; leading is the left edge and trailing the
// right.
enum class LayoutAttribute { width, height, centerX, centerY, leading, trailing, top, bottom };

// How the two sides of a constraint compare, numbered as the platform's.
enum class LayoutRelation { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

// The axis a priority or a stack applies to, numbered as the platform's.
enum class LayoutOrientation { horizontal = 0, vertical = 1 };

// How strongly a view keeps to its content's size; higher wins.
using LayoutPriority = float;
namespace LayoutPriorities {
constexpr LayoutPriority required = 1000;
constexpr LayoutPriority defaultHigh = 750;
constexpr LayoutPriority defaultLow = 250;
}  // namespace LayoutPriorities

// firstItem.attribute = secondItem.secondAttribute × multiplier + constant, or = constant without a
// second item; with `greaterThanOrEqual` the first side is at least that much. While active, the
// first item keeps the constraint; it refers to both views weakly. Changing the constant takes
// effect at the next layout. Main thread only.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
 public:
  static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                const std::shared_ptr<View>& second, LayoutAttribute secondAttribute,
                                                double constant, double multiplier = 1);
  // A width or height of a fixed size.
  static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                double constant);
  // A width or height of a fixed size, or of at least that size.
  static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                LayoutRelation relation, double constant);
  // An "at most" or "at least" between two views' attributes (an edge at most so far from another
  // view's centre); layout keeps the first item's frame within it after the equalities have placed it,
  // moving the edge that nothing else pins or, when the other edge on that axis is pinned, resizing.
  static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                LayoutRelation relation, const std::shared_ptr<View>& second,
                                                LayoutAttribute secondAttribute, double constant,
                                                double multiplier = 1);
  static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

  const std::weak_ptr<View> firstItem;
  const LayoutAttribute firstAttribute;
  const LayoutRelation relation;
  const std::weak_ptr<View> secondItem;
  const LayoutAttribute secondAttribute;
  const double multiplier;
  double constant;

  bool isActive() const { return active_; }
  // Does nothing once the first item is gone.
  void setActive(bool active);

 private:
  LayoutConstraint(const std::shared_ptr<View>& first, LayoutAttribute attribute, LayoutRelation relation,
                   const std::shared_ptr<View>& second, LayoutAttribute secondAttribute, double constant,
                   double multiplier);
  bool active_ = false;
};

}  // namespace host::ui
