#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/defaults/Defaults.h"
#include "host/fs/URL.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Workspace.h"
#include "main/settings/ManualVelmoraApplication.h"
#include "main/settings/SettingsModel.h"

namespace velmora {

// The standard domain, through which the per-application model reads and writes.
std::shared_ptr<host::defaults::Defaults> sharedDefaults();

// A Boolean entry of the bundle's information list: a Bool, a number's truth, or text's Boolean
// reading; false for anything else or nothing.
bool infoPlistBool(const std::string& key, const host::workspace::Bundle& bundle);
// Mail and Outlook are served alike.
bool isMailApplication(const std::optional<std::string>& bundleIdentifier);
std::string applicationDisplayName(const host::workspace::Bundle& bundle, const host::fs::URL& url);

// A system process with no menu of its own.
bool isSystemAgentLike(const host::fs::URL& url, const host::workspace::Bundle& bundle,
                       const std::optional<host::workspace::RunningApplication>& running);
// An application never given the own menu.
bool isNonMenuApplication(const host::fs::URL& url, const host::workspace::Bundle& bundle,
                          const std::optional<host::workspace::RunningApplication>& running);
bool isIgnoredApplication(const std::string& bundleIdentifier);

// The record for an application or executable the user chose to add; nothing when it cannot be
// one (not a file, no bundle identifier, not executable, or the program itself).
std::optional<ManualVelmoraApplication> manualApplicationFromURL(const host::fs::URL& url,
                                                                 const std::optional<std::string>& ownBundleIdentifier);

// Derives the per-application settings from the older keys, once.
void migrateAppMenuBehaviour();
AppMenuBehaviour defaultAppMenuBehaviour();
std::vector<ManualVelmoraApplication> loadManualApplications();
// The bundle identifier of the process, or "executable:" and its resolved executable path when
// the user added that executable by hand.
std::optional<std::string> applicationIdentity(std::int32_t processIdentifier);
// `AppMenuBehaviourOverrides`, identity to behaviour name; empty when any value is not text.
std::map<std::string, std::string> readBehaviourOverrides();
bool isIgnoredByOverride(const std::optional<std::string>& identity);
AppMenuBehaviour applicationBehaviour(const std::optional<std::string>& identity);
bool readVelmoraEnabled();
// Whether the own menu is in use for any application.
bool effectiveMenuEnabled();
std::vector<AppMenuBehaviour> allAppsBehaviourChoices();

}  // namespace velmora
