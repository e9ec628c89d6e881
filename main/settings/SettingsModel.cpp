/*
 * Translates the settings enums to and from their stored case names, supplies the fixed lists of
 * cases, and reads a few settings from the standard domain. The name tables and the enum
 * declarations must share one order, because toString uses the case number as an index. Each
 * reader falls back to a coded default when its key holds nothing.
 */
#include "main/settings/SettingsModel.h"

#include "host/defaults/Defaults.h"
#include "main/support/Text.h"

namespace velmora {
namespace {

// Must follow the declaration order of MenuSection: applicationMenus is case 2 and so picks the
// third entry. A case added or moved in the enum alone would give wrong names or index past the
// end. The strings are also the stored form, so renaming one makes values already saved under the
// old name unrecognised.
constexpr std::array<const char*, 6> kSectionNames{"fileFolderActions", "quickActions",    "applicationMenus",
                                                   "quickTagsFlags",    "desktopControls", "customisedFolders"};
constexpr std::array<const char*, 5> kBehaviourNames{"velmoraFirst", "macOSFirst", "velmoraOnly", "macOSOnly",
                                                     "ignoreApplication"};
constexpr std::array<const char*, 2> kLayoutNames{"twoButton", "threeButton"};
constexpr std::array<const char*, 2> kTriggerNames{"rightClick", "optionRightClick"};

bool readStandardBool(const char* key, bool whenAbsent) {
  return readBoolSetting(*host::defaults::Defaults::standard(), key, whenAbsent);
}

}  // namespace

bool readBoolSetting(const host::defaults::Defaults& defaults, const char* key, bool whenAbsent) {
  // Presence is checked first because boolForKey returns a plain bool, which cannot tell a stored
  // false from an absent key. With a default of true, an absent key gives true while a stored
  // false stays false.
  if (!defaults.hasObject(key)) return whenAbsent;
  return defaults.boolForKey(key);
}

std::optional<MenuSection> menuSectionFromString(std::string_view text) {
  return enumFromName<MenuSection>(text, kSectionNames);
}
std::optional<AppMenuBehaviour> appMenuBehaviourFromString(std::string_view text) {
  return enumFromName<AppMenuBehaviour>(text, kBehaviourNames);
}
std::optional<MouseButtonLayout> mouseButtonLayoutFromString(std::string_view text) {
  return enumFromName<MouseButtonLayout>(text, kLayoutNames);
}
std::optional<MenuTriggerMode> menuTriggerModeFromString(std::string_view text) {
  return enumFromName<MenuTriggerMode>(text, kTriggerNames);
}

const char* toString(MenuSection section) { return kSectionNames[static_cast<std::size_t>(section)]; }
const char* toString(AppMenuBehaviour behaviour) { return kBehaviourNames[static_cast<std::size_t>(behaviour)]; }
const char* toString(MouseButtonLayout layout) { return kLayoutNames[static_cast<std::size_t>(layout)]; }
const char* toString(MenuTriggerMode mode) { return kTriggerNames[static_cast<std::size_t>(mode)]; }

const std::array<MenuSection, 6>& allMenuSections() {
  static constexpr std::array<MenuSection, 6> all{MenuSection::fileFolderActions, MenuSection::quickActions,
                                                  MenuSection::applicationMenus,  MenuSection::quickTagsFlags,
                                                  MenuSection::desktopControls,   MenuSection::customisedFolders};
  return all;
}

const std::array<AppMenuBehaviour, 5>& allAppMenuBehaviours() {
  static constexpr std::array<AppMenuBehaviour, 5> all{AppMenuBehaviour::velmoraFirst, AppMenuBehaviour::macOSFirst,
                                                       AppMenuBehaviour::velmoraOnly, AppMenuBehaviour::macOSOnly,
                                                       AppMenuBehaviour::ignoreApplication};
  return all;
}

// Not interchangeable with allMenuSections: quickActions comes first here although it is case 1,
// and customisedFolders precedes desktopControls. The one shared list is returned by const
// reference, so code that reorders sections needs its own copy.
const std::vector<MenuSection>& defaultMenuSectionOrder() {
  static const std::vector<MenuSection> order{MenuSection::quickActions,      MenuSection::fileFolderActions,
                                              MenuSection::applicationMenus,  MenuSection::quickTagsFlags,
                                              MenuSection::customisedFolders, MenuSection::desktopControls};
  return order;
}

bool isMenuEnabledSetting() { return readStandardBool(kVelmoraEnabled, true); }

bool isLauncherTriggerEnabledSetting() { return readStandardBool(kOstrelEnabled, true); }

OstrelTriggerMode launcherTriggerMode() { return launcherTriggerMode(*host::defaults::Defaults::standard()); }

OstrelTriggerMode launcherTriggerMode(const host::defaults::Defaults& defaults) {
  auto text = defaults.stringForKey(kOstrelTriggerMode);
  // Absent text, "off" and an unknown name all end as leftHold, so the mode never says that the
  // launcher is disabled; that is the separate flag under kOstrelEnabled.
  if (!text || *text == "off") return OstrelTriggerMode::leftHold;
  return ostrelTriggerModeFromString(*text).value_or(OstrelTriggerMode::leftHold);
}

bool readQuickTagsFlagsRowLayout() { return readStandardBool(kQuickTagsFlagsRowLayout, true); }

}  // namespace velmora
