#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/core/DispatchQueue.h"
#include "host/core/UUID.h"
#include "host/fs/URL.h"
#include "main/launcher/LauncherFolderListing.h"
#include "main/launcher/LauncherRowTraits.h"

namespace velmora {

// The standardised path of a URL: the path of its standardised file URL, by which the scanner keys
// its jobs.
std::string launcherStandardizedPath(const host::fs::URL& url);
// Whether a path is the priority path or lies below it ("/" holds every path).
bool isInLauncherPrioritySubtree(const std::string& path, const std::string& priorityPath);

// A folder's listing as launcher rows of type Row.
template <typename Row>
struct LauncherFolderRows {
  std::vector<Row> rows;
  std::vector<host::fs::URL> subfolders;
};

// Where the scanner's listings run. The scanner calls `list` on the main thread; the listing runs
// elsewhere and `finished` is called later on the main queue, once.
template <typename Row>
class LauncherFolderScannerHost {
 public:
  virtual ~LauncherFolderScannerHost() = default;
  virtual void list(const host::fs::URL& folder, std::vector<host::fs::URL> desktopVolumes, bool foldersOnly,
                    std::function<void(LauncherFolderRows<Row>)> finished) = 0;
};

// The program's host: `scanLauncherFolder` on a global queue of utility quality, its rows made
// there too, and the result handed to the main queue.
template <typename Row>
class BackgroundLauncherFolderScannerHost : public LauncherFolderScannerHost<Row> {
 public:
  void list(const host::fs::URL& folder, std::vector<host::fs::URL> desktopVolumes, bool foldersOnly,
            std::function<void(LauncherFolderRows<Row>)> finished) override {
    host::core::DispatchQueue::global(host::core::QualityOfService::Utility)
        .async([folder, volumes = std::move(desktopVolumes), foldersOnly, finished = std::move(finished)]() mutable {
          auto listing = scanLauncherFolder(folder, volumes, foldersOnly);
          auto rows = std::make_shared<LauncherFolderRows<Row>>();
          rows->rows.reserve(listing.rows.size());
          for (auto& row : listing.rows)
            rows->rows.push_back(LauncherRowTraits<Row>::item(std::move(row.title), std::move(row.url)));
          rows->subfolders = std::move(listing.subfolders);
          host::core::DispatchQueue::main().async(
              [rows, finished = std::move(finished)] { finished(std::move(*rows)); });
        });
  }
};

// Lists, one folder at a time and shallowest first, every folder reachable from a root launcher's
// rows while the root is open, keeps each listing, and serves the child launchers from it; the
// folder asked for last jumps the queue. One per root launcher, shared with its children. Main
// thread only. Row is the launcher's row type (LauncherRowTraits).
template <typename Row>
class BasicLauncherFolderScanner : public std::enable_shared_from_this<BasicLauncherFolderScanner<Row>> {
 public:
  struct Job {
    host::fs::URL url;  // as it was queued
    int depth = 0;      // 0 for the launcher's rows and requested folders, else the parent's + 1
  };
  using Completion = std::function<void(const std::vector<Row>&)>;
  using Host = LauncherFolderScannerHost<Row>;

  static std::shared_ptr<BasicLauncherFolderScanner> make(
      std::shared_ptr<Host> scannerHost = std::make_shared<BackgroundLauncherFolderScannerHost<Row>>()) {
    return std::make_shared<BasicLauncherFolderScanner>(std::move(scannerHost));
  }
  explicit BasicLauncherFolderScanner(std::shared_ptr<Host> scannerHost) : host_(std::move(scannerHost)) {}

  // Ends the run: nothing queued, cached or waiting is kept, and a listing still running is
  // discarded when it comes back. Dropped waiters are never called. `showFoldersOnly` and
  // `desktopVolumes` stay.
  void reset() {
    active = false;
    generation = host::core::UUID::make();
    busy = false;
    jobs.clear();
    discovered.clear();
    cache.clear();
    waiters.clear();
    priorityPath.reset();
  }

  // Queues every row's URL at depth 0, descending into groups; separators and the manage row have
  // none.
  void enqueueItems(const std::vector<Row>& items) {
    for (const auto& row : items) {
      if (const auto* url = LauncherRowTraits<Row>::itemURL(row))
        enqueue(*url, 0);
      else if (const auto* rows = LauncherRowTraits<Row>::groupRows(row))
        enqueueItems(*rows);
    }
  }

  // Queues one URL, once per run. Web addresses and the Recents saved search are never listed.
  void enqueue(const host::fs::URL& url, int depth) {
    // A website's path names no folder: keyed by it, its empty listing would stand in for the folder
    // of the same path.
    if (!url.isFileURL()) return;
    if (url.standardized() == LauncherRowTraits<Row>::recentsURL().standardized()) return;
    if (!discovered.insert(launcherStandardizedPath(url)).second) return;
    jobs.push_back({url, depth});
  }

  // Starts the next job when the scanner is active and no listing runs.
  void pump() {
    if (!active || busy || jobs.empty()) return;
    const std::size_t index = nextJobIndex();
    Job job = std::move(jobs[index]);
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(index));
    busy = true;
    std::weak_ptr<BasicLauncherFolderScanner> weak = this->weak_from_this();
    const host::fs::URL folder = job.url;
    host_->list(folder, desktopVolumes, showFoldersOnly,
                [weak, job = std::move(job), startedIn = generation](LauncherFolderRows<Row> listing) {
                  if (auto scanner = weak.lock()) scanner->finish(job, startedIn, std::move(listing));
                });
  }

  // Answers with the folder's listing: at once from the cache, else when its listing ends, in the
  // order requests came. The folder becomes the priority. An inactive scanner never answers.
  void requestContents(const host::fs::URL& folder, Completion completion) {
    if (!active) return;
    auto path = launcherStandardizedPath(folder);
    priorityPath = path;
    if (auto cached = cache.find(path); cached != cache.end()) {
      // A copy: the completion may reset the scanner and empty the cache.
      const auto rows = cached->second;
      completion(rows);
      return;
    }
    waiters[path].push_back(std::move(completion));
    enqueue(folder, 0);
    pump();
  }

  bool showFoldersOnly = false;
  host::core::UUID generation = host::core::UUID::make();
  bool active = false;
  bool busy = false;
  std::vector<Job> jobs;
  std::set<std::string> discovered;
  std::map<std::string, std::vector<Row>> cache;
  std::map<std::string, std::vector<Completion>> waiters;
  std::optional<std::string> priorityPath;
  std::vector<host::fs::URL> desktopVolumes;

 private:
  void finish(const Job& job, const host::core::UUID& startedIn, LauncherFolderRows<Row> listing) {
    if (!active || generation != startedIn) return;
    // A waiter may let the last launcher, and with it this scanner, go.
    auto keep = this->shared_from_this();
    busy = false;
    const auto path = launcherStandardizedPath(job.url);
    cache[path] = listing.rows;
    for (const auto& subfolder : listing.subfolders) enqueue(subfolder, job.depth + 1);
    std::vector<Completion> called;
    if (auto waiting = waiters.find(path); waiting != waiters.end()) {
      called = std::move(waiting->second);
      waiters.erase(waiting);
    }
    for (const auto& completion : called) completion(listing.rows);
    pump();
  }

  // The job pump takes next: one in the priority subtree before one outside it, then the smaller
  // depth, then the one queued first.
  std::size_t nextJobIndex() const {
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

  std::shared_ptr<Host> host_;
};

}  // namespace velmora
