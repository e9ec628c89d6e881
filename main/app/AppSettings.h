#pragma once

#include <vector>

#include "host/defaults/Defaults.h"
#include "main/settings/PointerMenuSettings.h"
#include "main/settings/SettingsModel.h"

namespace velmora {

// The application delegate's readers, read afresh from the domain at each use.
bool readFocusTargetApplication(const host::defaults::Defaults& defaults);
MouseButtonLayout readMouseButtonLayout(const host::defaults::Defaults& defaults);
MenuTriggerMode readMenuTriggerMode(const host::defaults::Defaults& defaults);
// Absence, or a stored value of 0 or less or that is not a finite number, gives 0.75.
double readLauncherHoldDelay(const host::defaults::Defaults& defaults);
// Absence, or a stored value of 0 or less or that is not a finite number, gives 1.0.
double readMenuHoldDelay(const host::defaults::Defaults& defaults);
bool readShowQuickActions(const host::defaults::Defaults& defaults);
bool readShowFileFolderActions(const host::defaults::Defaults& defaults);
bool readShowDesktopControls(const host::defaults::Defaults& defaults);
bool readShowAppleMenu(const host::defaults::Defaults& defaults);
bool readHideHelp(const host::defaults::Defaults& defaults);
bool readShowQuickTagsFlags(const host::defaults::Defaults& defaults);
bool readShowLauncherInDock(const host::defaults::Defaults& defaults);
bool readClockForLauncherIcon(const host::defaults::Defaults& defaults);
// The twelve settings above that the trigger and the menu use, and the tap's three switches
// (`readTapSwitches`), each read as its reader reads it.
PointerMenuSettings readPointerMenuSettings(const host::defaults::Defaults& defaults);
// `VelmoraEnabled`, `OstrelEnabled` and `OstrelTriggerMode` into the settings, read as
// `velmoraFeatureFlags` and `launcherTriggerMode` read them.
void readTapSwitches(const host::defaults::Defaults& defaults, PointerMenuSettings& settings);

struct VelmoraFeatureFlags {
  bool menu;
  bool launcher;
  bool anyOn() const { return menu || launcher; }
};
// `VelmoraEnabled` and `OstrelEnabled`, each true when absent.
VelmoraFeatureFlags velmoraFeatureFlags(const host::defaults::Defaults& defaults);

// `MenuSectionOrder`, repaired: unknown entries dropped, the sections added since older versions
// put where they belong, and the default order whenever the result is not all six sections once.
std::vector<MenuSection> loadMenuSectionOrder(const host::defaults::Defaults& defaults);
std::vector<MenuSection> repairMenuSectionOrder(const std::vector<std::string>& stored);

}  // namespace velmora
