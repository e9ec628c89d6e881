// Finder's colour tags of one item, kept in the same two attributes Finder keeps them in: the tags
// attribute (a binary property list of tag entries) and the legacy label in FinderInfo.
#include "main/finder/FinderTagStore.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "host/coding/PropertyList.h"

namespace velmora {
namespace {

constexpr int kReadAttempts = 3;
// Counted from zero, so the attribute needs at least 10 bytes to hold a label. The label sits in
// bits 1 to 3 of this byte; the other bits belong to other Finder flags and must be kept.
constexpr std::size_t kFinderInfoLabelByte = 9;

using Entries = std::vector<std::string>;

// Goes by number alone, which suits its caller writeTagXattrs: toggleTagOnFile sends iCloud Drive
// items another way.
std::set<int> labelsOf(const Entries& entries) {
  std::set<int> labels;
  for (const auto& entry : entries)
    if (auto label = tagEntryLabel(entry, false)) labels.insert(*label);
  return labels;
}

// The texts as a binary property list, or nothing when they would not read back the same: a property
// list holds Unicode text, so an entry holding a NUL character or bytes that are not UTF-8 (which
// reading keeps as they are) would be written cut short or changed.
std::optional<std::string> encodedExactly(const Entries& texts) {
  host::defaults::List list(texts.begin(), texts.end());
  auto encoded = host::coding::encodePropertyList(list, host::coding::PropertyListFormat::Binary);
  if (encoded.empty()) return std::nullopt;
  const auto decoded = host::coding::decodePropertyList(encoded, host::coding::PropertyListText::Exact);
  // Moving the list is fine here because this comparison is its last use.
  if (!decoded || *decoded != host::defaults::Value(std::move(list))) return std::nullopt;
  return encoded;
}

}  // namespace

const std::array<FinderLabelColour, 7>& finderLabelColourNames() {
  static constexpr std::array<FinderLabelColour, 7> table{
      {{1, "Grey"}, {2, "Green"}, {3, "Purple"}, {4, "Blue"}, {5, "Yellow"}, {6, "Red"}, {7, "Orange"}}};
  return table;
}

// Zero, which FinderInfo uses for no label, gives no name; readTagEntries relies on that to answer
// an empty list.
std::optional<std::string_view> finderLabelColourName(std::int64_t label) {
  for (const auto& colour : finderLabelColourNames())
    if (colour.label == label) return colour.name;
  return std::nullopt;
}

// Stands for bytes that do not decode at all. A list that decodes but has the wrong shape gives
// EINVAL instead.
FinderTagError FinderTagError::unreadablePropertyList() {
  return {0, "The data couldn\u2019t be read because it isn\u2019t in the correct format."};
}

FinderTagError FinderTagError::unwritablePropertyList() {
  return {0, "The data couldn\u2019t be written because it isn\u2019t in the correct format."};
}

std::string tagEntryName(const std::string& entry) { return entry.substr(0, entry.find('\n')); }

// Searches from the end, whereas tagEntryName searches from the start: "A\nB\n6" has the name "A"
// and the number 6. "Red", "Red\n" and "Red\n 6" have no number.
std::optional<std::int64_t> tagEntryNumber(const std::string& entry) {
  const auto lineFeed = entry.rfind('\n');
  if (lineFeed == std::string::npos) return std::nullopt;
  std::string_view digits = std::string_view(entry).substr(lineFeed + 1);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  // Accumulated towards the negative end, which holds one more value than the positive one.
  std::int64_t value = 0;
  constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined. The division rounds towards
    // zero, which makes the limit exact: at -922337203685477580 a digit 8 still fits and gives the
    // lowest value, while a digit 9 is refused.
    if (value < (lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (negative) return value;
  // The lowest value has no positive counterpart, so negating it would overflow. It is accepted
  // only with a minus sign.
  if (value == lowest) return std::nullopt;
  return -value;
}

// The two modes differ for entries such as "Red\n1": by number it carries 1, by colour name it
// carries 6. "Work\n6" carries 6 in both, and a bare "Red" carries a label only by colour name.
std::optional<int> tagEntryLabel(const std::string& entry, bool byColourName) {
  const auto number = tagEntryNumber(entry);
  if (!byColourName) {
    if (number && *number >= 1 && *number <= 7) return static_cast<int>(*number);
    return std::nullopt;
  }
  if (!number || *number == 1) {
    const auto name = tagEntryName(entry);
    // The table spells this colour "Grey", so the other spelling needs its own test.
    if (name == "Gray") return 1;
    for (const auto& colour : finderLabelColourNames())
      if (name == colour.name) return colour.label;
    return std::nullopt;
  }
  if (*number >= 2 && *number <= 7) return static_cast<int>(*number);
  return std::nullopt;
}

bool isInICloudDrive(const FinderTagPlatform& platform, const host::fs::URL& url) {
  auto current = host::fs::URL::fileURL(url.isFileURL() ? url.path() : std::string());
  for (int i = 0; i < 4; ++i) {
    // Comparing with true makes a failed lookup count as no, and the walk goes on to the enclosing
    // folder.
    if (platform.isUbiquitousItem(current) == true) return true;
    current = current.deletingLastPathComponent();
  }
  return false;
}

FinderTagResult<std::optional<std::string>> readXattr(FinderTagAttributes& item, const std::string& name) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const auto size = item.attributeSize(name);
    if (!size) {
      // Absence is a successful answer holding nothing, which callers tell apart from an attribute
      // that is present but empty.
      if (size.error().code() == ENODATA) return std::optional<std::string>();
      return size.error();
    }
    auto bytes = item.readAttribute(name, *size);
    if (bytes) return std::optional<std::string>(std::move(*bytes));
    // It grew between the probe and the read.
    if (bytes.error().code() != ERANGE) return bytes.error();
  }
  return FinderTagError::posix(EAGAIN);
}

std::optional<FinderTagError> writeXattr(FinderTagAttributes& item, const std::string& name, std::string_view bytes) {
  if (auto status = item.writeAttribute(name, bytes); !status) return FinderTagError(status.error());
  return std::nullopt;
}

// The legacy label is consulted only when the tags attribute is absent. One that is present but
// unreadable is an error, and an empty array means no tags even if FinderInfo still holds a label.
FinderTagResult<Entries> readTagEntries(FinderTagAttributes& item) {
  auto tags = readXattr(item, kFinderTagsAttribute);
  if (!tags) return tags.error();
  if (*tags) {
    const auto list = host::coding::decodePropertyList(**tags, host::coding::PropertyListText::Exact);
    if (!list) return FinderTagError::unreadablePropertyList();
    const auto* values = list->asList();
    if (!values) return FinderTagError::posix(EINVAL);
    Entries entries;
    entries.reserve(values->size());
    for (const auto& value : *values) {
      const auto* text = value.asText();
      if (!text) return FinderTagError::posix(EINVAL);
      entries.push_back(*text);
    }
    return entries;
  }
  auto info = readXattr(item, kFinderInfoAttribute);
  if (!info) return info.error();
  if (!*info || (*info)->size() <= kFinderInfoLabelByte) return Entries{};
  // The cast avoids sign extension of a char above 0x7F. A byte of 0x0C gives (12 >> 1) & 7 = 6
  // and so the entry "Red\n6".
  const int label = (static_cast<unsigned char>((**info)[kFinderInfoLabelByte]) >> 1) & 7;
  if (auto name = finderLabelColourName(label)) return Entries{std::string(*name) + "\n" + std::to_string(label)};
  return Entries{};
}

FinderTagResult<std::set<int>> writeTagXattrs(FinderTagAttributes& item, int label, std::string_view colourName) {
  auto read = readTagEntries(item);
  if (!read) return read.error();
  auto entries = std::move(*read);

  std::vector<std::size_t> carrying;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (tagEntryLabel(entries[i], false) == label) carrying.push_back(i);
  if (!carrying.empty()) {
    // One entry goes per call. With "Work\n6" and "Red\n6", toggling label 6 as "Red" removes the
    // second; "Work\n6" stays, so the answer still contains 6. Without an entry of that name, the
    // first carrier goes.
    auto gone = carrying.front();
    for (const auto i : carrying)
      if (tagEntryName(entries[i]) == colourName) {
        gone = i;
        break;
      }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(gone));
  } else {
    entries.push_back(std::string(colourName) + "\n" + std::to_string(label));
  }

  const auto written = encodedExactly(entries);
  if (!written) return FinderTagError::unwritablePropertyList();
  const auto& encoded = *written;
  // Both old values are read before the first write: the tags to be put back if the second write
  // fails, FinderInfo as the base for its new value.
  const auto oldTags = readXattr(item, kFinderTagsAttribute);
  if (!oldTags) return oldTags.error();
  const auto oldInfo = readXattr(item, kFinderInfoAttribute);
  if (!oldInfo) return oldInfo.error();

  if (auto error = writeXattr(item, kFinderTagsAttribute, encoded)) return *error;
  // A missing or too short FinderInfo is left as it is; the tags attribute then holds the labels
  // alone.
  if (*oldInfo && (*oldInfo)->size() > kFinderInfoLabelByte) {
    // FinderInfo has room for one label, so the first entry carrying one decides it. Zero clears
    // the label when none is left.
    int first = 0;
    for (const auto& entry : entries)
      if (auto carried = tagEntryLabel(entry, false)) {
        first = *carried;
        break;
      }
    auto newInfo = **oldInfo;
    auto& byte = newInfo[kFinderInfoLabelByte];
    // The mask 0xF1 clears bits 1 to 3 and keeps the rest: 0x0D with label 4 becomes 0x01 | 0x08 =
    // 0x09.
    byte = static_cast<char>((static_cast<unsigned char>(byte) & 0xF1) | (first << 1));
    if (newInfo != **oldInfo)
      if (auto error = writeXattr(item, kFinderInfoAttribute, newInfo)) {
        // If the tags attribute did not exist before, undoing means removing it. When the undoing
        // fails too, that failure is reported in place of the first, as the item is then left
        // changed.
        if (*oldTags) {
          if (auto restore = writeXattr(item, kFinderTagsAttribute, **oldTags)) return *restore;
        } else if (!item.removeAttribute(kFinderTagsAttribute)) {
          return FinderTagError::posix(EIO);
        }
        return *error;
      }
  }

  // The answer comes from reading the item again, so it shows what was stored.
  auto after = readTagEntries(item);
  if (!after) return after.error();
  return labelsOf(*after);
}

FinderTagResult<FinderTagState> readFinderTags(const FinderTagPlatform& platform, const host::fs::URL& url) {
  const bool byColourName = isInICloudDrive(platform, url);
  if (!url.isFileURL()) return FinderTagError::posix(EINVAL);
  auto item = platform.openForAttributes(url);
  if (!item) return item.error();
  auto entries = readTagEntries(**item);
  (*item).reset();
  if (!entries) return entries.error();
  FinderTagState state;
  for (const auto& entry : *entries) {
    const auto label = tagEntryLabel(entry, byColourName);
    if (!label) continue;
    auto& names = state.names[*label];
    // The first entry of a label sets the text and later ones extend it: "Work\n6" and "Red\n6"
    // give the single label 6 with the names "Work, Red".
    if (state.labels.insert(*label).second)
      names = tagEntryName(entry);
    else
      names += ", " + tagEntryName(entry);
  }
  return state;
}

FinderTagResult<std::set<int>> toggleTagOnFile(const FinderTagPlatform& platform, int label, const host::fs::URL& url) {
  const auto colourName = finderLabelColourName(label);
  if (!colourName) return FinderTagError::posix(EINVAL);
  // This test comes before the item is opened, since the coordinated path opens it itself, inside
  // the accessor.
  if (isInICloudDrive(platform, url)) return toggleTagInICloudItem(platform, label, url);
  if (!url.isFileURL()) return FinderTagError::posix(EINVAL);
  auto item = platform.openForAttributes(url);
  if (!item) return item.error();
  return writeTagXattrs(**item, label, *colourName);
}

// Works by name, not by label: an entry "Work\n6" does not count as Red, so toggling label 6 adds
// "Red" beside it. The item is closed before the names are set.
std::optional<FinderTagError> applyFinderTags(const FinderTagPlatform& platform, int label,
                                              const host::fs::URL& coordinatedURL) {
  const auto colourName = finderLabelColourName(label);
  if (!colourName) return FinderTagError::posix(EINVAL);
  if (!coordinatedURL.isFileURL()) return FinderTagError::posix(EINVAL);
  auto item = platform.openForAttributes(coordinatedURL);
  if (!item) return FinderTagError(item.error());
  auto entries = readTagEntries(**item);
  (*item).reset();
  if (!entries) return entries.error();
  std::vector<std::string> names;
  for (const auto& entry : *entries) names.push_back(tagEntryName(entry));
  auto named = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
    return name == *colourName || (label == 1 && name == "Gray");
  });
  if (named != names.end())
    names.erase(named);
  else
    names.emplace_back(*colourName);
  // Each name is written as an entry of its own: refused, with nothing written, when one would not
  // survive the writing.
  if (!encodedExactly(names)) return FinderTagError::unwritablePropertyList();
  return platform.setTagNames(coordinatedURL, names);
}

// Runs the change under coordination, then reads the labels back through the original URL. The
// accessor captures local variables by reference, so it must have finished by the time
// coordinateMetadataWrite returns.
FinderTagResult<std::set<int>> toggleTagInICloudItem(const FinderTagPlatform& platform, int label,
                                                     const host::fs::URL& url) {
  // Not run, or run with its outcome: nothing for success.
  std::optional<std::optional<FinderTagError>> outcome;
  const auto coordination = platform.coordinateMetadataWrite(
      url, [&](const host::fs::URL& coordinated) { outcome = applyFinderTags(platform, label, coordinated); });
  // The three results are told apart in order: coordination failed, the accessor was not run
  // though no error was given (EIO), or it ran and the change itself failed.
  if (coordination) return *coordination;
  if (!outcome) return FinderTagError::posix(EIO);
  if (*outcome) return **outcome;
  auto state = readFinderTags(platform, url);
  if (!state) return state.error();
  return state->labels;
}

}  // namespace velmora
