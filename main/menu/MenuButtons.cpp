/*
 * Searches a built menu for buttons and items, and has its buttons read their states again. The
 * button searches go through the items in order, looking first in an item's view and then in its
 * submenu, and stop at the first match. A null menu gives no result, which lets them recurse
 * without checking. The refresh takes the same path but visits everything; delayed callers reach
 * it through a check that their menu is still on screen.
 */
#include "main/menu/MenuButtons.h"

#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "main/menu/DesktopIdentifierView.h"
#include "main/menu/FinderContextActionButton.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/QuickActionsRow.h"

namespace velmora {
namespace {

// The view must not be null. A button or identifier without a refresh function is passed over, but
// its subviews are still visited.
void refreshViews(const std::shared_ptr<host::ui::View>& view) {
  if (auto button = std::dynamic_pointer_cast<MenuQuickActionButton>(view); button && button->refreshState)
    button->refreshState();
  if (auto identifier = std::dynamic_pointer_cast<DesktopIdentifierView>(view); identifier && identifier->refreshState)
    identifier->refreshState();
  for (const auto& sub : view->subviews()) refreshViews(sub);
}

// Tests the view itself before its subviews, so an outer match wins over a nested one.
std::shared_ptr<MenuQuickActionButton> buttonWithToolTip(const std::shared_ptr<host::ui::View>& view,
                                                         const std::string& toolTip) {
  if (auto button = std::dynamic_pointer_cast<MenuQuickActionButton>(view); button && button->toolTip == toolTip)
    return button;
  for (const auto& sub : view->subviews())
    if (auto found = buttonWithToolTip(sub, toolTip)) return found;
  return nullptr;
}

// The item an open pop-up level highlights in this menu. The panel menu keeps its own highlighted
// item.
std::shared_ptr<host::ui::MenuItem> highlightedItemOf(const std::shared_ptr<host::ui::Menu>& menu) {
  // Comparing the item's own menu ties each open level to one menu. A menu that is not among the
  // open levels gives null.
  for (const auto& open : host::ui::openPopUpLevels())
    if (open.highlighted && open.highlighted->menu() == menu) return open.highlighted;
  return nullptr;
}

}  // namespace

std::shared_ptr<MenuQuickActionButton> quickActionButtonUnderPointer(const std::shared_ptr<host::ui::Menu>& menu) {
  if (!menu) return nullptr;
  const auto mouse = host::ui::mouseLocation();
  for (const auto& item : menu->itemArray()) {
    if (item->view)
      if (auto button = descendantViewAtScreenPoint<MenuQuickActionButton>(item->view, mouse)) return button;
    if (item->hasSubmenu())
      if (auto button = quickActionButtonUnderPointer(item->submenu())) return button;
  }
  return nullptr;
}

// A button under the mouse with another tool tip does not end the search.
std::shared_ptr<FinderContextActionButton> trashButtonUnderPointer(const std::shared_ptr<host::ui::Menu>& menu) {
  if (!menu) return nullptr;
  const auto mouse = host::ui::mouseLocation();
  for (const auto& item : menu->itemArray()) {
    if (item->view)
      if (auto button = descendantViewAtScreenPoint<FinderContextActionButton>(item->view, mouse);
          button && button->toolTip == "Move to Trash")
        return button;
    if (item->hasSubmenu())
      if (auto button = trashButtonUnderPointer(item->submenu())) return button;
  }
  return nullptr;
}

std::shared_ptr<MenuQuickActionButton> quickActionButtonWithToolTip(const std::string& toolTip,
                                                                    const std::shared_ptr<host::ui::Menu>& menu) {
  if (!menu) return nullptr;
  for (const auto& item : menu->itemArray()) {
    if (item->view)
      if (auto button = buttonWithToolTip(item->view, toolTip)) return button;
    if (item->hasSubmenu())
      if (auto button = quickActionButtonWithToolTip(toolTip, item->submenu())) return button;
  }
  return nullptr;
}

// With File highlighted and Save highlighted in its open submenu the answer is Save; with nothing
// highlighted in the submenu it is File.
std::shared_ptr<host::ui::MenuItem> deepestHighlightedItem(const std::shared_ptr<host::ui::Menu>& menu) {
  if (!menu) return nullptr;
  if (auto item = highlightedItemOf(menu)) {
    if (item->hasSubmenu())
      if (auto deeper = deepestHighlightedItem(item->submenu())) return deeper;
    return item;
  }
  // The top level may have no highlight of its own here, as with the panel menu, while one of its
  // submenus is an open pop-up level, so all submenus are tried.
  for (const auto& item : menu->itemArray())
    if (item->hasSubmenu())
      if (auto found = deepestHighlightedItem(item->submenu())) return found;
  return nullptr;
}

std::shared_ptr<host::ui::MenuItem> menuItemWithTitle(const std::string& title,
                                                      const std::shared_ptr<host::ui::Menu>& menu) {
  if (!menu) return nullptr;
  for (const auto& item : menu->itemArray()) {
    if (item->hasSubmenu()) {
      // A submenu without a match does not end the search; the items after it are still tried.
      if (auto found = menuItemWithTitle(title, item->submenu())) return found;
    } else if (item->title == title && !item->action.empty()) {
      // An item with the right title but no action is passed over, so a later one that can be run
      // is still found.
      return item;
    }
  }
  return nullptr;
}

bool QuickActions::isQuickActionUnderPointer(std::string_view toolTip) const {
  auto button = quickActionButtonUnderPointer(context_.menu.currentMenu());
  return button && button->toolTip == toolTip;
}

void refreshMenuButtonStates(const std::shared_ptr<host::ui::Menu>& menu) {
  if (!menu) return;
  for (const auto& item : menu->itemArray()) {
    if (item->view) refreshViews(item->view);
    if (item->hasSubmenu()) refreshMenuButtonStates(item->submenu());
  }
}

void refreshQuickButtonsIfCurrentMenu(const std::weak_ptr<OpenMenu>& openMenu,
                                      const std::weak_ptr<host::ui::Menu>& menu) {
  auto c = openMenu.lock();
  auto m = menu.lock();
  // Both locks hold the objects for the length of the refresh. Comparing the menus stops a timer
  // started for an earlier menu from refreshing the one that replaced it.
  if (c && m && c->isShowingMenu() && c->currentMenu() == m) refreshMenuButtonStates(m);
}

}  // namespace velmora
