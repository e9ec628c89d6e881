/*
 * Fills a controller with what a menu build leaves behind, calls dismissMenu() and checks what is
 * gone and what stays. One test has a panel session on screen, the other has no menu at all, and
 * both end in the same expectCleared(). The check compares the build generation with the one taken
 * when the fixture was made, so every dismissal must renew it. The button press and the
 * application the menu was opened for must survive, because reopening after a desktop switch needs
 * them.
 */
#include <gtest/gtest.h>

#include "host/ui/Menu.h"
#include "host/ui/Screen.h"
#include "main/app/VelmoraController.h"
#include "main/menu/PersistentMenu.h"
#include "main/menu/QuickActionsRow.h"
#include "support/DesktopFixture.h"

namespace menu_dismissal_test {

using velmora::VelmoraController;

namespace {

class MenuDismissalTest : public testing_support::DesktopTest {
 protected:
  // Everything a menu build leaves behind, apart from the menu itself.
  void leaveBuildState() {
    c->tap->tapMemory.pendingAdjustMenuMouseUp = true;
    // Room for eight with one entry pushed: expectCleared() wants the entry gone but the capacity
    // still at least 8, so clearing must empty the vector without giving its storage away.
    c->menu->targets().closures.reserve(8);
    c->menu->targets().closures.push_back(nullptr);
    c->menu->targets().mirrored.push_back(nullptr);
    c->menu->targets().buttons.push_back(nullptr);
    c->menu->rows().mailFlags->setPendingRelease([this] { mailFlagReleaseRan = true; });
    c->menu->rows().mailFlags->views().push_back(nullptr);
    c->menu->rows().mirror->pendingAXSubmenuBuilds().push_back({});
    // The branch has to hang under an item before that item is promoted, so that the check on
    // axPriorityBranch() has something to find cleared.
    branch = host::ui::Menu::make("Edit");
    auto branchItem = host::ui::MenuItem::make("Edit");
    branchItem->setSubmenu(branch);
    c->menu->rows().mirror->promotePendingAXSubmenu(branchItem);
    c->menu->rows().mirror->letPumpRun();
    c->menu->rows().mirror->scheduleAXSubmenuPump();
    c->menu->rows().quickActions->noteQuickButtonPress(true, host::gfx::Point{300, 200});
    c->menu->setOpenedFor({"com.example.Editor", std::nullopt});
  }

  void expectCleared() {
    EXPECT_FALSE(c->menu->panel());
    EXPECT_FALSE(c->menu->currentMenu());
    EXPECT_FALSE(c->menu->isShowingMenu());
    EXPECT_FALSE(c->tap->tapMemory.pendingAdjustMenuMouseUp);
    EXPECT_TRUE(c->menu->targets().mirrored.empty() && c->menu->targets().closures.empty() &&
                c->menu->targets().buttons.empty());
    EXPECT_GE(c->menu->targets().closures.capacity(), 8u);
    // Taking the release must yield nothing, and the flag set by the callback must still be false:
    // the pending release is dropped, not run.
    EXPECT_FALSE(c->menu->rows().mailFlags->takePendingRelease());
    EXPECT_FALSE(mailFlagReleaseRan);
    EXPECT_TRUE(c->menu->rows().mailFlags->views().empty());
    EXPECT_TRUE(c->menu->rows().mirror->pendingAXSubmenuBuilds().empty());
    EXPECT_FALSE(c->menu->rows().mirror->axPriorityBranch());
    EXPECT_FALSE(c->menu->rows().mirror->axSubmenuPumpScheduled() || c->menu->rows().mirror->axSubmenuPumpMayRun());
    EXPECT_FALSE(c->menu->buildGeneration() == generationBefore);
    // What a desktop switch started from the menu needs to reopen it stays.
    EXPECT_EQ(c->menu->rows().quickActions->keepMenuOpen(), std::optional<bool>(true));
    EXPECT_EQ(c->menu->rows().quickActions->anchorPoint(), (std::optional<host::gfx::Point>{{300, 200}}));
    EXPECT_EQ(c->menu->openedFor().bundleID, "com.example.Editor");
  }

  std::shared_ptr<VelmoraController> c = std::make_shared<VelmoraController>();
  // Initialised from c, so it has to stay declared after it; members are built in declaration
  // order.
  host::core::UUID generationBefore = c->menu->buildGeneration();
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
  // Runs in the middle of the dismissal and compares generations there, which proves that the
  // renewal comes before the session is told, not just before dismissMenu() returns.
  session->onDismiss = [&] {
    ++dismissals;
    generationRenewedFirst = !(c->menu->buildGeneration() == generationBefore);
  };
  session->show();
  c->menu->menuShown(menu, session);
  leaveBuildState();

  c->menu->dismissMenu();
  EXPECT_TRUE(session->isDismissed);
  EXPECT_EQ(dismissals, 1);
  EXPECT_TRUE(generationRenewedFirst);
  EXPECT_TRUE(host::ui::Window::orderedWindows().empty());
  expectCleared();
}

TEST_F(MenuDismissalTest, WithNoMenuOpenStillClearsAndRenews) {
  leaveBuildState();
  c->menu->dismissMenu();
  expectCleared();
  // The first dismissal left nothing to clear, yet the second must still give a new generation.
  const auto renewed = c->menu->buildGeneration();
  c->menu->dismissMenu();
  EXPECT_FALSE(c->menu->buildGeneration() == renewed);
}

}  // namespace

}  // namespace menu_dismissal_test
