// folder-size as a process: the folder walk of the Info view over a real tree, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/FolderChain.h"
#include "support/TemporaryFolder.h"
#include "support/ToolRun.h"

namespace folder_size_tool_test {

namespace {

// Runs the built program with the given arguments. The tests read its exit status and its output
// text.
testing_support::ToolRun folderSize(const std::vector<std::string>& arguments) {
  return testing_support::runTool(testing_support::kFolderSizePath, arguments);
}

void write(const std::string& path, std::size_t bytes) { std::ofstream(path) << std::string(bytes, 'x'); }

TEST(FolderSizeTool, CountsEachFileOnceAndFollowsNoLink) {
  testing_support::TemporaryFolder root{"velmora-folder-size"};
  std::filesystem::create_directories(root / "f/Sub/.hidden");
  std::filesystem::create_directories(root / "f/App.app/Contents");
  std::filesystem::create_directories(root / "outside");
  write(root / "f/a.txt", 1500);
  write(root / "f/Sub/b.txt", 500);
  write(root / "f/Sub/.hidden/c", 250);
  write(root / "f/App.app/Contents/bin", 750);
  // A second name for a.txt inside the walked tree: it adds one to the files but nothing to the
  // bytes.
  std::filesystem::create_hard_link(root / "f/a.txt", root / "f/Sub/a again.txt");
  write(root / "outside/big", 900000);
  // Nothing else inside f leads to the 900,000 byte file, so a walk that went through either link
  // would show it at once in the total.
  std::filesystem::create_symlink("/outside", root / "f/to-folder");
  std::filesystem::create_symlink("/outside/big", root / "f/to-file");
  // A pipe is not a regular file and must not be counted; a walk that opened it to read could also
  // block, as it has no writer.
  ASSERT_EQ(::mkfifo((root / "f/pipe").c_str(), 0644), 0);

  // Five regular files, among them one a second link to another: 3,000 bytes.
  auto ran = folderSize({root.path(), "/f"});
  // The files hold 1500 + 500 + 250 + 750 = 3000 bytes, with the hidden folder and the inside of
  // App.app included.
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.output, "files=5 bytes=3000 text=\"3 KB\"\n");
  ran = folderSize({root.path(), "/f/Sub", "--no-limit"});
  // Walked from Sub, the second name of a.txt is the first one met, so its size counts: 500 + 250
  // + 1500 = 2250.
  EXPECT_EQ(ran.output, "files=3 bytes=2250 text=\"2 KB\"\n");
  ran = folderSize({root.path(), "/missing"});
  EXPECT_EQ(ran.output, "files=0 bytes=0 text=\"Not available\"\n");
}

TEST(FolderSizeTool, StopsAtAHundredThousandFilesUnlessToldNot) {
  testing_support::TemporaryFolder root{"velmora-folder-size"};
  std::filesystem::create_directories(root / "big");
  // A thousand names per empty file: few inodes, and far below any file system's link limit.
  for (int i = 0; i < 100000; ++i) {
    const auto name = root / ("big/f" + std::to_string(i));
    // Each thousandth name is a new file and the next 999 link to it: f2345 links to f2000, which
    // was made earlier in the loop. That makes 100 files with 100,000 names.
    if (i % 1000 == 0)
      std::ofstream(name) << "";
    else
      std::filesystem::create_hard_link(root / ("big/f" + std::to_string(i - i % 1000)), name);
  }
  auto ran = folderSize({root.path(), "/big"});
  EXPECT_EQ(ran.output, "files=100000 bytes=0 text=\"Large folder (see More Info\u2026)\"\n");
  // One name fewer brings the count to 99,999, just under the limit, and a size is given again.
  std::filesystem::remove(root / "big/f99999");
  ran = folderSize({root.path(), "/big"});
  EXPECT_EQ(ran.output, "files=99999 bytes=0 text=\"Zero KB\"\n");
  // The old f99999 is gone, so this makes a fresh file, and with f100000 there are 100,001 names,
  // one past the limit that the option lifts.
  std::ofstream(root / "big/f99999") << "";
  std::ofstream(root / "big/f100000") << "";
  ran = folderSize({root.path(), "/big", "--no-limit"});
  EXPECT_EQ(ran.output, "files=100001 bytes=0 text=\"Zero KB\"\n");
}

TEST(FolderSizeTool, CountsAChainOfFoldersWhateverItsDepth) {
  // 2,000 folders one inside the other, each with a file of 6 bytes: deeper than a path the kernel
  // opens whole, and the walk still meets every file.
  testing_support::TemporaryFolder root{"velmora-folder-size"};
  std::filesystem::create_directories(root / "chain");
  ASSERT_TRUE(testing_support::makeFolderChain(root / "chain", 2000, "dd", 6));
  auto ran = folderSize({root.path(), "/chain"});
  // 2,000 files of 6 bytes make 12,000. The default limit gives the same answer as no limit, so
  // this depth does not reach it.
  EXPECT_EQ(ran.output, "files=2000 bytes=12000 text=\"12 KB\"\n");
  ran = folderSize({root.path(), "/chain", "--no-limit"});
  EXPECT_EQ(ran.output, "files=2000 bytes=12000 text=\"12 KB\"\n");
  // Removed with the same folder name it was made with, and before root's destructor has to clear
  // the rest.
  testing_support::removeFolderChain(root / "chain", "dd");
}

TEST(FolderSizeTool, RefusesTheMachinesOwnRootAndBadArguments) {
  testing_support::TemporaryFolder base{"velmora-folder-size"};
  // The text is only a part of the expected message, so the wording around it is free.
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {{"/", "/"}, "is this machine's own \"/\""},
      {{base / "missing", "/"}, "cannot be opened"},
      {{base.path(), "relative"}, "is not absolute"},
      {{base.path(), "/", "--fast"}, "unknown option"},
      {{base.path()}, "usage: folder-size ROOT PATH [--no-limit]"},
  };
  for (const auto& [arguments, says] : cases) {
    const auto ran = folderSize(arguments);
    // Refused arguments end with status 2, and the first argument is printed to tell the cases
    // apart.
    EXPECT_EQ(ran.status, 2) << arguments[0];
    EXPECT_NE(ran.output.find(says), std::string::npos) << ran.output;
  }
}

}  // namespace

}  // namespace folder_size_tool_test
