// Feeds arbitrary bytes to the Finder tag store as an item's tags attribute and its FinderInfo, then
// reads the tags and toggles one label, on a local item and on one in iCloud Drive. The input is a
// flags byte (bit 0: the tags attribute is there, bit 1: FinderInfo is there, the rest: the label to
// toggle, taken modulo 9 so that 0 and 8 are tried too), a two-byte length, that many bytes of the tags
// attribute and the rest as FinderInfo. Whatever happens, the file's contents and every attribute but
// those two stay as they were; a failed toggle writes nothing; a toggle that succeeds writes back what
// it read with just the one change (every entry it does not understand kept, in its place; FinderInfo
// changed in its label bits alone), and toggling an added label again gives back what was read.

#include <stdlib.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzRoot.h"
#include "host/fs/FileSystem.h"
#include "main/finder/FinderTagStore.h"

namespace {

constexpr const char* kOtherAttribute = "com.example.other";
constexpr std::string_view kContents = "contents";

struct Item {
  std::string path;  // in the root
  std::string real;  // on this machine
};

std::string root;
Item local, cloud;

Item makeItem(const std::string& path) {
  Item item{path, root + path};
  // Each folder on the way, from the top.
  for (auto next = path.find('/', 1); next != std::string::npos; next = path.find('/', next + 1))
    (void)host::fs::createDirectory(host::fs::URL::fileURL(path.substr(0, next)));
  std::ofstream(item.real) << kContents;
  host::fs::setExtendedAttribute(host::fs::URL::fileURL(path), kOtherAttribute, "kept");
  return item;
}

std::set<std::string> attributeNames(const std::string& real) {
  char names[4096];
  std::set<std::string> found;
  const auto length = ::llistxattr(real.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::string_view(names + at).size()) + 1)
    found.insert(names + at);
  return found;
}

void set(const Item& item, const char* name, bool present, std::string_view bytes) {
  const auto url = host::fs::URL::fileURL(item.path);
  if (present)
    host::fs::setExtendedAttribute(url, name, std::string(bytes));
  else
    host::fs::removeExtendedAttribute(url, name);
}

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "FinderTagsFuzz: %s\n", what);
  abort();
}

std::optional<std::string> attribute(const Item& item, const char* name) {
  return host::fs::extendedAttribute(host::fs::URL::fileURL(item.path), name);
}

// The entries as the store reads them; none when it cannot.
std::optional<std::vector<std::string>> entriesOf(const velmora::FinderTagPlatform& platform, const Item& item) {
  auto opened = platform.openForAttributes(host::fs::URL::fileURL(item.path));
  if (!opened) return std::nullopt;
  auto entries = velmora::readTagEntries(**opened);
  if (!entries) return std::nullopt;
  return *entries;
}

std::set<int> labelsOf(const std::vector<std::string>& entries) {
  std::set<int> labels;
  for (const auto& entry : entries)
    if (auto label = velmora::tagEntryLabel(entry, false)) labels.insert(*label);
  return labels;
}

// A local item's entries after toggling the label: one entry carrying it taken out (the one named like
// the colour first), or one of the colour added at the end. Every other entry, understood or not, stays
// as it was, in its place.
std::vector<std::string> toggledEntries(std::vector<std::string> entries, int label) {
  const auto colour = std::string(*velmora::finderLabelColourName(label));
  std::optional<std::size_t> gone;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (velmora::tagEntryLabel(entries[i], false) == label &&
        (!gone || (velmora::tagEntryName(entries[i]) == colour && velmora::tagEntryName(entries[*gone]) != colour)))
      gone = i;
  if (gone)
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*gone));
  else
    entries.push_back(colour + "\n" + std::to_string(label));
  return entries;
}

// An iCloud Drive item's tag names after toggling the label: the first named like the colour (or
// "Gray" for grey) taken out, or the colour's name added at the end.
std::vector<std::string> toggledNames(const std::vector<std::string>& entries, int label) {
  const auto colour = std::string(*velmora::finderLabelColourName(label));
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(velmora::tagEntryName(entry));
  auto named = std::find_if(names.begin(), names.end(),
                            [&](const std::string& name) { return name == colour || (label == 1 && name == "Gray"); });
  if (named != names.end())
    names.erase(named);
  else
    names.push_back(colour);
  return names;
}

void exercise(const velmora::FinderTagPlatform& platform, const Item& item, bool inCloud, std::uint8_t flags,
              std::string_view tags, std::string_view info) {
  set(item, velmora::kFinderTagsAttribute, flags & 1, tags);
  set(item, velmora::kFinderInfoAttribute, flags & 2, info);
  const auto url = host::fs::URL::fileURL(item.path);
  const int label = (flags >> 2) % 9;
  (void)velmora::readFinderTags(platform, url);
  const auto tagsBefore = attribute(item, velmora::kFinderTagsAttribute);
  const auto infoBefore = attribute(item, velmora::kFinderInfoAttribute);
  const auto before = entriesOf(platform, item);

  const auto toggled = velmora::toggleTagOnFile(platform, label, url);
  const auto after = entriesOf(platform, item);
  if (!toggled) {
    // Nothing is written when the toggle fails.
    check(attribute(item, velmora::kFinderTagsAttribute) == tagsBefore, "a failed toggle changed the tags");
    check(attribute(item, velmora::kFinderInfoAttribute) == infoBefore, "a failed toggle changed FinderInfo");
  } else {
    // What was understood writes back and reads the same, with the one change asked for.
    check(before && after, "a toggle succeeded over tags that cannot be read");
    if (inCloud) {
      std::vector<std::string> names;
      for (const auto& entry : *after) names.push_back(velmora::tagEntryName(entry));
      check(names == toggledNames(*before, label), "the tag names are not the toggled ones");
    } else {
      if (*after != toggledEntries(*before, label)) {
        for (const auto* list : {&*before, &*after}) {
          std::fprintf(stderr, list == &*before ? "before:" : "after:");
          for (const auto& entry : *list) std::fprintf(stderr, " \"%s\" (%zu bytes)", entry.c_str(), entry.size());
          std::fprintf(stderr, "\n");
        }
        check(false, "the entries are not the toggled ones");
      }
      check(*toggled == labelsOf(*after), "the labels answered are not those written");
      // FinderInfo keeps every bit but the label's three, which hold the first label carried.
      const auto infoAfter = attribute(item, velmora::kFinderInfoAttribute);
      check(infoAfter.has_value() == infoBefore.has_value(), "FinderInfo came or went");
      if (infoBefore && infoBefore->size() > 9) {
        check(infoAfter->size() == infoBefore->size(), "FinderInfo changed its length");
        int first = 0;
        for (const auto& entry : *after)
          if (auto carried = velmora::tagEntryLabel(entry, false)) {
            first = *carried;
            break;
          }
        auto expected = *infoBefore;
        expected[9] = static_cast<char>((static_cast<unsigned char>(expected[9]) & 0xF1) | (first << 1));
        check(*infoAfter == expected, "FinderInfo changed beyond its label");
      } else {
        check(infoAfter == infoBefore, "a short FinderInfo changed");
      }
      // Toggling back an added label gives the entries read before.
      if (!labelsOf(*before).count(label)) {
        check(velmora::toggleTagOnFile(platform, label, url).ok(), "toggling an added label back failed");
        check(entriesOf(platform, item) == before, "toggling an added label back changed the entries");
      }
    }
  }
  (void)velmora::readFinderTags(platform, url);

  const auto contents = host::fs::readFile(url);
  check(contents && *contents == kContents, "the file's contents changed");
  check(host::fs::extendedAttribute(url, kOtherAttribute) == "kept", "another attribute changed");
  for (const auto& name : attributeNames(item.real))
    check(name == std::string("user.") + kOtherAttribute ||
              name == std::string("user.") + velmora::kFinderTagsAttribute ||
              name == std::string("user.") + velmora::kFinderInfoAttribute,
          "an attribute was added");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root = fuzzing::makeFuzzRoot();
  local = makeItem("/Users/fuzz/Documents/item");
  cloud = makeItem("/Users/fuzz/Library/Mobile Documents/com~apple~CloudDocs/item");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 3) return 0;
  const auto flags = static_cast<std::uint8_t>(input[0]);
  const std::size_t length =
      static_cast<std::size_t>(static_cast<std::uint8_t>(input[1])) << 8 | static_cast<std::uint8_t>(input[2]);
  const auto rest = input.substr(3);
  const auto tags = rest.substr(0, length);
  const auto info = rest.substr(std::min(length, rest.size()));
  const auto platform = velmora::FinderTagPlatform::platform();
  exercise(platform, local, false, flags, tags, info);
  exercise(platform, cloud, true, flags, tags, info);
  return 0;
}
