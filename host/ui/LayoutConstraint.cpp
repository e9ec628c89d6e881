/*
 * Builds constraints between views and enters them in the list of the view they constrain. The
 * make overloads all end in the one private constructor, and a new constraint stays out of its
 * first item's list until setActive puts it there. That list owns the constraint while the
 * constraint refers back weakly, so the two form no ownership cycle.
 */
#include "host/ui/LayoutConstraint.h"

#include "host/ui/View.h"

namespace host::ui {

LayoutConstraint::LayoutConstraint(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                   LayoutRelation comparison, const std::shared_ptr<View>& second,
                                   LayoutAttribute otherAttribute, double value, double factor)
    : firstItem(first),
      firstAttribute(attribute),
      relation(comparison),
      secondItem(second),
      secondAttribute(otherAttribute),
      multiplier(factor),
      constant(value) {}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                         const std::shared_ptr<View>& second,
                                                         LayoutAttribute secondAttribute, double constant,
                                                         double multiplier) {
  // Uses new because std::make_shared cannot reach the private constructor.
  return std::shared_ptr<LayoutConstraint>(
      new LayoutConstraint(first, attribute, LayoutRelation::equal, second, secondAttribute, constant, multiplier));
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                         double constant) {
  return make(first, attribute, LayoutRelation::equal, constant);
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                         LayoutRelation relation, double constant) {
  // With no second item, the repeated attribute and the multiplier of 1 only fill the constant
  // members.
  return std::shared_ptr<LayoutConstraint>(
      new LayoutConstraint(first, attribute, relation, nullptr, attribute, constant, 1));
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& first, LayoutAttribute attribute,
                                                         LayoutRelation relation, const std::shared_ptr<View>& second,
                                                         LayoutAttribute secondAttribute, double constant,
                                                         double multiplier) {
  return std::shared_ptr<LayoutConstraint>(
      new LayoutConstraint(first, attribute, relation, second, secondAttribute, constant, multiplier));
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& constraint : constraints)
    if (constraint) constraint->setActive(true);
}

void LayoutConstraint::setActive(bool active) {
  auto first = firstItem.lock();
  // Returning on an unchanged state keeps the constraint from being listed twice. Once the first
  // item is gone, active_ keeps its last value.
  if (!first || active == active_) return;
  // Set before the list changes: the erasure may release the last owner, and no member may be
  // touched after that.
  active_ = active;
  if (active)
    first->constraints_.push_back(shared_from_this());
  else
    std::erase(first->constraints_, shared_from_this());
}

}  // namespace host::ui
