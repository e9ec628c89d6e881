#include "host/ui/AnimationContext.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"

namespace host::ui {
namespace {

struct RunningGroups {
  std::vector<AnimationContext*> stack;  // innermost last
};

RunningGroups& running() { return core::ProcessGlobals::state<RunningGroups>(); }

// One coordinate of the cubic Bézier through 0, a, b and 1 at parameter s.
double bezier(double a, double b, double s) {
  const double r = 1 - s;
  return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

}  // namespace

TimingFunction TimingFunction::named(Name name) {
  switch (name) {
    case Name::linear:
      return {0, 0, 1, 1};
    case Name::easeIn:
      return {0.42, 0, 1, 1};
    case Name::easeOut:
      return {0, 0, 0.58, 1};
    case Name::easeInEaseOut:
      return {0.42, 0, 0.58, 1};
    case Name::systemDefault:
      return {0.25, 0.1, 0.25, 1};
  }
  return {0, 0, 1, 1};
}

double TimingFunction::valueAt(double fraction) const {
  const double x = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
  // The curve's x grows with its parameter while the control points' x lie in 0 to 1, so halving
  // finds the parameter of x; 60 halvings reach the last bit of a double.
  double low = 0, high = 1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (low + high) / 2;
    (bezier(std::clamp(x1_, 0.0, 1.0), std::clamp(x2_, 0.0, 1.0), mid) < x ? low : high) = mid;
  }
  return bezier(y1_, y2_, (low + high) / 2);
}

void AnimationContext::runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                         std::function<void()> completion) {
  auto group = std::make_shared<AnimationContext>();
  running().stack.push_back(group.get());
  if (changes) changes(*group);
  std::erase(running().stack, group.get());
  const double delay = std::isfinite(group->duration) ? std::max(0.0, group->duration) : 0.0;
  core::RunLoop::main().post(core::WorkItem::make([group, completion = std::move(completion)] {
                               for (auto& change : group->changes_) change();
                               group->changes_.clear();
                               if (completion) completion();
                             }),
                             delay);
}

AnimationContext* AnimationContext::current() {
  auto& stack = running().stack;
  return stack.empty() ? nullptr : stack.back();
}

void AnimationContext::animate(std::function<void()> change) {
  if (!change) return;
  if (auto* group = current())
    group->changes_.push_back(std::move(change));
  else
    change();
}

}  // namespace host::ui
