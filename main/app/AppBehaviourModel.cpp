/*
 * Holds the window's rules apart from its views: pure functions that order the list and work out
 * changed copies of the overrides and the manual list, and functions that read the shared
 * defaults, apply those and write the result back. An application's choice is stored only where it
 * differs from the All Apps choice, in one dictionary that is rewritten whole. Where the enabled
 * flag is recomputed, this comes after the choices are written, so these writes must keep their
 * order.
 */
#include "main/app/AppBehaviourModel.h"

#include <algorithm>

#include "main/launcher/LauncherText.h"
#include "main/settings/AppClassification.h"
#include "main/settings/SettingsKeys.h"

namespace velmora {
namespace {

constexpr const char* kFinderIdentifier = "com.apple.finder";

// Replaces the whole stored dictionary, so callers start from the overrides read just before;
// anything left out of the map is gone.
void storeOverrides(const std::map<std::string, std::string>& overrides) {
  host::defaults::Dictionary stored;
  for (const auto& [identity, value] : overrides) stored[identity] = value;
  sharedDefaults()->set(kAppMenuBehaviourOverrides, std::move(stored));
}

}  // namespace

const char* appBehaviourTitle(AppMenuBehaviour behaviour) {
  switch (behaviour) {
    case AppMenuBehaviour::velmoraFirst:
      return "Velmora First";
    case AppMenuBehaviour::macOSFirst:
      return "macOS First";
    case AppMenuBehaviour::velmoraOnly:
      return "Velmora Only";
    case AppMenuBehaviour::macOSOnly:
      return "macOS Only";
    case AppMenuBehaviour::ignoreApplication:
      return "Ignore application completely";
  }
  // Reached only by a value that none of the cases names.
  return "";
}

std::vector<AppBehaviourApplication> orderAppBehaviourApplications(
    const std::vector<AppBehaviourApplication>& found, const std::vector<ManualVelmoraApplication>& manual) {
  std::map<std::string, AppBehaviourApplication> byIdentity;
  for (const auto& application : found) byIdentity[application.bundleIdentifier] = application;
  for (const auto& m : manual) byIdentity[m.identifier] = {m.name, m.identifier};

  AppBehaviourApplication finder{"Finder", kFinderIdentifier};
  if (auto it = byIdentity.find(kFinderIdentifier); it != byIdentity.end()) {
    // Taken out of the map so it is neither sorted nor listed twice; the found name wins over the
    // fallback.
    finder = it->second;
    byIdentity.erase(it);
  }
  std::vector<AppBehaviourApplication> list;
  list.reserve(byIdentity.size() + 1);
  for (auto& [identity, application] : byIdentity) list.push_back(std::move(application));
  // Equal names keep the identities' order, so the list is the same at every showing.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return localizedCaseInsensitiveCompare(a.name, b.name) < 0; });
  // Put in after the sort, so a name such as “Books” cannot come before it.
  list.insert(list.begin(), std::move(finder));
  return list;
}

std::map<std::string, std::string> manualApplicationPaths(const std::vector<ManualVelmoraApplication>& manual) {
  std::map<std::string, std::string> paths;
  for (const auto& m : manual) paths[m.identifier] = m.path;
  return paths;
}

std::optional<AppMenuBehaviour> allAppsChoiceForTag(long tag) {
  const auto choices = allAppsBehaviourChoices();
  // With three choices, for instance, tags 0 to 2 are accepted and 3 or -1 gives nothing.
  if (tag < 0 || static_cast<std::size_t>(tag) >= choices.size()) return std::nullopt;
  return choices[static_cast<std::size_t>(tag)];
}

std::map<std::string, std::string> overridesAfterChoice(std::map<std::string, std::string> overrides,
                                                        const std::string& identity, AppMenuBehaviour chosen,
                                                        AppMenuBehaviour allAppsBehaviour) {
  // With macOSOnly for all apps, choosing velmoraOnly stores an override, and choosing macOSOnly
  // afterwards erases it instead of storing an equal one.
  if (chosen == allAppsBehaviour)
    overrides.erase(identity);
  else
    overrides[identity] = toString(chosen);
  return overrides;
}

std::vector<ManualVelmoraApplication> addingManualApplication(std::vector<ManualVelmoraApplication> list,
                                                              const ManualVelmoraApplication& added) {
  // An application added again loses its old record and moves to the end, so one record per
  // identity remains.
  list = removingManualApplication(std::move(list), added.identifier);
  list.push_back(added);
  return list;
}

std::vector<ManualVelmoraApplication> removingManualApplication(std::vector<ManualVelmoraApplication> list,
                                                                const std::string& identity) {
  std::erase_if(list, [&](const ManualVelmoraApplication& m) { return m.identifier == identity; });
  return list;
}

bool applyAllAppsBehaviour(AppMenuBehaviour behaviour) {
  if (behaviour != AppMenuBehaviour::ignoreApplication) {
    auto defaults = sharedDefaults();
    defaults->set(kAppMenuBehaviourDefault, toString(behaviour));
    defaults->set(kAppMenuBehaviourOverrides, host::defaults::Dictionary{});
    // Asked after the two writes above, so the flag is worked out from the new choice and not the
    // one it replaces.
    defaults->set(kVelmoraEnabled, effectiveMenuEnabled());
  }
  return effectiveMenuEnabled();
}

bool applyAppBehaviour(const std::string& identity, AppMenuBehaviour behaviour) {
  // Comes before the read, so the overrides changed and written back are those the migration
  // leaves.
  migrateAppMenuBehaviour();
  storeOverrides(overridesAfterChoice(readBehaviourOverrides(), identity, behaviour, defaultAppMenuBehaviour()));
  // Ignoring one more application never switches a menu on that the user had switched off.
  if (!(behaviour == AppMenuBehaviour::ignoreApplication && !readVelmoraEnabled()))
    sharedDefaults()->set(kVelmoraEnabled, effectiveMenuEnabled());
  return readVelmoraEnabled();
}

void storeManualApplications(const std::vector<ManualVelmoraApplication>& list) {
  const auto defaults = sharedDefaults();
  const auto json = encodeManualApplications(list);
  host::defaults::Dictionary changes{{kAppMenuManualApplications, host::defaults::Data{{json.begin(), json.end()}}}};
  // Stored data that does not decode reads as an empty list: while the list stays empty it has not
  // changed and the data stays; before anything replaces it, it is kept under its own key, in the
  // same write.
  if (const auto stored = defaults->object(kAppMenuManualApplications)) {
    // A value that is not data at all counts as undecodable. With one application to store, such a
    // value yields two changes: the new list, and the old value as it was under the other key.
    const auto* data = stored->asData();
    if (!data || !decodeManualApplications(std::string(data->bytes.begin(), data->bytes.end()))) {
      if (list.empty()) return;
      changes.emplace(kAppMenuManualApplicationsUnreadable, *stored);
    }
  }
  defaults->setValues(std::move(changes));
}

void forgetManualApplication(const std::string& identity) {
  // Removing the last record stores an empty list, unless the stored data does not decode; then
  // the call returns without writing and the override is still dropped.
  storeManualApplications(removingManualApplication(loadManualApplications(), identity));
  migrateAppMenuBehaviour();
  auto overrides = readBehaviourOverrides();
  overrides.erase(identity);
  storeOverrides(overrides);
}

}  // namespace velmora
