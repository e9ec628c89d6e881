/*
 * Checks that listing a folder gives its visible entries as rows, folders first and in the
 * Finder's name order, along with the subfolders a crawl may go down into. The fixture builds real
 * entries in a temporary folder and makes it the simulated root, so "f/x" on disk is scanned as
 * "/f/x". Root and home are process-wide, so they are set before a scan and undone after each
 * test. Big listings are compared with a plain sort by the name comparison, and the quick sort
 * keys with the collator's.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"
#include "main/launcher/FinderNameOrder.h"
#include "main/launcher/LauncherFolderListing.h"
#include "support/TemporaryFolder.h"

namespace launcher_folder_listing_test {

using host::fs::URL;
using velmora::scanLauncherFolder;

namespace {

// A root of its own with a user's home folder and two mounted volumes' folders.
class LauncherFolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::ProcessGlobals::reset();
    for (const char* made : {"Users/alex/Desktop", "Volumes/Stick", "Volumes/backup 2", "f"})
      std::filesystem::create_directories(folder / made);
    ASSERT_TRUE(host::fs::setRoot(folder.path()));
    host::fs::setHomeDirectory("/Users/alex");
  }
  void TearDown() override {
    host::fs::setRoot("");
    host::fs::setHomeDirectory("");
    host::core::ProcessGlobals::reset();
  }
  void file(const std::string& path) { std::ofstream(folder / path) << "x"; }
  void dir(const std::string& path) { std::filesystem::create_directories(folder / path); }
  // create_symlink takes the target first. The target is stored as given and need not exist; an
  // absolute one such as "/f" is later read from the simulated root.
  void link(const std::string& path, const std::string& target) {
    std::filesystem::create_symlink(target, folder / path);
  }

  static std::vector<std::string> titles(const velmora::LauncherFolderListing& listing) {
    std::vector<std::string> out;
    for (const auto& row : listing.rows) out.push_back(row.title);
    return out;
  }
  static std::vector<std::string> paths(const std::vector<URL>& urls) {
    std::vector<std::string> out;
    for (const auto& url : urls) out.push_back(url.path());
    return out;
  }

  testing_support::TemporaryFolder folder{"velmora-listing"};
};

TEST_F(LauncherFolderListingTest, FoldersComeFirstInTheFindersOrderAndOnlyRealFoldersAreDescended) {
  for (const char* name : {"f10.txt", "f9.txt", "banana", "Apple.txt", ".hidden", "notes.TXT"})
    file(std::string("f/") + name);
  // "Mail.app" is a directory on disk but counts as a package, so it is expected among the files
  // and not among the subfolders.
  for (const char* name : {"Zeta", "alpha", "Folder 10", "Folder 9", ".git", "Mail.app/Contents"})
    dir(std::string("f/") + name);
  link("f/beta link", "alpha");  // a link to a folder is a folder, never descended
  link("f/Apple link", "Apple.txt");
  link("f/dangling", "nowhere");
  link("f/outside", "/../../../../etc");  // resolves inside the root, where nothing is
  // The hidden extension must not shorten the title: "notes.TXT" is still listed in full.
  host::fs::setExtensionHidden(URL::fileURL("/f/notes.TXT"), true);

  const auto listing = scanLauncherFolder(URL::fileURL("/f"), {}, false);
  EXPECT_EQ(titles(listing),
            (std::vector<std::string>{"alpha", "beta link", "Folder 9", "Folder 10", "Zeta", "Apple link", "Apple.txt",
                                      "banana", "dangling", "f9.txt", "f10.txt", "Mail.app", "notes.TXT", "outside"}));
  // "beta link" is a row but no subfolder. A link may point back up the tree, and following it
  // would give ever longer paths to the same folders.
  EXPECT_EQ(paths(listing.subfolders),
            (std::vector<std::string>{"/f/alpha", "/f/Folder 9", "/f/Folder 10", "/f/Zeta"}));
  EXPECT_EQ(listing.rows.front().url, URL::fileURL("/f/alpha"));

  // Folders only: the rows lose the rest, the crawl loses nothing.
  const auto folders = scanLauncherFolder(URL::fileURL("/f"), {}, true);
  EXPECT_EQ(titles(folders), (std::vector<std::string>{"alpha", "beta link", "Folder 9", "Folder 10", "Zeta"}));
  EXPECT_EQ(paths(folders.subfolders), paths(listing.subfolders));
}

TEST_F(LauncherFolderListingTest, WhatIsNoListableFolderListsNothing) {
  dir("f/only hidden/.cache");
  file("f/only hidden/.DS_Store");
  dir("f/Tool.bundle/Contents");
  file("f/plain.txt");
  link("f/dangling", "nowhere");
  for (const auto& url :
       {URL::fileURL("/f/only hidden"), URL::fileURL("/f/Tool.bundle"), URL::fileURL("/f/plain.txt"),
        URL::fileURL("/f/missing"), URL::fileURL("/f/dangling"), *URL::fromString("https://example.com/f")}) {
    const auto listing = scanLauncherFolder(url, {URL::fileURL("/Volumes/Stick")}, false);
    EXPECT_TRUE(listing.rows.empty()) << url.absoluteString();
    EXPECT_TRUE(listing.subfolders.empty()) << url.absoluteString();
  }
  // A link to a folder is listed through the link.
  link("f/to f", "/f");
  EXPECT_EQ(titles(scanLauncherFolder(URL::fileURL("/f/to f"), {}, false)),
            (std::vector<std::string>{"only hidden", "to f", "dangling", "plain.txt", "Tool.bundle"}));
}

TEST_F(LauncherFolderListingTest, TheDesktopShowsTheVolumesItDoesNotHoldAmongItsFolders) {
  dir("Users/alex/Desktop/Projects");
  dir("Users/alex/Desktop/Inside");
  file("Users/alex/Desktop/todo.txt");
  // The third volume is the Desktop's own "Inside" spelt with "/./". It must be matched in spite
  // of the spelling, so that it shows once and only the other two volumes are added.
  const std::vector<URL> volumes{URL::fileURL("/Volumes/Stick"), URL::fileURL("/Volumes/backup 2"),
                                 URL::fileURL("/Users/alex/Desktop/./Inside")};
  // The second spelling goes through ".." and ends in a slash, and must be recognised as the
  // Desktop too.
  for (const auto& desktop : {URL::fileURL("/Users/alex/Desktop"), URL::fileURL("/Users/alex/../alex/Desktop/")}) {
    const auto listing = scanLauncherFolder(desktop, volumes, false);
    EXPECT_EQ(titles(listing), (std::vector<std::string>{"backup 2", "Inside", "Projects", "Stick", "todo.txt"}));
    EXPECT_EQ(listing.rows.front().url, URL::fileURL("/Volumes/backup 2"));
    // Volumes are crawled like the folders that really lie on the Desktop. The latter have paths
    // built on the URL that was scanned.
    EXPECT_EQ(paths(listing.subfolders),
              (std::vector<std::string>{"/Volumes/backup 2", desktop.appendingPathComponent("Inside").path(),
                                        desktop.appendingPathComponent("Projects").path(), "/Volumes/Stick"}));
  }
  // Only the Desktop shows them.
  EXPECT_TRUE(scanLauncherFolder(URL::fileURL("/Users/alex"), volumes, false).rows.size() == 1);
}

TEST_F(LauncherFolderListingTest, SortsAsTheFindersComparisonOfEveryTwoNamesWithFoldersFirst) {
  // Names that part only by a number's value, case, an accent or their bytes, or that the collation
  // cannot tell apart at all; each on its own and with many numbers after it, so that the folder
  // holds more names than one batch of keys.
  const std::vector<std::string> numbers{"f9", "f10", "f010", "F10", "f 10", "1", "01", "001", "10", "1.5", "-1"};
  const std::vector<std::string> letters{"abc",    "ABC",    "Abc",      "Same",     "same",      "resume",
                                         "Resume", "résumé", "angstrom", "Ångström", "é",         "E",
                                         "É",      "ë",      "ω",        "日本",     "softhyphen"};
  // Spelt apart, equal to the collation: decomposed, and with an ignorable soft hyphen.
  const std::vector<std::string> twins{"e\u0301", "soft\u00adhyphen"};
  // Not UTF-8: each reads as U+FFFD.
  const std::vector<std::string> bytes{"bad\xff", "bad\xfe", "bad\ufffd"};
  std::vector<std::string> tricky = numbers;
  tricky.insert(tricky.end(), letters.begin(), letters.end());
  tricky.insert(tricky.end(), twins.begin(), twins.end());
  tricky.insert(tricky.end(), bytes.begin(), bytes.end());
  struct Made {
    std::string name;
    bool isFolder = false;
    bool descend = false;
  };
  std::vector<Made> made;
  // Round -1 uses the 33 names bare, and rounds 0 to 299 add a number, which makes 9,933 entries.
  // The file system has to tell "Same" from "same" and accept bytes that are not UTF-8, or making
  // the entries fails.
  for (int copy = -1; copy < 300; ++copy) {
    for (std::size_t t = 0; t < tricky.size(); ++t) {
      // n counts entries over all rounds and picks the kind, the first match winning: 0 is a
      // folder, 1 a link, 2 a package, 3 a file. 117 passes both of the first two tests and is a
      // folder. As 13 and 33 share no factor, the folders fall on other names from round to round.
      const std::size_t n = made.size();
      std::string name = copy < 0 ? tricky[t] : tricky[t] + " " + std::to_string(copy);
      if (n % 13 == 0) {
        dir("f/" + name);
        made.push_back({name, true, true});
      } else if (n % 29 == 1) {
        link("f/" + name, "/Volumes/Stick");
        made.push_back({name, true, false});
      } else if (n % 31 == 2) {
        dir("f/" + name + ".app");
        made.push_back({name + ".app", false, false});
      } else {
        // Empty, and made without opening it: ten thousand files in a moment.
        ASSERT_EQ(::mknod((folder / ("f/" + name)).c_str(), S_IFREG | 0644, 0), 0) << name;
        made.push_back({name, false, false});
      }
    }
  }
  file("f/.hidden 1");
  const velmora::FinderNameOrder order;
  // std::sort may put equal entries in either order, so the expected list is fixed only because
  // less() parts any two different names.
  std::sort(made.begin(), made.end(), [&order](const Made& a, const Made& b) {
    return a.isFolder != b.isFolder ? a.isFolder : order.less(a.name, b.name);
  });
  std::vector<std::string> expectedTitles, expectedSubfolders;
  for (const auto& entry : made) {
    expectedTitles.push_back(entry.name);
    if (entry.descend) expectedSubfolders.push_back("/f/" + entry.name);
  }

  const auto listing = scanLauncherFolder(URL::fileURL("/f"), {}, false);
  const auto listedTitles = titles(listing);
  ASSERT_EQ(listedTitles.size(), expectedTitles.size());
  // Needs the equal sizes asserted above, as this std::mismatch does not check the end of the
  // second range. The iterators are dereferenced only in the failure message, which is not
  // evaluated when the lists agree.
  const auto differs = std::mismatch(listedTitles.begin(), listedTitles.end(), expectedTitles.begin());
  EXPECT_TRUE(differs.first == listedTitles.end()) << "row " << differs.first - listedTitles.begin() << ": "
                                                   << *differs.first << " where " << *differs.second << " belongs";
  EXPECT_TRUE(paths(listing.subfolders) == expectedSubfolders);
  // Titles keep the name's raw bytes, so a URL built from one equals the row's URL even for names
  // that are not UTF-8.
  for (const auto& row : listing.rows) ASSERT_EQ(row.url, URL::fileURL("/f/" + row.title));
}

// Plain ASCII names take the quick keys; one other name late in the folder sends every batch back to
// the collator's. Either way the rows come in the order of comparing every two names.
TEST_F(LauncherFolderListingTest, PlainNamesSortTheSameWithOrWithoutANameThatNeedsTheCollator) {
  std::mt19937 random(7);
  const std::string alphabet = " _-,.;!'()[]@&#%+=$~aAbBzZ0123456789";
  std::vector<std::string> names;
  // n % 97 gives about 124 names the same start, so their order is decided further on. The n at
  // the end keeps names distinct, as mknod fails on one that exists. The alphabet has no slash,
  // which a file name cannot hold.
  for (int n = 0; n < 12000; ++n) {
    std::string name = "IMG " + std::to_string(n % 97) + " ";
    for (int length = 1 + random() % 6; length > 0; --length) name += alphabet[random() % alphabet.size()];
    if (name.back() == ' ' || name.back() == '.') name += 'x';
    names.push_back(name + " " + std::to_string(n));
  }
  for (const auto& name : names) ASSERT_EQ(::mknod((folder / ("f/" + name)).c_str(), S_IFREG | 0644, 0), 0) << name;
  const velmora::FinderNameOrder order;
  // The first round lists the ASCII names alone; the second adds one name to the same folder and
  // must still agree with the plain comparison.
  for (const char* other : {"", "Ωmega 5"}) {
    if (*other) {
      file(std::string("f/") + other);
      names.push_back(other);
    }
    std::sort(names.begin(), names.end(), [&order](const auto& a, const auto& b) { return order.less(a, b); });
    EXPECT_TRUE(titles(scanLauncherFolder(URL::fileURL("/f"), {}, false)) == names) << other;
  }
}

// The quick keys of printable ASCII names order them as the collator's keys do, tie for tie.
TEST(FinderNameOrder, AsciiKeysOrderAsTheCollatorsKeys) {
  const velmora::FinderNameOrder order;
  std::mt19937 random(11);
  const std::string alphabet = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~aAbByYzZ000123456789";
  std::vector<std::string> names{"", "0", "00", "a0", "a00", "a1b", "a01B", "A1b", "x9", "x10", "x010", "1.5", "1.05"};
  for (int n = 0; n < 400; ++n) {
    std::string name;
    for (int length = random() % 9; length > 0; --length) name += alphabet[random() % alphabet.size()];
    names.push_back(name);
  }
  // Reduces a comparison to -1, 0 or 1. Keys that tie on one side must tie on the other, so a
  // quick key that split a tie would fail.
  const auto sign = [](const std::string& a, const std::string& b) { return a < b ? -1 : a == b ? 0 : 1; };
  for (const auto& a : names) {
    std::string quickA, collatedA;
    ASSERT_TRUE(order.appendAsciiSortKey(a, quickA)) << a;
    order.appendSortKey(a, collatedA);
    for (const auto& b : names) {
      // The key functions append, so each name needs an empty string; in a reused one the keys
      // would run together.
      std::string quickB, collatedB;
      ASSERT_TRUE(order.appendAsciiSortKey(b, quickB));
      order.appendSortKey(b, collatedB);
      ASSERT_EQ(sign(quickA, quickB), sign(collatedA, collatedB)) << "\"" << a << "\" | \"" << b << "\"";
    }
  }
  // Anything else takes the collator's key.
  std::string keys;
  // The explicit length 4 keeps the NUL in the last name, which would otherwise be the plain
  // "nul". The run of 255 digits is refused although its characters are printable.
  for (const auto& name : {std::string("caf\u00e9"), std::string("tab\there"), std::string("del\x7f"),
                           std::string(255, '7'), std::string("nul\0", 4)})
    EXPECT_FALSE(order.appendAsciiSortKey(name, keys)) << name;
  // A refusal leaves the output untouched, so the collator's key can be appended to the same
  // string next.
  EXPECT_TRUE(keys.empty());
}

TEST(FinderNameOrder, IgnoresCaseComparesNumbersAndNeverTies) {
  const velmora::FinderNameOrder order;
  const std::vector<std::string> sorted{"a",   "A",      "a2",     "A10",   "a10b",  "Ångström", "B",
                                        "b 1", "file-2", "file10", "zebra", "Zebra", "zz"};
  // less() must be true just when i < j, so it is also false for a name against itself. "a2" goes
  // before "A10" because 2 is less than 10; case decides between names such as "a" and "A".
  for (std::size_t i = 0; i < sorted.size(); ++i)
    for (std::size_t j = 0; j < sorted.size(); ++j)
      EXPECT_EQ(order.less(sorted[i], sorted[j]), i < j) << sorted[i] << " | " << sorted[j];
}

}  // namespace

}  // namespace launcher_folder_listing_test
