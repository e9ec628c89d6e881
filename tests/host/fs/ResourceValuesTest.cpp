/*
 * Checks how metadata is read from files, folders, links and pipes, how items are moved without
 * replacing others, and how a folder tree is walked, on real entries under a temporary root.
 * Values are compared with tables of cases, and failures by their errno codes. The enumerator
 * tests call next() until it gives nothing and gather the items into lines, counts or maps,
 * because the order within a folder is left to the file system. They also cover links, packages,
 * hidden entries, the depth limit, error handling, and very deep and very wide trees.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/fs/DirectoryEnumerator.h"
#include "host/fs/FileSystem.h"
#include "host/fs/ResourceValues.h"
#include "support/FolderChain.h"
#include "support/TemporaryFolder.h"

namespace resource_values_test {

using host::fs::DirectoryEnumerator;
using host::fs::ResourceKeys;
using host::fs::URL;
using testing_support::TemporaryFolder;

namespace {

namespace stdfs = std::filesystem;

class ResourceValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::ProcessGlobals::reset();
    ASSERT_TRUE(host::fs::setRoot(folder.path()));
  }
  void TearDown() override {
    host::fs::setRoot("");
    host::core::ProcessGlobals::reset();
  }
  // Takes a path without a leading slash and makes the parent folders first, so write("d/x", ...)
  // creates the file that at("/d/x") names.
  void write(const std::string& relative, const std::string& text) {
    stdfs::create_directories(stdfs::path(folder / relative).parent_path());
    std::ofstream(folder / relative) << text;
  }
  static URL at(const std::string& path) { return URL::fileURL(path); }

  TemporaryFolder folder{"velmora-values"};
};

TEST_F(ResourceValuesTest, ValuesDescribeTheEntryItselfExceptIsDirectory) {
  write("d/Report.PDF", "12345");
  write("d/empty.txt", "");
  stdfs::create_directories(folder / "d/Tool.app/Contents");
  stdfs::create_directories(folder / "d/Folder.txt");
  // Both link targets, "Report.PDF" and "Folder.txt", are ten characters long, and a link's size
  // is the length of its target text; hence the 10 in the table below.
  stdfs::create_symlink("Report.PDF", folder / "d/toFile");
  stdfs::create_symlink("Folder.txt", folder / "d/toFolder");
  ASSERT_EQ(::mkfifo((folder / "d/pipe").c_str(), 0600), 0);
  // 2026-03-01T10:15:00Z
  const timeval times[2] = {{1772360100, 0}, {1772360100, 0}};
  // This sets the file's own time and leaves the link's at its creation, so the two dates compared
  // further down differ.
  ASSERT_EQ(::utimes((folder / "d/Report.PDF").c_str(), times), 0);

  struct Case {
    std::string path;
    bool directory, package, link, regular;
    std::optional<std::int64_t> size;
    std::optional<std::string> kind;
  };
  // Folder.txt has no kind because the extension counts for regular files and packages only. The
  // link toFolder is both a directory and a link: isDirectory looks through it, while its size,
  // 10, is the link's own. Folders have no size at all, but the pipe has one of 0. The link toFile
  // is not a regular file and gets no kind, though its target has both.
  const Case cases[] = {
      {"/d/Report.PDF", false, false, false, true, 5, "PDF Document"},
      {"/d/empty.txt", false, false, false, true, 0, "Plain Text Document"},
      {"/d/Tool.app", true, true, false, false, std::nullopt, "Application"},
      {"/d/Folder.txt", true, false, false, false, std::nullopt, std::nullopt},
      {"/d/toFile", false, false, true, false, 10, std::nullopt},
      {"/d/toFolder", true, false, true, false, 10, std::nullopt},
      {"/d/pipe", false, false, false, false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    auto values = host::fs::resourceValues(at(c.path));
    ASSERT_TRUE(values) << c.path;
    EXPECT_EQ(values->isDirectory, c.directory) << c.path;
    EXPECT_EQ(values->isPackage, c.package) << c.path;
    EXPECT_EQ(values->isSymbolicLink, c.link) << c.path;
    EXPECT_EQ(values->isRegularFile, c.regular) << c.path;
    EXPECT_EQ(values->fileSize, c.size) << c.path;
    EXPECT_EQ(values->totalFileSize, c.size) << c.path;
    EXPECT_EQ(values->localizedTypeDescription, c.kind) << c.path;
    EXPECT_TRUE(values->contentModificationDate) << c.path;
    // The single-value helper must agree with the full set, so for a link it answers false and
    // does not look at the target.
    EXPECT_EQ(host::fs::isRegularFile(at(c.path)), c.regular) << c.path;
  }
  auto report = host::fs::resourceValues(at("/d/Report.PDF"));
  EXPECT_EQ(report->contentModificationDate->timeIntervalSince1970(), 1772360100.0);
  // The link's own time, not its target's.
  EXPECT_NE(host::fs::resourceValues(at("/d/toFile"))->contentModificationDate, report->contentModificationDate);
  EXPECT_EQ(host::fs::attributesOfItem(at("/d/Report.PDF"))->size, 5u);
  // The link's 10 and not the 5 bytes of the file it leads to.
  EXPECT_EQ(host::fs::attributesOfItem(at("/d/toFile"))->size, 10u);

  EXPECT_EQ(host::fs::resourceValues(at("/d/missing")).error().code(), ENOENT);
  EXPECT_FALSE(host::fs::resourceValues(*URL::fromString("https://example.com/a.txt")));
  EXPECT_FALSE(host::fs::attributesOfItem(at("/d/missing")));
  // A missing item gives no answer, which callers must tell apart from false.
  EXPECT_EQ(host::fs::isRegularFile(at("/d/missing")), std::nullopt);
  EXPECT_TRUE(host::fs::resourceValues(at("/"))->isDirectory);
}

TEST_F(ResourceValuesTest, TypeDescriptionsComeFromTheFixedTable) {
  struct Case {
    std::string name;
    bool regular, package;
    std::optional<std::string> kind;
  };
  // Extensions match in any case, as a.JPG and A.App show. "Application" needs the package flag,
  // so a.app as a regular file has no kind. In ".txt" the dot starts the name, so there is no
  // extension to look up; "a.bundle" and "a.doc" have extensions that the table does not hold.
  const Case cases[] = {
      {"a.txt", true, false, "Plain Text Document"}, {"a.png", true, false, "PNG Image"},
      {"a.JPG", true, false, "JPEG Image"},          {"a.jpeg", true, false, "JPEG Image"},
      {"a.zip", true, false, "ZIP Archive"},         {"A.App", false, true, "Application"},
      {"a.app", true, false, std::nullopt},          {"a.bundle", false, true, std::nullopt},
      {".txt", true, false, std::nullopt},           {"a.doc", true, false, std::nullopt},
      {"README", true, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::fs::localizedTypeDescription(c.name, c.regular, c.package), c.kind) << c.name;
}

TEST_F(ResourceValuesTest, MovingNeverReplaces) {
  write("a/one.txt", "one");
  write("a/two.txt", "two");
  stdfs::create_directories(folder / "a/Empty");
  stdfs::create_directories(folder / "a/Full");
  EXPECT_EQ(host::fs::moveItem(at("/a/one.txt"), at("/a/two.txt")).error().code(), EEXIST);
  // A plain rename() lets a folder take the place of an empty one, so this refusal has to come
  // from moveItem itself.
  EXPECT_EQ(host::fs::moveItem(at("/a/Full"), at("/a/Empty")).error().code(), EEXIST);
  // A folder as the destination is not taken to mean "move into it"; the full new path must be
  // given, as in the move that succeeds below.
  EXPECT_EQ(host::fs::moveItem(at("/a/one.txt"), at("/a/Empty")).error().code(), EEXIST);
  // The refused move must also have left the destination's contents alone.
  std::ifstream two(folder / "a/two.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(two), {}), "two");
  ASSERT_TRUE(host::fs::moveItem(at("/a/one.txt"), at("/a/Empty/three.txt")));
  EXPECT_TRUE(stdfs::exists(folder / "a/Empty/three.txt"));
  EXPECT_FALSE(stdfs::exists(folder / "a/one.txt"));
  EXPECT_EQ(host::fs::moveItem(at("/a/missing"), at("/a/x")).error().code(), ENOENT);
  // The root cannot be moved, least of all to a place inside itself.
  EXPECT_FALSE(host::fs::moveItem(at("/"), at("/a/root")));
}

TEST(URLDirectoryPathTest, OnlyATrailingSlashMakesOne) {
  EXPECT_TRUE(URL::fileURL("/Users/alex/").hasDirectoryPath());
  EXPECT_TRUE(URL::fileURL("/").hasDirectoryPath());
  EXPECT_FALSE(URL::fileURL("/Users/alex").hasDirectoryPath());
  EXPECT_TRUE(URL::fromString("file:///Users/alex/Projects/")->hasDirectoryPath());
}

// Everything the enumerator gives, as relative paths in order, with a mark for what it saw.
std::vector<std::string> walk(DirectoryEnumerator& enumerator, const std::string& top) {
  std::vector<std::string> items;
  while (auto item = enumerator.next()) {
    // Cuts off the top folder and the slash after it, so top must be given without a trailing
    // slash: "/top/a/one.txt" with "/top" becomes "a/one.txt".
    std::string line = item->url.path().substr(top.size() + 1);
    // The link mark goes before the slash, so a link to a folder reads "a/toElsewhere@/ 2". The
    // number is the item's level, and what lies directly in the top folder is at level 1.
    if (item->values && item->values->isSymbolicLink) line += "@";
    if (item->values && item->values->isDirectory) line += "/";
    items.push_back(line + " " + std::to_string(item->level));
  }
  return items;
}

// The same fixture under another suite name, to keep the enumerator's tests in a group of their
// own.
class DirectoryEnumeratorTest : public ResourceValuesTest {};

TEST_F(DirectoryEnumeratorTest, GivesEachFolderBeforeWhatItHoldsAndNeverFollowsALink) {
  write("top/a/one.txt", "1");
  write("top/a/Tool.app/Contents/Info.plist", "x");
  write("top/.hidden/inside.txt", "x");
  write("top/.dot", "x");
  write("elsewhere/secret.txt", "x");
  stdfs::create_symlink("/elsewhere", folder / "top/a/toElsewhere");
  ASSERT_EQ(::mkfifo((folder / "top/a/pipe").c_str(), 0600), 0);

  auto plain = DirectoryEnumerator::make(at("/top"), ResourceKeys::all);
  ASSERT_TRUE(plain);
  auto items = walk(*plain, "/top");
  // Each folder's own order is the file system's: compare the set, then where each folder lies.
  const std::multiset<std::string> expected = {".dot 1",
                                               ".hidden/ 1",
                                               ".hidden/inside.txt 2",
                                               "a/ 1",
                                               "a/one.txt 2",
                                               "a/Tool.app/ 2",
                                               "a/Tool.app/Contents/ 3",
                                               "a/Tool.app/Contents/Info.plist 4",
                                               "a/toElsewhere@/ 2",
                                               "a/pipe 2"};
  EXPECT_EQ(std::multiset<std::string>(items.begin(), items.end()), expected);
  // The line's position in the walk, or items.size() when it is not there.
  auto place = [&](const std::string& line) { return std::find(items.begin(), items.end(), line) - items.begin(); };
  EXPECT_LT(place("a/ 1"), place("a/one.txt 2"));
  // Tool.app holds only Contents, and Contents only Info.plist. As a folder's contents follow it
  // directly, these three lines are neighbours whatever order the file system gives to the rest.
  EXPECT_EQ(place("a/Tool.app/ 2") + 1, place("a/Tool.app/Contents/ 3"));
  EXPECT_EQ(place("a/Tool.app/Contents/ 3") + 1, place("a/Tool.app/Contents/Info.plist 4"));

  // Only isDirectory is asked for, yet the lines expected below carry the link mark, so
  // isSymbolicLink has to be filled in as well. A hidden folder goes together with its contents,
  // while a package is given itself and only what is inside it is left out.
  auto skipping = DirectoryEnumerator::make(
      at("/top"), ResourceKeys::isDirectory,
      DirectoryEnumerator::Options::skipsHiddenFiles | DirectoryEnumerator::Options::skipsPackageDescendants);
  items = walk(*skipping, "/top");
  EXPECT_EQ(std::multiset<std::string>(items.begin(), items.end()),
            (std::multiset<std::string>{"a/ 1", "a/one.txt 2", "a/Tool.app/ 2", "a/toElsewhere@/ 2", "a/pipe 2"}));

  // A link to a folder, or anything but a folder, gives no enumerator; so does a missing folder.
  stdfs::create_symlink("top", folder / "toTop");
  EXPECT_FALSE(DirectoryEnumerator::make(at("/toTop"), ResourceKeys::all));
  EXPECT_FALSE(DirectoryEnumerator::make(at("/top/.dot"), ResourceKeys::all));
  EXPECT_FALSE(DirectoryEnumerator::make(at("/nothing"), ResourceKeys::all));
  // Links on the way to it are followed, inside the root.
  EXPECT_TRUE(DirectoryEnumerator::make(at("/toTop/a"), ResourceKeys::all));
}

TEST_F(DirectoryEnumeratorTest, SkippingDescendantsAndStoppingEarly) {
  for (int i = 0; i < 30; ++i) write("top/d" + std::to_string(i) + "/f.txt", "x");
  auto enumerator = DirectoryEnumerator::make(at("/top"), ResourceKeys::isDirectory);
  int given = 0;
  while (auto item = enumerator->next()) {
    ++given;
    // This applies to the item just given, so it has to be called before the next call to next().
    if (item->values->isDirectory) enumerator->skipDescendants();
  }
  // The 30 folders alone; their 30 files would make it 60.
  EXPECT_EQ(given, 30);
  // Dropped part way, with folders still being read ahead: it ends without waiting for them.
  auto dropped = DirectoryEnumerator::make(at("/top"), ResourceKeys::all);
  EXPECT_TRUE(dropped->next());
}

TEST_F(DirectoryEnumeratorTest, TellsTheErrorHandlerAndGoesOnOrStops) {
  constexpr int kDepth = 12;
  std::string deep = "top/deep";
  // "deep" is at level 1 and the 14 folders below it are at levels 2 to 15, which goes past the
  // limit of 12.
  for (int level = 0; level < kDepth + 2; ++level) deep += "/d";
  stdfs::create_directories(folder / deep);
  write("top/zz.txt", "x");
  std::vector<int> errors;
  auto enumerator = DirectoryEnumerator::make(
      at("/top"), ResourceKeys::isRegularFile, DirectoryEnumerator::Options::none,
      [&](const URL&, const host::fs::Error& error) {
        errors.push_back(error.code());
        // True lets the walk go on, so zz.txt is counted even when the file system lists it after
        // the deep branch.
        return true;
      },
      kDepth);
  int levels = 0, files = 0;
  while (auto item = enumerator->next()) {
    levels = std::max(levels, item->level);
    files += item->values->isRegularFile ? 1 : 0;
  }
  EXPECT_EQ(levels, kDepth);
  EXPECT_EQ(files, 1);
  // The limit is reported once, for the folder at level 12 whose contents would be at level 13;
  // nothing further down is tried.
  EXPECT_EQ(errors, std::vector<int>{ELOOP});

  auto stopping = DirectoryEnumerator::make(
      at("/top/deep"), ResourceKeys::none, DirectoryEnumerator::Options::none,
      [](const URL&, const host::fs::Error&) { return false; }, kDepth);
  int count = 0;
  while (stopping->next()) ++count;
  // From here the folders start at level 1, so the limit alone would let 12 through, as in the
  // walk above. The handler's false ends the walk before the twelfth is given, which leaves 11.
  EXPECT_EQ(count, kDepth - 1);
}

TEST_F(DirectoryEnumeratorTest, GoesAsDeepAsFoldersNest) {
  // 2,000 levels of "dd", each with a file: far longer than a path the kernel opens whole.
  constexpr int kLevels = 2000;
  stdfs::create_directories(folder / "top");
  // A level adds the three characters "/dd", so the deepest path has over 6,000, more than the
  // 4,096 that Linux takes in one call. The files hold six bytes, which the sum below relies on.
  ASSERT_TRUE(testing_support::makeFolderChain(folder / "top", kLevels, "dd", 6));
  std::vector<int> errors;
  // No depth is passed, so the default limit has to allow all of these levels.
  auto enumerator =
      DirectoryEnumerator::make(at("/top"), ResourceKeys::isRegularFile | ResourceKeys::fileSize,
                                DirectoryEnumerator::Options::none, [&](const URL&, const host::fs::Error& error) {
                                  errors.push_back(error.code());
                                  return true;
                                });
  int levels = 0, files = 0;
  std::int64_t bytes = 0;
  std::string deepest;
  while (auto item = enumerator->next()) {
    // This must come before levels is raised, or the comparison would never be true. It keeps the
    // first item found at a new greatest level.
    if (item->level > levels) deepest = item->url.path();
    levels = std::max(levels, item->level);
    if (item->values->isRegularFile) {
      ++files;
      bytes += item->values->fileSize.value_or(0);
    }
  }
  EXPECT_EQ(errors, std::vector<int>{});
  // The folders take levels 1 to 2,000, and the file in the last one is at 2,001.
  EXPECT_EQ(levels, kLevels + 1);
  EXPECT_EQ(files, kLevels);
  EXPECT_EQ(bytes, 6 * kLevels);
  std::string expected = "/top";
  for (int level = 0; level < kLevels; ++level) expected += "/dd";
  EXPECT_EQ(deepest, expected + "/f");
  // The checks above do not end the test when they fail, so the chain is still removed here,
  // before the temporary folder goes.
  testing_support::removeFolderChain(folder / "top", "dd");
}

TEST_F(DirectoryEnumeratorTest, AWideTreeGivesWhatAWalkOneItemAtATimeGives) {
  std::map<std::string, std::int64_t> expected;
  for (int f = 0; f < 40; ++f)
    for (int i = 0; i < 60; ++i) {
      // 40 folders of 60 files make 2,400, with the 60 spread over g0, g1 and g2 by remainder: x4
      // goes to g1.
      const std::string path = "top/f" + std::to_string(f) + "/g" + std::to_string(i % 3) + "/x" + std::to_string(i);
      // File x4 holds 4 bytes, so no two files written to one folder have the same size, and a
      // size given to the wrong file would show.
      write(path, std::string(static_cast<std::size_t>(i), 'x'));
      expected["/" + path] = i;
    }
  // A second name for x3, with the same 3 bytes and the same identity.
  std::filesystem::create_hard_link(folder / "top/f0/g0/x3", folder / "top/f0/g0/hard");
  expected["/top/f0/g0/hard"] = 3;
  auto enumerator = DirectoryEnumerator::make(
      at("/top"), ResourceKeys::isRegularFile | ResourceKeys::fileSize | ResourceKeys::fileResourceIdentifier);
  std::map<std::string, std::int64_t> found;
  std::set<host::fs::FileResourceIdentifier> identities;
  while (auto item = enumerator->next())
    if (item->values->isRegularFile) {
      // The values are read without a check because their keys were asked for when the enumerator
      // was made.
      found[item->url.path()] = *item->values->fileSize;
      identities.insert(*item->values->fileResourceIdentifier);
    }
  EXPECT_EQ(found, expected);
  // There are 2,401 paths but 2,400 identities, since the two hard-linked names share one.
  EXPECT_EQ(identities.size(), expected.size() - 1);
}

}  // namespace

}  // namespace resource_values_test
