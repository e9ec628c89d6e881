#include "main/launcher/LauncherFolderListing.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "host/core/DispatchQueue.h"
#include "host/fs/FileSystem.h"
#include "main/launcher/FinderNameOrder.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {
namespace {

using host::fs::URL;

enum EntryKind : std::uint8_t { plain = 0, folder = 1, folderToDescend = 3 };

// Values that could not be read make a plain entry, never one to descend into.
EntryKind kindOf(const std::optional<host::fs::ItemValues>& values) {
  if (!values || !values->isDirectory || values->isPackage) return plain;
  return values->isSymbolicLink ? folder : folderToDescend;
}

// A desktop volume that the Desktop folder does not hold, listed among its entries.
struct Volume {
  std::string name;
  URL url;
  EntryKind kind = plain;
};

// An entry's place in the Finder's order: its collation key behind a byte that puts folders first,
// with eight of the key's bytes at hand (`headOf`), which settle most comparisons.
struct Ranked {
  std::uint64_t head = 0;
  const char* key = nullptr;
  std::uint32_t keyLength = 0;
  std::uint32_t index = 0;  // in its batch
};

// One read of the folder (or the desktop volumes), ranked on its own: the batches are ranked on
// other threads while the folder is read, then merged.
struct Batch {
  host::fs::DirectoryListing entries;
  std::vector<Volume> volumes;
  std::vector<EntryKind> kinds;
  std::string keys;
  std::vector<Ranked> ranked;  // sorted
  // Its keys are the collator's, not the quicker ones of plain ASCII names.
  bool collated = false;
  // How many bytes after the first every key of the batch shares.
  std::size_t shared = 0;

  std::size_t size() const { return entries.size() + volumes.size(); }
  std::string_view name(std::size_t index) const {
    return index < entries.size() ? entries.name(index) : std::string_view(volumes[index - entries.size()].name);
  }
};

// Whether x comes before y: by key, then by name (for names the collation cannot tell apart), then
// by where each was listed, so that only a name listed twice (a volume) ties on its name.
bool comesBefore(const Batch& batchX, std::size_t inBatchX, const Ranked& x, const Batch& batchY, std::size_t inBatchY,
                 const Ranked& y) {
  const std::string_view keyX(x.key, x.keyLength), keyY(y.key, y.keyLength);
  if (keyX != keyY) return keyX < keyY;
  const auto nameX = batchX.name(x.index), nameY = batchY.name(y.index);
  if (nameX != nameY) return nameX < nameY;
  return std::tie(inBatchX, x.index) < std::tie(inBatchY, y.index);
}

// The key's first byte (folder or not) and the seven after the first `skip` bytes that follow it,
// zeros past its end. Among keys that share those `skip` bytes, heads that differ are in the keys'
// order: names that begin alike ("IMG_0001.jpg"…) differ within the head.
std::uint64_t headOf(const char* key, std::size_t length, std::size_t skip) {
  std::uint64_t head = static_cast<unsigned char>(key[0]);
  for (std::size_t b = 1 + skip; b < 8 + skip; ++b)
    head = head << 8 | (b < length ? static_cast<unsigned char>(key[b]) : 0u);
  return head;
}

// How many bytes after the first the two keys share, at most `most`.
std::size_t sharedBytes(const Ranked& x, const Ranked& y, std::size_t most) {
  std::size_t shared = 0;
  while (shared < most && 1 + shared < x.keyLength && 1 + shared < y.keyLength &&
         x.key[1 + shared] == y.key[1 + shared])
    ++shared;
  return shared;
}

// Makes room for the batch's ranking, on the thread that reads the folder.
void prepare(Batch& batch) {
  const std::size_t count = batch.size();
  batch.kinds.resize(count);
  batch.ranked.resize(count);
  // Room for the longest keys the names may need, so that the keys are never copied as they grow:
  // what no key reaches is never touched, and costs nothing.
  std::size_t nameBytes = 0;
  for (std::size_t index = 0; index < count; ++index) nameBytes += batch.name(index).size();
  batch.keys.reserve(count * 8 + nameBytes * 4);
}

// Makes each entry's key once: the quick kind while every name of the folder so far allows it and
// `collating` is not set, otherwise the collator's (setting `collating`). False when a name needed
// the collator part way through.
bool makeKeys(Batch& batch, const FinderNameOrder& order, std::atomic<bool>& collating) {
  batch.collated = collating.load(std::memory_order_relaxed);
  batch.keys.clear();
  const std::size_t count = batch.size();
  for (std::size_t index = 0; index < count; ++index) {
    const std::size_t start = batch.keys.size();
    batch.keys += batch.kinds[index] == plain ? '\1' : '\0';
    if (batch.collated) {
      order.appendSortKey(batch.name(index), batch.keys);
    } else if (!order.appendAsciiSortKey(batch.name(index), batch.keys)) {
      collating.store(true, std::memory_order_relaxed);
      return false;
    }
    batch.ranked[index].keyLength = static_cast<std::uint32_t>(batch.keys.size() - start);
    batch.ranked[index].index = static_cast<std::uint32_t>(index);
  }
  return true;
}

// Reads each entry's kind, makes its key once, and sorts the batch; `prepare` has made room.
void rank(Batch& batch, std::size_t position, std::atomic<bool>& collating) {
  const FinderNameOrder order;
  const std::size_t count = batch.size();
  for (std::size_t index = 0; index < count; ++index)
    batch.kinds[index] = index < batch.entries.size() ? kindOf(batch.entries.values(index))
                                                      : batch.volumes[index - batch.entries.size()].kind;
  if (!makeKeys(batch, order, collating)) makeKeys(batch, order, collating);
  const char* key = batch.keys.data();
  for (auto& entry : batch.ranked) {
    entry.key = key;
    key += entry.keyLength;
  }
  batch.shared = batch.ranked.empty() ? 0 : batch.ranked[0].keyLength;
  for (const auto& entry : batch.ranked) batch.shared = sharedBytes(batch.ranked[0], entry, batch.shared);
  for (auto& entry : batch.ranked) entry.head = headOf(entry.key, entry.keyLength, batch.shared);
  std::sort(batch.ranked.begin(), batch.ranked.end(), [&batch, position](const Ranked& x, const Ranked& y) {
    if (x.head != y.head) return x.head < y.head;
    return comesBefore(batch, position, x, batch, position, y);
  });
}

// Where an entry is: its batch and its index in it.
struct Place {
  std::uint32_t batch = 0;
  std::uint32_t index = 0;
};

// Every entry in the Finder's order, from the sorted batches: a merge through a small heap of the
// batches' next entries, with the bytes of their keys past what all keys share at hand.
std::vector<Place> merged(const std::deque<Batch>& batches) {
  struct Cursor {
    std::uint64_t head;
    std::uint32_t batch;
    std::uint32_t at;  // in the batch's sorted ranks
  };
  auto before = [&batches](const Cursor& x, const Cursor& y) {
    if (x.head != y.head) return x.head < y.head;
    const Batch& batchX = batches[x.batch];
    const Batch& batchY = batches[y.batch];
    return comesBefore(batchX, x.batch, batchX.ranked[x.at], batchY, y.batch, batchY.ranked[y.at]);
  };
  // The heads skip what every key of every batch shares: what each batch's keys share, and what
  // the batches' first keys share.
  const Ranked* firstKey = nullptr;
  std::size_t skip = 0;
  for (const auto& batch : batches) {
    if (batch.ranked.empty()) continue;
    if (!firstKey) {
      firstKey = &batch.ranked[0];
      skip = batch.shared;
    }
    skip = sharedBytes(*firstKey, batch.ranked[0], std::min(skip, batch.shared));
  }
  auto headAt = [&batches, skip](std::size_t b, std::size_t at) {
    const Ranked& entry = batches[b].ranked[at];
    return headOf(entry.key, entry.keyLength, skip);
  };
  // heap[0] is the first of all; each cursor comes before its two below it.
  std::vector<Cursor> heap;
  std::size_t count = 0;
  for (std::size_t b = 0; b < batches.size(); ++b) {
    count += batches[b].size();
    if (!batches[b].ranked.empty()) heap.push_back({headAt(b, 0), static_cast<std::uint32_t>(b), 0});
  }
  auto siftDown = [&heap, &before](std::size_t at) {
    for (;;) {
      std::size_t first = at;
      for (const std::size_t below : {2 * at + 1, 2 * at + 2})
        if (below < heap.size() && before(heap[below], heap[first])) first = below;
      if (first == at) return;
      std::swap(heap[at], heap[first]);
      at = first;
    }
  };
  for (std::size_t at = heap.size(); at-- > 0;) siftDown(at);
  std::vector<Place> order;
  order.reserve(count);
  while (!heap.empty()) {
    Cursor& top = heap.front();
    const Batch& batch = batches[top.batch];
    order.push_back({top.batch, batch.ranked[top.at].index});
    if (++top.at < batch.ranked.size()) {
      top.head = headAt(top.batch, top.at);
    } else {
      top = heap.back();
      heap.pop_back();
    }
    siftDown(0);
  }
  return order;
}

// The desktop volumes to add to a listing of the Desktop: those whose standardised path is neither
// an entry's nor an earlier volume's.
std::vector<Volume> volumesToAdd(const URL& folder, const std::deque<Batch>& batches,
                                 const std::vector<URL>& desktopVolumes) {
  const std::string parent = folder.standardized().path();
  const std::string prefix = parent == "/" ? parent : parent + "/";
  auto isEntry = [&](const std::string& path) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view name = std::string_view(path).substr(prefix.size());
    if (name.find('/') != std::string_view::npos) return false;
    for (const auto& batch : batches)
      for (std::size_t index = 0; index < batch.entries.size(); ++index)
        if (batch.entries.name(index) == name) return true;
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

// An entry's row: titled by its name, opening its path below the folder's (`prefix`, ending in "/").
// A volume's row takes the volume's name and URL.
LauncherPopoverItem makeRow(Batch& batch, std::size_t index, const std::string& prefix) {
  if (index >= batch.entries.size()) {
    Volume& volume = batch.volumes[index - batch.entries.size()];
    return LauncherPopoverItem::item(std::move(volume.name), std::move(volume.url));
  }
  const std::string_view name = batch.entries.name(index);
  std::string itemPath;
  itemPath.reserve(prefix.size() + name.size());
  itemPath.append(prefix).append(name);
  return LauncherPopoverItem::item(std::string(name), URL::fileURL(std::move(itemPath)));
}

}  // namespace

LauncherFolderListing scanLauncherFolder(const URL& folder, const std::vector<URL>& desktopVolumes, bool foldersOnly) {
  auto own = host::fs::itemValues(folder);
  if (!own || !own->isDirectory || own->isPackage) return {};

  // Each batch is ranked on a worker while the next is read; a batch no worker took, the reading
  // thread ranks itself.
  std::deque<Batch> batches;
  bool listed = false;
  std::atomic<bool> collating = false;
  {
    host::core::WorkGroup ranking;
    listed = host::fs::contentsOfDirectoryWithValues(folder, true, [&](host::fs::DirectoryListing entries) {
      const std::size_t position = batches.size();
      Batch& batch = batches.emplace_back();
      batch.entries = std::move(entries);
      prepare(batch);
      ranking.async([&batch, position, &collating] { rank(batch, position, collating); });
    });
  }
  // A folder that could not be read to its end lists nothing of its own.
  if (!listed) batches.clear();
  if (!host::fs::homeDirectory().empty() &&
      folder.standardized() == launcherLocationURL(LauncherLocation::desktop).standardized()) {
    auto volumes = volumesToAdd(folder, batches, desktopVolumes);
    if (!volumes.empty()) {
      batches.emplace_back().volumes = std::move(volumes);
      prepare(batches.back());
      rank(batches.back(), batches.size() - 1, collating);
    }
  }
  // A name that needed the collator came after some batches were ranked the quick way: their keys
  // would not compare with its.
  if (collating)
    for (std::size_t b = 0; b < batches.size(); ++b)
      if (!batches[b].collated) rank(batches[b], b, collating);

  std::vector<Place> order = merged(batches);
  // The keys are gone before the rows are made: a big folder's rows are most of what it costs.
  for (auto& batch : batches) {
    std::string().swap(batch.keys);
    std::vector<Ranked>().swap(batch.ranked);
  }
  const auto kindAt = [&batches](const Place& place) { return batches[place.batch].kinds[place.index]; };
  // Only folders are descended into, so folders-only rows lose nothing of the crawl.
  if (foldersOnly) std::erase_if(order, [&kindAt](const Place& place) { return kindAt(place) == plain; });
  const std::string& path = folder.path();
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
  LauncherFolderListing listing;
  listing.rows.resize(order.size(), LauncherPopoverItem::separator());
  // The rows' texts are made on the workers, a stretch of rows each.
  {
    constexpr std::size_t kStretch = 8192;
    host::core::WorkGroup making;
    for (std::size_t from = 0; from < order.size(); from += kStretch)
      making.async([&, from] {
        const std::size_t to = std::min(from + kStretch, order.size());
        for (std::size_t row = from; row < to; ++row)
          listing.rows[row] = makeRow(batches[order[row].batch], order[row].index, prefix);
      });
  }
  for (std::size_t row = 0; row < order.size(); ++row)
    if (kindAt(order[row]) == folderToDescend) listing.subfolders.push_back(listing.rows[row].url);
  return listing;
}

}  // namespace velmora
