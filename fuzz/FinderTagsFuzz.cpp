// Feeds arbitrary bytes to the Finder tag store as an item's tags attribute and its FinderInfo, then
// reads the tags and toggles one label, on a local item and on one in iCloud Drive. The input is a
// flags byte (bit 0: the tags attribute is there, bit 1: FinderInfo is there, the rest: the label to
// toggle, taken modulo 9 so that 0 and 8 are tried too), a two-byte length, that many bytes of the tags
// attribute and the rest as FinderInfo. Whatever happens, the file's contents and every attribute but
// those two stay as they were.

#include <stdlib.h>
#include <sys/xattr.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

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

void exercise(const velmora::FinderTagPlatform& platform, const Item& item, std::uint8_t flags, std::string_view tags,
              std::string_view info) {
  set(item, velmora::kFinderTagsAttribute, flags & 1, tags);
  set(item, velmora::kFinderInfoAttribute, flags & 2, info);
  const auto url = host::fs::URL::fileURL(item.path);
  (void)velmora::readFinderTags(platform, url);
  (void)velmora::toggleTagOnFile(platform, (flags >> 2) % 9, url);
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
  root = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-fuzz-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
  }();
  host::fs::setRoot(root);
  host::fs::setHomeDirectory("/Users/fuzz");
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
  exercise(platform, local, flags, tags, info);
  exercise(platform, cloud, flags, tags, info);
  return 0;
}
