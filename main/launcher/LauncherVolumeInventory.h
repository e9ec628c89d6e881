#pragma once

#include <set>
#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace velmora {

class LauncherStore;

// The portable volumes a root launcher shows, shared with its child launchers, and the set of their
// paths by which any row of the chain is known as a volume row. Main thread only.
class LauncherVolumeInventory {
 public:
  struct Entry {
    host::fs::URL url;  // the mount point as the system lists it
    std::string title;  // the display alias, else the default display name
    // True only when the Time Machine classifier answered that it is no backup volume.
    bool backupAllowsErase = false;
    bool operator==(const Entry&) const = default;
  };

  explicit LauncherVolumeInventory(std::vector<Entry> entries);
  // False, changing nothing, when the list equals the current one (pairwise, in order); otherwise
  // takes it and answers true.
  bool update(std::vector<Entry> entries);

  const std::vector<Entry>& entries() const { return entries_; }
  // The standardized path of each entry's URL.
  const std::set<std::string>& paths() const { return paths_; }

 private:
  std::vector<Entry> entries_;
  std::set<std::string> paths_;
};

// One entry per volume of the store's portable volumes, in that order.
std::vector<LauncherVolumeInventory::Entry> currentLauncherVolumeEntries(const LauncherStore& store);

}  // namespace velmora
