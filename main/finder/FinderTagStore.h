#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/fs/Error.h"
#include "host/fs/URL.h"

namespace velmora {

// Finder's colour labels: the label numbers 1 to 7 and the names new tags get.
struct FinderLabelColour {
  int label;
  std::string_view name;
};
const std::array<FinderLabelColour, 7>& finderLabelColourNames();
// The name of a label of the table; none for any other number.
std::optional<std::string_view> finderLabelColourName(std::int64_t label);

inline constexpr const char* kFinderTagsAttribute = "com.apple.metadata:_kMDItemUserTags";
inline constexpr const char* kFinderInfoAttribute = "com.apple.FinderInfo";

// Why reading or changing an item's tags failed: a POSIX code (0 when the failure is not one) and one
// sentence for the log.
class FinderTagError {
 public:
  FinderTagError(int code, std::string description) : code_(code), description_(std::move(description)) {}
  FinderTagError(host::fs::Error error)  // NOLINT: a file error converts implicitly
      : FinderTagError(error.code(), error.description()) {}
  static FinderTagError posix(int code) { return host::fs::Error(code); }
  // The property-list reader's own failure.
  static FinderTagError unreadablePropertyList();
  static FinderTagError unwritablePropertyList();

  int code() const { return code_; }
  const std::string& description() const { return description_; }
  bool operator==(const FinderTagError&) const = default;

 private:
  int code_;
  std::string description_;
};

// A value, or the error that stopped the operation giving it.
template <typename T>
class [[nodiscard]] FinderTagResult {
 public:
  FinderTagResult(T value) : value_(std::move(value)) {}                     // NOLINT
  FinderTagResult(FinderTagError error) : error_(std::move(error)) {}        // NOLINT
  FinderTagResult(host::fs::Error error) : error_(FinderTagError(error)) {}  // NOLINT
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  const T* operator->() const { return &*value_; }
  // Only meaningful for a failure.
  const FinderTagError& error() const { return *error_; }

 private:
  std::optional<T> value_;
  std::optional<FinderTagError> error_;
};

// What an item's tags show: the labels present and, per label, the names of the entries carrying it
// in entry order, joined with ", ".
struct FinderTagState {
  std::set<int> labels;
  std::map<int, std::string> names;
  bool operator==(const FinderTagState&) const = default;
};

// An item opened for its attributes, closed when dropped. Attribute calls are made on the open item.
class FinderTagAttributes {
 public:
  virtual ~FinderTagAttributes() = default;
  // The attribute's size; ENODATA when it is absent.
  virtual host::fs::Result<std::size_t> attributeSize(const std::string& name) = 0;
  // Its bytes, at most `capacity` of them; ERANGE when it holds more.
  virtual host::fs::Result<std::string> readAttribute(const std::string& name, std::size_t capacity) = 0;
  // Sets it to exactly these bytes, made or replaced.
  virtual host::fs::Status writeAttribute(const std::string& name, std::string_view bytes) = 0;
  virtual host::fs::Status removeAttribute(const std::string& name) = 0;
};

// What the tag store reaches outside itself. The program uses `platform()`; tests answer in its place.
struct FinderTagPlatform {
  // Opens the item read-only, non-blocking, not following a link as the last component.
  std::function<host::fs::Result<std::unique_ptr<FinderTagAttributes>>(const host::fs::URL&)> openForAttributes;
  // The is-ubiquitous-item resource value; none when it cannot be looked up.
  std::function<std::optional<bool>(const host::fs::URL&)> isUbiquitousItem;
  // Coordinates a write of the item's metadata, running the accessor at once with the URL to use; an
  // error when coordination failed.
  std::function<std::optional<FinderTagError>(const host::fs::URL&,
                                              const std::function<void(const host::fs::URL&)>& accessor)>
      coordinateMetadataWrite;
  // Sets the item's tag names resource value.
  std::function<std::optional<FinderTagError>(const host::fs::URL&, const std::vector<std::string>& names)> setTagNames;

  // host/fs's open, attribute calls, resource values and file coordination.
  static FinderTagPlatform platform();
};

// A tag entry is a name, a line feed and a label number. Its name is the text before the first line
// feed (the whole entry without one).
std::string tagEntryName(const std::string& entry);
// The label number after the entry's last line feed: an optional sign and ASCII digits that fit in 64
// bits; none for anything else.
std::optional<std::int64_t> tagEntryNumber(const std::string& entry);
// The colour label an entry carries: its number when it lies in 1 to 7. By colour name (iCloud
// Drive), an entry without a number or with number 1 goes by its name ("Gray" or a colour of the
// table), and other numbers count from 2 to 7.
std::optional<int> tagEntryLabel(const std::string& entry, bool byColourName);

// Whether the item or one of its three nearest folders is ubiquitous (in iCloud Drive).
bool isInICloudDrive(const FinderTagPlatform& platform, const host::fs::URL& url);
// An attribute's bytes, none when absent; the size probe and read are tried three times while the
// attribute keeps growing, then EAGAIN.
FinderTagResult<std::optional<std::string>> readXattr(FinderTagAttributes& item, const std::string& name);
std::optional<FinderTagError> writeXattr(FinderTagAttributes& item, const std::string& name, std::string_view bytes);
// The entries of the tags attribute (EINVAL when it is not an array of texts); without one, the
// legacy label of FinderInfo as one entry of its colour.
FinderTagResult<std::vector<std::string>> readTagEntries(FinderTagAttributes& item);
// Toggles the label on the open item and answers the labels it then carries. Nothing is written when
// anything before the write fails, an entry that would not read back the same once written (a NUL
// character, bytes that are not UTF-8) included; a failed FinderInfo write takes the tags attribute
// back.
FinderTagResult<std::set<int>> writeTagXattrs(FinderTagAttributes& item, int label, std::string_view colourName);

FinderTagResult<FinderTagState> readFinderTags(const FinderTagPlatform& platform, const host::fs::URL& url);
// Adds an entry of the label's colour when no entry carries the label, else removes one entry carrying
// it (the one named like the colour first); answers the labels after the change.
FinderTagResult<std::set<int>> toggleTagOnFile(const FinderTagPlatform& platform, int label, const host::fs::URL& url);
// The same for an iCloud Drive item, through file coordination and its tag names.
FinderTagResult<std::set<int>> toggleTagInICloudItem(const FinderTagPlatform& platform, int label,
                                                     const host::fs::URL& url);
std::optional<FinderTagError> applyFinderTags(const FinderTagPlatform& platform, int label,
                                              const host::fs::URL& coordinatedURL);

}  // namespace velmora
