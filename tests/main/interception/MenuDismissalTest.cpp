#include <gtest/gtest.h>

#include "host/ui/Menu.h"
#include "host/ui/Screen.h"
#include "main/interception/VelmoraController.h"
#include "main/menu/PersistentMenu.h"
#include "support/DesktopFixture.h"

namespace menu_dismissal_test {

using velmora::VelmoraController;

namespace {

class MenuDismissalTest : public testing_support::DesktopTest {
 protected:
  // Everything a menu build leaves behind, apart from the menu itself.
  void leaveBuildState() {
    c->tap->tapMemory.pendingAdjustMenuMouseUp = true;
    c->closureActionTargets.reserve(8);
    c->closureActionTargets.push_back(nullptr);
    c->actionTargets.push_back(nullptr);
    c->buttonClosureActionTargets.push_back(nullptr);
    c->pendingMailFlagRelease = [this] { mailFlagReleaseRan = true; };
    c->mailFlagViews.push_back(nullptr);
    c->pendingAXSubmenuBuilds.push_back({});
    branch = host::ui::Menu::make("Edit");
    c->axPriorityBranch = branch;
    c->axSubmenuPumpScheduled = true;
    c->axSubmenuPumpMayRun = true;
    c->quickButtonKeepMenuOpen = true;
    c->quickButtonAnchorPoint = host::gfx::Point{300, 200};
    c->menuApplicationBundleID = "com.example.Editor";
  }

  void expectCleared() {
    EXPECT_FALSE(c->persistentMenuSession);
    EXPECT_FALSE(c->currentMenu);
    EXPECT_FALSE(c->isShowingMenu);
    EXPECT_FALSE(c->tap->tapMemory.pendingAdjustMenuMouseUp);
    EXPECT_TRUE(c->actionTargets.empty() && c->closureActionTargets.empty() && c->buttonClosureActionTargets.empty());
    EXPECT_GE(c->closureActionTargets.capacity(), 8u);
    EXPECT_FALSE(c->pendingMailFlagRelease);
    EXPECT_FALSE(mailFlagReleaseRan);
    EXPECT_TRUE(c->mailFlagViews.empty());
    EXPECT_TRUE(c->pendingAXSubmenuBuilds.empty());
    EXPECT_FALSE(c->axPriorityBranch.lock());
    EXPECT_FALSE(c->axSubmenuPumpScheduled || c->axSubmenuPumpMayRun);
    EXPECT_FALSE(c->menuBuildGeneration == generationBefore);
    // What a desktop switch started from the menu needs to reopen it stays.
    EXPECT_EQ(c->quickButtonKeepMenuOpen, std::optional<bool>(true));
    EXPECT_EQ(c->quickButtonAnchorPoint, (std::optional<host::gfx::Point>{{300, 200}}));
    EXPECT_EQ(c->menuApplicationBundleID, "com.example.Editor");
  }

  std::shared_ptr<VelmoraController> c = std::make_shared<VelmoraController>();
  host::core::UUID generationBefore = c->menuBuildGeneration;
  std::shared_ptr<host::ui::Menu> branch;
  bool mailFlagReleaseRan = false;
};

TEST_F(MenuDismissalTest, DismissesThePanelMenuAfterForgettingTheBuild) {
  auto menu = host::ui::Menu::make();
  menu->addItem(host::ui::MenuItem::make("Copy"));
  auto session =
      std::make_shared<velmora::PersistentMenuSession>(menu, host::ui::frameworkPointFromEventPoint({100, 100}));
  int dismissals = 0;
  bool generationRenewedFirst = false;
  session->onDismiss = [&] {
    ++dismissals;
    generationRenewedFirst = !(c->menuBuildGeneration == generationBefore);
  };
  session->show();
  c->persistentMenuSession = session;
  c->currentMenu = menu;
  c->isShowingMenu = true;
  leaveBuildState();

  c->dismissMenu();
  EXPECT_TRUE(session->isDismissed);
  EXPECT_EQ(dismissals, 1);
  EXPECT_TRUE(generationRenewedFirst);
  EXPECT_TRUE(host::ui::Window::orderedWindows().empty());
  expectCleared();
}

TEST_F(MenuDismissalTest, WithNoMenuOpenStillClearsAndRenews) {
  leaveBuildState();
  c->dismissMenu();
  expectCleared();
  const auto renewed = c->menuBuildGeneration;
  c->dismissMenu();
  EXPECT_FALSE(c->menuBuildGeneration == renewed);
}

}  // namespace

}  // namespace menu_dismissal_test
