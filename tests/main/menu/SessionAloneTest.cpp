// The menu's session made alone, with a stand-in for the pointer tap: what it asks of the tap.
#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "main/interception/MenuTap.h"
#include "main/menu/MenuSession.h"
#include "main/menu/PersistentMenu.h"
#include "support/DesktopFixture.h"

namespace session_alone_test {

using namespace velmora;

namespace {

// A tap that records what the menu asks of it; `intercepting` and `ignoring` say what it answers.
class RecordingTap final : public MenuTap {
 public:
  bool intercepting = true, ignoring = false;
  std::vector<host::gfx::Point> nativeMenus, clicks;
  int dismissals = 0;

  bool isIntercepting() const override { return intercepting; }
  bool shouldIgnorePointerEvent(double, double) override { return ignoring; }
  void focusThenOpenNativeMenu(bool, double x, double y) override { nativeMenus.push_back({x, y}); }
  void postSyntheticClick(host::events::EventFlags, std::int64_t, host::gfx::Point point) override {
    clicks.push_back(point);
  }
  void menuDismissed() override { ++dismissals; }
};

class SessionAlone : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    return R"({"apps": [
        {"kind": "editor", "frontmost": true, "windows": [{"title": "Untitled", "frame": [100, 100, 700, 600]}]},
        {"bundleID": "com.example.Viewer", "name": "Viewer",
         "windows": [{"title": "Picture", "frame": [900, 100, 400, 400]}]}],
        "defaults": {"AppMenuBehaviourDefault": "velmoraFirst",
                     "AppMenuBehaviourOverrides": {"com.example.Viewer": "macOSOnly"}}})";
  }
  void SetUp() override {
    DesktopTest::SetUp();
    session = std::make_shared<MenuSession>(settings, gate);
    session->context().tap = &tap;
  }
  void present(double x, double y) {
    session->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, x, y);
  }

  PointerMenuSettings settings;
  std::function<bool()> gate = [] { return true; };
  RecordingTap tap;
  std::shared_ptr<MenuSession> session;
};

TEST_F(SessionAlone, PresentsOnlyWhileTheTapRunsAndLeavesNativeOnlyApplicationsToIt) {
  tap.intercepting = false;
  present(300, 300);
  EXPECT_FALSE(session->isShowingMenu());
  tap.intercepting = true;
  tap.ignoring = true;
  present(300, 300);
  EXPECT_FALSE(session->isShowingMenu());
  tap.ignoring = false;

  // The viewer's own menu only: the tap opens it, the session shows nothing.
  present(1000, 300);
  EXPECT_FALSE(session->isShowingMenu());
  EXPECT_EQ(tap.nativeMenus, (std::vector<host::gfx::Point>{{1000, 300}}));

  present(300, 300);
  ASSERT_TRUE(session->isShowingMenu() && session->isPanelOpen());
  EXPECT_EQ(session->currentMenu()->itemArray().front()->title, "Editor");
  EXPECT_EQ(tap.dismissals, 0);
}

TEST_F(SessionAlone, OnlyTheProgramsOwnDismissalTellsTheTap) {
  present(300, 300);
  ASSERT_TRUE(session->panel());
  // The panel closing by itself (after a chosen row) leaves the tap's memory alone.
  session->panel()->dismiss();
  EXPECT_FALSE(session->isShowingMenu());
  EXPECT_EQ(tap.dismissals, 0);

  present(300, 300);
  ASSERT_TRUE(session->isShowingMenu());
  session->dismissMenu();
  EXPECT_FALSE(session->isShowingMenu() || session->currentMenu() || session->panel());
  EXPECT_TRUE(session->targets().empty());
  EXPECT_EQ(tap.dismissals, 1);
}

}  // namespace

}  // namespace session_alone_test
