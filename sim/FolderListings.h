#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/fs/URL.h"

namespace sim {

// One entry of a folder as Finder lists it.
struct FolderItem {
  host::fs::URL url;
  std::string file;  // its name in the folder
  std::string name;  // as Finder shows it
};

// A folder's entries in the byte order of their names, names beginning with "." left out.
struct FolderItems {
  std::vector<FolderItem> items;
  // The place of the entry with this name, if any.
  std::optional<std::size_t> indexOf(std::string_view file) const;
};

// The folders Finder shows, each listed once and kept until it changes, as Finder keeps its views.
// A change is seen at the next use, however it was made: the folder is watched, and the entries a
// change names are looked at again (the whole folder when a change names none, or too many); the
// folder's path is resolved again at every use, a folder put in its place is listed afresh, and
// the names of entries that stand for something elsewhere (links) are read again at every use. A
// folder that cannot be watched is listed at every use. Main thread only.
class FolderListings {
 public:
  FolderListings() = default;
  ~FolderListings();
  FolderListings(const FolderListings&) = delete;
  FolderListings& operator=(const FolderListings&) = delete;

  // The entries of a folder of the program's tree; none when it cannot be listed.
  std::shared_ptr<const FolderItems> items(const std::string& folder);
  // How many times a whole folder was read from the disk.
  std::uint64_t reads() const { return reads_; }

 private:
  struct Listing {
    std::string hostFolder;
    std::uint64_t device = 0, inode = 0;
    int watch = -1;
    bool changed = false;           // read it all again
    std::set<std::string> touched;  // look at these entries again
    std::shared_ptr<FolderItems> items;
    std::set<std::string> linked;  // entries whose shown names depend on more than this folder
  };
  std::shared_ptr<FolderItems> read(const std::string& folder, Listing* into);
  void update(const std::string& folder, Listing& listing);
  void takeChanges();
  int watch(const std::string& hostFolder);
  void forgetAll();

  int notifier_ = -1;
  bool notifierTried_ = false;
  std::map<std::string, Listing> listings_;  // by the folder's path as asked for
  std::uint64_t reads_ = 0;
};

}  // namespace sim
