// launcher-scan as a process: what it prints for a folder inside its root, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/TemporaryFolder.h"
#include "support/ToolRun.h"

namespace launcher_scan_tool_test {

namespace {

// Runs the built tool as a separate process and hands back its exit status and output. The refusal
// messages are looked for in that same output.
testing_support::ToolRun launcherScan(const std::vector<std::string>& arguments) {
  return testing_support::runTool(testing_support::kLauncherScanPath, arguments);
}

TEST(LauncherScanTool, PrintsTheCountsAndTheFirstAndLastTitles) {
  testing_support::TemporaryFolder root{"velmora-scan-tool"};
  std::filesystem::create_directories(root / "f/Sub");
  // The twelve numbered files show that digits sort by value: "item 2.txt" follows "item 1.txt",
  // ahead of "item 10.txt".
  for (int i = 1; i <= 12; ++i) std::ofstream(root / ("f/item " + std::to_string(i) + ".txt")) << "";
  std::filesystem::create_directories(root / "f/Other/Deeper");
  std::ofstream(root / "f/.hidden") << "";
  std::ofstream(root / "f/quote \"q\".txt") << "";

  // The 15 rows are twelve numbered files, the quoted one and the folders Sub and Other. The
  // hidden file is left out, and so is Deeper, which lies one level further down. Folders come
  // first, and the quotes in the last title are escaped in the output.
  auto ran = launcherScan({root.path(), "/f/./"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.output,
            "rows=15 subfolders=2 first=[\"Other\",\"Sub\",\"item 1.txt\",\"item 2.txt\",\"item 3.txt\"] "
            "last=\"quote \\\"q\\\".txt\"\n");
  ran = launcherScan({root.path(), "/f/Sub"});
  EXPECT_EQ(ran.output, "rows=0 subfolders=0 first=[] last=null\n");
  // A path that climbs out stays in the root.
  ran = launcherScan({root.path(), "/../../../../f/Other"});
  EXPECT_EQ(ran.output, "rows=1 subfolders=1 first=[\"Deeper\"] last=\"Deeper\"\n");
}

TEST(LauncherScanTool, RefusesTheMachinesOwnRootAndBadArguments) {
  testing_support::TemporaryFolder base{"velmora-scan-tool"};
  std::filesystem::create_symlink("/", base / "slash");
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  // The root is judged by where it leads, not by its spelling, so both "/tmp/.." and a symbolic
  // link to "/" are refused. Where the temporary path varies from run to run, only the fixed part
  // of the message is given.
  const Case cases[] = {
      {{"/", "/"}, "the root folder \"/\" is this machine's own \"/\""},
      {{"/tmp/..", "/etc"}, "the root folder \"/tmp/..\" is this machine's own \"/\""},
      {{base / "slash", "/"}, "is this machine's own \"/\""},
      {{base / "missing", "/"}, "cannot be opened"},
      {{base.path(), "relative"}, "is not absolute"},
      {{base.path()}, "usage: launcher-scan ROOT PATH"},
  };
  for (const auto& [arguments, says] : cases) {
    const auto ran = launcherScan(arguments);
    EXPECT_EQ(ran.status, 2) << arguments[0];
    EXPECT_NE(ran.output.find(says), std::string::npos) << ran.output;
    // A refusal must come before any listing, so no counts may appear next to the message.
    EXPECT_EQ(ran.output.find("rows="), std::string::npos) << ran.output;
  }
}

}  // namespace

}  // namespace launcher_scan_tool_test
