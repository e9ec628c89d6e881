#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"
#include "main/settings/ManualVelmoraApplication.h"
#include "main/settings/SettingsModel.h"

namespace velmora {

// One application of the "Context Menu Priority" list: the name shown and its identity (a bundle
// identifier, or "executable:" and a resolved path for an executable added by hand).
struct AppBehaviourApplication {
  std::string name;
  std::string bundleIdentifier;
  bool operator==(const AppBehaviourApplication&) const = default;
};

// The title a behaviour has in the window's buttons, menus and labels.
const char* appBehaviourTitle(AppMenuBehaviour behaviour);

// The list as the window shows it, from the admitted applications in the order their sources found
// them (a later one replacing an earlier one with the same identity) and the manually added ones
// (which replace any found one): Finder first ("Finder" when it was not found), then the rest by
// name, ignoring case as the user's language orders names.
std::vector<AppBehaviourApplication> orderAppBehaviourApplications(const std::vector<AppBehaviourApplication>& found,
                                                                   const std::vector<ManualVelmoraApplication>& manual);

// The manually added identities and their paths, a later record winning.
std::map<std::string, std::string> manualApplicationPaths(const std::vector<ManualVelmoraApplication>& manual);

// The All Apps choice a radio button's tag stands for; nothing outside the list.
std::optional<AppMenuBehaviour> allAppsChoiceForTag(long tag);

// The overrides after one application's choice: following the All Apps choice again when it equals
// it, its own choice otherwise.
std::map<std::string, std::string> overridesAfterChoice(std::map<std::string, std::string> overrides,
                                                        const std::string& identity, AppMenuBehaviour chosen,
                                                        AppMenuBehaviour allAppsBehaviour);

// The manually added list after adding one (replacing every record of its identity) or removing
// every record of an identity.
std::vector<ManualVelmoraApplication> addingManualApplication(std::vector<ManualVelmoraApplication> list,
                                                              const ManualVelmoraApplication& added);
std::vector<ManualVelmoraApplication> removingManualApplication(std::vector<ManualVelmoraApplication> list,
                                                                const std::string& identity);

// The changes the window makes to the standard domain.
// All Apps: the default becomes the behaviour, every override goes and `VelmoraEnabled` follows the
// effective state, which is answered. `ignoreApplication`, never offered, writes nothing.
bool applyAllAppsBehaviour(AppMenuBehaviour behaviour);
// One application's choice; answers the stored `VelmoraEnabled` afterwards.
bool applyAppBehaviour(const std::string& identity, AppMenuBehaviour behaviour);
// The manual list, stored as JSON; the application starts with the All Apps choice. Stored data that
// does not decode is left alone while the list is empty, and kept under
// `AppMenuManualApplicationsUnreadable` before it is replaced.
void storeManualApplications(const std::vector<ManualVelmoraApplication>& list);
// Drops the records and the override of an identity; `VelmoraEnabled` is left as it is.
void forgetManualApplication(const std::string& identity);

}  // namespace velmora
