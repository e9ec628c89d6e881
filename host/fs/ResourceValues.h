#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/core/Date.h"
#include "host/fs/Error.h"
#include "host/fs/URL.h"

namespace host::fs {

// Which resource values to read, joined with `|`. Asking for fewer lets a walk over a large tree skip
// the reads it does not need.
enum class ResourceKeys : unsigned {
  none = 0,
  isDirectory = 1u << 0,
  isPackage = 1u << 1,
  isSymbolicLink = 1u << 2,
  isRegularFile = 1u << 3,
  fileSize = 1u << 4,
  totalFileSize = 1u << 5,
  creationDate = 1u << 6,
  contentModificationDate = 1u << 7,
  localizedTypeDescription = 1u << 8,
  fileResourceIdentifier = 1u << 9,
  all = (1u << 10) - 1,
};
constexpr ResourceKeys operator|(ResourceKeys a, ResourceKeys b) {
  return static_cast<ResourceKeys>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(ResourceKeys keys, ResourceKeys key) {
  return (static_cast<unsigned>(keys) & static_cast<unsigned>(key)) != 0;
}

// The identity of an item on its file system: every hard link of one file has the same.
struct FileResourceIdentifier {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FileResourceIdentifier&) const = default;
};

// An item's resource values. is-directory follows a symbolic link (a link to a folder is a folder);
// every other value describes the entry itself, never what a link names. A value that was not asked
// for, or that the item does not have, is absent (false for the Booleans).
struct ResourceValues {
  bool isDirectory = false;
  // A folder whose extension, in any letter case, is app, appex, bundle, framework, kext, mpkg, pkg,
  // plugin or rtfd; never a link.
  bool isPackage = false;
  bool isSymbolicLink = false;
  // A link is never a regular file.
  bool isRegularFile = false;
  // The byte length, both of them, for anything but a folder.
  std::optional<std::int64_t> fileSize;
  std::optional<std::int64_t> totalFileSize;
  // The birth time where the file system keeps one; absent elsewhere.
  std::optional<core::Date> creationDate;
  std::optional<core::Date> contentModificationDate;
  // From the fixed table of localizedTypeDescription below.
  std::optional<std::string> localizedTypeDescription;
  std::optional<FileResourceIdentifier> fileResourceIdentifier;
};

// Reads the values asked for of the item at the URL (a link in the last component is not followed;
// links on the way are). Fails (ENOENT) for a web URL, a relative path and without a root, and with
// the file system's error for an item that cannot be looked at. Never opens the item. Any thread.
Result<ResourceValues> resourceValues(const URL& url, ResourceKeys keys = ResourceKeys::all);

// The kind of an item by the fixed table: a regular file whose extension, in any letter case, is
// "txt" "Plain Text Document", "pdf" "PDF Document", "png" "PNG Image", "jpg" or "jpeg" "JPEG Image",
// "zip" "ZIP Archive"; a package whose extension is "app" "Application". Anything else has none.
// `isDirectory` and `isPackage` are the item's own values.
std::optional<std::string> localizedTypeDescription(const std::string& name, bool isRegularFile, bool isPackage);

// The file-system attributes of the item itself (a link in the last component is not followed), as
// far as the program reads them.
struct FileAttributes {
  // The byte length.
  std::optional<std::uint64_t> size;
};
// Fails as resourceValues does. Any thread.
Result<FileAttributes> attributesOfItem(const URL& url);

}  // namespace host::fs
