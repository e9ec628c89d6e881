/*
 * Turns the raw values of the defaults domain into typed settings, putting a default in place of
 * whatever is absent or unusable. Nothing is cached, so a caller sees a change only by reading
 * again. The single readers are gathered by readPointerMenuSettings into one snapshot, with the
 * tap's switches filled in last by their own function. The menu section order gets more care: a
 * stored list is completed where possible and replaced by the default order otherwise.
 */
#include "main/app/AppSettings.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace velmora {

bool readFocusTargetApplication(const host::defaults::Defaults& d) {
  return readBoolSetting(d, kFocusTargetApplication, false);
}

MouseButtonLayout readMouseButtonLayout(const host::defaults::Defaults& d) {
  auto text = d.stringForKey(kMouseButtonLayout);
  // The match is exact and case-sensitive; absence and any other text, such as "ThreeButton", give
  // twoButton.
  return text && *text == "threeButton" ? MouseButtonLayout::threeButton : MouseButtonLayout::twoButton;
}

MenuTriggerMode readMenuTriggerMode(const host::defaults::Defaults& d) {
  auto text = d.stringForKey(kMenuTriggerMode);
  return text && *text == "optionRightClick" ? MenuTriggerMode::optionRightClick : MenuTriggerMode::rightClick;
}

namespace {

// A hold of no time is no hold, and one that is not a number never ends: either reads as the default.
double holdDelay(const host::defaults::Defaults& d, const char* key, double fallback) {
  const double stored = d.doubleForKey(key);
  // An absent key reads as 0 and so takes the fallback. NaN fails the first comparison, while
  // infinity passes it and is caught by isfinite. There is no upper limit: 0.2 and 500 are both
  // returned as stored.
  return stored > 0.0 && std::isfinite(stored) ? stored : fallback;
}

}  // namespace

double readLauncherHoldDelay(const host::defaults::Defaults& d) { return holdDelay(d, kOstrelHoldDelay, 0.75); }

double readMenuHoldDelay(const host::defaults::Defaults& d) { return holdDelay(d, kMenuHoldDelay, 1.0); }

// The last argument is the answer when nothing is stored. On a fresh domain the show switches here
// read true except showAppleMenu, and hideHelp reads true.
bool readShowQuickActions(const host::defaults::Defaults& d) { return readBoolSetting(d, kShowQuickActions, true); }
bool readShowFileFolderActions(const host::defaults::Defaults& d) {
  return readBoolSetting(d, kShowFileFolderActions, true);
}
bool readShowDesktopControls(const host::defaults::Defaults& d) {
  return readBoolSetting(d, kShowDesktopControls, true);
}
bool readShowAppleMenu(const host::defaults::Defaults& d) { return readBoolSetting(d, kShowAppleMenu, false); }
bool readHideHelp(const host::defaults::Defaults& d) { return readBoolSetting(d, kHideHelp, true); }
bool readShowQuickTagsFlags(const host::defaults::Defaults& d) { return readBoolSetting(d, kShowQuickTagsFlags, true); }
PointerMenuSettings readPointerMenuSettings(const host::defaults::Defaults& d) {
  PointerMenuSettings settings;
  settings.focusTargetApplication = readFocusTargetApplication(d);
  settings.mouseButtonLayout = readMouseButtonLayout(d);
  settings.menuTriggerMode = readMenuTriggerMode(d);
  settings.launcherHoldDelay = readLauncherHoldDelay(d);
  settings.showQuickActions = readShowQuickActions(d);
  settings.showFileFolderActions = readShowFileFolderActions(d);
  settings.showDesktopControls = readShowDesktopControls(d);
  settings.menuSectionOrder = loadMenuSectionOrder(d);
  settings.showAppleMenu = readShowAppleMenu(d);
  settings.hideHelp = readHideHelp(d);
  settings.showQuickTagsFlags = readShowQuickTagsFlags(d);
  settings.menuHoldDelay = readMenuHoldDelay(d);
  readTapSwitches(d, settings);
  return settings;
}

// Writes just these three fields and leaves the rest of the settings untouched, so it can also
// refresh an existing snapshot.
void readTapSwitches(const host::defaults::Defaults& d, PointerMenuSettings& settings) {
  const auto flags = velmoraFeatureFlags(d);
  settings.menuEnabled = flags.menu;
  settings.launcherEnabled = flags.launcher;
  settings.launcherTriggerMode = launcherTriggerMode(d);
}
bool readShowLauncherInDock(const host::defaults::Defaults& d) {
  return readBoolSetting(d, kShowLauncherInDock, false);
}
bool readClockForLauncherIcon(const host::defaults::Defaults& d) {
  return readBoolSetting(d, kClockForLauncherIcon, true);
}

VelmoraFeatureFlags velmoraFeatureFlags(const host::defaults::Defaults& d) {
  // The values are matched to the struct by position, menu first and launcher second. Swapping the
  // two bool fields in the header would swap the features without a compile error.
  return {readBoolSetting(d, kVelmoraEnabled, true), readBoolSetting(d, kOstrelEnabled, true)};
}

// Adds up to three missing sections, then checks the whole. For example, quickActions,
// applicationMenus, desktopControls becomes fileFolderActions, quickActions, applicationMenus,
// quickTagsFlags, desktopControls, customisedFolders, which is kept. The three sections in that
// example are never added, so a list lacking one of them, or an empty list, ends as the default
// order.
std::vector<MenuSection> repairMenuSectionOrder(const std::vector<std::string>& stored) {
  std::vector<MenuSection> order;
  for (const auto& text : stored)
    if (auto section = menuSectionFromString(text)) order.push_back(*section);

  // Searches afresh at each use, because every insertion can invalidate iterators obtained
  // earlier.
  auto find = [&](MenuSection section) { return std::find(order.begin(), order.end(), section); };
  if (find(MenuSection::fileFolderActions) == order.end()) {
    auto quick = find(MenuSection::quickActions);
    order.insert(quick == order.end() ? order.begin() : quick, MenuSection::fileFolderActions);
  }
  if (find(MenuSection::quickTagsFlags) == order.end()) {
    if (auto menus = find(MenuSection::applicationMenus); menus != order.end())
      order.insert(menus + 1, MenuSection::quickTagsFlags);
    else
      order.insert(find(MenuSection::desktopControls), MenuSection::quickTagsFlags);
  }
  if (find(MenuSection::customisedFolders) == order.end()) order.push_back(MenuSection::customisedFolders);

  const std::set<MenuSection> distinct(order.begin(), order.end());
  // Both counts are needed. A complete list with one section repeated has 7 entries but 6 distinct
  // ones; a list with one repeated and one missing has 6 entries but only 5 distinct.
  if (order.size() != 6 || distinct.size() != 6) return defaultMenuSectionOrder();
  return order;
}

std::vector<MenuSection> loadMenuSectionOrder(const host::defaults::Defaults& d) {
  auto stored = d.stringArrayForKey(kMenuSectionOrder);
  if (!stored) return defaultMenuSectionOrder();
  return repairMenuSectionOrder(*stored);
}

}  // namespace velmora
