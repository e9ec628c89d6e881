/*
 * Checks how tags are read from and toggled on files, using real extended attributes in a
 * temporary root. The first tests take single entries apart into name, number and label. The later
 * ones create files, call the store through its platform hooks and compare what is left in the
 * tags attribute and in the FinderInfo block. Errors are injected by replacing single attribute
 * calls or platform hooks, to show which state a failed toggle leaves behind. The root and the
 * home directory are settings of the whole process, so tests that change them also set them again
 * at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/AttributeHandle.h"
#include "host/fs/FileSystem.h"
#include "main/finder/FinderTagStore.h"
#include "support/FinderTagFiles.h"
#include "support/TemporaryFolder.h"

namespace finder_tag_store_test {

using host::defaults::List;
using host::fs::URL;
using namespace velmora;
using testing_support::binaryPlist;
using testing_support::storeAttribute;
using testing_support::storedAttribute;
using testing_support::storedTagEntries;

namespace {

using Entries = std::vector<std::string>;

// A FinderInfo block of 32 bytes whose byte 9 is `labelByte`, every other byte different from 0.
std::string finderInfo(unsigned char labelByte, std::size_t size = 32) {
  std::string info(size, '\0');
  // The filler values 0xA0 to 0xBF differ from one another, so a byte that was moved or cleared by
  // a toggle shows up when whole blocks are compared.
  for (std::size_t i = 0; i < size; ++i) info[i] = static_cast<char>(0xA0 + i);
  // A block of nine bytes ends at index 8 and has no label byte at all. The short cases below rely
  // on that.
  if (size > 9) info[9] = static_cast<char>(labelByte);
  return info;
}

std::string tagList(const Entries& entries) { return binaryPlist(List(entries.begin(), entries.end())); }

// The attribute calls of every item, answered by the test's hooks where they answer.
struct Substitute : host::fs::AttributeCallSubstitute {
  // A hook that is unset or returns nullopt lets the real call go ahead. One that returns an error
  // replaces the call, so the file itself is not touched.
  std::function<std::optional<host::fs::Error>(const std::string&name)> failWrite, failRead, failRemove;
  int reads = 0;

  std::optional<host::fs::Result<std::string>> readAttribute(const URL&, const std::string& name,
                                                             std::size_t) override {
    // Counted before the hook is asked, so a hook sees a number that includes the current read: 1
    // during the first.
    ++reads;
    if (failRead)
      if (auto error = failRead(name)) return host::fs::Result<std::string>(*error);
    return std::nullopt;
  }
  std::optional<host::fs::Status> writeAttribute(const URL&, const std::string& name, std::string_view) override {
    if (failWrite)
      if (auto error = failWrite(name)) return host::fs::Status(*error);
    return std::nullopt;
  }
  std::optional<host::fs::Status> removeAttribute(const URL&, const std::string& name) override {
    if (failRemove)
      if (auto error = failRemove(name)) return host::fs::Status(*error);
    return std::nullopt;
  }
};

// Files in a root of their own, read and written through the program's own platform.
struct TagFiles {
  // Declared first and so created first. The constructor then points the file system at this
  // folder before it asks for the platform.
  testing_support::TemporaryFolder root{"velmora-tags"};
  FinderTagPlatform platform;

  TagFiles() {
    host::fs::setRoot(root.path());
    platform = FinderTagPlatform::platform();
  }
  // The body of a destructor runs before the members are destroyed, so the root is changed while
  // the folder object still exists.
  ~TagFiles() { host::fs::setRoot(""); }
  // Destroying a copy would reset the root for the whole process while the first object was still
  // in use.
  TagFiles(const TagFiles&) = delete;
  TagFiles& operator=(const TagFiles&) = delete;

  // A file at the path in the root with these attributes (absent ones left out).
  std::string make(const std::string& path, std::optional<Entries> tags = std::nullopt,
                   std::optional<std::string> info = std::nullopt) {
    // The store is given the path without the root, while the helpers that store and inspect
    // attributes directly need the full path returned here.
    const auto real = root.path() + path;
    std::filesystem::create_directories(std::filesystem::path(real).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the contents are
    // written before any attribute is added.
    std::ofstream(real) << "contents";
    // An empty list still creates the attribute. Only nullopt leaves it out, and the store treats
    // the two differently.
    if (tags) storeAttribute(real, kFinderTagsAttribute, tagList(*tags));
    if (info) storeAttribute(real, kFinderInfoAttribute, *info);
    return real;
  }
  std::string real(const std::string& path) const { return root.path() + path; }
};

URL fileURL(const std::string& path) { return URL::fileURL(path); }

TEST(FinderTagEntries, LabelNumbersAndNames) {
  struct Case {
    std::string entry;
    std::optional<std::int64_t> number;
    std::string name;
  };
  // The name ends at the first newline and the number starts after the last, so "a\nb\n7" gives
  // "a" and 7. A sign is accepted, but spaces, a lone sign or trailing characters give no number.
  // Both ends of the 64-bit range are read, and one step beyond gives no number instead of a
  // clamped or wrapped value.
  const std::vector<Case> cases{
      {"Red\n6", 6, "Red"},
      {"Red\n+6", 6, "Red"},
      {"Red\n-6", -6, "Red"},
      {"Red\n 6", std::nullopt, "Red"},
      {"Red\n6 ", std::nullopt, "Red"},
      {"Red\n", std::nullopt, "Red"},
      {"Red\nx", std::nullopt, "Red"},
      {"Red\n+", std::nullopt, "Red"},
      {"Red", std::nullopt, "Red"},
      {"a\nb\n7", 7, "a"},
      {"Big\n9223372036854775807", INT64_MAX, "Big"},
      {"Big\n-9223372036854775808", INT64_MIN, "Big"},
      {"Big\n9223372036854775808", std::nullopt, "Big"},
      {"Big\n99999999999999999999", std::nullopt, "Big"},
      {"\n2", 2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tagEntryNumber(c.entry), c.number) << c.entry;
    EXPECT_EQ(tagEntryName(c.entry), c.name) << c.entry;
  }
}

TEST(FinderTagEntries, LabelsLocallyAndByColourName) {
  struct Case {
    std::string entry;
    std::optional<int> local, byName;
  };
  // Locally only the number counts, and only from 1 to 7, so "Red\n1" is label 1. By colour name
  // the same entry is label 6, a plain "Red" is 6 as well, and "Work\n1" has none because 1 needs
  // a grey name. "Urgent\n6" keeps its 6 either way, an explicit 0 means no label even for
  // "Orange", and the names are case-sensitive.
  const std::vector<Case> cases{
      {"Red\n6", 6, 6},
      {"Urgent\n6", 6, 6},
      {"Work\n0", std::nullopt, std::nullopt},
      {"Work\n8", std::nullopt, std::nullopt},
      {"Work", std::nullopt, std::nullopt},
      {"Work\nx", std::nullopt, std::nullopt},
      {"Red", std::nullopt, 6},
      {"Red\n1", 1, 6},
      {"Gray\n1", 1, 1},
      {"Grey", std::nullopt, 1},
      {"Work\n1", 1, std::nullopt},
      {"Orange\n0", std::nullopt, std::nullopt},
      {"red", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tagEntryLabel(c.entry, false), c.local) << c.entry;
    EXPECT_EQ(tagEntryLabel(c.entry, true), c.byName) << c.entry;
  }
}

TEST(FinderTagStore, ReadsTagsAndFallsBackToFinderInfo) {
  TagFiles files;
  struct Case {
    std::string name;
    std::optional<Entries> tags;
    std::optional<std::string> info;
    FinderTagState state;
  };
  // The label sits in bits 1 to 3 of byte 9. With 2 << 1 | 0x11 = 0x15 those bits read 2, green,
  // while 0xF1 has them all clear and gives nothing. Ten bytes are enough to hold the label and
  // nine are not. A tags attribute that is present wins even when its list is empty, and two
  // entries with one label share a title: "Red, Urgent".
  const std::vector<Case> cases{
      {"none", std::nullopt, std::nullopt, {}},
      {"info-green", std::nullopt, finderInfo(2 << 1 | 0x11), {{2}, {{2, "Green"}}}},
      {"info-zero", std::nullopt, finderInfo(0xF1), {}},
      {"info-nine-bytes", std::nullopt, finderInfo(0xFF, 9), {}},
      {"info-ten-bytes", std::nullopt, finderInfo(7 << 1, 10), {{7}, {{7, "Orange"}}}},
      {"empty-list-wins", Entries{}, finderInfo(2 << 1), {}},
      {"named", Entries{"Red\n6", "Urgent\n6", "Green\n2"}, std::nullopt, {{2, 6}, {{2, "Green"}, {6, "Red, Urgent"}}}},
      {"no-labels", Entries{"Work\n0", "Work\n8", "Work", "Work\nx"}, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    files.make("/Users/u/" + c.name, c.tags, c.info);
    const auto state = readFinderTags(files.platform, fileURL("/Users/u/" + c.name));
    ASSERT_TRUE(state) << c.name << ": " << state.error().description();
    EXPECT_EQ(*state, c.state) << c.name;
  }
}

TEST(FinderTagStore, ReadingFailures) {
  TagFiles files;
  const auto real = files.make("/Users/u/file");
  // Both this dictionary and the list holding a number are well-formed property lists of the wrong
  // shape, so they fail with EINVAL. Bytes that do not parse at all give code 0 and must still
  // carry a description.
  storeAttribute(files.make("/Users/u/dictionary"), kFinderTagsAttribute,
                 binaryPlist(host::defaults::Dictionary{{"a", "b"}}));
  storeAttribute(files.make("/Users/u/numbers"), kFinderTagsAttribute, binaryPlist(List{"Red\n6", 6}));
  storeAttribute(files.make("/Users/u/garbage"), kFinderTagsAttribute, "not a property list");
  // The target exists and can be read, so ELOOP shows that the link itself is refused and not
  // followed.
  std::filesystem::create_symlink(real, files.real("/Users/u/link"));

  struct Case {
    URL url;
    int code;
  };
  const std::vector<Case> cases{
      {*URL::fromString("https://example.com/file"), EINVAL},
      {fileURL("/Users/u/dictionary"), EINVAL},
      {fileURL("/Users/u/numbers"), EINVAL},
      {fileURL("/Users/u/garbage"), 0},
      {fileURL("/Users/u/link"), ELOOP},
      {fileURL("/Users/u/missing"), ENOENT},
  };
  for (const auto& c : cases) {
    const auto state = readFinderTags(files.platform, c.url);
    ASSERT_FALSE(state) << c.url.absoluteString();
    EXPECT_EQ(state.error().code(), c.code) << c.url.absoluteString();
    EXPECT_FALSE(state.error().description().empty());
  }
  // Works on a copy, so replacing the hook leaves the shared platform of this test as it was.
  auto unreadable = files.platform;
  unreadable.openForAttributes = [](const URL&) -> host::fs::Result<std::unique_ptr<FinderTagAttributes>> {
    return host::fs::Error(EACCES);
  };
  const auto denied = readFinderTags(unreadable, fileURL("/Users/u/file"));
  ASSERT_FALSE(denied);
  // The system's own wording for EACCES has to reach the caller, not a general message about tags.
  EXPECT_EQ(denied.error().description(), "Permission denied");
}

TEST(FinderTagStore, TogglesEntriesAndTheLegacyLabel) {
  TagFiles files;
  struct Case {
    std::string name;
    std::optional<Entries> tags;
    std::optional<std::string> info;
    int label;
    // Not optional, because a list is expected after every toggle. Switching off the last tag
    // leaves an empty list, which keeps an old FinderInfo label from coming back on the next read.
    Entries after;
    std::optional<std::string> infoAfter;  // the FinderInfo expected afterwards
    std::set<int> labels;
  };
  // In "green-off" byte 9 goes from 0xF5 to 0xF1: only the label bits are cleared. In
  // "red-on-keeps-info" the old green label is first turned into an entry and then joined by red.
  // The byte follows the first entry with a valid label, so "Work\n0" is passed over and blue
  // gives 4 << 1 | 1 = 9.
  const std::vector<Case> cases{
      {"green-off", std::nullopt, finderInfo(2 << 1 | 0xF1), 2, {}, finderInfo(0xF1), {}},
      {"red-on-keeps-info", std::nullopt, finderInfo(2 << 1), 6, {"Green\n2", "Red\n6"}, finderInfo(2 << 1), {2, 6}},
      {"first-label-wins",
       Entries{"Work\n0", "Blue\n4"},
       finderInfo(0x01),
       5,
       Entries{"Work\n0", "Blue\n4", "Yellow\n5"},
       finderInfo(4 << 1 | 0x01),
       {4, 5}},
      {"named-goes-first", Entries{"Urgent\n6", "Red\n6"}, std::nullopt, 6, {"Urgent\n6"}, std::nullopt, {6}},
      {"first-carrier-goes", Entries{"Urgent\n6", "Later\n6"}, std::nullopt, 6, {"Later\n6"}, std::nullopt, {6}},
      {"unlabelled-kept", Entries{"Work", "Orange\n7"}, std::nullopt, 7, {"Work"}, std::nullopt, {}},
      {"nine-byte-info-untouched", std::nullopt, finderInfo(0xFF, 9), 1, {"Grey\n1"}, finderInfo(0xFF, 9), {1}},
  };
  for (const auto& c : cases) {
    const auto real = files.make("/Users/u/" + c.name, c.tags, c.info);
    // Switching a label off removes a single entry, preferring the one named after the colour and
    // otherwise taking the first with that label. With "Urgent\n6" and "Red\n6" the red one goes,
    // and the returned set still contains 6.
    const auto labels = toggleTagOnFile(files.platform, c.label, fileURL("/Users/u/" + c.name));
    ASSERT_TRUE(labels) << c.name << ": " << labels.error().description();
    EXPECT_EQ(*labels, c.labels) << c.name;
    EXPECT_EQ(storedTagEntries(real), c.after) << c.name;
    EXPECT_EQ(storedAttribute(real, kFinderInfoAttribute), c.infoAfter) << c.name;
  }
}

TEST(FinderTagStore, WritesNothingWhenAnythingBeforeTheWriteFails) {
  TagFiles files;
  const auto real = files.make("/Users/u/file", Entries{"Red\n6"}, finderInfo(6 << 1));
  storeAttribute(files.make("/Users/u/numbers"), kFinderTagsAttribute, binaryPlist(List{"Red\n6", 6}));
  std::filesystem::create_symlink(real, files.real("/Users/u/link"));
  // Kept as raw bytes, so even rewriting the same entries in another encoding would count as a
  // change.
  const auto before = storedAttribute(real, kFinderTagsAttribute);
  const auto numbersBefore = storedAttribute(files.real("/Users/u/numbers"), kFinderTagsAttribute);

  struct Case {
    std::string name;
    FinderTagPlatform platform;
    int label;
    URL url;
    int code;
  };
  // Labels 0 and 8 are the nearest values outside 1 to 7. They are tried on a file that could be
  // written, so nothing but the label can cause the error.
  const std::vector<Case> cases{
      {"label-zero", files.platform, 0, fileURL("/Users/u/file"), EINVAL},
      {"label-eight", files.platform, 8, fileURL("/Users/u/file"), EINVAL},
      {"web", files.platform, 6, *URL::fromString("https://example.com/file"), EINVAL},
      {"link", files.platform, 6, fileURL("/Users/u/link"), ELOOP},
      {"not-strings", files.platform, 6, fileURL("/Users/u/numbers"), EINVAL},
  };
  for (const auto& c : cases) {
    const auto labels = toggleTagOnFile(c.platform, c.label, c.url);
    ASSERT_FALSE(labels) << c.name;
    EXPECT_EQ(labels.error().code(), c.code) << c.name;
    // Checked after every case, including those aimed at other items. The link points to this
    // file, so a toggle that followed it would show here.
    EXPECT_EQ(storedAttribute(real, kFinderTagsAttribute), before) << c.name;
    EXPECT_EQ(storedAttribute(real, kFinderInfoAttribute), finderInfo(6 << 1)) << c.name;
  }
  EXPECT_EQ(storedAttribute(files.real("/Users/u/numbers"), kFinderTagsAttribute), numbersBefore);

  // The second read of the tags attribute (its old bytes, kept for a rollback) fails.
  auto substitute = std::make_shared<Substitute>();
  host::fs::ScopedAttributeCallSubstitute installed(substitute);
  // Only the second read fails; the first has already delivered the entries. The old bytes must be
  // in hand before the first write, since without them a failed FinderInfo write could not be
  // undone.
  substitute->failRead = [&](const std::string&) {
    return substitute->reads == 2 ? std::optional(host::fs::Error(EIO)) : std::nullopt;
  };
  const auto labels = toggleTagOnFile(files.platform, 6, fileURL("/Users/u/file"));
  ASSERT_FALSE(labels);
  EXPECT_EQ(labels.error().code(), EIO);
  EXPECT_EQ(storedAttribute(real, kFinderTagsAttribute), before);
  EXPECT_EQ(storedAttribute(real, kFinderInfoAttribute), finderInfo(6 << 1));
}

// A property list holds Unicode text: an entry read with bytes that are not UTF-8, or with a NUL
// character, cannot be written back as it was. Such an item's tags are never written, here or in
// iCloud Drive, so nothing it holds is cut short or changed. (An ASCII string holding a NUL character
// would be read cut short already: the whole attribute is unreadable.)
TEST(FinderTagStore, EntriesThatCannotBeWrittenBackAreNeverWritten) {
  TagFiles files;
  // Remembered so that the last line can put it back for the tests that run later in the same
  // process.
  const auto home = host::fs::homeDirectory();
  host::fs::setHomeDirectory("/Users/u");
  struct Case {
    std::string name;
    std::string tags;
    // Whether the list can at least be read. It also decides which error a toggle must give:
    // unwritable when reading works, unreadable when it does not.
    bool readable;
  };
  // Each string is built with an explicit length, because a constructor taking only the pointer
  // would stop at the first NUL byte. A change to the bytes needs a matching change to the length.
  const std::vector<Case> cases{
      // "Red", "Gray\n1", "Work" 0x8A "1" and "Red\n1", the third stored as 6 bytes of an ASCII string.
      {"not-utf8",
       std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xa4\x01\x02\x03\x04\x53\x52\x65\x64\x56\x47\x72\x61\x79\x0a\x31"
                   "\x56\x57\x6f\x72\x6b\x8a\x31\x55\x52\x65\x64\x0a\x31\x08\x0d\x11\x18\x1f\x00\x00\x00\x00\x00\x00"
                   "\x01\x01\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                   "\x00\x25",
                   74),
       true},
      // "Red\n6" and "W\u00f6", NUL, "rk\n0" in UTF-16.
      {"utf16-nul",
       std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xa2\x01\x02\x55\x52\x65\x64\x0a\x36\x67\x00\x57\x00\xf6\x00\x00"
                   "\x00\x72\x00\x6b\x00\x0a\x00\x30\x08\x0b\x11\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00"
                   "\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20",
                   67),
       true},
      // "Red\n6" and "Wo", NUL, "rk\n0" in ASCII.
      {"ascii-nul",
       std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xa2\x01\x02\x55\x52\x65\x64\x0a\x36\x57\x57\x6f\x00\x72\x6b\x0a"
                   "\x30\x08\x0b\x11\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00"
                   "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x19",
                   60),
       false},
  };
  const std::string drive = "/Users/u/Library/Mobile Documents/com~apple~CloudDocs";
  for (const auto& c : cases) {
    // A plain path and an iCloud Drive path are both tried, since the store writes the two in
    // different ways and must refuse in both. Drive items are recognised under the home directory
    // set above.
    for (const auto& path : {"/Users/u/" + c.name, drive + "/" + c.name}) {
      const auto real = files.make(path, std::nullopt, finderInfo(6 << 1));
      storeAttribute(real, kFinderTagsAttribute, c.tags);
      EXPECT_EQ(readFinderTags(files.platform, fileURL(path)).ok(), c.readable) << path;
      // Covers both directions: no listed entry carries label 3, so it asks for an addition, while
      // label 6 asks for a removal where "Red\n6" is present. Neither may write.
      for (const int label : {1, 3, 6}) {
        const auto labels = toggleTagOnFile(files.platform, label, fileURL(path));
        ASSERT_FALSE(labels) << path << " " << label;
        EXPECT_EQ(labels.error(),
                  c.readable ? FinderTagError::unwritablePropertyList() : FinderTagError::unreadablePropertyList())
            << path << " " << label;
        EXPECT_EQ(storedAttribute(real, kFinderTagsAttribute), c.tags) << path << " " << label;
        EXPECT_EQ(storedAttribute(real, kFinderInfoAttribute), finderInfo(6 << 1)) << path << " " << label;
      }
    }
  }
  host::fs::setHomeDirectory(home);
}

TEST(FinderTagStore, AFailedFinderInfoWriteTakesTheTagsBack) {
  TagFiles files;
  struct Case {
    std::string name;
    std::optional<Entries> tags;
    std::optional<host::fs::Error> restoreFails, removeFails;
    int code;
    std::optional<Entries> tagsAfter;
  };
  // Every case adds red to a block without a label, so the byte has to change and the FinderInfo
  // write, which fails, is certain to be tried. A file that had tags gets its old ones written
  // back; one that had none has the new attribute removed. When the rollback fails too, the new
  // tags remain: a failed write-back reports its own EDQUOT, whereas a failed removal reports EIO,
  // not the EPERM it met.
  const std::vector<Case> cases{
      {"old-tags-written-back", Entries{"Blue\n4"}, std::nullopt, std::nullopt, ENOSPC, Entries{"Blue\n4"}},
      {"new-tags-removed", std::nullopt, std::nullopt, std::nullopt, ENOSPC, std::nullopt},
      {"write-back-fails", Entries{"Blue\n4"}, host::fs::Error(EDQUOT), std::nullopt, EDQUOT,
       Entries{"Blue\n4", "Red\n6"}},
      {"removal-fails", std::nullopt, std::nullopt, host::fs::Error(EPERM), EIO, Entries{"Red\n6"}},
  };
  for (const auto& c : cases) {
    const auto info = finderInfo(0);
    const auto real = files.make("/Users/u/" + c.name, c.tags, info);
    auto substitute = std::make_shared<Substitute>();
    // Lives for one turn of the loop, so each case starts with its own hooks and its own count of
    // writes.
    host::fs::ScopedAttributeCallSubstitute installed(substitute);
    int tagWrites = 0;
    // The first write of the tags stores the new list and must succeed. The second is the
    // rollback, and only that one gets the error chosen by the case.
    substitute->failWrite = [&](const std::string& name) -> std::optional<host::fs::Error> {
      if (name == kFinderInfoAttribute) return host::fs::Error(ENOSPC);
      return ++tagWrites == 2 ? c.restoreFails : std::nullopt;
    };
    substitute->failRemove = [&](const std::string&) { return c.removeFails; };
    const auto labels = toggleTagOnFile(files.platform, 6, fileURL("/Users/u/" + c.name));
    ASSERT_FALSE(labels) << c.name;
    EXPECT_EQ(labels.error().code(), c.code) << c.name;
    EXPECT_EQ(storedTagEntries(real), c.tagsAfter) << c.name;
    // The FinderInfo block must be intact in every case, also where the tags could not be taken
    // back.
    EXPECT_EQ(storedAttribute(real, kFinderInfoAttribute), info) << c.name;
  }
}

TEST(FinderTagStore, AnAttributeThatKeepsGrowingGivesUpAfterThreeReads) {
  TagFiles files;
  files.make("/Users/u/file", Entries{"Red\n6"});
  // Another process makes it longer between every size probe and read.
  struct Growing : host::fs::AttributeCallSubstitute {
    int reads = 0;
    std::optional<host::fs::Result<std::string>> readAttribute(const URL& item, const std::string& name,
                                                               std::size_t) override {
      ++reads;
      // The attribute grows by four bytes after its size was asked for and before the real read
      // runs, so the space set aside is too small each time. Returning nullopt then lets that read
      // go ahead and fail for this reason.
      const auto bytes = host::fs::extendedAttribute(item, name).value_or("");
      host::fs::setExtendedAttribute(item, name, bytes + "more");
      return std::nullopt;
    }
  };
  auto growing = std::make_shared<Growing>();
  host::fs::ScopedAttributeCallSubstitute installed(growing);
  const auto state = readFinderTags(files.platform, fileURL("/Users/u/file"));
  ASSERT_FALSE(state);
  // EAGAIN tells the caller that trying later may work. The count of three proves that the retry
  // is bounded and does not run for as long as the other process keeps writing.
  EXPECT_EQ(state.error().code(), EAGAIN);
  EXPECT_EQ(growing->reads, 3);
}

TEST(FinderTagStore, ICloudDriveItemsGoByColourNameAndThroughTheirTagNames) {
  TagFiles files;
  const std::string drive = "/Users/u/Library/Mobile Documents/com~apple~CloudDocs";
  const auto home = host::fs::homeDirectory();
  host::fs::setHomeDirectory("/Users/u");
  // By colour name the first and last entries are both red, although one has no number and the
  // other says 1. "Work\n1" counts as no label at all. That is why the state below has the title
  // "Red, Red" for label 6 and only "Gray" for label 1.
  const auto real = files.make(drive + "/a/b/doc", Entries{"Red", "Gray\n1", "Work\n1", "Red\n1"});
  const auto url = fileURL(drive + "/a/b/doc");

  const auto state = readFinderTags(files.platform, url);
  ASSERT_TRUE(state) << state.error().description();
  EXPECT_EQ(*state, (FinderTagState{{1, 6}, {{1, "Gray"}, {6, "Red, Red"}}}));

  std::vector<std::vector<std::string>> named;
  auto recording = files.platform;
  // Passes the call on to the real hook after noting the names. The hook is captured as a copy, so
  // the recording does not depend on the platform object it came from.
  recording.setTagNames = [&named, base = files.platform.setTagNames](const URL& item,
                                                                      const std::vector<std::string>& names) {
    named.push_back(names);
    return base(item, names);
  };
  const auto labels = toggleTagOnFile(recording, 1, url);
  ASSERT_TRUE(labels) << labels.error().description();
  // Switching off label 1 removes the grey entry and keeps "Work", whose number is also 1. Only
  // names are handed over, yet the stored list has both reds with number 6 and "Work" still with
  // its 1.
  EXPECT_EQ(named, (std::vector<std::vector<std::string>>{{"Red", "Work", "Red"}}));
  EXPECT_EQ(*labels, (std::set<int>{6}));
  EXPECT_EQ(storedTagEntries(real), (Entries{"Red\n6", "Work\n1", "Red\n6"}));

  ASSERT_TRUE(toggleTagOnFile(recording, 3, url));
  // An added tag goes to the end under its colour's name, without a number.
  EXPECT_EQ(named.back(), (std::vector<std::string>{"Red", "Work", "Red", "Purple"}));

  auto failing = files.platform;
  // Returns an error without running the block it was given, so the toggle has to pass on this
  // very message.
  failing.coordinateMetadataWrite = [](const URL&, const std::function<void(const URL&)>&) {
    return std::optional(FinderTagError(0, "The file couldn\u2019t be coordinated."));
  };
  const auto refused = toggleTagOnFile(failing, 6, url);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().description(), "The file couldn\u2019t be coordinated.");
  auto skipping = files.platform;
  // Reports no error but never runs the block. Nothing was written in that case, so the toggle
  // must fail with EIO and not take the missing error for success.
  skipping.coordinateMetadataWrite = [](const URL&, const std::function<void(const URL&)>&) {
    return std::optional<FinderTagError>();
  };
  const auto notRun = toggleTagOnFile(skipping, 6, url);
  ASSERT_FALSE(notRun);
  EXPECT_EQ(notRun.error().code(), EIO);
  host::fs::setHomeDirectory(home);
}

}  // namespace

}  // namespace finder_tag_store_test
