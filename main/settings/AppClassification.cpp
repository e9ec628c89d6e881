/*
 * Decides how the menu behaves for an application, from the stored defaults and from what bundles
 * and running applications report. An application is known by its bundle identifier or by
 * "executable:" and a resolved path; manualApplicationFromURL and applicationIdentity build that
 * path the same way, so their strings can be compared. applicationBehaviour takes such an identity
 * and weighs the ignore override, the built-in ignore rules, the remaining overrides and the
 * default, in that order. The default's reader first runs the migration, which turns separate
 * boolean settings into one behaviour and a dictionary of overrides.
 */
#include "main/settings/AppClassification.h"

#include <algorithm>
#include <cctype>

#include "host/fs/FileSystem.h"
#include "host/process/Process.h"
#include "main/settings/IgnoredApplications.h"
#include "main/support/Text.h"

namespace velmora {
namespace {

constexpr const char* kExecutablePrefix = "executable:";

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
// Standardises the path and then follows symbolic links, so two spellings of one location compare
// equal.
host::fs::URL resolved(const host::fs::URL& url) { return host::fs::resolvingSymlinksInPath(url.standardized()); }

}  // namespace

// One value that is not text discards the whole dictionary: {"a": "macOSOnly", "b": 3} reads as
// empty, so the entry for "a" has no effect either.
std::map<std::string, std::string> readBehaviourOverrides() {
  std::map<std::string, std::string> overrides;
  auto stored = sharedDefaults()->dictionaryForKey(kAppMenuBehaviourOverrides);
  if (!stored) return overrides;
  for (const auto& [identity, value] : *stored) {
    auto text = value.asText();
    if (!text) return {};
    overrides[identity] = *text;
  }
  return overrides;
}

std::shared_ptr<host::defaults::Defaults> sharedDefaults() { return host::defaults::Defaults::standard(); }

// Only a value that answers as a boolean, number or text reaches boolReading. A missing key or
// another kind of value, such as an array, reads false.
bool infoPlistBool(const std::string& key, const host::workspace::Bundle& bundle) {
  auto value = bundle.infoValue(key);
  if (!value) return false;
  if (value->asBool() || value->asInteger() || value->asReal() || value->asText()) return value->boolReading();
  return false;
}

bool isMailApplication(const std::optional<std::string>& bundleIdentifier) {
  return bundleIdentifier && (*bundleIdentifier == "com.apple.mail" || *bundleIdentifier == "com.microsoft.Outlook");
}

// A key whose value is not text is passed over for the next one. With neither usable,
// "/Applications/Notes.app" gives "Notes".
std::string applicationDisplayName(const host::workspace::Bundle& bundle, const host::fs::URL& url) {
  for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
    auto value = bundle.infoValue(key);
    if (value && value->asText()) return *value->asText();
  }
  return url.deletingPathExtension().lastPathComponent();
}

// Both the "com.apple." identifier and a place under /System/Library/ are required before the
// weaker signs count, so a third-party application called "Sync Helper" is not caught by its name
// here. After that, one sign is enough: a plist flag, a running policy other than Regular, or the
// name.
bool isSystemAgentLike(const host::fs::URL& url, const host::workspace::Bundle& bundle,
                       const std::optional<host::workspace::RunningApplication>& running) {
  auto identifier = bundle.bundleIdentifier();
  if (!identifier || *identifier == "com.apple.finder" || !startsWith(*identifier, "com.apple.")) return false;
  if (!startsWith(url.standardized().path(), "/System/Library/")) return false;
  if (infoPlistBool("LSUIElement", bundle) || infoPlistBool("LSBackgroundOnly", bundle)) return true;
  if (running && running->activationPolicy != host::ui::ActivationPolicy::Regular) return true;
  const std::string name = asciiLowercased(applicationDisplayName(bundle, url));
  return name.ends_with("agent") || name.find("uiagent") != std::string::npos || name.ends_with("helper") ||
         name.ends_with("daemon") || name.ends_with("service");
}

bool isNonMenuApplication(const host::fs::URL& url, const host::workspace::Bundle& bundle,
                          const std::optional<host::workspace::RunningApplication>& running) {
  auto identifier = bundle.bundleIdentifier();
  // Without a bundle identifier there is nothing for an override to be stored under.
  if (!identifier) return true;
  // Finder has to be let through before the checks that follow, as it is a system application that
  // lives under /System/Library/.
  if (*identifier == "com.apple.finder") return false;
  if (ignoredBundleIdentifiers().count(*identifier)) return true;
  if (ignoredNormalisedNames().count(normalisedApplicationName(applicationDisplayName(bundle, url)))) return true;
  // Catches bundles nested in another application, such as
  // "/Applications/A.app/Contents/Library/B.app". The path is lowercased first, so the spelling of
  // "Contents" does not matter.
  if (asciiLowercased(url.standardized().path()).find(".app/contents/") != std::string::npos) return true;
  if (infoPlistBool("LSUIElement", bundle) || infoPlistBool("LSBackgroundOnly", bundle)) return true;
  // Only Prohibited counts here. An Accessory application is still accepted unless
  // isSystemAgentLike, which rejects every policy but Regular, finds it to be a system one.
  if (running && running->activationPolicy == host::ui::ActivationPolicy::Prohibited) return true;
  return isSystemAgentLike(url, bundle, running);
}

// Running copies are judged before the installed one because they also supply an activation
// policy. One copy that fails is enough to ignore the identifier. If at least one bundle could be
// read and none failed, the installed copy is not consulted; if no bundle is found at all, the
// application is not ignored.
bool isIgnoredApplication(const std::string& bundleIdentifier) {
  if (ignoredBundleIdentifiers().count(bundleIdentifier)) return true;
  if (bundleIdentifier == "com.apple.finder") return false;
  bool examined = false;
  for (const auto& running : host::workspace::runningApplications()) {
    if (running.bundleIdentifier != bundleIdentifier || running.isTerminated) continue;
    if (!running.bundleURL) continue;
    auto bundle = host::workspace::Bundle::at(*running.bundleURL);
    if (!bundle) continue;
    examined = true;
    if (isNonMenuApplication(*running.bundleURL, *bundle, running)) return true;
  }
  if (examined) return false;
  auto url = host::workspace::urlForApplication(bundleIdentifier);
  if (!url) return false;
  auto bundle = host::workspace::Bundle::at(*url);
  return bundle && isNonMenuApplication(*url, *bundle, std::nullopt);
}

std::optional<ManualVelmoraApplication> manualApplicationFromURL(
    const host::fs::URL& url, const std::optional<std::string>& ownBundleIdentifier) {
  if (!url.isFileURL()) return std::nullopt;
  // The extension is tested on the resolved location, so a symbolic link to an application bundle
  // is treated as the bundle.
  const auto location = resolved(url);
  if (asciiLowercased(location.pathExtension()) == "app") {
    auto bundle = host::workspace::Bundle::at(location);
    if (!bundle) return std::nullopt;
    auto identifier = bundle->bundleIdentifier();
    if (!identifier || identifier == ownBundleIdentifier || !bundle->executableURL()) return std::nullopt;
    return ManualVelmoraApplication{*identifier, applicationDisplayName(*bundle, location), location.path()};
  }
  auto regular = host::fs::isRegularFile(location);
  if (!regular || !*regular || !host::fs::isExecutableFile(location)) return std::nullopt;
  // A plain executable has no bundle identifier to compare, so this application's own binary is
  // recognised by its resolved path.
  if (auto main = host::workspace::Bundle::main())
    if (auto own = main->executableURL(); own && resolved(*own) == location) return std::nullopt;
  // The identity uses the resolved path while the name keeps what the user picked: a link
  // "/usr/local/bin/tool" to "/opt/t2/bin/tool2" gives "executable:/opt/t2/bin/tool2", shown as
  // "tool".
  return ManualVelmoraApplication{kExecutablePrefix + location.path(), url.lastPathComponent(), location.path()};
}

// Text under the default-behaviour key marks the migration as done, so repeated calls only make
// sure that the overrides dictionary exists.
void migrateAppMenuBehaviour() {
  auto defaults = sharedDefaults();
  auto stored = defaults->object(kAppMenuBehaviourDefault);
  if (stored && stored->asText()) {
    if (!defaults->hasObject(kAppMenuBehaviourOverrides))
      defaults->set(kAppMenuBehaviourOverrides, host::defaults::Dictionary{});
    return;
  }
  const bool enabled = readBoolSetting(*defaults, kVelmoraEnabled, true);
  // A switched-off menu becomes macOSOnly whatever the menu-first flag says; that flag is read
  // only while the menu is enabled.
  AppMenuBehaviour behaviour = AppMenuBehaviour::macOSOnly;
  if (enabled)
    behaviour = defaults->boolForKey(kMacOSMenuFirst) ? AppMenuBehaviour::macOSFirst : AppMenuBehaviour::velmoraFirst;
  host::defaults::Dictionary overrides;
  if (defaults->boolForKey(kUseMacOSDefaultMenuInFinder)) overrides["com.apple.finder"] = "macOSFirst";
  defaults->set(kAppMenuBehaviourDefault, toString(behaviour));
  defaults->set(kAppMenuBehaviourOverrides, overrides);
}

// ignoreApplication makes sense only for a single application, so as a default it is treated like
// missing or unknown text and becomes velmoraFirst.
AppMenuBehaviour defaultAppMenuBehaviour() {
  migrateAppMenuBehaviour();
  auto text = sharedDefaults()->stringForKey(kAppMenuBehaviourDefault);
  auto behaviour = text ? appMenuBehaviourFromString(*text) : std::nullopt;
  if (!behaviour || *behaviour == AppMenuBehaviour::ignoreApplication) return AppMenuBehaviour::velmoraFirst;
  return *behaviour;
}

// Data that cannot be decoded gives the same empty list as no data.
std::vector<ManualVelmoraApplication> loadManualApplications() {
  auto data = sharedDefaults()->dataForKey(kAppMenuManualApplications);
  if (!data) return {};
  auto decoded = decodeManualApplications(std::string(data->bytes.begin(), data->bytes.end()));
  return decoded.value_or(std::vector<ManualVelmoraApplication>{});
}

// A hand-added executable takes precedence over the bundle identifier of the same process. The
// executable's path is looked up only if the manual list holds at least one such entry.
std::optional<std::string> applicationIdentity(std::int32_t pid) {
  auto running = host::workspace::runningApplication(pid);
  const auto manual = loadManualApplications();
  const bool anyExecutable = std::any_of(manual.begin(), manual.end(), [](const ManualVelmoraApplication& m) {
    return startsWith(m.identifier, kExecutablePrefix);
  });
  if (anyExecutable) {
    std::optional<host::fs::URL> executable;
    if (running && running->executableURL) executable = running->executableURL;
    // A process without a running-application record, or whose record lacks the executable, can
    // still be matched through its process path.
    if (!executable)
      if (auto path = host::process::executablePathOfProcess(pid); path && !path->empty())
        executable = host::fs::URL::fileURL(*path);
    if (executable) {
      const std::string identity = kExecutablePrefix + resolved(*executable).path();
      for (const auto& m : manual)
        if (m.identifier == identity) return identity;
    }
  }
  if (running) return running->bundleIdentifier;
  return std::nullopt;
}

// Kept apart from the other overrides because it is tested before the built-in ignore rules, which
// would otherwise answer macOSOnly.
bool isIgnoredByOverride(const std::optional<std::string>& identity) {
  if (!identity) return false;
  const auto overrides = readBehaviourOverrides();
  auto it = overrides.find(*identity);
  return it != overrides.end() && it->second == "ignoreApplication";
}

AppMenuBehaviour applicationBehaviour(const std::optional<std::string>& identity) {
  if (!identity) return defaultAppMenuBehaviour();
  if (isIgnoredByOverride(identity)) return AppMenuBehaviour::ignoreApplication;
  // The built-in rules outrank the remaining overrides: an ignored bundle stored as "velmoraFirst"
  // still gets macOSOnly. Executable identities skip this test, which looks applications up by
  // bundle identifier.
  if (!startsWith(*identity, kExecutablePrefix) && isIgnoredApplication(*identity)) return AppMenuBehaviour::macOSOnly;
  migrateAppMenuBehaviour();
  const auto overrides = readBehaviourOverrides();
  if (auto it = overrides.find(*identity); it != overrides.end()) {
    // Text that names no known behaviour falls through to the default.
    if (auto behaviour = appMenuBehaviourFromString(it->second)) return *behaviour;
  }
  return defaultAppMenuBehaviour();
}

bool readVelmoraEnabled() { return readBoolSetting(*sharedDefaults(), kVelmoraEnabled, true); }

// The menu is needed if the default uses it or if at least one override does. With a default of
// macOSOnly, an entry "executable:/opt/t" set to "macOSFirst" is enough, while an entry for an
// ignored bundle identifier does not count.
bool effectiveMenuEnabled() {
  if (defaultAppMenuBehaviour() != AppMenuBehaviour::macOSOnly) return true;
  migrateAppMenuBehaviour();
  for (const auto& [identity, value] : readBehaviourOverrides()) {
    auto behaviour = appMenuBehaviourFromString(value);
    const bool usesMenu =
        behaviour && (*behaviour == AppMenuBehaviour::velmoraFirst || *behaviour == AppMenuBehaviour::macOSFirst ||
                      *behaviour == AppMenuBehaviour::velmoraOnly);
    if (usesMenu && (startsWith(identity, kExecutablePrefix) || !isIgnoredApplication(identity))) return true;
  }
  return false;
}

// ignoreApplication is left out, since defaultAppMenuBehaviour would not accept it.
std::vector<AppMenuBehaviour> allAppsBehaviourChoices() {
  return {AppMenuBehaviour::velmoraFirst, AppMenuBehaviour::macOSFirst, AppMenuBehaviour::velmoraOnly,
          AppMenuBehaviour::macOSOnly};
}

}  // namespace velmora
