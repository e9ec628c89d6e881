#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "host/fs/FileSystem.h"
#include "main/finder/FolderSize.h"
#include "support/FolderChain.h"
#include "support/TemporaryFolder.h"

namespace folder_size_test {

using velmora::FolderSizeEntry;
using velmora::FolderSizeTally;

namespace {

FolderSizeEntry file(std::uint64_t inode, std::optional<std::int64_t> total, std::optional<std::int64_t> size = 0) {
  return {true, total, size, true, 7, inode};
}

TEST(FolderSizeTally, CountsEveryLinkButEachFilesSizeOnce) {
  FolderSizeTally tally;
  EXPECT_TRUE(tally.add(file(1, 1000)));
  EXPECT_TRUE(tally.add(file(1, 1000)));                    // a hard link to the first
  EXPECT_TRUE(tally.add(file(2, std::nullopt, 500)));       // no total size: the size
  EXPECT_TRUE(tally.add(file(3, -20)));                     // a negative size counts as none
  EXPECT_TRUE(tally.add({false, 4096, 4096, true, 7, 4}));  // not a regular file: a folder, a link
  EXPECT_TRUE(tally.add({true, 300, 300, false, 0, 0}));    // without an identity: a file of its own
  EXPECT_TRUE(tally.add({true, 300, 300, false, 0, 0}));
  // The same inode on another device is another file.
  EXPECT_TRUE(tally.add({true, 5, 5, true, 8, 1}));
  EXPECT_EQ(tally.files(), 7);
  EXPECT_EQ(tally.bytes(), 1000 + 500 + 300 + 300 + 5);
  EXPECT_EQ(tally.text(), "2 KB");
  EXPECT_FALSE(tally.reachedLimit());
}

TEST(FolderSizeTally, StopsAtTheLimitWhereLinksCountToo) {
  FolderSizeTally below;
  for (std::uint64_t i = 0; i < 99999; ++i) ASSERT_TRUE(below.add(file(i, 0)));
  EXPECT_EQ(below.text(), "Zero KB");

  FolderSizeTally at;
  for (std::uint64_t i = 0; i < 99999; ++i) ASSERT_TRUE(at.add(file(i % 10, 1)));
  EXPECT_FALSE(at.add(file(0, 1)));
  EXPECT_TRUE(at.reachedLimit());
  EXPECT_EQ(at.files(), 100000);
  EXPECT_EQ(at.text(), "Large folder (see More Info\u2026)");
  EXPECT_FALSE(at.add(file(99, 1)));
  EXPECT_EQ(at.files(), 100000);

  FolderSizeTally unlimited(std::nullopt);
  for (std::uint64_t i = 0; i < 100001; ++i) ASSERT_TRUE(unlimited.add(file(i, 1)));
  EXPECT_EQ(unlimited.text(), "100 KB");
}

TEST(MeasureFolder, AFolderAsDeepAsTheLimitStopsTheWalkAsTheLimitOfFilesDoes) {
  testing_support::TemporaryFolder root{"velmora-folder-depth"};
  ASSERT_TRUE(host::fs::setRoot(root.path()));
  std::filesystem::create_directories(root / "shallow");
  std::filesystem::create_directories(root / "deep");
  ASSERT_TRUE(testing_support::makeFolderChain(root / "shallow", 9, "d", 1000));
  ASSERT_TRUE(testing_support::makeFolderChain(root / "deep", 10));
  // Nine levels of folders below a limit of ten: every file counts.
  auto measured = velmora::measureFolder(host::fs::URL::fileURL("/shallow"), 10);
  EXPECT_EQ(measured.text, "9 KB");
  EXPECT_EQ(measured.files, 9);
  // A folder ten levels down is not entered, and the size is not given as if it were whole.
  EXPECT_EQ(velmora::measureFolder(host::fs::URL::fileURL("/deep"), 10).text, "Large folder (see More Info\u2026)");
  EXPECT_EQ(velmora::measureFolder(host::fs::URL::fileURL("/deep"), std::nullopt).text, "Zero KB");
  host::fs::setRoot("");
}

}  // namespace

}  // namespace folder_size_test
