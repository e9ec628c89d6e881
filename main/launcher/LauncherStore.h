#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/defaults/Defaults.h"
#include "host/fs/URL.h"
#include "main/launcher/LauncherPopoverItem.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

// The launcher's whole configuration, in the user defaults under keys that begin with "Launcher".
// Caches nothing: every read goes to the defaults and every change is written at once. Reads never
// fail: a missing value, or a list, dictionary or text of another type, reads as its default. Main
// thread only.
class LauncherStore {
 public:
  // Whether a volume is a Time Machine backup; none while that is not known yet.
  using BackupAnswer = std::function<std::optional<bool>(const host::fs::URL&)>;

  // The shared store over the standard defaults and the shared Time Machine classifier.
  static std::shared_ptr<LauncherStore> shared();
  LauncherStore(std::shared_ptr<host::defaults::Defaults> defaults, BackupAnswer isBackupVolume);

  const std::shared_ptr<host::defaults::Defaults> defaults;
  static constexpr const char* customPathsKey = "LauncherCustomPaths";
  static constexpr const char* customWebsitesKey = "LauncherCustomWebsites";
  static constexpr const char* showPlusKey = "LauncherShowManagePlus";
  static constexpr const char* sectionOrderKey = "LauncherSectionOrder";
  static constexpr const char* browsingEnabledKey = "LauncherBrowsingEnabled";
  static constexpr const char* submenuDelayKey = "LauncherSubmenuDelay";
  static constexpr const char* showMountedDrivesKey = "LauncherShowMountedDrives";
  static constexpr const char* hideTimeMachineKey = "LauncherHideTimeMachineVolumes";
  static constexpr const char* displayAliasesKey = "LauncherDisplayAliases";
  static constexpr const char* widthModeKey = "LauncherWidthMode";
  static constexpr const char* organiseIntoMenusKey = "LauncherOrganiseIntoMenus";
  static constexpr const char* organisedKindsKey = "LauncherOrganisedMenuKinds";
  static constexpr const char* sortModesKey = "LauncherSortModes";
  static constexpr const char* addedDatesKey = "LauncherAddedDates";
  static constexpr const char* showFoldersOnlyKey = "LauncherShowFoldersOnly";
  static constexpr const char* categoryColoursKey = "LauncherUseCategoryColours";
  // "LauncherBuiltin." followed by the location's raw value.
  static std::string builtinKey(LauncherLocation location);

  bool useCategoryColours() const;
  bool browsingEnabled() const;
  // Only 0, 0.15, 0.3, 0.5, 1.0 and 1.5 count; anything else reads 0.3.
  double submenuDelay() const;
  bool showFoldersOnly() const;
  bool organiseIntoMenus() const;
  bool showMountedDrives() const;
  bool hideTimeMachineVolumes() const;
  bool showManagePlus() const;
  bool isBuiltinEnabled(LauncherLocation location) const;
  // Each kind once: the stored kinds in order, then the missing ones.
  std::vector<LauncherItemKind> sectionOrder() const;
  std::set<LauncherItemKind> organisedKinds() const;
  LauncherSortMode sortMode(LauncherItemKind kind) const;
  // Seconds since 1970; 0 when none is stored, or one that is not a finite number.
  double addedDate(const host::fs::URL& url) const;
  // Trimmed; none when missing or blank.
  std::optional<std::string> displayAlias(const host::fs::URL& url) const;
  std::vector<host::fs::URL> customPaths() const;
  // Entries that do not parse and repeats of an earlier entry are left out.
  std::vector<host::fs::URL> customWebsites() const;
  // The user's own items of a kind, in the kind's sort order.
  std::vector<host::fs::URL> customItems(LauncherItemKind kind) const;
  // The launcher rows of a kind: its enabled built-in locations, then its own items.
  std::vector<LauncherPopoverItem> items(LauncherItemKind kind) const;
  // The mounted portable volumes the launcher shows, by title.
  std::vector<host::fs::URL> portableVolumeURLs() const;
  // The display alias, else the default display name.
  std::string rowTitle(const host::fs::URL& url) const;
  // The Time Machine classifier's answer for a volume; none while it has none.
  std::optional<bool> isBackupVolume(const host::fs::URL& url) const {
    return isBackupVolume_ ? isBackupVolume_(url) : std::nullopt;
  }

  void setBuiltinEnabled(bool enabled, LauncherLocation location);
  void setWidthMode(LauncherWidthMode mode);
  void setSectionOrder(const std::vector<LauncherItemKind>& order);
  void setOrganisedKinds(const std::set<LauncherItemKind>& kinds);
  void setSortMode(LauncherSortMode mode, LauncherItemKind kind);
  // Keeps an existing date.
  void recordAddedDate(const host::fs::URL& url);
  void removeAddedDates(const std::vector<host::fs::URL>& urls);
  void setDisplayAlias(const std::optional<std::string>& alias, const host::fs::URL& url);
  void removeDisplayAliases(const std::vector<host::fs::URL>& urls);

  // Adds opened or dropped items: websites newest first, file items at their alphabetical place
  // among those of their kind; built-in locations and stored paths are skipped.
  void addURLs(const std::vector<host::fs::URL>& urls);
  void addWebsite(const host::fs::URL& url);
  void removeItems(const std::vector<host::fs::URL>& urls);
  void removeWebsites(const std::vector<host::fs::URL>& urls);
  // Drag reordering: the item goes just before the target, or after the last of its kind.
  void moveItem(const host::fs::URL& url, const std::optional<host::fs::URL>& target);
  void moveWebsite(const host::fs::URL& url, const std::optional<host::fs::URL>& target);
  // Stores a kind's items in the order its sort mode shows them, in the places its entries hold among
  // the stored paths (websites: the whole website list), so that a move then starts from what is shown.
  void storeShownOrder(LauncherItemKind kind);

  // A website address from typed or pasted text: "https://" put in front when it names no scheme;
  // only http and https with a host.
  static std::optional<host::fs::URL> normalisedWebsiteURL(const std::string& typed);

 private:
  bool boolSetting(const char* key, bool absent) const;
  std::map<std::string, std::string> textDictionary(const char* key) const;
  std::map<std::string, double> numberDictionary(const char* key) const;
  std::vector<std::string> standardizedStoredPaths() const;
  // The stored added dates with one now for each URL that has none; nothing when all have one.
  std::optional<host::defaults::Dictionary> addedDatesWith(const std::vector<host::fs::URL>& urls) const;
  // Each writes its list, and the added dates when given, in one write.
  void writePaths(const std::vector<std::string>& paths, std::optional<host::defaults::Dictionary> dates = {});
  void writeWebsites(const std::vector<host::fs::URL>& websites, std::optional<host::defaults::Dictionary> dates = {});

  BackupAnswer isBackupVolume_;
};

// Whether the URL is a website: its scheme, in any letter case, is "http" or "https".
bool isLauncherWebsite(const host::fs::URL& url);
// "web:" and the normalised address for a website, "file:" and the standardized path otherwise.
std::string launcherItemKey(const host::fs::URL& url);
// Scheme and host lower-cased, a bare "/" path dropped; paths, queries and fragments keep their case.
std::string normalisedWebURLString(const host::fs::URL& url);
// A website; an existing directory with extension "app" an application; any other existing
// directory a folder; everything else a file. Asks the file system now.
LauncherItemKind launcherItemKind(const host::fs::URL& url);
// A website's host without a leading "www."; a file item's display name.
std::string defaultLauncherDisplayName(const host::fs::URL& url);
// The standardized path of a file item's URL.
std::string launcherStandardizedPath(const host::fs::URL& url);

}  // namespace velmora
