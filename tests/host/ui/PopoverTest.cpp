// Popovers (placement, showing, closing) and the local event monitors that see the program's
// mouse events before its windows do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/Control.h"
#include "host/ui/EventMonitor.h"
#include "host/ui/Popover.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"

namespace popover_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::gfx::Size;
using host::ui::Event;
using host::ui::EventType;
using host::ui::Popover;
using host::ui::RectEdge;

namespace {

TEST(PopoverPlacement, LiesBesideTheRectangleInsideTheVisibleFrameOrOnTheOtherSide) {
  host::ui::Screen screen;
  screen.frame = {{0, 0}, {1000, 800}};
  screen.visibleFrame = {{0, 0}, {1000, 776}};
  struct Case {
    Rect rect;
    RectEdge edge;
    Rect frame;
    RectEdge took;
  };
  const Case cases[] = {
      // Centred on the rectangle's middle, 12 points beside it.
      {{{100, 400}, {20, 20}}, RectEdge::maxX, {{132, 360}, {200, 100}}, RectEdge::maxX},
      {{{500, 400}, {20, 20}}, RectEdge::minX, {{288, 360}, {200, 100}}, RectEdge::minX},
      // Moved down below the menu bar, and up off the bottom.
      {{{100, 770}, {20, 20}}, RectEdge::maxX, {{132, 676}, {200, 100}}, RectEdge::maxX},
      {{{100, 0}, {20, 10}}, RectEdge::maxX, {{132, 0}, {200, 100}}, RectEdge::maxX},
      // Crossing the screen's edge puts it on the other side.
      {{{790, 400}, {20, 20}}, RectEdge::maxX, {{578, 360}, {200, 100}}, RectEdge::minX},
      {{{788, 400}, {0, 20}}, RectEdge::maxX, {{800, 360}, {200, 100}}, RectEdge::maxX},
      {{{200, 400}, {20, 20}}, RectEdge::minX, {{232, 360}, {200, 100}}, RectEdge::maxX},
  };
  for (const auto& c : cases) {
    const auto placed = host::ui::placePopover(c.rect, {200, 100}, c.edge, screen);
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, (host::ui::PopoverPlacement{c.frame, c.took})) << c.rect.minX() << "," << c.rect.minY();
  }
}

TEST(PopoverPlacement, OnAYEdgeHangsCentredBelowOrAboveAndTurnsOnlyTowardsMoreRoom) {
  host::ui::Screen screen;
  screen.frame = {{0, 0}, {1000, 800}};
  screen.visibleFrame = {{0, 0}, {1000, 776}};
  struct Case {
    Rect rect;
    RectEdge edge;
    bool keepSide;
    Rect frame;
    RectEdge took;
  };
  const Case cases[] = {
      // Top edge 12 points below the rectangle, centred on it.
      {{{100, 400}, {2, 2}}, RectEdge::minY, false, {{1, 288}, {200, 100}}, RectEdge::minY},
      // Moved sideways into the visible frame.
      {{{10, 400}, {2, 2}}, RectEdge::minY, false, {{0, 288}, {200, 100}}, RectEdge::minY},
      {{{990, 400}, {2, 2}}, RectEdge::minY, false, {{800, 288}, {200, 100}}, RectEdge::minY},
      // Crossing the bottom with more room above: above, its bottom 12 points over the rectangle.
      {{{100, 50}, {2, 2}}, RectEdge::minY, false, {{1, 64}, {200, 100}}, RectEdge::maxY},
      // Crossing the bottom with less room above: stays, slid up into the visible frame.
      {{{100, 100}, {2, 600}}, RectEdge::minY, false, {{1, 0}, {200, 100}}, RectEdge::minY},
      // The maximum-y edge mirrors it.
      {{{100, 400}, {2, 2}}, RectEdge::maxY, false, {{1, 414}, {200, 100}}, RectEdge::maxY},
      {{{100, 700}, {2, 2}}, RectEdge::maxY, false, {{1, 588}, {200, 100}}, RectEdge::minY},
      // Placed again: on its side where it fits there, else on the other where that fits.
      {{{100, 400}, {2, 2}}, RectEdge::maxY, true, {{1, 414}, {200, 100}}, RectEdge::maxY},
      {{{100, 50}, {2, 2}}, RectEdge::minY, true, {{1, 64}, {200, 100}}, RectEdge::maxY},
      {{{790, 400}, {20, 20}}, RectEdge::maxX, true, {{578, 360}, {200, 100}}, RectEdge::minX},
      // Fitting on neither side it keeps its side, slid back into the visible frame.
      {{{100, 100}, {2, 600}}, RectEdge::minY, true, {{1, 0}, {200, 100}}, RectEdge::minY},
      {{{100, 400}, {800, 20}}, RectEdge::maxX, true, {{800, 360}, {200, 100}}, RectEdge::maxX},
      {{{100, 400}, {800, 20}}, RectEdge::minX, false, {{800, 360}, {200, 100}}, RectEdge::maxX},
  };
  for (const auto& c : cases) {
    const auto placed = host::ui::placePopover(c.rect, {200, 100}, c.edge, screen, c.keepSide);
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, (host::ui::PopoverPlacement{c.frame, c.took})) << c.rect.minX() << "," << c.rect.minY();
  }
}

// A controller that counts its loads and appearances.
class CountingController : public host::ui::ViewController {
 public:
  void loadView() override {
    ++loads;
    setView(std::make_shared<host::ui::View>(Rect{{0, 0}, {90, 40}}));
  }
  void viewDidAppear() override { ++appeared; }
  void viewDidDisappear() override { ++disappeared; }
  int loads = 0, appeared = 0, disappeared = 0;
};

class PopoverTest : public testing_support::DesktopTest {
 protected:
  // A borderless window at a level, its top-left corner at the event point (100, 100), 200 × 100.
  std::shared_ptr<host::ui::Window> makeWindow(int level) {
    auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {200, 100}}),
                                                     host::ui::WindowStyleMask::borderless,
                                                     host::ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<host::ui::View>());
    window->level = level;
    window->orderFrontRegardless();
    return window;
  }
  std::shared_ptr<Popover> makePopover(host::ui::PopoverBehavior behavior) {
    auto popover = std::make_shared<Popover>();
    popover->behavior = behavior;
    popover->animates = false;
    controller = std::make_shared<CountingController>();
    controller->setPreferredContentSize({150, 60});
    popover->contentViewController = controller;
    return popover;
  }
  void pressAt(Point eventPoint, sim::MouseButton button = sim::MouseButton::left) {
    moveTo(eventPoint);
    sim::postMousePress(*desktop, button, 0);
    sim::postMouseRelease(*desktop, button);
  }

  std::shared_ptr<CountingController> controller;
};

TEST_F(PopoverTest, ShowsItsLoadedContentInAWindowInFrontOfThePositioningViewsWindow) {
  auto below = makeWindow(host::ui::WindowLevel::popUpMenu);
  auto other = makeWindow(host::ui::WindowLevel::popUpMenu);  // ordered front later: in front of `below`
  auto popover = makePopover(host::ui::PopoverBehavior::applicationDefined);
  EXPECT_EQ(controller->loads, 0);
  popover->showRelativeToRect({{199, 50}, {1, 1}}, below->contentView(), RectEdge::maxX);

  ASSERT_TRUE(popover->isShown());
  EXPECT_EQ(controller->loads, 1);
  EXPECT_EQ(controller->appeared, 1);
  auto window = controller->view()->window();
  ASSERT_EQ(window, popover->window());
  EXPECT_EQ(window->level, host::ui::WindowLevel::popUpMenu);
  EXPECT_EQ(host::ui::Window::orderedWindows().front(), window);
  EXPECT_TRUE(window->isKeyWindow());
  // The content's left edge 12 points right of the anchor, centred on its middle.
  EXPECT_EQ(host::ui::eventRectFromFrameworkRect(window->frame()), (Rect{{312, 119.5}, {150, 60}}));
  EXPECT_EQ(controller->view()->frame(), (Rect{{0, 0}, {150, 60}}));
  EXPECT_EQ(Popover::shownPopovers(), std::vector<std::shared_ptr<Popover>>{popover});

  // Showing again places it again without appearing twice.
  popover->showRelativeToRect({{100, 50}, {1, 1}}, below->contentView(), RectEdge::minX);
  EXPECT_EQ(host::ui::eventRectFromFrameworkRect(window->frame()).origin, (Point{38, 119.5}));
  EXPECT_EQ(controller->appeared, 1);

  popover->close();
  EXPECT_FALSE(popover->isShown());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(controller->disappeared, 1);
  EXPECT_TRUE(Popover::shownPopovers().empty());
  (void)other;
}

// Hears the popover close, and the frame its window had then.
class ClosingDelegate : public host::ui::PopoverDelegate {
 public:
  void popoverDidClose(Popover& popover) override {
    ++closed;
    visibleWhenTold = popover.window()->isVisible();
  }
  int closed = 0;
  bool visibleWhenTold = true;
};

TEST_F(PopoverTest, APreferredSizeChangeWhileShownPlacesItAgainOnItsSideAndTheDelegateHearsTheClose) {
  // A 2 × 2 anchor whose top-left corner is at the event point (299, 99): below it there is room.
  auto anchor = std::make_shared<host::ui::Panel>(host::ui::frameworkRectFromEventRect({{299, 99}, {2, 2}}),
                                                  host::ui::WindowStyleMask::nonactivatingPanel,
                                                  host::ui::BackingStoreType::buffered, false);
  anchor->setContentView(std::make_shared<host::ui::View>());
  anchor->ignoresMouseEvents = true;
  anchor->orderFrontRegardless();
  auto popover = makePopover(host::ui::PopoverBehavior::applicationDefined);
  auto listener = std::make_shared<ClosingDelegate>();
  popover->delegate = listener;
  popover->showRelativeToRect(anchor->contentView()->bounds(), anchor->contentView(), RectEdge::minY);
  ASSERT_TRUE(popover->isShown());
  auto window = popover->window();
  EXPECT_EQ(host::ui::eventRectFromFrameworkRect(window->frame()), (Rect{{225, 113}, {150, 60}}));
  EXPECT_EQ(popover->shownEdge(), RectEdge::minY);

  // Taller than the room below: still below, its top where it was, and the content follows.
  controller->setPreferredContentSize({250, 2000});
  EXPECT_EQ(host::ui::eventRectFromFrameworkRect(window->frame()), (Rect{{175, 113}, {250, 2000}}));
  EXPECT_EQ(controller->view()->frame(), (Rect{{0, 0}, {250, 2000}}));
  EXPECT_EQ(popover->shownEdge(), RectEdge::minY);

  // The popover's window can take key and mouse-moved events, and fades without changing where it is.
  window->acceptsMouseMovedEvents = true;
  window->setAlphaValue(0);
  window->makeKeyWindow();
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_EQ(window->alphaValue(), 0);
  window->setAlphaValue(7);
  EXPECT_EQ(window->alphaValue(), 1);

  popover->close();
  EXPECT_EQ(listener->closed, 1);
  EXPECT_FALSE(listener->visibleWhenTold);
  popover->close();
  EXPECT_EQ(listener->closed, 1);
  // Closed, a size change moves nothing.
  controller->setPreferredContentSize({100, 100});
  EXPECT_EQ(window->frame().size, (Size{250, 2000}));
}

TEST_F(PopoverTest, ShowsNothingFromAViewInNoWindow) {
  auto popover = makePopover(host::ui::PopoverBehavior::transient);
  popover->showRelativeToRect({{0, 0}, {1, 1}}, std::make_shared<host::ui::View>(), RectEdge::maxX);
  EXPECT_FALSE(popover->isShown());
}

TEST_F(PopoverTest, ATransientPopoverClosesOnAPressOutsideItsWindowAnywhere) {
  auto owner = makeWindow(0);
  auto transient = makePopover(host::ui::PopoverBehavior::transient);
  auto fixed = makePopover(host::ui::PopoverBehavior::applicationDefined);
  transient->showRelativeToRect({{199, 50}, {1, 1}}, owner->contentView(), RectEdge::maxX);
  fixed->showRelativeToRect({{199, 50}, {1, 1}}, owner->contentView(), RectEdge::maxX);

  // The application-defined popover lies in front: a press there is outside the transient one.
  pressAt({400, 150}, sim::MouseButton::right);
  EXPECT_FALSE(transient->isShown());
  EXPECT_TRUE(fixed->isShown());

  transient->showRelativeToRect({{199, 50}, {1, 1}}, owner->contentView(), RectEdge::maxX);
  pressAt({400, 150});  // now the transient one is in front
  EXPECT_TRUE(transient->isShown());
  pressAt({900, 600});  // on the desktop, another application's place
  EXPECT_FALSE(transient->isShown());
  EXPECT_TRUE(fixed->isShown());
}

class MonitorTest : public PopoverTest {
 protected:
  // A monitor that logs the events it sees and swallows those `swallow` names.
  host::ui::EventMonitorToken logging(std::uint64_t mask, const std::string& name,
                                      std::function<bool(const Event&)> swallow = nullptr) {
    return host::ui::addLocalMonitorForEvents(mask, [this, name, swallow](const Event& event) -> std::optional<Event> {
      log.push_back(name + " " + std::to_string(static_cast<int>(event.type)) + (event.window ? " in" : " out"));
      if (swallow && swallow(event)) return std::nullopt;
      return event;
    });
  }
  std::vector<std::string> log;
};

// A button that records its presses.
class PressLog : public host::ui::Button {
 public:
  explicit PressLog(std::vector<std::string>& log) : Button(Rect{{0, 0}, {200, 100}}), log_(log) {}
  void mouseDown(const Event&) override { log_.push_back("view down"); }
  void rightMouseDown(const Event&) override { log_.push_back("view right down"); }
  void rightMouseUp(const Event&) override { log_.push_back("view right up"); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(MonitorTest, MonitorsSeeTheProgramsEventsInOrderAndMaySwallowThem) {
  auto window = makeWindow(0);
  window->contentView()->addSubview(std::make_shared<PressLog>(log));
  using namespace host::ui::EventMask;
  auto first = logging(rightMouseDown | rightMouseUp | rightMouseDragged, "first",
                       [](const Event& e) { return e.type == EventType::rightMouseDown; });
  auto second = logging(rightMouseDown | rightMouseUp | leftMouseDown, "second");

  // A right press swallowed by the first: the second and the view never see it, its release
  // passes both, and no application sees any of it.
  moveTo({150, 150});
  desktop->takeDeliveredEvents();
  sim::postMousePress(*desktop, sim::MouseButton::right, 0);
  moveTo({600, 600});  // dragged out of the window: still the program's
  sim::postMouseRelease(*desktop, sim::MouseButton::right);
  EXPECT_EQ(log, (std::vector<std::string>{"first 3 in", "first 7 in", "first 4 in", "second 4 in"}));
  EXPECT_TRUE(desktop->takeDeliveredEvents().empty());

  // Removed, the first sees nothing more; a left press reaches the view after the second.
  log.clear();
  host::ui::removeMonitor(first);
  host::ui::removeMonitor(first);
  moveTo({150, 150});
  click();
  sim::postMousePress(*desktop, sim::MouseButton::right, 0);
  sim::postMouseRelease(*desktop, sim::MouseButton::right);
  EXPECT_EQ(log, (std::vector<std::string>{"second 1 in", "view down", "second 3 in", "view right down", "second 4 in",
                                           "view right up"}));

  // Presses outside the program's windows are not its events.
  log.clear();
  pressAt({900, 600}, sim::MouseButton::right);
  EXPECT_TRUE(log.empty());
  host::ui::removeMonitor(second);
}

}  // namespace

}  // namespace popover_test
