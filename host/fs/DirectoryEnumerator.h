#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/fs/Error.h"
#include "host/fs/ResourceValues.h"
#include "host/fs/URL.h"

namespace host::fs {

// A walk over everything below a folder, the file manager's directory enumerator: each item once,
// a folder before what it holds (depth first), each folder's entries in the order the file system
// gives them, with the resource values asked for read along the way. It never follows a symbolic
// link (a link to a folder is an item, not entered) and never opens anything but folders, so a
// named pipe is only looked at. Folders are read ahead on a few threads of its own while the caller
// takes items; what it gives is the same as a walk one item at a time. It goes as deep as folders
// nest, without recursion, keeping one name per level and few folders open (a folder opens beneath
// the one it lies in, however long its path); the caller may bound the depth. One thread at a time;
// the threads it started end when it is dropped.
class DirectoryEnumerator {
 public:
  enum class Options : unsigned {
    none = 0,
    // Names beginning with "." are left out, and so is what a hidden folder holds.
    skipsHiddenFiles = 1u << 0,
    // A package is given, but not what it holds.
    skipsPackageDescendants = 1u << 1,
  };

  // Told of a folder (or item) that could not be read, with its URL and why. Answers whether the
  // walk goes on; without a handler it goes on.
  using ErrorHandler = std::function<bool(const URL& url, const Error& error)>;

  struct Item {
    // The folder's URL with the item's relative path appended.
    URL url;
    // The item's values, those asked for; nothing when the item went before they could be read (the
    // error handler has been told).
    std::optional<ResourceValues> values;
    // 1 for the folder's own entries, 2 for theirs, and so on.
    int level = 1;
  };

  // An enumerator of the folder at the URL (links on the way followed, not one in the last
  // component); nothing when it is not a folder that can be opened, or without a root. With a maximum
  // depth no item lies deeper than that many levels: the folders at the last level are given but not
  // entered, and each is told to the error handler with ELOOP.
  static std::optional<DirectoryEnumerator> make(const URL& folder, ResourceKeys keys, Options options = Options::none,
                                                 ErrorHandler errorHandler = {},
                                                 std::optional<int> maximumDepth = std::nullopt);

  DirectoryEnumerator(DirectoryEnumerator&&) noexcept;
  DirectoryEnumerator& operator=(DirectoryEnumerator&&) noexcept;
  ~DirectoryEnumerator();

  // The next item; nothing once the walk is over (or the error handler stopped it).
  std::optional<Item> next();
  // The last item given is not entered, when it is a folder.
  void skipDescendants();

  struct Walk;

 private:
  explicit DirectoryEnumerator(std::unique_ptr<Walk> walk);
  std::unique_ptr<Walk> walk_;
};

constexpr DirectoryEnumerator::Options operator|(DirectoryEnumerator::Options a, DirectoryEnumerator::Options b) {
  return static_cast<DirectoryEnumerator::Options>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

}  // namespace host::fs
