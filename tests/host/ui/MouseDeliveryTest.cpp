/*
 * Posts simulated mouse input to the test desktop and checks which window and which view receive
 * it. Recording views append their name and the event to one log kept by the fixture, so a test
 * compares a whole sequence, including what must not appear. Windows are placed in event
 * coordinates, with y counted down from the top, while views are placed in their content view,
 * with y counted up. The button test instead feeds its input through a run loop driver, because
 * the button handles a press in a loop of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/ui/Control.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"

namespace mouse_delivery_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::ui::Event;
using host::ui::EventType;
using host::ui::View;

namespace {

// A view that records the mouse events it handles by name.
class RecordingView : public View {
 public:
  // The log is kept by reference, so it has to outlive the view; the fixture's log does.
  RecordingView(Rect frame, std::string name, std::vector<std::string>& log, bool firstMouse = true)
      : View(frame), name_(std::move(name)), log_(log), firstMouse_(firstMouse) {}
  bool acceptsFirstMouse(const Event&) override { return firstMouse_; }
  void mouseDown(const Event&) override { log_.push_back(name_ + " down"); }
  void mouseUp(const Event&) override { log_.push_back(name_ + " up"); }
  void mouseDragged(const Event&) override { log_.push_back(name_ + " dragged"); }
  void mouseEntered(const Event&) override { log_.push_back(name_ + " entered"); }
  void mouseExited(const Event&) override { log_.push_back(name_ + " exited"); }
  // The old area is removed first, so repeated calls leave one area and not several. The options
  // are read only here, so a change to them needs another call. The empty rectangle works because
  // inVisibleRect makes the area follow the visible part of the view. A shared pointer must
  // already own the view, which rules out a call from the constructor.
  void updateTrackingAreas() override {
    if (area) removeTrackingArea(area);
    area =
        std::make_shared<host::ui::TrackingArea>(Rect{}, options, std::static_pointer_cast<View>(shared_from_this()));
    addTrackingArea(area);
  }
  unsigned options = host::ui::TrackingAreaOptions::mouseEnteredAndExited |
                     host::ui::TrackingAreaOptions::activeAlways | host::ui::TrackingAreaOptions::inVisibleRect;
  std::shared_ptr<host::ui::TrackingArea> area;

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool firstMouse_;
};

class MouseDeliveryTest : public testing_support::DesktopTest {
 protected:
  // A borderless window whose top-left corner is at the event point (100, 100), 200 × 100.
  std::shared_ptr<host::ui::Window> makeWindow(int level = 0, unsigned style = host::ui::WindowStyleMask::borderless) {
    auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {200, 100}}),
                                                     style, host::ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<View>());
    window->level = level;
    window->orderFrontRegardless();
    return window;
  }
  // The frame counts y up from the bottom of the content: {{0, 50}, {100, 50}} is the upper left
  // quarter of the window, x 100 to 200 and y 100 to 150 in event coordinates.
  std::shared_ptr<RecordingView> addView(const std::shared_ptr<host::ui::Window>& window, Rect frame,
                                         const std::string& name, bool firstMouse = true) {
    auto view = std::make_shared<RecordingView>(frame, name, log, firstMouse);
    window->contentView()->addSubview(view);
    return view;
  }

  std::vector<std::string> log;
};

// Both windows have the same frame, so level 101 alone puts one in front. The right and bottom
// edges are outside: x 299.5 hits, x 300 does not.
TEST_F(MouseDeliveryTest, WindowsAreHitInEventCoordinatesTopLeftInclusive) {
  auto back = makeWindow();
  auto front = makeWindow(101);
  EXPECT_EQ(sim::programWindowAt({100, 100}), front);
  EXPECT_EQ(sim::programWindowAt({299.5, 199.5}), front);
  EXPECT_FALSE(sim::programWindowAt({300, 150}));
  EXPECT_FALSE(sim::programWindowAt({150, 200}));
  front->ignoresMouseEvents = true;
  EXPECT_EQ(sim::programWindowAt({150, 150}), back);
  back->orderOut();
  EXPECT_FALSE(sim::programWindowAt({150, 150}));
}

TEST_F(MouseDeliveryTest, FirstClickInAWindowThatIsNotKeyReachesOnlyViewsThatAcceptIt) {
  auto window = makeWindow(0, host::ui::WindowStyleMask::titled);
  addView(window, {{0, 50}, {100, 50}}, "eager", true);
  addView(window, {{100, 50}, {100, 50}}, "shy", false);
  // The first click only makes the window key; once it is key, clicks reach every view.
  moveTo({250, 120});
  // The shy view logs entered but no down for this click, since hover does not wait for the window
  // to be key.
  click();
  moveTo({150, 120});
  click();
  moveTo({250, 120});
  click();
  EXPECT_EQ(log, (std::vector<std::string>{"shy entered", "shy exited", "eager entered", "eager down", "eager up",
                                           "eager exited", "shy entered", "shy down", "shy up"}));
}

TEST_F(MouseDeliveryTest, AWindowThatNeverBecomesKeyHandsEveryClickOn) {
  auto window = makeWindow();  // borderless, like the menu's panels
  addView(window, {{100, 50}, {100, 50}}, "shy", false);
  moveTo({250, 120});
  click();
  EXPECT_EQ(log, (std::vector<std::string>{"shy entered", "shy down", "shy up"}));
}

TEST_F(MouseDeliveryTest, DragsAndReleaseGoToTheViewThatTookThePress) {
  auto window = makeWindow();
  addView(window, {{0, 50}, {100, 50}}, "left", true);
  addView(window, {{100, 50}, {100, 50}}, "right", true);
  moveTo({150, 120});
  log.clear();
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  // This point is over the right view and the next is outside the window, yet both count as drags
  // of the left view, which holds the press until the release.
  moveTo({250, 120});
  moveTo({500, 500});
  sim::postMouseRelease(*desktop, sim::MouseButton::left);
  // Hover does not follow the pointer while the button is held; it catches up on release.
  EXPECT_EQ(log, (std::vector<std::string>{"left down", "left dragged", "left dragged", "left up", "left exited"}));
}

TEST_F(MouseDeliveryTest, AreasInTheVisibleRectFollowClippingHidingAndDragOption) {
  auto window = makeWindow();
  // The view spans x 250 to 350 in event coordinates, but the window ends at 300. So 280 enters
  // it, and 320 leaves it although the frame goes on.
  auto clipped = addView(window, {{150, 50}, {100, 50}}, "clipped", true);  // half outside the content
  moveTo({280, 120});
  moveTo({320, 120});  // outside the window: on the desktop
  EXPECT_EQ(log, (std::vector<std::string>{"clipped entered", "clipped exited"}));
  log.clear();
  clipped->options |= host::ui::TrackingAreaOptions::enabledDuringMouseDrag;
  clipped->updateTrackingAreas();
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  moveTo({280, 120});
  sim::postMouseRelease(*desktop, sim::MouseButton::left);
  clipped->setHidden(true);
  // Still inside the old area, so the exit comes from hiding the view and not from the pointer
  // leaving it.
  moveTo({281, 120});
  EXPECT_EQ(log, (std::vector<std::string>{"clipped entered", "clipped exited"}));
}

class CountingTarget : public host::ui::ActionTarget {
 public:
  bool respondsToAction(std::string_view action) const override { return action == "press:"; }
  void performAction(std::string_view, const std::shared_ptr<host::ui::Object>&) override { ++count; }
  int count = 0;
};

TEST_F(MouseDeliveryTest, ButtonTracksAPressInANestedEventTrackingLoop) {
  class FirstMouseButton : public host::ui::Button {
   public:
    using Button::Button;
    bool acceptsFirstMouse(const Event&) override { return true; }
  };
  auto window = makeWindow();
  auto button = std::make_shared<FirstMouseButton>(Rect{{0, 50}, {100, 50}});
  auto target = std::make_shared<CountingTarget>();
  button->action = "press:";
  button->target = target;
  window->contentView()->addSubview(button);

  int fired = 0;
  // Added for the event tracking mode alone, so it can fire only while a loop runs in that mode.
  // The first step advances 0.5 seconds, past its 0.2, and it does not repeat.
  auto timer = host::core::Timer::make(0.2, false, [&](host::core::Timer&) { ++fired; });
  auto& loop = host::core::RunLoop::main();
  loop.addTimer(timer, host::core::RunLoopMode::EventTracking);
  // While the button tracks the press, the desktop's next input runs inside its loop.
  std::vector<std::function<void()>> input{[&] {
                                             EXPECT_EQ(loop.currentMode(), host::core::RunLoopMode::EventTracking);
                                             EXPECT_TRUE(button->isHighlighted());
                                             loop.advance(0.5);
                                           },
                                           [&] { sim::postMouseRelease(*desktop, sim::MouseButton::left); }};
  std::size_t next = 0;
  // Gives the button's loop one step per call and answers false once none are left. The index
  // moves on before the step runs, so a step that re-entered the driver would get the next one.
  loop.setDriver([&] {
    if (next >= input.size()) return false;
    input[next++]();
    return true;
  });
  moveTo({150, 120});
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  // The driver refers to locals of this test, so it is taken off before they go.
  loop.setDriver(nullptr);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(target->count, 1);
  EXPECT_FALSE(button->isHighlighted());

  // Released elsewhere, or disabled: no action.
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  // This is past the button's right edge at x 200, so the release ends the press without an
  // action.
  moveTo({250, 120});
  sim::postMouseRelease(*desktop, sim::MouseButton::left);
  button->setEnabled(false);
  moveTo({150, 120});
  click();
  EXPECT_EQ(target->count, 1);
}

}  // namespace

}  // namespace mouse_delivery_test
