/*
 * Tells whether an existing entry lies in the iCloud Drive folder, and writes an item's tag names
 * to an extended attribute. The first compares standardised paths after checking that the entry is
 * there. The second reads the present tag entries before it replaces them, so that label numbers
 * already given to a name survive.
 */
#include "host/fs/UbiquitousItems.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cstdint>

#include "host/coding/PropertyList.h"
#include "host/fs/AttributeHandle.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"

namespace host::fs {
namespace {

constexpr const char* kTagsAttribute = "com.apple.metadata:_kMDItemUserTags";

// Both paths must come without a trailing slash. The test for "/" after the prefix keeps "/a/bc"
// from counting as inside "/a/b".
bool isInside(const std::string& path, const std::string& folder) {
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// The label number of a tag entry: the text after its last line feed, an optional sign and ASCII
// digits only, within 64 bits.
std::optional<std::int64_t> labelNumber(const std::string& entry) {
  const auto feed = entry.rfind('\n');
  if (feed == std::string::npos) return std::nullopt;
  std::string_view tail(entry);
  tail.remove_prefix(feed + 1);
  // from_chars accepts a "-" but no "+", so the plus is taken off by hand, and "+-5" is refused.
  const bool plus = !tail.empty() && tail.front() == '+';
  if (plus) tail.remove_prefix(1);
  const bool minus = !tail.empty() && tail.front() == '-';
  if (plus && minus) return std::nullopt;
  const std::string_view digits = minus ? tail.substr(1) : tail;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t number = 0;
  // "Red\n6" gives 6. A number too large for 64 bits sets error and counts as no number.
  const auto [end, error] = std::from_chars(tail.data(), tail.data() + tail.size(), number);
  if (error != std::errc() || end != tail.data() + tail.size()) return std::nullopt;
  return number;
}

std::string entryName(const std::string& entry) { return entry.substr(0, entry.find('\n')); }

std::optional<std::int64_t> colourLabel(const std::string& name) {
  static const std::pair<const char*, std::int64_t> kColours[] = {
      {"Grey", 1}, {"Gray", 1}, {"Green", 2}, {"Purple", 3}, {"Blue", 4}, {"Yellow", 5}, {"Red", 6}, {"Orange", 7}};
  for (const auto& [colour, label] : kColours)
    if (name == colour) return label;
  return std::nullopt;
}

// The entries the item has now; none when it has no tags attribute or one that is not an array of
// texts.
Result<std::vector<std::string>> presentEntries(const AttributeHandle& item) {
  auto size = item.attributeSize(kTagsAttribute);
  // ENODATA means the item has no tags, which is an empty list and not a failure.
  if (!size) return size.error().code() == ENODATA ? Result<std::vector<std::string>>({}) : size.error();
  auto bytes = item.readAttribute(kTagsAttribute, *size);
  // Tested again because the attribute can be removed between the size call and this read.
  if (!bytes) return bytes.error().code() == ENODATA ? Result<std::vector<std::string>>({}) : bytes.error();
  std::vector<std::string> entries;
  const auto decoded = coding::decodePropertyList(*bytes);
  const auto* list = decoded ? decoded->asList() : nullptr;
  if (!list) return entries;
  for (const auto& value : *list) {
    const auto* text = value.asText();
    // One value that is not text discards the whole list, entries already collected included.
    if (!text) return std::vector<std::string>{};
    entries.push_back(*text);
  }
  return entries;
}

}  // namespace

std::optional<URL> iCloudDriveDirectory() {
  const auto home = homeDirectory();
  if (home.empty()) return std::nullopt;
  return URL::fileURL(home)
      .appendingPathComponent("Library")
      .appendingPathComponent("Mobile Documents")
      .appendingPathComponent("com~apple~CloudDocs");
}

Result<bool> isUbiquitousItem(const URL& url) {
  if (!url.isFileURL() || url.path().empty() || url.path()[0] != '/') return Error(ENOENT);
  auto root = currentRoot();
  if (!root) return Error(ENOENT);
  // The link flag makes open reach a link itself, so a dangling link still counts as an existing
  // entry.
  const auto path = url.standardized().path();
  // The entry itself, a link included, must be there.
  if (auto item = root->open(path, O_PATH | O_NOFOLLOW); !item) return item.error();
  const auto folder = iCloudDriveDirectory();
  // Without a home folder an existing entry gives false, not an error.
  return folder && isInside(path, folder->standardized().path());
}

Status setTagNames(const URL& url, const std::vector<std::string>& names) {
  auto item = AttributeHandle::open(url);
  if (!item) return item.error();
  auto present = presentEntries(*item);
  if (!present) return present.error();
  defaults::List entries;
  for (const auto& name : names) {
    std::optional<std::int64_t> label;
    for (const auto& entry : *present)
      if (entryName(entry) == name) {
        label = labelNumber(entry);
        // The first entry with this name decides even when it has no number; later duplicates are
        // not looked at, and the colour table comes next.
        break;
      }
    if (!label) label = colourLabel(name);
    // With "Work\n3" present, the names "Red" and "Work" are written as "Red\n6" and "Work\n3"; a
    // new name that is no colour gets 0.
    entries.emplace_back(name + "\n" + std::to_string(label.value_or(0)));
  }
  const auto bytes =
      coding::encodePropertyList(defaults::Value(std::move(entries)), coding::PropertyListFormat::Binary);
  // Stops before the write, so the item's present tags stay as they are when encoding gives
  // nothing.
  if (bytes.empty()) return Error(EINVAL);
  return item->writeAttribute(kTagsAttribute, bytes);
}

}  // namespace host::fs
