// velmora-sim as a process: its exit status, and the temporary folder it leaves behind (nothing),
// however the run ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace runner_process_test {

namespace {

class RunnerProcessTest : public ::testing::Test {
 protected:
  // Starts velmora-sim with its temporary folder in `temporary`; its standard input and output are
  // pipes of ours.
  pid_t start(const std::vector<std::string>& arguments) {
    // In each pair [0] is the end to read from and [1] the end to write to: the child gets
    // input[0] and output[1], the test keeps the other two.
    int input[2], output[2];
    EXPECT_EQ(::pipe(input), 0);
    EXPECT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // File actions run in the order they were added, so the duplicates on 0 and 1 exist before the
    // originals are closed. A child that kept input[1] open would never see the end of its own
    // input.
    for (int end : {input[0], input[1], output[0], output[1]}) posix_spawn_file_actions_addclose(&actions, end);
    std::vector<std::string> environment{"TMPDIR=" + std::filesystem::path(temporary.path()).string()};
    for (char** entry = environ; *entry; ++entry)
      if (std::string(*entry).rfind("TMPDIR=", 0) != 0) environment.emplace_back(*entry);
    std::vector<char*> envp, argv{const_cast<char*>(testing_support::kRunnerPath)};
    // Pointers are taken only once the vector is complete, since growth would move the strings and
    // leave the pointers dangling.
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    auto copies = arguments;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, testing_support::kRunnerPath, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // Now that the child's ends are closed here, reading meets the end of the output when the
    // child exits. wait closes these two, so a start needs its wait before the next start
    // overwrites them.
    toChild = input[1];
    fromChild = output[0];
    return pid;
  }
  void send(const std::string& text) { ASSERT_EQ(::write(toChild, text.data(), text.size()), ssize_t(text.size())); }
  // Reads the child's output until it holds `text`; false when the output ends first.
  bool readUntil(const std::string& text) {
    char buffer[4096];
    // Searches all that was received so far, so a text split over two reads is found; text left
    // from an earlier run would match too unless the caller clears it.
    while (received.find(text) == std::string::npos) {
      const auto count = ::read(fromChild, buffer, sizeof buffer);
      if (count <= 0) return false;
      received.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
  }
  int wait(pid_t pid) {
    int status = 0;
    // Waits with the child's input still open: a shell has to be ended some other way than by end
    // of input, and a child with more output than the pipe holds has to be read first.
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(toChild);
    ::close(fromChild);
    return status;
  }
  // What the runs left in the temporary folder.
  std::vector<std::string> leftBehind() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(temporary.path())))
      names.push_back(entry.path().lexically_relative(std::filesystem::path(temporary.path())).string());
    return names;
  }

  testing_support::TemporaryFolder temporary;  // the child's TMPDIR
  testing_support::TemporaryFolder scripts;
  int toChild = -1, fromChild = -1;
  std::string received;
};

TEST_F(RunnerProcessTest, ScriptsThatAreNoFilesAreUsageErrors) {
  std::ofstream(std::filesystem::path(scripts.path()) / "fine.vsim") << "status\n";
  // Status 2 stands for a command line that is refused, 1 for a run in which a line failed:
  // fine.vsim holds only status, which fails because nothing was launched.
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"run", std::filesystem::path(scripts.path()).string()}, 2},
      {{"run", (std::filesystem::path(scripts.path()) / "missing.vsim").string()}, 2},
      {{"run"}, 2},
      {{"run", (std::filesystem::path(scripts.path()) / "fine.vsim").string(), "--shots"}, 2},
      {{"run", (std::filesystem::path(scripts.path()) / "fine.vsim").string(), "--root", "/"}, 2},
      {{"shell", "--root"}, 2},
      {{"run", (std::filesystem::path(scripts.path()) / "fine.vsim").string()}, 1},
  };
  for (const auto& [arguments, exitStatus] : cases) {
    received.clear();
    const int status = wait(start(arguments));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == exitStatus) << arguments.back() << ": " << status;
  }
  EXPECT_EQ(received, "");
  EXPECT_TRUE(leftBehind().empty());
}

TEST_F(RunnerProcessTest, ARootGivenToTheRunStaysForTheNextRun) {
  const std::filesystem::path root = std::filesystem::path(scripts.path()) / "machine";
  // Writes a fixture and a script beside each other, which is how the bare name after desktop is
  // found. Only the first script stores Kept and takes a screenshot, so seeing either after the
  // second run shows that the root was kept.
  const auto script = [&](const std::string& name, const std::string& text) {
    std::ofstream(std::filesystem::path(scripts.path()) / (name + ".json"))
        << R"({"files": [{"path": "/Users/alex/Documents/a.txt", "text": ")" << text << R"("}]})";
    std::ofstream(std::filesystem::path(scripts.path()) / (name + ".vsim"))
        << "desktop " << name << ".json\n"
        << (name == "first" ? "defaults write Kept 5\nkey shift+command+3\n" : "defaults read Kept\n");
    return (std::filesystem::path(scripts.path()) / (name + ".vsim")).string();
  };
  int status = wait(start({"run", script("first", "one"), "--root", root.string()}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // An ofstream makes no folders, so this also needs the Documents folder to have stayed after the
  // first run.
  std::ofstream(root / "Users/alex/Documents/mine.txt") << "kept";
  received.clear();
  const auto pid = start({"run", script("second", "two"), "--shots", scripts.path(), "--root", root.string()});
  EXPECT_TRUE(readUntil("Kept = 5\n")) << received;
  status = wait(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The fixture's files are written again; everything else stays as the last run left it.
  std::ifstream a(root / "Users/alex/Documents/a.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), "two");
  EXPECT_TRUE(std::filesystem::exists(root / "Users/alex/Documents/mine.txt"));
  EXPECT_TRUE(std::filesystem::exists(root / "Users/alex/Desktop/Screenshot 1.png"));
  EXPECT_TRUE(leftBehind().empty());
}

TEST_F(RunnerProcessTest, AScriptThatEndsLeavesNothingBehind) {
  std::ofstream(std::filesystem::path(scripts.path()) / "script.vsim")
      << "desktop\nlaunch\nwait 1e17\nshot ../x.png\nstatus\n";
  const auto pid = start({"run", (std::filesystem::path(scripts.path()) / "script.vsim").string()});
  // status is the last line, so once its answer is in, received holds the whole output.
  ASSERT_TRUE(readUntil("running\n"));
  const int status = wait(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(received,
            "error: line 3: a wait lasts 0 to 86400 seconds\n"
            "error: line 4: shot \"../x.png\" leaves the shots folder\n"
            "running\n");
  EXPECT_TRUE(leftBehind().empty());
}

TEST_F(RunnerProcessTest, ASignalThatEndsTheRunRemovesItsTemporaryRoot) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    received.clear();
    const auto pid = start({"shell"});
    send("desktop\nstatus\n");
    // The answer to the second line shows that desktop has finished, so the root exists when the
    // signal is sent.
    ASSERT_TRUE(readUntil("error: line 2: not running\n"));
    // The root is made inside the run's own folder.
    const auto during = leftBehind();
    // A folder comes before its contents in the listing, so entry 0 is the run's own folder. With
    // no second entry npos is compared with 0 and the assertion fails.
    ASSERT_EQ(during.size() > 1 ? during[0].rfind("velmora-run-", 0) : std::string::npos, 0u) << during.size();
    ::kill(pid, signal);
    const int status = wait(pid);
    // The run must clean up and still end by the signal itself, not by an ordinary exit, so that
    // the parent can see the cause.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
    EXPECT_TRUE(leftBehind().empty()) << signal;
  }
}

TEST_F(RunnerProcessTest, AReaderThatGoesAwayEndsTheRunAndItsRoot) {
  const auto pid = start({"shell"});
  ::close(fromChild);
  // wait closes fromChild again; −1 keeps it from hitting a descriptor that has since been given
  // to something else.
  fromChild = -1;
  send("desktop\nstatus\n");
  const int status = wait(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
  EXPECT_TRUE(leftBehind().empty());
}

}  // namespace

}  // namespace runner_process_test
