#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "host/defaults/Defaults.h"
#include "main/settings/OstrelTriggerMode.h"
#include "main/settings/SettingsKeys.h"

namespace velmora {

// Stored by case name; the case number (declaration order) is what the program compares by.
enum class MenuSection {
  fileFolderActions,
  quickActions,
  applicationMenus,
  quickTagsFlags,
  desktopControls,
  customisedFolders
};
enum class AppMenuBehaviour { velmoraFirst, macOSFirst, velmoraOnly, macOSOnly, ignoreApplication };
enum class MouseButtonLayout { twoButton, threeButton };
enum class MenuTriggerMode { rightClick, optionRightClick };

std::optional<MenuSection> menuSectionFromString(std::string_view text);
std::optional<AppMenuBehaviour> appMenuBehaviourFromString(std::string_view text);
std::optional<MouseButtonLayout> mouseButtonLayoutFromString(std::string_view text);
std::optional<MenuTriggerMode> menuTriggerModeFromString(std::string_view text);

const char* toString(MenuSection section);
const char* toString(AppMenuBehaviour behaviour);
const char* toString(MouseButtonLayout layout);
const char* toString(MenuTriggerMode mode);

// Every case, in declaration order.
const std::array<MenuSection, 6>& allMenuSections();
const std::array<AppMenuBehaviour, 5>& allAppMenuBehaviours();

// quickActions, fileFolderActions, applicationMenus, quickTagsFlags, customisedFolders, desktopControls.
const std::vector<MenuSection>& defaultMenuSectionOrder();

// A Boolean setting: the coded default when nothing is stored under the key, otherwise the domain's
// Boolean reading of what is.
bool readBoolSetting(const host::defaults::Defaults& defaults, const char* key, bool whenAbsent);

// Readers of the standard domain, read afresh at every call.
bool isMenuEnabledSetting();
bool isLauncherTriggerEnabledSetting();
OstrelTriggerMode launcherTriggerMode();
// `launcherTriggerMode` of a given domain.
OstrelTriggerMode launcherTriggerMode(const host::defaults::Defaults& defaults);
bool readQuickTagsFlagsRowLayout();

}  // namespace velmora
