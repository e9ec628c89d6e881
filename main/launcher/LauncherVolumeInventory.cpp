/*
 * Picks the mounted volumes that count as portable, sorts them by title and turns them into the
 * entries an inventory holds. The store filters and orders the URLs, and
 * currentLauncherVolumeEntries adds the titles and erase flags in that order. Because update
 * compares whole lists, a new title or order counts as a change too, and the path set is rebuilt
 * with the entries.
 */
#include "main/launcher/LauncherVolumeInventory.h"

#include <algorithm>

#include "host/fs/Volumes.h"
#include "main/launcher/LauncherStore.h"
#include "main/launcher/LauncherText.h"

namespace velmora {

using host::fs::URL;

namespace {

std::set<std::string> pathsOf(const std::vector<LauncherVolumeInventory::Entry>& entries) {
  std::set<std::string> paths;
  for (const auto& entry : entries) paths.insert(entry.url.standardized().path());
  return paths;
}

}  // namespace

// The path set reads entries_ after the move, so entries_ must stay declared before paths_.
LauncherVolumeInventory::LauncherVolumeInventory(std::vector<Entry> entries)
    : entries_(std::move(entries)), paths_(pathsOf(entries_)) {}

bool LauncherVolumeInventory::update(std::vector<Entry> entries) {
  if (entries == entries_) return false;
  entries_ = std::move(entries);
  paths_ = pathsOf(entries_);
  return true;
}

std::vector<URL> LauncherStore::portableVolumeURLs() const {
  std::vector<std::pair<std::string, URL>> shown;
  const bool hideBackups = hideTimeMachineVolumes();
  for (const auto& url : host::fs::mountedVolumeURLs(true).value_or(std::vector<URL>{})) {
    const auto values = host::fs::volumeResourceValues(url);
    if (!values) continue;
    if (values->isInternal == true) continue;
    if (values->isLocal != true) continue;
    // When the system does not say whether a volume is internal, it must be known as removable or
    // ejectable to be shown.
    if (values->isInternal != false && values->isRemovable != true && values->isEjectable != true) continue;
    // An unknown answer from the classifier keeps the volume in the list.
    if (hideBackups && isBackupVolume(url) == true) continue;
    shown.emplace_back(rowTitle(url), url);
  }
  // Volumes with equal titles keep the order in which the system listed them.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return localizedStandardCompare(a.first, b.first) < 0; });
  std::vector<URL> urls;
  for (auto& [title, url] : shown) urls.push_back(std::move(url));
  return urls;
}

std::vector<LauncherVolumeInventory::Entry> currentLauncherVolumeEntries(const LauncherStore& store) {
  std::vector<LauncherVolumeInventory::Entry> entries;
  for (const auto& url : store.portableVolumeURLs())
    entries.push_back({url, store.rowTitle(url), store.isBackupVolume(url) == false});
  return entries;
}

}  // namespace velmora
