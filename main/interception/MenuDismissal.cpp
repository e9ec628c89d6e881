#include "host/ui/PopUpMenu.h"
#include "main/PersistentMenu.h"
#include "main/interception/VelmoraController.h"

namespace velmora {

void VelmoraController::dismissMenu() {
  // Keeps this controller alive while the menu's dismissal callback runs.
  auto self = weak_from_this().lock();
  resetMenuBuildState();
  if (auto session = persistentMenuSession)
    session->dismiss();
  else if (currentMenu)
    host::ui::cancelPopUpTracking(currentMenu);  // a pop-up closes without animation
  persistentMenuSession.reset();
  currentMenu.reset();
  isShowingMenu = false;
  pendingAdjustMenuMouseUp = false;
  // clear() keeps the capacity for the next menu.
  actionTargets.clear();
  closureActionTargets.clear();
  buttonClosureActionTargets.clear();
}

void VelmoraController::resetMenuBuildState() {
  finderTagWatcher.reset();
  pendingMailFlagRelease = nullptr;
  mailFlagViews.clear();
  menuBuildGeneration = host::core::UUID::make();
  pendingAXSubmenuBuilds.clear();
  axPriorityBranch.reset();
  axSubmenuPumpScheduled = false;
  axSubmenuPumpMayRun = false;
}

}  // namespace velmora
