#include "main/menu/MenuButtons.h"

#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "main/interception/VelmoraController.h"
#include "main/menu/DesktopIdentifierView.h"
#include "main/menu/MenuQuickActionButton.h"

namespace velmora {
namespace {

void refreshViews(const std::shared_ptr<host::ui::View>& view) {
  if (auto button = std::dynamic_pointer_cast<MenuQuickActionButton>(view); button && button->refreshState)
    button->refreshState();
  if (auto identifier = std::dynamic_pointer_cast<DesktopIdentifierView>(view); identifier && identifier->refreshState)
    identifier->refreshState();
  for (const auto& sub : view->subviews()) refreshViews(sub);
}

}  // namespace

bool viewContainsScreenPoint(const host::ui::View& view, host::gfx::Point point) {
  auto window = view.window();
  if (!window) return false;
  const auto inWindow = view.convertRectToView(view.bounds(), nullptr);
  return window->convertRectToScreen(inWindow).contains(point);
}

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

bool VelmoraController::isQuickActionUnderPointer(std::string_view toolTip) const {
  auto button = quickActionButtonUnderPointer(currentMenu);
  return button && button->toolTip == toolTip;
}

void refreshMenuButtonStates(const std::shared_ptr<host::ui::Menu>& menu) {
  if (!menu) return;
  for (const auto& item : menu->itemArray()) {
    if (item->view) refreshViews(item->view);
    if (item->hasSubmenu()) refreshMenuButtonStates(item->submenu());
  }
}

void refreshQuickButtonsIfCurrentMenu(const std::weak_ptr<VelmoraController>& controller,
                                      const std::weak_ptr<host::ui::Menu>& menu) {
  auto c = controller.lock();
  auto m = menu.lock();
  if (c && m && c->isShowingMenu && c->currentMenu == m) refreshMenuButtonStates(m);
}

}  // namespace velmora
