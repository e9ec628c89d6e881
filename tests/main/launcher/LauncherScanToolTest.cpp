// launcher-scan as a process: what it prints for a folder inside its root, and what it refuses.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

extern char** environ;

namespace {

struct Ran {
  int status = -1;
  std::string output;  // standard output and error together
};

Ran launcherScan(const std::vector<std::string>& arguments) {
  int output[2];
  EXPECT_EQ(::pipe(output), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_addclose(&actions, output[1]);
  std::vector<std::string> copies{VELMORA_LAUNCHER_SCAN};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Ran ran;
  const int started = ::posix_spawn(&pid, VELMORA_LAUNCHER_SCAN, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  char buffer[4096];
  for (ssize_t count; (count = ::read(output[0], buffer, sizeof buffer)) > 0;)
    ran.output.append(buffer, static_cast<std::size_t>(count));
  ::close(output[0]);
  if (started != 0) return ran;
  int status = 0;
  ::waitpid(pid, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(LauncherScanTool, PrintsTheCountsAndTheFirstAndLastTitles) {
  testing_support::TemporaryFolder root{"velmora-scan-tool"};
  std::filesystem::create_directories(root / "f/Sub");
  for (int i = 1; i <= 12; ++i) std::ofstream(root / ("f/item " + std::to_string(i) + ".txt")) << "";
  std::filesystem::create_directories(root / "f/Other/Deeper");
  std::ofstream(root / "f/.hidden") << "";
  std::ofstream(root / "f/quote \"q\".txt") << "";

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
    EXPECT_EQ(ran.output.find("rows="), std::string::npos) << ran.output;
  }
}

}  // namespace
