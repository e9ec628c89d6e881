#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace host::ui {

// A pacing curve of an animation, as the platform's cubic Bézier from (0, 0) to (1, 1) through two
// control points.
class TimingFunction {
 public:
  enum class Name { linear, easeIn, easeOut, easeInEaseOut, systemDefault };
  static TimingFunction named(Name name);
  TimingFunction(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

  // The curve's progress at a fraction of the duration; both are clamped to 0 to 1.
  double valueAt(double fraction) const;
  bool operator==(const TimingFunction&) const = default;

 private:
  double x1_, y1_, x2_, y2_;
};

// A group of changes that animate together. Animations run on the host clock (the virtual one in
// tests and scripts) and are not drawn step by step: a value set through an animator inside the
// group keeps its old value until the group's duration has passed, then takes its new one, and the
// group's completion runs right after. Main thread only.
class AnimationContext {
 public:
  // Seconds; the platform's default.
  double duration = 0.25;
  // None paces the group with the platform's default curve; it decides nothing here but what the
  // program asks of it.
  std::optional<TimingFunction> timingFunction;
  bool allowsImplicitAnimation = false;

  // Runs `changes` now with a fresh group, then, when the group's duration has passed on the
  // host clock, applies every change set through an animator inside it, in the order set, then
  // runs `completion`. A duration of 0 or less ends the group on the next main-queue turn.
  static void runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                std::function<void()> completion = {});
  // The innermost group whose `changes` are running; none outside every group.
  static AnimationContext* current();
  // What an animator does with a change: inside a group it waits for the group's end; outside
  // every group it takes effect at once.
  static void animate(std::function<void()> change);

 private:
  std::vector<std::function<void()>> changes_;
};

}  // namespace host::ui
