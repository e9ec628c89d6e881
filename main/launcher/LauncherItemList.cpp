/*
 * Turns the store's settings into the rows a launcher shows. `customItems` picks and sorts the
 * user's own entries of one kind, `items` puts the enabled built-in locations before them, and
 * `launcherRootList` joins the kinds, the volumes and the manage row into one list. The store is
 * only read, and the rows are built afresh on each call.
 */
#include "main/launcher/LauncherItemList.h"

#include <algorithm>
#include <string>

#include "main/launcher/LauncherStore.h"
#include "main/launcher/LauncherText.h"

namespace velmora {

using host::fs::URL;

std::vector<URL> LauncherStore::customItems(LauncherItemKind kind) const {
  std::vector<URL> candidates;
  if (kind == LauncherItemKind::website) {
    candidates = customWebsites();
  } else {
    for (auto& url : customPaths()) {
      if (launcherItemKind(url) == kind) candidates.push_back(std::move(url));
    }
  }
  const auto mode = sortMode(kind);
  // A mode that is neither by name nor by date leaves the candidates in the order the store gave
  // them.
  if (mode == LauncherSortMode::nameAscending || mode == LauncherSortMode::nameDescending) {
    std::vector<std::pair<std::string, URL>> titled;
    // Each title is worked out once here rather than in every comparison. `std::move` is only a
    // cast, so `rowTitle` still reads the whole URL before the pair takes it over.
    for (auto& url : candidates) titled.emplace_back(rowTitle(url), std::move(url));
    const bool ascending = mode == LauncherSortMode::nameAscending;
    // Stable, and descending flips the test instead of reversing the result, so equal titles keep
    // their stored order both ways: "b", "A", "a" gives "A", "a", "b" ascending and "b", "A", "a"
    // descending.
    std::stable_sort(titled.begin(), titled.end(), [ascending](const auto& a, const auto& b) {
      const int order = localizedCaseInsensitiveCompare(a.first, b.first);
      return ascending ? order < 0 : order > 0;
    });
    candidates.clear();
    for (auto& [title, url] : titled) candidates.push_back(std::move(url));
  } else if (mode == LauncherSortMode::newestFirst || mode == LauncherSortMode::oldestFirst) {
    std::vector<std::pair<double, URL>> dated;
    for (auto& url : candidates) dated.emplace_back(addedDate(url), std::move(url));
    const bool newest = mode == LauncherSortMode::newestFirst;
    std::stable_sort(dated.begin(), dated.end(),
                     [newest](const auto& a, const auto& b) { return newest ? a.first > b.first : a.first < b.first; });
    candidates.clear();
    for (auto& [date, url] : dated) candidates.push_back(std::move(url));
  }
  return candidates;
}

std::vector<LauncherPopoverItem> LauncherStore::items(LauncherItemKind kind) const {
  std::vector<LauncherPopoverItem> rows;
  auto builtin = [&](LauncherLocation location) {
    if (isBuiltinEnabled(location))
      rows.push_back(LauncherPopoverItem::item(launcherLocationTitle(location), launcherLocationURL(location)));
  };
  if (kind == LauncherItemKind::application) {
    builtin(LauncherLocation::applications);
    builtin(LauncherLocation::finder);
  } else if (kind == LauncherItemKind::folder) {
    for (auto location : {LauncherLocation::disk, LauncherLocation::home, LauncherLocation::desktop,
                          LauncherLocation::documents, LauncherLocation::downloads, LauncherLocation::pictures,
                          LauncherLocation::music, LauncherLocation::icloud, LauncherLocation::recents})
      builtin(location);
  }
  // Taken before the user's own rows are added, while `rows` still holds built-in locations alone.
  // Only folders get a separator between the two parts; applications follow their built-ins
  // directly.
  const bool hasLocations = !rows.empty();
  const auto own = customItems(kind);
  if (kind == LauncherItemKind::folder && hasLocations && !own.empty())
    rows.push_back(LauncherPopoverItem::separator());
  for (const auto& url : own) rows.push_back(LauncherPopoverItem::item(rowTitle(url), url));
  return rows;
}

LauncherRootList launcherRootList(const LauncherStore& store) {
  LauncherRootList list;
  auto& rows = list.rows;
  // Call this only once the next part is known to have a row, or the list could end in a separator
  // or show two in a row.
  auto separate = [&rows] {
    if (!rows.empty()) rows.push_back(LauncherPopoverItem::separator());
  };
  const bool organise = store.organiseIntoMenus();
  const auto organised = organise ? store.organisedKinds() : std::set<LauncherItemKind>{};
  for (auto kind : store.sectionOrder()) {
    auto section = store.items(kind);
    // Skipped before `separate` runs. With two applications, no other entries, no volumes and the
    // manage row shown, the list is two items, a separator and the manage row.
    if (section.empty()) continue;
    separate();
    if (organise && organised.count(kind)) {
      // The section moves in whole, so a folder group keeps the separator between its locations
      // and the user's own folders.
      rows.push_back(LauncherPopoverItem::group(kind, std::move(section)));
    } else {
      for (auto& row : section) rows.push_back(std::move(row));
    }
  }
  if (store.showMountedDrives()) {
    const auto volumes = store.portableVolumeURLs();
    // Volume rows are ordinary `item` rows, so this count is what tells them apart. They come last
    // but for the manage part: with two volumes and the manage row shown, they stand at size - 4
    // and size - 3.
    list.volumeCount = volumes.size();
    if (!volumes.empty()) {
      separate();
      for (const auto& url : volumes) rows.push_back(LauncherPopoverItem::item(store.rowTitle(url), url));
    }
  }
  if (store.showManagePlus()) {
    separate();
    rows.push_back(LauncherPopoverItem::manage());
  }
  return list;
}

}  // namespace velmora
