/*
 * Checks the quick action buttons of an open menu: finding the one under the pointer, refreshing
 * them only while their menu is current, and keeping an Option press on Copy from the application.
 * Both tests build a RowMenu, which registers a hand-made menu with the controller and shows it,
 * and then post pointer events at positions computed from the buttons.
 */
#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "host/ui/Screen.h"
#include "main/menu/MenuButtons.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/PersistentMenu.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace menu_buttons_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

const char* kEditor = R"({"apps": [{"kind": "editor", "frontmost": true,
    "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600], "text": "hello"}]}]})";

// A menu whose first row holds a "Copy" and a "Paste" button, opened at (300, 300).
struct RowMenu {
  std::shared_ptr<host::ui::Menu> menu = host::ui::Menu::make();
  std::shared_ptr<MenuQuickActionButton> copy =
      std::make_shared<MenuQuickActionButton>(host::gfx::Rect{{4, 2}, {28, 28}});
  std::shared_ptr<MenuQuickActionButton> paste =
      std::make_shared<MenuQuickActionButton>(host::gfx::Rect{{36, 2}, {28, 28}});
  int refreshed = 0;

  explicit RowMenu(VelmoraController& controller) {
    auto row = host::ui::MenuItem::make("");
    row->identifier = "VelmoraQuickActionsRow";
    auto view = std::make_shared<host::ui::View>(host::gfx::Rect{{0, 0}, {200, 32}});
    // No symbol is configured on these buttons, so the tooltip is the only label that tells them
    // apart.
    copy->toolTip = "Copy";
    paste->toolTip = "Paste";
    // Captures this, so a RowMenu must not be copied or moved, and must outlive any refresh of its
    // button.
    copy->refreshState = [this] { ++refreshed; };
    view->addSubview(copy);
    view->addSubview(paste);
    row->view = view;
    menu->addItem(row);
    menu->addItem(host::ui::MenuItem::make("Plain"));
    auto session = std::make_shared<PersistentMenuSession>(menu, host::ui::frameworkPointFromEventPoint({300, 300}));
    controller.menu->menuShown(menu, session);
    session->show();
  }
  // Goes from the button's bounds to window, then screen, then event coordinates, because
  // simulated pointer events use a different space from the framework. The button must already be
  // in a window, so call this after the menu is shown.
  host::gfx::Point centreOf(const MenuQuickActionButton& button) const {
    auto window = button.window();
    const auto rect = window->convertRectToScreen(button.convertRectToView(button.bounds(), nullptr));
    return host::ui::eventPointFromFrameworkPoint({rect.midX(), rect.midY()});
  }
};

TEST(MenuButtons, TheQuickButtonUnderThePointerAndTheRefresh) {
  ProgramHarness harness(kEditor);
  harness.launch([&] {
    auto& controller = harness.controller();
    RowMenu row(controller);
    sim::postMouseMove(*harness.desktop, row.centreOf(*row.paste));
    EXPECT_EQ(quickActionButtonUnderPointer(row.menu), row.paste);
    sim::postMouseMove(*harness.desktop, {900, 800});
    EXPECT_EQ(quickActionButtonUnderPointer(row.menu), nullptr);

    refreshQuickButtonsIfCurrentMenu(controller.menu, row.menu);
    EXPECT_EQ(row.refreshed, 1);
    // Only the current menu changes; the panel stays the same, so the comparison of menus alone
    // must stop the refresh.
    controller.menu->menuShown(host::ui::Menu::make(), controller.menu->panel());  // another menu is current now
    refreshQuickButtonsIfCurrentMenu(controller.menu, row.menu);
    EXPECT_EQ(row.refreshed, 1);
    // Makes the row's menu current again, so that the controller's state matches the panel it is
    // about to close.
    controller.menu->menuShown(row.menu, controller.menu->panel());
    controller.menu->dismissMenu();
  });
}

TEST(MenuButtons, AnOptionPressOnCopyIsKeptFromTheApplicationWithItsRelease) {
  ProgramHarness harness(kEditor);
  harness.launch([&] {
    auto& controller = harness.controller();
    RowMenu row(controller);
    sim::postMouseMove(*harness.desktop, row.centreOf(*row.copy));
    // Discards what the move delivered, so the later check for emptiness covers only the press and
    // its release.
    harness.desktop->takeDeliveredEvents();
    sim::postMousePress(*harness.desktop, sim::MouseButton::left, host::events::kFlagOption);
    // The press sets this flag and the release clears it. Without it the application would receive
    // a release with no press before it.
    EXPECT_TRUE(controller.tap->tapMemory.pendingSavedCopyOptionMouseUp);
    sim::postMouseRelease(*harness.desktop, sim::MouseButton::left);
    EXPECT_FALSE(controller.tap->tapMemory.pendingSavedCopyOptionMouseUp);
    EXPECT_TRUE(harness.desktop->takeDeliveredEvents().empty());
    // The Option press is used up without closing the menu.
    EXPECT_TRUE(controller.menu->isShowingMenu());
    controller.menu->dismissMenu();
  });
}

}  // namespace

}  // namespace menu_buttons_test
