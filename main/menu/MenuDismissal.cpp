#include "host/fs/FileWatcher.h"
#include "host/ui/PopUpMenu.h"
#include "main/menu/MenuSession.h"
#include "main/menu/PersistentMenu.h"

namespace velmora {

void MenuSession::dismissMenu() {
  // Keeps this controller alive while the menu's dismissal callback runs.
  auto self = weak_from_this().lock();
  resetMenuBuildState();
  if (auto session = persistentMenuSession)
    session->dismiss();
  else if (currentMenu)
    host::ui::cancelPopUpTracking(currentMenu);  // a pop-up closes without animation
  menuEnded(MenuEnding::dismissed, nullptr);
}

void MenuSession::menuEnded(MenuEnding ending, const std::shared_ptr<host::ui::Menu>& menu) {
  if (ending != MenuEnding::dismissed && currentMenu != menu) return;
  // A closed pop-up's lazy submenus may still be filled; the next build renews the generation.
  if (ending == MenuEnding::panelClosed) resetMenuBuildState();
  persistentMenuSession.reset();
  currentMenu.reset();
  isShowingMenu = false;
  // Only the program's own dismissal gives up the release of an Adjust press it swallowed; a menu
  // that closed by itself leaves that release to be swallowed too.
  if (ending == MenuEnding::dismissed) tap->tapMemory.pendingAdjustMenuMouseUp = false;
  // clear() keeps the capacity for the next menu.
  actionTargets.clear();
  closureActionTargets.clear();
  buttonClosureActionTargets.clear();
}

void MenuSession::resetMenuBuildState() {
  if (finderTagWatcher) finderTagWatcher->cancel();
  finderTagWatcher.reset();
  pendingMailFlagRelease = nullptr;
  mailFlagViews.clear();
  menuBuildGeneration = host::core::UUID::make();
  pendingAXSubmenuBuilds.clear();
  axPriorityBranch.reset();
  axSubmenuPumpScheduled = false;
  axSubmenuPumpMayRun = false;
}

void MenuSession::interceptionStopped() {
  pendingMailFlagRelease = nullptr;
  quickActionProbeToken = host::core::UUID::make();
  menuBuildGeneration = host::core::UUID::make();
}

std::function<void()> MenuSession::takePendingMailFlagRelease() {
  auto release = std::move(pendingMailFlagRelease);
  pendingMailFlagRelease = nullptr;
  return release;
}

}  // namespace velmora
