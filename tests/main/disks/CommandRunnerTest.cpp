/*
 * Runs small shell scripts through runCommand inside a private root folder and checks the status,
 * both streams and what is left in the temporary folder. A process backend notes each launch
 * attempt. Time-outs are measured on a virtual clock: a script that hangs first leaves a file
 * named after its process identifier, and the backend reports that child as delayed, so the test
 * need not sit through the time-out. The fixture installs the backend before a test and removes it
 * only after the remaining children are killed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"
#include "host/process/Process.h"
#include "main/disks/CommandRunner.h"
#include "sim/Desktop.h"
#include "support/TemporaryFolder.h"

namespace command_runner_test {

using velmora::CommandResult;
using velmora::runCommand;

namespace {

// Records every launch, and marks a child as waiting for the clock once it has written its process
// identifier into the `hung` folder, as a delayed tool does.
class RecordingProcesses : public host::process::Backend {
 public:
  explicit RecordingProcesses(std::string hung) : hung_(std::move(hung)) {}
  std::optional<std::string> executablePathOfProcess(std::int32_t) override { return std::nullopt; }
  void launchAttempted(const std::string& path, const std::vector<std::string>&) override {
    // Launches can come from two threads at once, as in the last test.
    std::lock_guard guard(mutex_);
    launches.push_back(path);
  }
  void lookForDelayedChildren() override {
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(hung_, error))
      host::process::markChildDelayed(std::stoi(entry.path().filename().string()));
  }
  std::vector<std::string> launches;

 private:
  std::mutex mutex_;
  std::string hung_;
};

class CommandRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "tmp");
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(hung.path());
    host::core::Backends backends;
    backends.process = &processes;
    // The returned number identifies this installation, so that TearDown removes exactly this one.
    installation = host::core::ProcessGlobals::install(backends);
    ASSERT_TRUE(host::fs::setRoot(root.path()));
    tool("quiet", "exit 0");
    tool("noisy", "printf 'out\\n'; printf 'err' >&2; exit 3");
    // Prints its first argument through "%s", so percent signs and backslashes in it are not
    // interpreted.
    tool("echo", "printf '%s' \"$1\"");
    tool("killed", "kill -USR1 $$");
    // 8 x 1024 x 1024 = 8388608 bytes, exactly the limit; the next script writes one byte more,
    // and to the error stream.
    tool("limit", "head -c 8388608 /dev/zero");
    tool("over", "head -c 8388609 /dev/zero >&2");
    // "$$" is the shell's process identifier, and exec keeps it for sleep, so the file names the
    // very process that hangs. The file has to be made before exec, since nothing after it runs.
    tool("hang", "touch '" + hung.path() + "'/$$; exec sleep 30");
    // An ignored signal stays ignored across exec, so sleep does not react to TERM either.
    tool("stubborn", "trap '' TERM; touch '" + hung.path() + "'/$$; exec sleep 30");
  }
  void TearDown() override {
    // Children are killed first, while the backend they were started under is still installed.
    host::process::killAllChildren();
    host::core::ProcessGlobals::remove(installation);
    sim::resetHost();
  }

  // The stream is a temporary and closes at the end of its statement, so the script is complete on
  // disk before it is made executable and run.
  void tool(const std::string& name, const std::string& body) {
    const auto path = root / ("bin/" + name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // The run's folders left in the temporary folder.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root / "tmp"))
      names.push_back(entry.path().filename().string());
    return names;
  }

  testing_support::TemporaryFolder root{"velmora-runner"};
  // Declared before `processes`, which is built from this folder's path.
  testing_support::TemporaryFolder hung{"velmora-hung"};
  RecordingProcesses processes{hung.path()};
  std::uint64_t installation = 0;
};

TEST_F(CommandRunnerTest, StatusAndBothStreams) {
  EXPECT_EQ(runCommand("/bin/quiet", {}, 15.0), (CommandResult{0, "", ""}));
  EXPECT_EQ(runCommand("/bin/noisy", {}), (CommandResult{3, "out\n", "err"}));
  // The argument arrives unchanged and in one piece, which shows that no shell reads it on the
  // way.
  EXPECT_EQ(runCommand("/bin/echo", {"a b; $(rm -rf /) 'c'"}), (CommandResult{0, "a b; $(rm -rf /) 'c'", ""}));
  // A tool ended by a signal reports the signal's number as its status; SIGUSR1 is 10 on Linux.
  EXPECT_EQ(runCommand("/bin/killed", {}).status, 10);
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(processes.launches, (std::vector<std::string>{"/bin/quiet", "/bin/noisy", "/bin/echo", "/bin/killed"}));
}

TEST_F(CommandRunnerTest, EightMebibytesAndNoMore) {
  const auto limit = runCommand("/bin/limit", {});
  EXPECT_EQ(limit.status, 0);
  EXPECT_EQ(limit.output.size(), 8388608u);
  const auto over = runCommand("/bin/over", {});
  // Output past the limit makes the whole run fail, even though the script itself would have ended
  // normally. The error text names the stream that overflowed.
  EXPECT_EQ(over.status, -1);
  EXPECT_TRUE(over.output.empty());
  EXPECT_NE(over.error.find("stderr"), std::string::npos) << over.error;
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(CommandRunnerTest, AMissingToolFailsWithoutOutput) {
  const auto missing = runCommand("/bin/none", {"x"}, 15.0);
  EXPECT_EQ(missing.status, -1);
  EXPECT_TRUE(missing.output.empty());
  EXPECT_NE(missing.error.find("/bin/none"), std::string::npos) << missing.error;
  EXPECT_TRUE(leftovers().empty());
  // The attempt is recorded even though nothing could be started.
  EXPECT_EQ(processes.launches, std::vector<std::string>{"/bin/none"});

  // Without a temporary folder nothing is launched.
  std::filesystem::remove(root / "tmp");
  const auto noFolder = runCommand("/bin/quiet", {});
  EXPECT_EQ(noFolder.status, -1);
  EXPECT_FALSE(noFolder.error.empty());
  EXPECT_EQ(processes.launches.size(), 1u);
}

TEST_F(CommandRunnerTest, TimeOutsStopTheToolOnTheVirtualClock) {
  const std::string timedOut = "The disk inspection timed out. Please try again.";
  for (const double timeout : {0.0, -3.0, 2.0}) {
    const double start = host::core::Clock::now();
    const auto result = runCommand("/bin/hang", {}, timeout);
    const double waited = host::core::Clock::now() - start;
    EXPECT_EQ(result, (CommandResult{-1, "", timedOut})) << timeout;
    // Time-outs of zero or less are raised to a hundredth of a second: max(-3.0, 0.01) is 0.01.
    // The result may come up to 1.5 seconds after that, and 1e-9 allows for rounding.
    const double wait = std::max(timeout, 0.01);
    EXPECT_GE(waited, wait - 1e-9) << timeout;
    EXPECT_LE(waited, wait + 1.5 + 1e-9) << timeout;
    EXPECT_TRUE(leftovers().empty());
  }
  // A tool that ignores the terminate request is killed half a second later.
  const double start = host::core::Clock::now();
  EXPECT_EQ(runCommand("/bin/stubborn", {}, 1.0), (CommandResult{-1, "", timedOut}));
  const double waited = host::core::Clock::now() - start;
  // One second of time-out plus the half second before the kill.
  EXPECT_GE(waited, 1.5 - 1e-9);
  EXPECT_LE(waited, 2.5 + 1e-9);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(CommandRunnerTest, CallsOnTwoThreadsDoNotMeet) {
  CommandResult first, second;
  host::core::DispatchQueue::global().async([&] { first = runCommand("/bin/echo", {"first"}, 15.0); });
  host::core::DispatchQueue::global().async([&] { second = runCommand("/bin/echo", {"second"}, 15.0); });
  // Both results are written through references to locals, so they may be read, and the test may
  // return, only after the background work is done.
  host::core::waitForBackgroundWork();
  EXPECT_EQ(first, (CommandResult{0, "first", ""}));
  EXPECT_EQ(second, (CommandResult{0, "second", ""}));
  EXPECT_TRUE(leftovers().empty());
}

}  // namespace

}  // namespace command_runner_test
