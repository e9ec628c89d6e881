/*
 * Drives hover tips of menu buttons on a simulated desktop, moving the pointer and advancing the
 * run loop, and checks when a tip appears, where it is placed and what takes it away. Tests put
 * buttons in one screen-sized window, and entering a button makes the shared controller show its
 * panel 0.45 seconds later. The panel is read back from that controller, where a null pointer
 * means no tip. Two tests call the controller's schedule and showPanel themselves, so they need no
 * pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "host/core/RunLoop.h"
#include "host/gfx/Font.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "main/menu/MenuHoverTooltipButton.h"
#include "main/menu/MenuHoverTooltipController.h"
#include "support/DesktopFixture.h"

namespace menu_hover_tooltip_test {

using host::gfx::Point;
using host::gfx::Rect;
using velmora::MenuHoverTooltipButton;
using velmora::MenuHoverTooltipController;

namespace {

// "Copy" in the 12-point system font: 28.008 points, plus the label's margins, rounded up.
constexpr double kCopyPanelWidth = 33 + 16;
constexpr double kPanelHeight = 15 + 10;

// The plain desktop: a 1440 × 900 screen with a 24-point menu bar, so the visible frame is
// (0, 0, 1440, 876) in framework coordinates.
class MenuHoverTooltipTest : public testing_support::DesktopTest {
 protected:
  // A key window whose content spans the screen, holding a button at an event-coordinate frame.
  std::shared_ptr<MenuHoverTooltipButton> button(Rect eventFrame, const std::string& tip) {
    // The window is made on the first call and shared by later ones, so two buttons can lie side
    // by side in it. It starts at the screen's origin, which lets a converted screen rectangle
    // serve directly as a frame in the content view.
    if (!window) {
      window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{0, 0}, {1440, 900}}),
                                                  host::ui::WindowStyleMask::titled,
                                                  host::ui::BackingStoreType::buffered, false);
      window->setContentView(std::make_shared<host::ui::View>());
      window->orderFrontRegardless();
      window->makeKeyWindow();
    }
    auto b = std::make_shared<MenuHoverTooltipButton>(host::ui::frameworkRectFromEventRect(eventFrame));
    b->toolTip = tip;
    window->contentView()->addSubview(b);
    return b;
  }
  std::shared_ptr<host::ui::Panel> panel() { return MenuHoverTooltipController::shared()->tooltipPanel; }
  // An empty string stands for no panel and also for a first subview that is no text field, so
  // comparing with a real tip fails in both cases.
  std::string panelText() {
    auto shown = panel();
    if (!shown) return {};
    auto label = std::dynamic_pointer_cast<host::ui::TextField>(shown->contentView()->subviews().at(0));
    return label ? label->stringValue : std::string();
  }
  static void wait(double seconds) { host::core::RunLoop::main().advance(seconds); }

  std::shared_ptr<host::ui::Window> window;
};

TEST_F(MenuHoverTooltipTest, ShowsAfterTheDelayCentredBelowTheButtonInAPanelThatTakesNoClicks) {
  auto copy = button({{200, 300}, {28, 28}}, "Copy");
  moveTo(centreOf(*copy));
  wait(0.44);
  EXPECT_FALSE(panel());
  wait(0.01);
  ASSERT_TRUE(panel());
  EXPECT_EQ(panelText(), "Copy");
  // This local hides the fixture's button() for the rest of the test. Framework y grows upwards:
  // the event rectangle from y 300 to 328 has its lower edge at 900 − 328 = 572, so the panel's
  // origin is (214 − 24.5, 572 − 25 − 6) = (189.5, 541).
  const auto button = screenRect(*copy);
  EXPECT_EQ(panel()->frame(), (Rect{{button.midX() - kCopyPanelWidth / 2, button.minY() - kPanelHeight - 6},
                                    {kCopyPanelWidth, kPanelHeight}}));
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_TRUE(panel()->ignoresMouseEvents);
  EXPECT_EQ(panel()->level, 101);
  EXPECT_EQ(panel()->collectionBehavior, 321u);
  EXPECT_EQ(panel()->styleMask(), host::ui::WindowStyleMask::nonactivatingPanel);
  EXPECT_FALSE(panel()->canBecomeKeyWindow());
  auto label = panel()->contentView()->subviews().at(0);
  EXPECT_EQ(label->frame(), (Rect{{8, 5}, {33, 15}}));
  // The panel is not under the pointer's clicks: the button beneath still takes them.
  EXPECT_NE(
      sim::programWindowAt(host::ui::eventPointFromFrameworkPoint({panel()->frame().midX(), panel()->frame().midY()})),
      panel());
}

TEST_F(MenuHoverTooltipTest, EmptyTipShowsNothingAndLeavesNoPendingWork) {
  auto blank = button({{200, 300}, {28, 28}}, "");
  moveTo(centreOf(*blank));
  EXPECT_FALSE(MenuHoverTooltipController::shared()->pendingShow);
  wait(1);
  EXPECT_FALSE(panel());
}

TEST_F(MenuHoverTooltipTest, MovingOnWithinTheDelayShowsOnlyTheSecondTipADelayAfterEnteringIt) {
  auto copy = button({{200, 300}, {28, 28}}, "Copy");
  auto paste = button({{228, 300}, {28, 28}}, "Paste");
  moveTo(centreOf(*copy));
  wait(0.3);
  moveTo(centreOf(*paste));
  wait(0.3);
  // 0.6 seconds have passed since the first button was entered, so a show left over from it would
  // be visible by now. The next 0.15 completes 0.45 seconds counted from entering the second.
  EXPECT_FALSE(panel());
  wait(0.15);
  EXPECT_EQ(panelText(), "Paste");
}

TEST_F(MenuHoverTooltipTest, HidesWhenThePointerLeavesOnAnyPressAndWhenTheButtonLeavesItsWindow) {
  auto pressAndRelease = [this](sim::MouseButton which) {
    sim::postMousePress(*desktop, which, 0);
    sim::postMouseRelease(*desktop, which);
  };
  struct Case {
    const char* name;
    std::function<void(MenuHoverTooltipButton&)> act;
  };
  const Case cases[] = {
      {"exit",
       [this](MenuHoverTooltipButton&) {
         moveTo({600, 600});
       }},
      {"right press", [&](MenuHoverTooltipButton&) { pressAndRelease(sim::MouseButton::right); }},
      {"middle press", [&](MenuHoverTooltipButton&) { pressAndRelease(sim::MouseButton::middle); }},
      {"left press", [this](MenuHoverTooltipButton&) { click(); }},
      {"removed", [](MenuHoverTooltipButton& b) { b.removeFromSuperview(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer starts away from the button's place, so that moving onto the new button counts
    // as entering it.
    moveTo({600, 600});
    auto copy = button({{200, 300}, {28, 28}}, "Copy");
    moveTo(centreOf(*copy));
    wait(0.5);
    // Holding the panel here lets the test see that it was also taken off the screen, and not
    // merely dropped by the controller.
    auto shown = panel();
    ASSERT_TRUE(shown);
    c.act(*copy);
    EXPECT_FALSE(panel());
    EXPECT_FALSE(shown->isVisible());
    copy->removeFromSuperview();
  }
}

TEST_F(MenuHoverTooltipTest, PressBeforeTheDelayCancelsTheTip) {
  auto copy = button({{200, 300}, {28, 28}}, "Copy");
  moveTo(centreOf(*copy));
  wait(0.2);
  click();
  wait(1);
  EXPECT_FALSE(panel());
}

TEST_F(MenuHoverTooltipTest, TipOfAButtonThatIsGoneOrOutOfItsWindowIsNotShown) {
  auto copy = button({{200, 300}, {28, 28}}, "Copy");
  auto controller = MenuHoverTooltipController::shared();
  // The button is in its window when the tip is scheduled and out of it before the delay ends, so
  // the tip has to be dropped at the removal or when it falls due.
  controller->schedule("Copy", copy);
  copy->removeFromSuperview();
  wait(0.5);
  EXPECT_FALSE(panel());
  controller->schedule("Copy", copy);
  copy.reset();
  wait(0.5);
  EXPECT_FALSE(panel());
}

TEST_F(MenuHoverTooltipTest, StaysInsideTheVisibleFrame) {
  struct Case {
    const char* name;
    Rect buttonInEventPoints;
    Point expectedOriginInEventPoints;  // the panel's top-left corner
  };
  // A button at the bottom has its tip 6 points above it; at the sides the tip keeps 4 points in.
  const Case cases[] = {
      {"bottom", {{200, 880}, {28, 20}}, {214 - kCopyPanelWidth / 2, 880 - 6 - kPanelHeight}},
      {"left", {{0, 300}, {10, 20}}, {4, 326}},
      {"right", {{1430, 300}, {10, 20}}, {1440 - 4 - kCopyPanelWidth, 326}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = button(c.buttonInEventPoints, "Copy");
    // Shown directly, without the delay. Below the bottom button the panel would start at
    // framework y 0 − 6 − 25 = −31, so it goes above. Centred on the left button it would start at
    // 5 − 24.5 = −19.5 and is moved to 4; on the right it would end at 1435 + 24.5 = 1459.5 and is
    // moved to end at 1436.
    MenuHoverTooltipController::shared()->showPanel("Copy", b);
    ASSERT_TRUE(panel());
    const auto frame = host::ui::eventRectFromFrameworkRect(panel()->frame());
    EXPECT_EQ(frame.origin, c.expectedOriginInEventPoints);
    b->removeFromSuperview();
  }
}

}  // namespace

}  // namespace menu_hover_tooltip_test
