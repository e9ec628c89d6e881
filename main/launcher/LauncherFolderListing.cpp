#include "main/launcher/LauncherFolderListing.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/fs/FileSystem.h"
#include "main/launcher/FinderNameOrder.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {
namespace {

using host::fs::URL;

// One entry of the folder by its name, or a desktop volume by its URL.
struct Entry {
  std::string name;
  std::optional<URL> volume;
  bool isFolder = false;
  bool descend = false;
};

Entry entryFor(std::string name, std::optional<URL> volume, const std::optional<host::fs::ItemValues>& values) {
  Entry entry{std::move(name), std::move(volume)};
  // Values that could not be read make a plain entry, never one to descend into.
  if (values) {
    entry.isFolder = values->isDirectory && !values->isPackage;
    entry.descend = entry.isFolder && !values->isSymbolicLink;
  }
  return entry;
}

}  // namespace

LauncherFolderListing scanLauncherFolder(const URL& folder, const std::vector<URL>& desktopVolumes, bool foldersOnly) {
  auto own = host::fs::itemValues(folder);
  if (!own || !own->isDirectory || own->isPackage) return {};
  auto listed = host::fs::contentsOfDirectoryWithValues(folder, true);
  std::vector<Entry> entries;
  if (listed) {
    entries.reserve(listed->size());
    for (auto& item : *listed) entries.push_back(entryFor(std::move(item.name), std::nullopt, item.values));
  }

  if (!host::fs::homeDirectory().empty() &&
      folder.standardized() == launcherLocationURL(LauncherLocation::desktop).standardized()) {
    std::set<std::string> present;
    for (const auto& entry : entries) present.insert(folder.appendingPathComponent(entry.name).standardized().path());
    for (const auto& volume : desktopVolumes) {
      if (!present.insert(volume.standardized().path()).second) continue;
      auto values = host::fs::itemValues(volume);
      entries.push_back(entryFor(volume.lastPathComponent(), volume, values ? std::optional(*values) : std::nullopt));
    }
  }

  // A folder can hold a hundred thousand names: each gets its key once, in one buffer, and the sort
  // moves small records whose first eight key bytes settle most comparisons without a look further.
  const FinderNameOrder order;
  std::string keys;
  std::vector<std::size_t> ends;
  ends.reserve(entries.size());
  for (const auto& entry : entries) {
    keys += entry.isFolder ? '\0' : '\1';
    keys += order.sortKey(entry.name);
    ends.push_back(keys.size());
  }
  struct Ranked {
    std::uint64_t head;
    std::string_view key;
    std::uint32_t index;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(entries.size());
  for (std::size_t i = 0, start = 0; i < entries.size(); start = ends[i], ++i) {
    const std::string_view key(keys.data() + start, ends[i] - start);
    std::uint64_t head = 0;
    for (std::size_t b = 0; b < 8; ++b) head = head << 8 | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    ranked.push_back({head, key, static_cast<std::uint32_t>(i)});
  }
  std::sort(ranked.begin(), ranked.end(), [&entries](const Ranked& x, const Ranked& y) {
    if (x.head != y.head) return x.head < y.head;
    if (x.key != y.key) return x.key < y.key;
    // The same key: the names' bytes decide, and only a name listed twice (a volume) ties.
    const auto& a = entries[x.index].name;
    const auto& b = entries[y.index].name;
    return a != b ? a < b : x.index < y.index;
  });

  LauncherFolderListing listing;
  listing.rows.reserve(foldersOnly ? 0 : entries.size());
  for (const auto& rank : ranked) {
    Entry& entry = entries[rank.index];
    // Only folders are descended into, so folders-only rows lose nothing of the crawl.
    if (foldersOnly && !entry.isFolder) continue;
    URL url = entry.volume ? std::move(*entry.volume) : folder.appendingPathComponent(entry.name);
    if (entry.descend) listing.subfolders.push_back(url);
    listing.rows.push_back(LauncherPopoverItem::item(std::move(entry.name), std::move(url)));
  }
  return listing;
}

}  // namespace velmora
