// The pointer tap made alone, with a stand-in for the program's menu: what it asks of the menu.
#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "main/interception/PointerTap.h"
#include "main/interception/TapMenu.h"
#include "support/DesktopFixture.h"

namespace tap_alone_test {

using namespace velmora;

namespace {

// A menu that records what the tap asks of it; `open` and `panelFrame` say what it answers.
class RecordingMenu final : public TapMenu {
 public:
  // One request as the tap made it, kept in order of arrival; the element argument is not
  // recorded.
  struct Presented {
    MenuPlacement placement;
    bool afterHold;
    host::gfx::Point at;
  };
  std::vector<Presented> presented;
  int dismissals = 0, stops = 0;
  bool open = false;
  host::gfx::Rect panelFrame;

  void presentMenuAtPoint(MenuPlacement placement, std::optional<host::ax::Element>, bool afterHold, double x,
                          double y) override {
    presented.push_back({placement, afterHold, {x, y}});
  }
  void dismissMenu() override {
    // Counting and closing go together, so a later question in the same click already hears that
    // no menu is open.
    ++dismissals;
    open = false;
  }
  bool isShowingMenu() const override { return open; }
  bool isPanelOpen() const override { return open; }
  // Takes framework coordinates, not event coordinates, and a closed menu contains no point even
  // when panelFrame is set.
  bool panelContainsPoint(host::gfx::Point framework) const override { return open && panelFrame.contains(framework); }
  MenuAdjustTarget findMenuAdjust(double, double) override { return {}; }
  void runMenuAdjust(const MenuAdjustTarget&) override {}
  std::function<void()> takePendingMailFlagRelease() override { return nullptr; }
  bool isQuickActionUnderPointer(std::string_view) const override { return false; }
  void adjustOptionCopyUnderPointerToSavedCopies() override {}
  bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>&) const override { return false; }
  void interceptionStopped() override { ++stops; }
};

class TapAlone : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    return R"({"apps": [{"kind": "editor", "frontmost": true,
                         "windows": [{"title": "Untitled", "frame": [100, 100, 700, 600]}]}]})";
  }
  // Moves the pointer first so that the press happens at the given point, then lets the main run
  // loop advance 0.1 s so that work the tap put off is done before the test looks.
  void clickAt(host::gfx::Point at, sim::MouseButton button) {
    moveTo(at);
    sim::postMousePress(*desktop, button, 0);
    sim::postMouseRelease(*desktop, button);
    host::core::RunLoop::main().advance(0.1);
  }

  PointerMenuSettings settings;
  // The condition handed to the tap, here true at every call, so it never holds back interception
  // in these tests.
  std::function<bool()> gate = [] { return true; };
  RecordingMenu menu;
};

TEST_F(TapAlone, ARightClickAsksTheMenuForThePanelAtThePointAndAStopTellsIt) {
  auto tap = std::make_shared<PointerTap>(settings, menu, gate);
  tap->startInterception();
  ASSERT_TRUE(tap->isIntercepting());

  clickAt({300, 300}, sim::MouseButton::right);
  // Stops the test on a wrong count, since the next lines index the first request.
  ASSERT_EQ(menu.presented.size(), 1u);
  EXPECT_EQ(menu.presented[0].placement, MenuPlacement::panelAtPoint());
  EXPECT_FALSE(menu.presented[0].afterHold);
  EXPECT_EQ(menu.presented[0].at, (host::gfx::Point{300, 300}));
  // The application saw neither the press nor the release.
  for (const auto& e : desktop->takeDeliveredEvents())
    EXPECT_FALSE(host::events::isMouseDown(e.type) || host::events::isMouseUp(e.type));

  tap->stopInterception();
  EXPECT_FALSE(tap->isIntercepting());
  EXPECT_EQ(menu.stops, 1);
}

TEST_F(TapAlone, AClickOutsideTheOpenMenuDismissesItAndOneInsideIsLeftToIt) {
  auto tap = std::make_shared<PointerTap>(settings, menu, gate);
  tap->startInterception();
  menu.open = true;
  // The origin is the lower left corner, because framework y grows upwards. Event point (250, 350)
  // with size 200 by 100 therefore covers event x from 250 to 450 and y from 250 to 350, which
  // holds the first click at (300, 300) and not the second at (600, 500).
  menu.panelFrame = {host::ui::frameworkPointFromEventPoint({250, 350}), {200, 100}};

  // Inside the panel (framework y grows upwards) the click is the menu's: it passes, nothing closes.
  clickAt({300, 300}, sim::MouseButton::left);
  EXPECT_EQ(menu.dismissals, 0);
  // One click gives two events, the press and the release, and both must come through to the
  // application.
  EXPECT_EQ(desktop->takeDeliveredEvents().size(), 2u);

  clickAt({600, 500}, sim::MouseButton::left);
  // Press and release together count as one dismissal, and a left click outside asks for no new
  // menu.
  EXPECT_EQ(menu.dismissals, 1);
  EXPECT_TRUE(menu.presented.empty());
}

}  // namespace

}  // namespace tap_alone_test
