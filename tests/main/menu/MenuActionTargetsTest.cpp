/*
 * Checks that closures behind menu items and buttons can dismiss their own menu from inside their
 * handler. Each fixture test leaves the controller's arrays as the only owner of a target, then
 * clicks the real row or button. The handler calls dismissMenu, which empties those arrays while
 * the closure is still running. The recorded results show that the handler finished, and an
 * expired weak pointer shows that nothing kept the target afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Window.h"
#include "main/app/VelmoraController.h"
#include "main/menu/ButtonClosureActionTarget.h"
#include "main/menu/ClosureMenuActionTarget.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/PersistentMenu.h"
#include "support/DesktopFixture.h"

namespace menu_action_targets_test {

using host::gfx::Rect;
using velmora::ButtonClosureActionTarget;
using velmora::ClosureMenuActionTarget;

namespace {

// The open menu's targets live in the controller; handlers that dismiss the menu empty those arrays
// while they run.
class MenuActionTargetsTest : public testing_support::DesktopTest {
 protected:
  std::shared_ptr<velmora::VelmoraController> controller = std::make_shared<velmora::VelmoraController>();
};

TEST_F(MenuActionTargetsTest, ItemHandlerThatDismissesTheMenuRunsToItsEndOnALiveTarget) {
  auto menu = host::ui::Menu::make();
  menu->autoenablesItems = false;
  auto item = host::ui::MenuItem::make("Copy", "invoke:");
  menu->addItem(item);
  std::vector<std::string> log;
  // Copied into the closure, this makes a cycle: the controller holds the target, and the target's
  // closure holds the controller. Emptying the arrays on dismissal is what breaks it.
  auto owner = controller;
  // The text lives in the closure, so reading it after the dismissal reads the target's storage.
  auto target = ClosureMenuActionTarget::make([owner, &log, text = std::string(40, 'x')] {
    owner->menu->dismissMenu();
    log.push_back("after dismissal " + std::to_string(text.size()));
  });
  item->target = target;
  controller->menu->targets().closures.push_back(target);
  std::weak_ptr<ClosureMenuActionTarget> weakTarget = target;
  // With the local reference gone, the array is the last owner. The item is still in scope when
  // expiry is checked below, so its own reference to the target cannot be an owning one.
  target.reset();

  auto session =
      std::make_shared<velmora::PersistentMenuSession>(menu, host::ui::frameworkPointFromEventPoint({100, 100}));
  // The controller must know the session before the click, because the handler dismisses through
  // the controller and not through the session.
  controller->menu->menuShown(menu, session);
  session->show();
  moveTo(centreOf(*session->levels[0]->rows[0]));
  click();

  EXPECT_EQ(log, std::vector<std::string>{"after dismissal 40"});
  EXPECT_TRUE(session->isDismissed);
  EXPECT_TRUE(controller->menu->targets().closures.empty());
  EXPECT_TRUE(weakTarget.expired());
}

TEST_F(MenuActionTargetsTest, ButtonHandlerGetsItsButtonAndOutlivesTheDismissalItCauses) {
  auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {200, 100}}),
                                                   host::ui::WindowStyleMask::titled,
                                                   host::ui::BackingStoreType::buffered, false);
  window->setContentView(std::make_shared<host::ui::View>());
  window->orderFrontRegardless();
  window->makeKeyWindow();
  auto button = std::make_shared<velmora::MenuQuickActionButton>(Rect{{10, 10}, {28, 28}});
  window->contentView()->addSubview(button);
  button->configureSymbol("doc.on.doc", "Copy", "\u29c9");

  std::shared_ptr<host::ui::Button> sender;
  auto owner = controller;
  int runs = 0;
  auto target = ButtonClosureActionTarget::make([owner, &sender, &runs](const std::shared_ptr<host::ui::Button>& b) {
    owner->menu->dismissMenu();
    // Stored after the dismissal on purpose: both the argument and the captured references must
    // still be usable once the arrays are empty.
    sender = b;
    ++runs;
  });
  button->target = target;
  button->action = "invoke:";
  controller->menu->targets().buttons.push_back(target);
  std::weak_ptr<ButtonClosureActionTarget> weakTarget = target;
  target.reset();

  moveTo(centreOf(*button));
  click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(sender, button);
  EXPECT_TRUE(weakTarget.expired());
  // Buttons hold their targets weakly: once the menu let go, a press sends nothing.
  click();
  EXPECT_EQ(runs, 1);
}

TEST(MenuActionTargets, ButtonTargetIgnoresSendersThatAreNotButtons) {
  int runs = 0;
  auto target = ButtonClosureActionTarget::make([&](const std::shared_ptr<host::ui::Button>&) { ++runs; });
  // A menu item is a valid sender elsewhere, but this closure takes a button, so the call is
  // dropped instead of passing on a null button.
  target->performAction("invoke:", host::ui::MenuItem::make("Copy"));
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(target->respondsToAction("invoke:"));
  EXPECT_FALSE(target->respondsToAction("copy:"));
}

}  // namespace

}  // namespace menu_action_targets_test
