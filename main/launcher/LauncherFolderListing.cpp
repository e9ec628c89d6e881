#include "main/launcher/LauncherFolderListing.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/core/DispatchQueue.h"
#include "host/fs/FileSystem.h"
#include "main/launcher/FinderNameOrder.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {
namespace {

using host::fs::URL;

enum Kind : std::uint8_t { plain = 0, folder = 1, folderToDescend = 3 };

// Values that could not be read make a plain entry, never one to descend into.
Kind kindOf(const std::optional<host::fs::ItemValues>& values) {
  if (!values || !values->isDirectory || values->isPackage) return plain;
  return values->isSymbolicLink ? folder : folderToDescend;
}

// A desktop volume that the Desktop folder does not hold, listed among its entries.
struct Volume {
  std::string name;
  URL url;
  Kind kind = plain;
};

// The desktop volumes to add to a listing of the Desktop: those whose standardised path is neither
// an entry's nor an earlier volume's.
std::vector<Volume> volumesToAdd(const URL& folder, const host::fs::DirectoryListing& entries,
                                 const std::vector<URL>& desktopVolumes) {
  const std::string parent = folder.standardized().path();
  const std::string prefix = parent == "/" ? parent : parent + "/";
  auto isEntry = [&](const std::string& path) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view name = std::string_view(path).substr(prefix.size());
    if (name.find('/') != std::string_view::npos) return false;
    for (std::size_t index = 0; index < entries.size(); ++index)
      if (entries.name(index) == name) return true;
    return false;
  };
  std::vector<Volume> volumes;
  std::set<std::string> added;
  for (const auto& volume : desktopVolumes) {
    const std::string path = volume.standardized().path();
    if (isEntry(path) || !added.insert(path).second) continue;
    auto values = host::fs::itemValues(volume);
    volumes.push_back({volume.lastPathComponent(), volume, kindOf(values ? std::optional(*values) : std::nullopt)});
  }
  return volumes;
}

// Where each entry goes in the Finder's order, folders first: the indices of the entries (those of
// the listing, then the volumes) in sorted order, with each one's kind.
struct Order {
  std::vector<std::uint32_t> indices;
  std::vector<Kind> kinds;
};

Order sortedOrder(const host::fs::DirectoryListing& entries, const std::vector<Volume>& volumes) {
  const std::size_t count = entries.size() + volumes.size();
  auto nameOf = [&](std::size_t index) -> std::string_view {
    return index < entries.size() ? entries.name(index) : std::string_view(volumes[index - entries.size()].name);
  };
  Order order;
  order.kinds.resize(count);
  // Each entry's collation key, once, behind a byte that puts folders first; the sort compares the
  // keys' first eight bytes inline and the rest only when those are the same.
  struct Ranked {
    std::uint64_t head = 0;
    const char* key = nullptr;
    std::uint32_t keyLength = 0;
    std::uint32_t index = 0;
  };
  std::vector<Ranked> ranked(count);
  // The keys are made in chunks, on several threads for a big folder; each chunk has its buffer.
  constexpr std::size_t kChunk = 8192;
  std::vector<std::string> keys((count + kChunk - 1) / kChunk);
  auto makeKeys = [&](std::size_t chunk) {
    const FinderNameOrder finderOrder;
    const std::size_t begin = chunk * kChunk, end = std::min(count, begin + kChunk);
    std::string& buffer = keys[chunk];
    buffer.reserve((end - begin) * 24);
    for (std::size_t index = begin; index < end; ++index) {
      const Kind kind = index < entries.size() ? kindOf(entries.values(index)) : volumes[index - entries.size()].kind;
      order.kinds[index] = kind;
      const std::size_t start = buffer.size();
      buffer += kind == plain ? '\1' : '\0';
      finderOrder.appendSortKey(nameOf(index), buffer);
      ranked[index].keyLength = static_cast<std::uint32_t>(buffer.size() - start);
      ranked[index].index = static_cast<std::uint32_t>(index);
    }
    const char* key = buffer.data();
    for (std::size_t index = begin; index < end; key += ranked[index].keyLength, ++index) {
      Ranked& rank = ranked[index];
      rank.key = key;
      for (std::size_t b = 0; b < 8; ++b)
        rank.head = rank.head << 8 | (b < rank.keyLength ? static_cast<unsigned char>(key[b]) : 0u);
    }
  };
  if (keys.size() > 1)
    host::core::DispatchQueue::concurrentPerform(keys.size(), makeKeys);
  else if (!keys.empty())
    makeKeys(0);

  std::sort(ranked.begin(), ranked.end(), [&nameOf](const Ranked& x, const Ranked& y) {
    if (x.head != y.head) return x.head < y.head;
    const std::string_view a(x.key, x.keyLength), b(y.key, y.keyLength);
    if (a != b) return a < b;
    // The same key: the names' bytes decide, and only a name listed twice (a volume) ties.
    const auto nameX = nameOf(x.index), nameY = nameOf(y.index);
    return nameX != nameY ? nameX < nameY : x.index < y.index;
  });
  order.indices.reserve(count);
  for (const auto& rank : ranked) order.indices.push_back(rank.index);
  return order;
}

}  // namespace

LauncherFolderListing scanLauncherFolder(const URL& folder, const std::vector<URL>& desktopVolumes, bool foldersOnly) {
  auto own = host::fs::itemValues(folder);
  if (!own || !own->isDirectory || own->isPackage) return {};
  const auto listed = host::fs::contentsOfDirectoryWithValues(folder, true);
  const host::fs::DirectoryListing none;
  const host::fs::DirectoryListing& entries = listed ? *listed : none;
  std::vector<Volume> volumes;
  if (!host::fs::homeDirectory().empty() &&
      folder.standardized() == launcherLocationURL(LauncherLocation::desktop).standardized())
    volumes = volumesToAdd(folder, entries, desktopVolumes);

  // The keys are gone before the rows are made: a big folder's rows are most of what it costs.
  const Order order = sortedOrder(entries, volumes);
  const std::string& path = folder.path();
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
  LauncherFolderListing listing;
  listing.rows.reserve(
      foldersOnly ? std::count_if(order.kinds.begin(), order.kinds.end(), [](Kind kind) { return kind != plain; })
                  : order.kinds.size());
  for (const std::uint32_t index : order.indices) {
    const Kind kind = order.kinds[index];
    // Only folders are descended into, so folders-only rows lose nothing of the crawl.
    if (foldersOnly && kind == plain) continue;
    std::string title;
    URL url;
    if (index < entries.size()) {
      const std::string_view name = entries.name(index);
      std::string itemPath;
      itemPath.reserve(prefix.size() + name.size());
      itemPath.append(prefix).append(name);
      title = name;
      url = URL::fileURL(std::move(itemPath));
    } else {
      Volume& volume = volumes[index - entries.size()];
      title = std::move(volume.name);
      url = std::move(volume.url);
    }
    if (kind == folderToDescend) listing.subfolders.push_back(url);
    listing.rows.push_back(LauncherPopoverItem::item(std::move(title), std::move(url)));
  }
  return listing;
}

}  // namespace velmora
