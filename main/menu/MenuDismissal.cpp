#include "host/ui/PopUpMenu.h"
#include "main/interception/MenuTap.h"
#include "main/menu/MenuSession.h"
#include "main/menu/PersistentMenu.h"
#include "main/menu/QuickActionsRow.h"

namespace velmora {

void MenuSession::dismissMenu() {
  // Keeps the session alive while the menu's dismissal callback runs.
  auto self = weak_from_this().lock();
  resetMenuBuildState();
  if (auto session = panel_)
    session->dismiss();
  else if (currentMenu_)
    host::ui::cancelPopUpTracking(currentMenu_);  // a pop-up closes without animation
  menuEnded(MenuEnding::dismissed, nullptr);
}

void MenuSession::menuEnded(MenuEnding ending, const std::shared_ptr<host::ui::Menu>& menu) {
  if (ending != MenuEnding::dismissed && currentMenu_ != menu) return;
  // A closed pop-up's lazy submenus may still be filled; the next build renews the generation.
  if (ending == MenuEnding::panelClosed) resetMenuBuildState();
  panel_.reset();
  currentMenu_.reset();
  isShowingMenu_ = false;
  if (ending == MenuEnding::dismissed && context_.tap) context_.tap->menuDismissed();
  // clear() keeps the capacity for the next menu.
  targets_.clear();
}

void MenuSession::menuShown(std::shared_ptr<host::ui::Menu> menu, std::shared_ptr<PersistentMenuSession> panel) {
  isShowingMenu_ = true;
  currentMenu_ = std::move(menu);
  panel_ = std::move(panel);
}

bool MenuSession::panelContainsPoint(host::gfx::Point framework) const {
  return panel_ && panel_->containsPoint(framework);
}

void MenuSession::resetMenuBuildState() {
  rows_.tags->stopWatching();
  rows_.mailFlags->reset();
  menuBuildGeneration_ = host::core::UUID::make();
  rows_.mirror->reset();
}

void MenuSession::interceptionStopped() {
  rows_.mailFlags->setPendingRelease(nullptr);
  rows_.quickActions->renewProbeToken();
  menuBuildGeneration_ = host::core::UUID::make();
}

std::function<void()> MenuSession::takePendingMailFlagRelease() { return rows_.mailFlags->takePendingRelease(); }

}  // namespace velmora
