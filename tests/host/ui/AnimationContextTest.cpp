// Animation groups on the host clock: values set through an animator wait for the group's end, and a
// resize that eases a popover's size over timer ticks runs without wall time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/RunLoop.h"
#include "host/ui/AnimationContext.h"
#include "host/ui/Popover.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"

namespace animation_context_test {

using host::core::Clock;
using host::core::RunLoop;
using host::gfx::Rect;
using host::gfx::Size;
using host::ui::AnimationContext;
using host::ui::TimingFunction;
namespace ui = host::ui;

namespace {

class AnimationContextTest : public testing_support::DesktopTest {
 protected:
  std::shared_ptr<ui::Window> makeWindow() {
    auto window = std::make_shared<ui::Window>(Rect{{100, 100}, {50, 50}}, ui::WindowStyleMask::borderless,
                                               ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<ui::View>());
    window->orderFrontRegardless();
    return window;
  }
  void TearDown() override {
    for (const auto& window : ui::Window::orderedWindows()) window->orderOut();
    DesktopTest::TearDown();
  }
};

TEST_F(AnimationContextTest, AnAnimatedAlphaTakesEffectWithTheCompletionWhenTheDurationHasPassed) {
  auto window = makeWindow();
  window->setAlphaValue(0);
  const double start = Clock::now();
  std::vector<double> completions;
  AnimationContext::runAnimationGroup(
      [&](AnimationContext& context) {
        context.duration = 0.18;
        context.timingFunction = TimingFunction::named(TimingFunction::Name::easeOut);
        EXPECT_EQ(AnimationContext::current(), &context);
        window->animator().setAlphaValue(1);
      },
      [&] { completions.push_back(Clock::now() - start); });
  EXPECT_EQ(AnimationContext::current(), nullptr);
  EXPECT_EQ(window->alphaValue(), 0);
  RunLoop::main().advance(0.17);
  EXPECT_EQ(window->alphaValue(), 0);
  EXPECT_TRUE(completions.empty());
  RunLoop::main().advance(0.01);
  EXPECT_EQ(window->alphaValue(), 1);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_NEAR(completions[0], 0.18, 1e-9);

  // Outside any group the animator sets at once; a window gone before the group ends is left alone.
  window->animator().setAlphaValue(0.5);
  EXPECT_EQ(window->alphaValue(), 0.5);
  auto brief = makeWindow();
  AnimationContext::runAnimationGroup([&](AnimationContext&) { brief->animator().setAlphaValue(0); },
                                      [&] { completions.push_back(-1); });
  brief->orderOut();
  brief.reset();
  RunLoop::main().advance(0.25);
  EXPECT_EQ(completions.back(), -1);
}

TEST(TimingFunction, RunsFromZeroToOneAlongItsCurve) {
  const struct {
    TimingFunction::Name name;
    double fraction;
    double value;
  } cases[] = {
      {TimingFunction::Name::linear, 0.25, 0.25},     {TimingFunction::Name::easeInEaseOut, 0.5, 0.5},
      {TimingFunction::Name::easeIn, 0, 0},           {TimingFunction::Name::easeOut, 1, 1},
      {TimingFunction::Name::easeIn, 2, 1},           {TimingFunction::Name::easeOut, -1, 0},
      {TimingFunction::Name::easeIn, 0.5, 0.3153568}, {TimingFunction::Name::easeOut, 0.5, 0.6846432},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(TimingFunction::named(c.name).valueAt(c.fraction), c.value, 1e-6) << c.fraction;
}

// The popover's content eases to a new size over 16 timer ticks of 0.0175 s, smoothly stepped, as the
// program resizes its popovers; each tick places the popover again.
TEST_F(AnimationContextTest, AnEasedResizeOfAShownPopoverRunsOnTheVirtualClock) {
  auto anchor = makeWindow();
  auto popover = std::make_shared<ui::Popover>();
  auto controller = std::make_shared<ui::ViewController>();
  controller->setPreferredContentSize({200, 100});
  popover->contentViewController = controller;
  popover->showRelativeToRect(anchor->contentView()->bounds(), anchor->contentView(), ui::RectEdge::minY);
  // Too little room below the anchor at the screen's bottom: it took the maximum-y edge.
  ASSERT_EQ(popover->shownEdge(), ui::RectEdge::maxY);
  const double bottom = popover->window()->frame().minY();

  const Size from = controller->preferredContentSize(), to{300, 420};
  std::vector<Size> sizes;
  int tick = 0;
  auto timer = host::core::Timer::make(0.0175, true, [&](host::core::Timer& self) {
    ++tick;
    const double t = std::min(tick / 16.0, 1.0), e = t * t * (3 - 2 * t);
    controller->setPreferredContentSize(
        {from.width + (to.width - from.width) * e, from.height + (to.height - from.height) * e});
    sizes.push_back(popover->window()->frame().size);
    if (tick >= 16) self.invalidate();
  });
  RunLoop::main().addTimer(timer, host::core::Modes::common());
  RunLoop::main().advance(0.0175 * 8);
  ASSERT_EQ(sizes.size(), 8u);
  EXPECT_EQ(sizes[7], (Size{250, 260}));  // halfway in time is halfway in size
  RunLoop::main().advance(1);
  ASSERT_EQ(sizes.size(), 16u);
  EXPECT_NEAR(sizes[0].height, 100 + 320 * (1.0 / 256) * (3 - 2.0 / 16), 1e-9);
  EXPECT_EQ(sizes.back(), to);
  EXPECT_EQ(popover->window()->frame().minY(), bottom);
  EXPECT_EQ(popover->shownEdge(), ui::RectEdge::maxY);
  popover->close();
}

}  // namespace

}  // namespace animation_context_test
