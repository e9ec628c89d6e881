#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/core/UUID.h"
#include "host/fs/URL.h"
#include "main/launcher/LauncherFolderListing.h"
#include "main/launcher/LauncherPopoverItem.h"
#include "main/launcher/LauncherStore.h"

namespace velmora {

// Where the scanner's listings run. The scanner calls `list` on the main thread; the listing runs
// elsewhere and `finished` is called later on the main queue, once.
class LauncherFolderScannerHost {
 public:
  virtual ~LauncherFolderScannerHost() = default;
  virtual void list(const host::fs::URL& folder, std::vector<host::fs::URL> desktopVolumes, bool foldersOnly,
                    std::function<void(LauncherFolderListing)> finished) = 0;
};

// The program's host: `scanLauncherFolder` on a global queue of utility quality, the result handed
// to the main queue.
std::shared_ptr<LauncherFolderScannerHost> backgroundLauncherFolderScannerHost();

// Lists, one folder at a time and shallowest first, every folder reachable from a root launcher's
// rows while the root is open, keeps each listing, and serves the child launchers from it; the
// folder asked for last jumps the queue. One per root launcher, shared with its children. Main
// thread only.
class LauncherFolderScanner : public std::enable_shared_from_this<LauncherFolderScanner> {
 public:
  struct Job {
    host::fs::URL url;  // as it was queued
    int depth = 0;      // 0 for the launcher's rows and requested folders, else the parent's + 1
  };
  using Completion = std::function<void(const std::vector<LauncherPopoverItem>&)>;

  static std::shared_ptr<LauncherFolderScanner> make(
      std::shared_ptr<LauncherFolderScannerHost> scannerHost = backgroundLauncherFolderScannerHost());
  explicit LauncherFolderScanner(std::shared_ptr<LauncherFolderScannerHost> scannerHost)
      : host_(std::move(scannerHost)) {}

  // Ends the run: nothing queued, cached or waiting is kept, and a listing still running is
  // discarded when it comes back. Dropped waiters are never called. `showFoldersOnly` and
  // `desktopVolumes` stay.
  void reset();
  // Queues every row's URL at depth 0, descending into groups; separators and the manage row have
  // none.
  void enqueueItems(const std::vector<LauncherPopoverItem>& items);
  // Queues one URL, once per run. Web addresses and the Recents saved search are never listed.
  void enqueue(const host::fs::URL& url, int depth);
  // Starts the next job when the scanner is active and no listing runs.
  void pump();
  // Answers with the folder's listing: at once from the cache, else when its listing ends, in the
  // order requests came. The folder becomes the priority. An inactive scanner never answers.
  void requestContents(const host::fs::URL& folder, Completion completion);

  bool showFoldersOnly = false;
  host::core::UUID generation = host::core::UUID::make();
  bool active = false;
  bool busy = false;
  std::vector<Job> jobs;
  std::set<std::string> discovered;
  std::map<std::string, std::vector<LauncherPopoverItem>> cache;
  std::map<std::string, std::vector<Completion>> waiters;
  std::optional<std::string> priorityPath;
  std::vector<host::fs::URL> desktopVolumes;

 private:
  void finish(const Job& job, const host::core::UUID& startedIn, LauncherFolderListing listing);
  // The job pump takes next: one in the priority subtree before one outside it, then the smaller
  // depth, then the one queued first.
  std::size_t nextJobIndex() const;

  std::shared_ptr<LauncherFolderScannerHost> host_;
};

// Whether a path is the priority path or lies below it ("/" holds every path).
bool isInLauncherPrioritySubtree(const std::string& path, const std::string& priorityPath);

}  // namespace velmora
