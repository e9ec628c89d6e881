#pragma once

// Numbered versions of the content of each store the program writes, saved and loaded through the
// stores' own code: the crash-safety test and its helper executable share them. Version 0 is what a
// test starts from. Every call expects the root folder set and the home folder "/Users/crash".

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/defaults/Defaults.h"
#include "host/fs/FileSystem.h"
#include "main/actions/MenuCustomisation.h"
#include "main/actions/SavedCopiesStore.h"
#include "main/launcher/LauncherStore.h"

namespace store_versions {

inline constexpr const char* kHome = "/Users/crash";
inline constexpr const char* kSettingsFile = "/Users/crash/Library/Preferences/local.drelbrook.Velmora.plist";
inline constexpr const char* kStores[] = {"settings", "pins", "saved-copies", "launcher"};

inline host::fs::URL settingsURL() { return host::fs::URL::fileURL(kSettingsFile); }
inline host::fs::URL savedCopiesURL() {
  return host::fs::URL::fileURL("/Users/crash/Library/Application Support/Velmora 1.5/SavedCopies.json");
}

// Some tens of kilobytes that differ from version to version, so a save takes a while and a torn
// write shows.
inline std::string payload(int version) {
  std::string text;
  const int lines = 400 + version % 7 * 50;
  for (int i = 0; i < lines; ++i) text += "version " + std::to_string(version) + " line " + std::to_string(i) + "\n";
  return text;
}

inline std::vector<velmora::MenuShortcut> pinsFor(int version) {
  std::vector<velmora::MenuShortcut> pins;
  for (int i = 0; i <= version % 40; ++i)
    pins.push_back({"PIN-" + std::to_string(version) + "-" + std::to_string(i),
                    "com.example.editor",
                    {{"Edit", 0}, {payload(version).substr(0, 200), i}},
                    i % 2 ? std::optional<std::string>("F-" + std::to_string(version)) : std::nullopt});
  return pins;
}

inline std::vector<velmora::CustomMenuFolder> foldersFor(int version) {
  return {{"F-" + std::to_string(version), "Folder " + std::to_string(version)}};
}

inline std::vector<velmora::SavedCopyEntry> entriesFor(int version) {
  std::vector<velmora::SavedCopyEntry> entries;
  for (int i = 0; i <= version % 20; ++i) {
    char id[64];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%06d%06d", version, i);
    entries.push_back({*host::core::UUID::fromString(id), host::core::Date(version * 100.5 + i),
                       "Version " + std::to_string(version), payload(version).substr(0, 2000), i % 3 == 0});
  }
  return entries;
}

inline host::fs::URL launcherItem(int number) {
  char name[40];
  std::snprintf(name, sizeof name, "/Users/crash/item-%06d", number);
  return host::fs::URL::fileURL(name);
}

// Saves the versions of one store in turn, through the store's code, as the program keeps it open.
class Saver {
 public:
  explicit Saver(std::string store) : store_(std::move(store)) {
    if (store_ == "saved-copies") {
      copies_ = std::make_unique<velmora::SavedCopiesStore>(savedCopiesURL());
      return;
    }
    domain_ = host::defaults::Defaults::atPath(settingsURL());
    if (store_ == "pins") customisation_ = std::make_shared<velmora::MenuCustomisation>(domain_);
    if (store_ == "launcher") launcher_ = std::make_unique<velmora::LauncherStore>(domain_, nullptr);
  }

  // False when the store reports that the save failed.
  bool save(int version) {
    if (store_ == "settings") return domain_->setValues({{"Version", version}, {"Payload", payload(version)}});
    if (store_ == "pins") {
      customisation_->pins = pinsFor(version);
      customisation_->folders = foldersFor(version);
      customisation_->save();
      return true;
    }
    if (store_ == "saved-copies") {
      copies_->entries = entriesFor(version);
      return copies_->save();
    }
    // Version N lists the items 1 to N: each save adds the next one.
    if (version > 0) launcher_->addURLs({launcherItem(version)});
    return true;
  }

 private:
  std::string store_;
  std::shared_ptr<host::defaults::Defaults> domain_;
  std::shared_ptr<velmora::MenuCustomisation> customisation_;
  std::unique_ptr<velmora::SavedCopiesStore> copies_;
  std::unique_ptr<velmora::LauncherStore> launcher_;
};

// The version a fresh launch reads through the store's own reader; nothing unless the store reads
// exactly one version's whole content.
inline std::optional<int> loadVersion(const std::string& store) {
  if (store == "saved-copies") {
    const velmora::SavedCopiesStore copies(savedCopiesURL());
    if (copies.entries.empty()) return std::nullopt;
    const int version = std::stoi(copies.entries.front().sourceApplication.substr(8));
    return copies.entries == entriesFor(version) ? std::optional(version) : std::nullopt;
  }
  auto domain = host::defaults::Defaults::atPath(settingsURL(), /*readOnly=*/true);
  if (!domain->synchronize()) return std::nullopt;  // there but unreadable
  if (store == "settings") {
    const auto version = static_cast<int>(domain->integerForKey("Version"));
    return domain->stringForKey("Payload") == payload(version) ? std::optional(version) : std::nullopt;
  }
  if (store == "pins") {
    const velmora::MenuCustomisation customisation(domain);
    if (customisation.folders.size() != 1) return std::nullopt;
    const int version = std::stoi(customisation.folders.front().id.substr(2));
    return customisation.pins == pinsFor(version) && customisation.folders == foldersFor(version)
               ? std::optional(version)
               : std::nullopt;
  }
  const velmora::LauncherStore launcher(domain, nullptr);
  const auto items = launcher.customPaths();
  const int version = static_cast<int>(items.size());
  for (int i = 0; i < version; ++i) {
    if (items[static_cast<std::size_t>(i)] != launcherItem(i + 1)) return std::nullopt;
    if (launcher.addedDate(launcherItem(i + 1)) == 0) return std::nullopt;
  }
  // No date for an item that is not listed.
  if (launcher.addedDate(launcherItem(version + 1)) != 0) return std::nullopt;
  return version;
}

}  // namespace store_versions
