/*
 * Reads an item's metadata through the current root and turns it into resource values. A URL is
 * first checked and standardised into a root and a path, then one extended status call fetches the
 * fields the keys need. A second lookup happens for a symbolic link alone, to learn whether it
 * leads to a folder. The conversion itself works on a status, a name and that answer, without
 * touching the file system.
 */
#include "host/fs/ResourceValues.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"
#include "host/fs/StatusValues.h"

namespace host::fs {

namespace detail {

namespace {

// Only ASCII letters are folded, whatever the locale; other bytes compare as they are.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The known text must already be in lower case, since only the other side is folded: "pdf" matches
// "PDF", but a table entry "PDF" would match nothing.
bool equalIgnoringCase(std::string_view known, std::string_view text) {
  return known.size() == text.size() &&
         std::equal(known.begin(), known.end(), text.begin(), [](char k, char t) { return k == lowered(t); });
}

// The extension follows the last dot that is not the name's first character.
std::string_view extensionOf(std::string_view name) {
  // "a.tar.gz" gives "gz", while ".txt", "name" and "name." give an empty extension, which callers
  // treat as none.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

// Shifts the count from 1970 to the reference date of core::Date and adds the nanoseconds as a
// fraction, so 500000000 ns adds 0.5.
core::Date dateOf(const struct statx_timestamp& time) {
  return core::Date(static_cast<double>(time.tv_sec) - core::Date::referenceDateSince1970 +
                    static_cast<double>(time.tv_nsec) / 1e9);
}

}  // namespace

bool isPackageName(std::string_view name) {
  static constexpr std::string_view kExtensions[] = {"app",  "appex", "bundle", "framework", "kext",
                                                     "mpkg", "pkg",   "plugin", "rtfd"};
  const auto extension = extensionOf(name);
  if (extension.empty()) return false;
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [extension](std::string_view known) { return equalIgnoringCase(known, extension); });
}

unsigned statusMask(ResourceKeys keys) {
  // The type is requested whatever the keys, because the Booleans and the choice to look behind a
  // link depend on it.
  unsigned mask = STATX_TYPE;
  if (contains(keys, ResourceKeys::fileSize | ResourceKeys::totalFileSize)) mask |= STATX_SIZE;
  if (contains(keys, ResourceKeys::creationDate)) mask |= STATX_BTIME;
  if (contains(keys, ResourceKeys::contentModificationDate)) mask |= STATX_MTIME;
  if (contains(keys, ResourceKeys::fileResourceIdentifier)) mask |= STATX_INO;
  return mask;
}

// The kernel may leave out a field it was asked for, so sizes and dates are taken only when
// stx_mask confirms them. Otherwise they stay absent instead of reading as zero.
ResourceValues valuesFromStatus(const struct statx& status, std::string_view name, bool leadsToFolder,
                                ResourceKeys keys) {
  const mode_t type = status.stx_mode & S_IFMT;
  const bool isFolder = type == S_IFDIR;
  ResourceValues values;
  // A link to a folder counts as a directory here, yet isFolder stays false for it, so it is not a
  // package and keeps its own size.
  values.isDirectory = isFolder || (type == S_IFLNK && leadsToFolder);
  values.isPackage = isFolder && isPackageName(name);
  values.isSymbolicLink = type == S_IFLNK;
  values.isRegularFile = type == S_IFREG;
  if (!isFolder && (status.stx_mask & STATX_SIZE) != 0) {
    const auto size = static_cast<std::int64_t>(status.stx_size);
    if (contains(keys, ResourceKeys::fileSize)) values.fileSize = size;
    if (contains(keys, ResourceKeys::totalFileSize)) values.totalFileSize = size;
  }
  if (contains(keys, ResourceKeys::creationDate) && (status.stx_mask & STATX_BTIME) != 0)
    values.creationDate = dateOf(status.stx_btime);
  if (contains(keys, ResourceKeys::contentModificationDate) && (status.stx_mask & STATX_MTIME) != 0)
    values.contentModificationDate = dateOf(status.stx_mtime);
  if (contains(keys, ResourceKeys::localizedTypeDescription))
    values.localizedTypeDescription =
        localizedTypeDescription(std::string(name), values.isRegularFile, values.isPackage);
  // The device numbers are packed into one value, major in the upper 32 bits: major 8 and minor 1
  // give 0x800000001.
  if (contains(keys, ResourceKeys::fileResourceIdentifier))
    values.fileResourceIdentifier = FileResourceIdentifier{
        (static_cast<std::uint64_t>(status.stx_dev_major) << 32) | status.stx_dev_minor, status.stx_ino};
  return values;
}

}  // namespace detail

std::optional<std::string> localizedTypeDescription(const std::string& name, bool isRegularFile, bool isPackage) {
  static constexpr std::pair<std::string_view, std::string_view> kFiles[] = {
      {"txt", "Plain Text Document"}, {"pdf", "PDF Document"}, {"png", "PNG Image"},
      {"jpg", "JPEG Image"},          {"jpeg", "JPEG Image"},  {"zip", "ZIP Archive"}};
  const auto extension = detail::extensionOf(name);
  if (extension.empty()) return std::nullopt;
  // A package is settled before the regular-file test, because it is a folder and would be turned
  // away there.
  if (isPackage) {
    if (detail::equalIgnoringCase("app", extension)) return std::string("Application");
    return std::nullopt;
  }
  if (!isRegularFile) return std::nullopt;
  for (const auto& [known, description] : kFiles)
    if (detail::equalIgnoringCase(known, extension)) return std::string(description);
  return std::nullopt;
}

namespace {

struct Item {
  Root root;
  std::string path;
};

// Standardising comes before the lookup, so the root is given an absolute path in its normal form.
// Every refusal here reaches the callers as ENOENT.
std::optional<Item> itemAt(const URL& url) {
  if (!url.isFileURL() || url.path().empty() || url.path()[0] != '/') return std::nullopt;
  auto root = currentRoot();
  if (!root) return std::nullopt;
  return Item{std::move(*root), url.standardized().path()};
}

}  // namespace

Result<ResourceValues> resourceValues(const URL& url, ResourceKeys keys) {
  auto item = itemAt(url);
  if (!item) return Error(ENOENT);
  auto own = item->root.linkStatusExtended(item->path, detail::statusMask(keys));
  if (!own) return own.error();
  // Stays false when the target cannot be reached, so a dangling link is reported as a link and
  // not as a failure.
  bool leadsToFolder = false;
  if ((own->stx_mode & S_IFMT) == S_IFLNK)
    if (auto target = item->root.status(item->path)) leadsToFolder = S_ISDIR(target->st_mode);
  return detail::valuesFromStatus(*own, URL::fileURL(item->path).lastPathComponent(), leadsToFolder, keys);
}

Result<FileAttributes> attributesOfItem(const URL& url) {
  auto item = itemAt(url);
  if (!item) return Error(ENOENT);
  auto own = item->root.linkStatusExtended(item->path, STATX_TYPE | STATX_SIZE);
  if (!own) return own.error();
  FileAttributes attributes;
  // The size stays absent when the file system did not supply it, and the call still succeeds.
  if ((own->stx_mask & STATX_SIZE) != 0) attributes.size = own->stx_size;
  return attributes;
}

}  // namespace host::fs
