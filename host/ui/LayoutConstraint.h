#pragma once

#include <memory>
#include <vector>

namespace host::ui {

class View;

// The attributes constraints relate. Vertical attributes count downwards, whichever way a view's
// own coordinates run, as the platform's layout does.
enum class LayoutAttribute { width, height, centerX, centerY };

// firstItem.attribute = secondItem.secondAttribute × multiplier + constant, or = constant without a
// second item. While active, the first item keeps the constraint; it refers to both views weakly.
// Changing the constant takes effect at the next layout. Main thread only.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
 public:
  static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                const std::shared_ptr<View>& second, LayoutAttribute secondAttribute,
                                                double constant, double multiplier = 1);
  // A width or height of a fixed size.
  static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                double constant);
  static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

  const std::weak_ptr<View> firstItem;
  const LayoutAttribute firstAttribute;
  const std::weak_ptr<View> secondItem;
  const LayoutAttribute secondAttribute;
  const double multiplier;
  double constant;

  bool isActive() const { return active_; }
  // Does nothing once the first item is gone.
  void setActive(bool active);

 private:
  LayoutConstraint(const std::shared_ptr<View>& first, LayoutAttribute attribute, const std::shared_ptr<View>& second,
                   LayoutAttribute secondAttribute, double constant, double multiplier);
  bool active_ = false;
};

}  // namespace host::ui
