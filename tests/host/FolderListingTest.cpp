/*
 * Checks what the host reports about folder entries, singly and in whole listings, and how a
 * folder marked slow delays its listing. The first fixture builds a real tree in a temporary
 * folder and makes it the root, so "/f" in a URL names a folder of that tree. Values read singly
 * through itemValues are pinned by a table and then serve as the expected values for the listing
 * that brings names and values together. The delay test runs on the desktop fixture and moves the
 * virtual clock by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/fs/FileSystem.h"
#include "support/DesktopFixture.h"
#include "support/TemporaryFolder.h"

namespace folder_listing_test {

using host::fs::ItemValues;
using host::fs::URL;
using testing_support::TemporaryFolder;

namespace {

// A root of its own holding one folder of every kind of entry the launcher meets.
class FolderListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::ProcessGlobals::reset();
    namespace fs = std::filesystem;
    fs::create_directories(folder / "f/Folder");
    fs::create_directories(folder / "f/Mail.APP/Contents");
    fs::create_directories(folder / "f/.hiddenFolder");
    std::ofstream(folder / "f/file.txt") << "x";
    // A plain file with a bundle's extension: being a package must take a real folder as well as
    // the name. "Mail.APP" above checks the extension in capitals.
    std::ofstream(folder / "f/plain.app") << "a file named like a bundle";
    std::ofstream(folder / "f/.hidden") << "x";
    fs::create_symlink("Folder", folder / "f/toFolder");
    fs::create_symlink("/f/file.txt", folder / "f/toFile");
    fs::create_symlink("Mail.APP", folder / "f/toBundle");
    fs::create_symlink("nothing", folder / "f/dangling");
    // Absolute: the tree's "/etc", which is not there, never the machine's.
    fs::create_symlink("/etc", folder / "f/toEtc");
    ASSERT_TRUE(host::fs::setRoot(folder.path()));
  }
  void TearDown() override {
    // The root is process-wide, so it is changed back here, before the destructor of `folder`
    // runs.
    host::fs::setRoot("");
    host::core::ProcessGlobals::reset();
  }

  TemporaryFolder folder{"velmora-listing"};
};

TEST_F(FolderListingTest, ItemValuesFollowLinksOnlyForIsDirectory) {
  struct Case {
    std::string path;
    ItemValues values;  // isDirectory, isPackage, isSymbolicLink
  };
  // The rows differ where links are involved: "/f/toBundle" is a directory through its link but no
  // package, as isPackage describes the link itself. A dangling link still reads as a value,
  // because the link exists even though its target does not.
  const Case cases[] = {
      {"/f/Folder", {true, false, false}},
      {"/f/Mail.APP", {true, true, false}},
      {"/f/file.txt", {false, false, false}},
      {"/f/plain.app", {false, false, false}},
      {"/f/toFolder", {true, false, true}},
      {"/f/toFile", {false, false, true}},
      {"/f/toBundle", {true, false, true}},
      {"/f/dangling", {false, false, true}},
      {"/f/toEtc", {false, false, true}},
      {"/f/.hiddenFolder", {true, false, false}},
      {"/", {true, false, false}},
      {"/f/./Folder/..", {true, false, false}},
  };
  for (const auto& [path, values] : cases) {
    auto read = host::fs::itemValues(URL::fileURL(path));
    ASSERT_TRUE(read) << path;
    EXPECT_EQ(*read, values) << path;
  }
  for (const auto& url :
       {URL::fileURL("/f/missing"), URL::fileURL("/f/file.txt/below"), *URL::fromString("https://a.b/f")}) {
    auto read = host::fs::itemValues(url);
    ASSERT_FALSE(read) << url.absoluteString();
    // A path that goes on below a plain file gives ENOTDIR; a missing entry and a web URL both
    // give ENOENT.
    EXPECT_EQ(read.error().code(), url.isFileURL() && url.path() == "/f/file.txt/below" ? ENOTDIR : ENOENT);
  }
}

TEST_F(FolderListingTest, ListingsHoldEveryEntryAndPrefetchWhatEachEntryReads) {
  const URL f = URL::fileURL("/f");
  auto names = [](const auto& urls) {
    std::vector<std::string> out;
    for (const auto& url : urls) out.push_back(url.lastPathComponent());
    return out;
  };
  // Byte order: dots, then capitals, then small letters. The plain listing must arrive in this
  // order, whereas the names of the listing with values are sorted before they are compared.
  const std::vector<std::string> everything{".hidden",   ".hiddenFolder", "Folder", "Mail.APP", "dangling", "file.txt",
                                            "plain.app", "toBundle",      "toEtc",  "toFile",   "toFolder"};
  auto plain = host::fs::contentsOfDirectory(f);
  ASSERT_TRUE(plain);
  EXPECT_EQ(names(*plain), everything);

  for (const bool skipHidden : {false, true}) {
    auto listed = host::fs::contentsOfDirectoryWithValues(f, skipHidden);
    ASSERT_TRUE(listed);
    std::vector<std::string> listedNames;
    // Names and values share an index, so each prefetched value is checked against a separate read
    // of the same entry.
    for (std::size_t index = 0; index < listed->size(); ++index) {
      const std::string name(listed->name(index));
      listedNames.push_back(name);
      ASSERT_TRUE(listed->values(index)) << name;
      EXPECT_EQ(*listed->values(index), *host::fs::itemValues(f.appendingPathComponent(name))) << name;
    }
    auto expected = everything;
    // The two hidden names sort first, so erasing two leaves the nine visible ones.
    if (skipHidden) expected.erase(expected.begin(), expected.begin() + 2);
    std::sort(listedNames.begin(), listedNames.end());
    EXPECT_EQ(listedNames, expected);
  }
  // A link to a folder lists what the folder holds.
  std::ofstream(folder / "f/Folder/inner") << "x";
  auto throughLink = host::fs::contentsOfDirectoryWithValues(URL::fileURL("/f/toFolder"), true);
  ASSERT_TRUE(throughLink);
  ASSERT_EQ(throughLink->size(), 1u);
  EXPECT_EQ(throughLink->name(0), "inner");

  for (const auto& url : {URL::fileURL("/f/file.txt"), URL::fileURL("/f/missing"), URL::fileURL("/f/dangling"),
                          URL::fileURL("/f/toEtc"), *URL::fromString("https://example.com/f")})
    EXPECT_FALSE(host::fs::contentsOfDirectoryWithValues(url, false)) << url.absoluteString();
}

class SlowFolderTest : public testing_support::DesktopTest {};

TEST_F(SlowFolderTest, ASlowFolderIsReadAfterItsDelayWhileTheWorkerCountsAsSettled) {
  auto& loop = host::core::RunLoop::main();
  // The rule is set with "/./" and a trailing slash but must match the plain path listed below.
  desktop->setSlowFolder("/Users/alex/./Documents/", 2);
  std::atomic<bool> documents{false}, desktopFolder{false};
  std::atomic<double> readAt{-1};
  host::core::DispatchQueue::global().async([&] {
    documents = host::fs::contentsOfDirectoryWithValues(URL::fileURL("/Users/alex/Documents"), true).has_value();
    readAt = host::core::Clock::now();
  });
  host::core::DispatchQueue::global().async([&] {
    desktopFolder = host::fs::contentsOfDirectoryWithValues(URL::fileURL("/Users/alex/Desktop"), true).has_value();
  });
  // Settling returns although one worker still waits for the clock; the other folder is not held
  // up by it. The workers write to locals by reference, so both must have ended before the test
  // returns, which the advances to 2 s ensure.
  loop.settle();
  EXPECT_TRUE(desktopFolder);
  EXPECT_FALSE(documents);
  loop.advance(1.5);
  EXPECT_FALSE(documents);
  loop.advance(0.5);
  EXPECT_TRUE(documents);
  EXPECT_DOUBLE_EQ(readAt, 2);

  // On the main thread the wait moves the clock itself; 0 ends the rule.
  EXPECT_TRUE(host::fs::contentsOfDirectoryWithValues(URL::fileURL("/Users/alex/Documents"), true));
  // The clock stood at 2 and this listing waited 2 more.
  EXPECT_DOUBLE_EQ(host::core::Clock::now(), 4);
  desktop->setSlowFolder("/Users/alex/Documents", 0);
  EXPECT_TRUE(host::fs::contentsOfDirectoryWithValues(URL::fileURL("/Users/alex/Documents"), true));
  EXPECT_DOUBLE_EQ(host::core::Clock::now(), 4);
}

}  // namespace

}  // namespace folder_listing_test
