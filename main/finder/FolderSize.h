#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "host/fs/URL.h"

namespace velmora {

// One enumerated entry as the folder size sees it: whether it is a regular file (a link never is),
// its sizes, and the device and inode that tell hard links of one file apart from other files.
struct FolderSizeEntry {
  bool isRegularFile = false;
  std::optional<std::int64_t> totalFileSize;
  std::optional<std::int64_t> fileSize;
  // Without them the entry counts as a file of its own.
  bool identified = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Adds up a folder's regular files: each file's size once however many hard links it has inside the
// folder, while every link counts towards the limit of files, at which the count stops.
class FolderSizeTally {
 public:
  static constexpr std::int64_t defaultFileLimit = 100000;

  // No limit counts every file.
  explicit FolderSizeTally(std::optional<std::int64_t> fileLimit = defaultFileLimit) : fileLimit_(fileLimit) {}

  // False once the limit is reached: the caller stops there.
  bool add(const FolderSizeEntry& entry);
  // The walk met another of its limits (a folder nested as deep as the limit counts files): it stops
  // there, and says so as the limit of files does.
  void stopAtLimit();

  std::int64_t files() const { return files_; }
  std::int64_t bytes() const { return bytes_; }
  bool reachedLimit() const { return reachedLimit_; }
  // The size as the Info view shows it: "Large folder (see More Info…)" at the limit, else the byte
  // count in the file style.
  std::string text() const;

 private:
  struct Identity {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const Identity&) const = default;
  };
  struct IdentityHash {
    std::size_t operator()(const Identity& id) const {
      return std::hash<std::uint64_t>()(id.device * 1000003u ^ id.inode);
    }
  };

  std::optional<std::int64_t> fileLimit_;
  std::int64_t files_ = 0;
  std::int64_t bytes_ = 0;
  bool reachedLimit_ = false;
  std::unordered_set<Identity, IdentityHash> seen_;
};

// A folder's size as the Info view shows it, from one walk of everything below it however deep (hidden
// files and package contents included, no link followed): "Not available" when the folder cannot be
// walked. Stops at the limit of files, and at a folder as many levels down as that limit; none walks it
// all. Any thread.
struct FolderSizeResult {
  std::string text;
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};
FolderSizeResult measureFolder(const host::fs::URL& folder,
                               std::optional<std::int64_t> fileLimit = FolderSizeTally::defaultFileLimit);
std::string folderSizeText(const host::fs::URL& folder);

}  // namespace velmora
