#pragma once

#include <vector>

#include "main/settings/SettingsModel.h"

namespace velmora {

// The pointer and menu settings as the trigger and the menu builders use them: read from the domain
// in one go at launch, and changed one field at a time by the settings window. The initial values are
// those of a controller no delegate has set up yet.
struct PointerMenuSettings {
  // `VelmoraEnabled`, `OstrelEnabled` and `OstrelTriggerMode`, which the tap reads at every event:
  // the controller keeps them as the standard domain holds them, through its change notice.
  bool menuEnabled = true;
  bool launcherEnabled = true;
  OstrelTriggerMode launcherTriggerMode = OstrelTriggerMode::leftHold;
  bool focusTargetApplication = false;
  MouseButtonLayout mouseButtonLayout = MouseButtonLayout::twoButton;
  MenuTriggerMode menuTriggerMode = MenuTriggerMode::rightClick;
  double launcherHoldDelay = 1.0;
  bool showQuickActions = true;
  bool showFileFolderActions = true;
  bool showDesktopControls = true;
  std::vector<MenuSection> menuSectionOrder = defaultMenuSectionOrder();
  bool showAppleMenu = false;
  bool hideHelp = true;
  bool showQuickTagsFlags = true;
  double menuHoldDelay = 0.75;
};

}  // namespace velmora
