/*
 * Crawls folders breadth-first, one listing at a time, and remembers each result for the launchers
 * that ask. `enqueueItems` and `enqueue` fill `jobs`, `pump` hands one job to the host, and
 * `finish` caches the rows, queues the subfolders, answers the waiters and pumps again, so the
 * crawl feeds itself until `jobs` is empty. Nothing is listed or answered while `active` is false,
 * so the owner sets it before `pump` or `requestContents`. `generation` tells a listing of the
 * current run from one started before `reset`.
 */
#include "main/launcher/LauncherFolderScanner.h"

#include <tuple>
#include <utility>

#include "host/core/DispatchQueue.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {
namespace {

using host::fs::URL;

class BackgroundHost : public LauncherFolderScannerHost {
 public:
  void list(const URL& folder, std::vector<URL> desktopVolumes, bool foldersOnly,
            std::function<void(LauncherFolderListing)> finished) override {
    host::core::DispatchQueue::global(host::core::QualityOfService::Utility)
        .async([folder, volumes = std::move(desktopVolumes), foldersOnly, finished = std::move(finished)]() mutable {
          // Held through a shared pointer because the lambda below is not mutable: a listing
          // captured by value would be const there, and its rows would be copied instead of moved.
          auto listing = std::make_shared<LauncherFolderListing>(scanLauncherFolder(folder, volumes, foldersOnly));
          host::core::DispatchQueue::main().async(
              [listing, finished = std::move(finished)] { finished(std::move(*listing)); });
        });
  }
};

}  // namespace

std::shared_ptr<LauncherFolderScannerHost> backgroundLauncherFolderScannerHost() {
  return std::make_shared<BackgroundHost>();
}

bool isInLauncherPrioritySubtree(const std::string& path, const std::string& priorityPath) {
  if (path == priorityPath) return true;
  // The trailing slash keeps siblings out: "/a/bc" does not lie below "/a/b". The root already
  // ends in one, and "//" would match no ordinary path.
  const std::string prefix = priorityPath == "/" ? priorityPath : priorityPath + "/";
  return path.compare(0, prefix.size(), prefix) == 0;
}

std::shared_ptr<LauncherFolderScanner> LauncherFolderScanner::make(
    std::shared_ptr<LauncherFolderScannerHost> scannerHost) {
  return std::make_shared<LauncherFolderScanner>(std::move(scannerHost));
}

void LauncherFolderScanner::reset() {
  active = false;
  // A listing still running carries the old value, so `finish` drops it. That lets `busy` be
  // cleared here and a new run start without waiting for it.
  generation = host::core::UUID::make();
  busy = false;
  jobs.clear();
  discovered.clear();
  cache.clear();
  waiters.clear();
  priorityPath.reset();
}

void LauncherFolderScanner::enqueueItems(const std::vector<LauncherPopoverItem>& items) {
  for (const auto& row : items) {
    if (row.isItem())
      enqueue(row.url, 0);
    else if (row.isGroup())
      enqueueItems(row.rows);
  }
}

void LauncherFolderScanner::enqueue(const URL& url, int depth) {
  // A website's path names no folder: keyed by it, its empty listing would stand in for the folder
  // of the same path ("https://example.com/" for the start-up disk).
  if (!url.isFileURL()) return;
  if (url.standardized() == launcherLocationURL(LauncherLocation::recents).standardized()) return;
  // Marked when queued, not when listed. A folder found again at a smaller depth keeps its first
  // job, and only `priorityPath` can then move it forward.
  if (!discovered.insert(launcherStandardizedPath(url)).second) return;
  jobs.push_back({url, depth});
}

// Needs at least one job, as `rank(0)` reads the first. With "/a" as priority, "/b" at depth 0
// ranks (true, 0, 0) and "/a/x" at depth 1 ranks (false, 1, 1); false sorts first, so "/a/x" wins.
std::size_t LauncherFolderScanner::nextJobIndex() const {
  auto rank = [this](std::size_t index) {
    const bool inPriority =
        priorityPath && isInLauncherPrioritySubtree(launcherStandardizedPath(jobs[index].url), *priorityPath);
    return std::make_tuple(!inPriority, jobs[index].depth, index);
  };
  std::size_t best = 0;
  auto bestRank = rank(0);
  for (std::size_t index = 1; index < jobs.size(); ++index)
    if (auto candidate = rank(index); candidate < bestRank) {
      best = index;
      bestRank = candidate;
    }
  return best;
}

void LauncherFolderScanner::pump() {
  if (!active || busy || jobs.empty()) return;
  const std::size_t index = nextJobIndex();
  Job job = std::move(jobs[index]);
  jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(index));
  busy = true;
  // Weak, so that a slow listing does not keep a scanner alive that its launchers have let go.
  std::weak_ptr<LauncherFolderScanner> weak = weak_from_this();
  // A copy of its own, because `job` is moved into the callback within the same call that passes
  // the folder.
  const URL folder = job.url;
  host_->list(folder, desktopVolumes, showFoldersOnly,
              [weak, job = std::move(job), startedIn = generation](LauncherFolderListing listing) {
                if (auto scanner = weak.lock()) scanner->finish(job, startedIn, std::move(listing));
              });
}

void LauncherFolderScanner::finish(const Job& job, const host::core::UUID& startedIn, LauncherFolderListing listing) {
  if (!active || generation != startedIn) return;
  // A waiter may let the last launcher, and with it this scanner, go.
  auto keep = shared_from_this();
  busy = false;
  const auto path = launcherStandardizedPath(job.url);
  std::vector<Completion> called;
  if (auto waiting = waiters.find(path); waiting != waiters.end()) {
    // Taken out of the map before any is called, since a completion may call `requestContents` or
    // `reset` and change `waiters`.
    called = std::move(waiting->second);
    waiters.erase(waiting);
  }
  // The cache keeps the listing's rows themselves; the waiters, if any, get a copy, because one may
  // reset the scanner and empty the cache.
  std::vector<LauncherPopoverItem> rows;
  if (!called.empty()) rows = listing.rows;
  cache[path] = std::move(listing.rows);
  // Queued before the completions run; after a `reset` made by one of them, these folders would
  // end up in the next run.
  for (const auto& subfolder : listing.subfolders) enqueue(subfolder, job.depth + 1);
  for (const auto& completion : called) completion(rows);
  pump();
}

void LauncherFolderScanner::requestContents(const URL& folder, Completion completion) {
  if (!active) return;
  auto path = launcherStandardizedPath(folder);
  priorityPath = path;
  if (auto cached = cache.find(path); cached != cache.end()) {
    // A copy: the completion may reset the scanner and empty the cache.
    const auto rows = cached->second;
    completion(rows);
    return;
  }
  // Registered even when the folder is already queued or being listed: `enqueue` then adds
  // nothing, and `finish` finds the waiter under the same path.
  waiters[path].push_back(std::move(completion));
  enqueue(folder, 0);
  pump();
}

}  // namespace velmora
