/*
 * Covers child processes, the semaphores and sleeps that wait on the virtual clock, file handles
 * with permissions and removal, and a few text helpers. The process tests write small shell
 * scripts into a temporary root and launch them by their path inside that root. Children run in
 * real time while host waits follow the virtual clock, so several tests check how the two meet:
 * settling waits for a running child, but a worker blocked in a host wait counts as settled. The
 * text helpers need no fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <variant>

#include "host/coding/Text.h"
#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/fs/FileHandle.h"
#include "host/fs/FileSystem.h"
#include "host/process/Process.h"
#include "support/TemporaryFolder.h"

namespace process_test {

using host::fs::URL;

namespace {

// A root of its own with a tool in it, the virtual clock at 0 and no desktop.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::ProcessGlobals::reset();
    std::filesystem::create_directories(folder / "usr/bin");
    std::filesystem::create_directories(folder / "tmp");
    ASSERT_TRUE(host::fs::setRoot(folder.path()));
  }
  void TearDown() override {
    host::core::ProcessGlobals::reset();
    host::fs::setRoot("");
  }
  // Writes a shell script into the root's usr/bin and makes it executable. The temporary stream
  // closes at the end of its statement, so the script is complete before anything can launch it.
  void tool(const std::string& name, const std::string& body) {
    const auto path = folder / ("usr/bin/" + name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
  }

  // A status of -1 means the launch failed, and run() uses -2 for a child that ended without
  // reporting a status.
  struct Run {
    int status = -1;
    std::string out, err;
  };
  // Runs the tool to its end as the command runner does: two files, a semaphore, then the reads.
  Run run(const std::string& path, std::vector<std::string> arguments) {
    // Output left by an earlier run in the same test is removed first, so it cannot be taken for
    // this run's.
    const auto outURL = URL::fileURL("/tmp/out"), errURL = URL::fileURL("/tmp/err");
    (void)host::fs::removeItem(outURL);
    (void)host::fs::removeItem(errURL);
    EXPECT_TRUE(host::fs::createFile(outURL, "", 0600));
    EXPECT_TRUE(host::fs::createFile(errURL, "", 0600));
    auto out = host::fs::FileHandle::forWriting(outURL);
    auto err = host::fs::FileHandle::forWriting(errURL);
    host::core::Semaphore ended;
    auto launched =
        host::process::ChildProcess::launch({path, std::move(arguments), &*out, &*err, [&ended] { ended.signal(); }});
    Run result;
    // Waiting happens only after a successful launch: the child's end handler is what signals the
    // semaphore, and this wait has no deadline. It also keeps `ended` and both file handles alive
    // while the child runs.
    if (auto* child = std::get_if<std::shared_ptr<host::process::ChildProcess>>(&launched)) {
      EXPECT_TRUE(ended.wait());
      result.status = (*child)->terminationStatus().value_or(-2);
    }
    // Reads at most 1 MiB of each stream; a tool that prints more would have its text cut here.
    result.out = *host::fs::FileHandle::forReading(outURL)->read(1 << 20);
    result.err = *host::fs::FileHandle::forReading(errURL)->read(1 << 20);
    return result;
  }

  testing_support::TemporaryFolder folder{"velmora-process"};
};

TEST_F(ProcessTest, RunsToolsInsideTheRootWithArgumentsUnchanged) {
  tool("echoes", R"(for a in "$@"; do printf '%s\n' "$a"; done; echo "$0" >&2; exit 3)");
  auto run = this->run("/usr/bin/echoes", {"a b", "'q'", "$HOME", ""});
  EXPECT_EQ(run.status, 3);
  // One line per argument: the space and quotes survive, "$HOME" is not expanded, and the empty
  // argument gives an empty line. No shell splits or rewrites the arguments on the way.
  EXPECT_EQ(run.out, "a b\n'q'\n$HOME\n\n");
  // The script sees its real path, with the temporary root in front.
  EXPECT_NE(run.err.find(folder.path() + "/usr/bin/echoes"), std::string::npos);

  tool("killed", "kill -TERM $$");
  // A child ended by a signal reports the bare signal number, 15 for SIGTERM, without the 128 that
  // shells add.
  EXPECT_EQ(this->run("/usr/bin/killed", {}).status, 15);
}

TEST_F(ProcessTest, LaunchFailuresAreValuesNamingThePath) {
  // A missing file, a folder, a relative path, and one that tries to climb above the root to a
  // shell the tree does not have. Each message must quote the path as it was given.
  for (const char* path : {"/usr/bin/missing", "/usr/bin", "relative", "/../../bin/sh"}) {
    auto launched = host::process::ChildProcess::launch({path, {}, nullptr, nullptr, nullptr});
    auto* failure = std::get_if<host::process::LaunchError>(&launched);
    ASSERT_NE(failure, nullptr) << path;
    EXPECT_NE(failure->description().find(std::string("\"") + path + "\""), std::string::npos);
  }
}

// A NUL would end an argument early where the child reads it ("a\0b" arriving as "a"): such a
// launch fails as a value, and nothing runs.
TEST_F(ProcessTest, APathOrArgumentHoldingANulIsNotLaunched) {
  tool("echoes", R"(printf '%s\n' "$@")");
  // The length is needed: without it the string would stop at the NUL and hold just "a".
  const std::string withNul("a\0b", 3);
  // The NUL sits in the first argument, in a later one, and in the path. That path, cut at its
  // NUL, would name the existing tool, so a failure shows it was not cut.
  for (const auto& [path, arguments] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"/usr/bin/echoes", {withNul}},
           {"/usr/bin/echoes", {"ok", withNul}},
           {"/usr/bin/echoes" + std::string(1, '\0') + "x", {}}}) {
    auto launched = host::process::ChildProcess::launch({path, arguments, nullptr, nullptr, nullptr});
    auto* failure = std::get_if<host::process::LaunchError>(&launched);
    ASSERT_NE(failure, nullptr) << arguments.size();
    EXPECT_EQ(failure->code(), EINVAL);
  }
  // The same tool runs with ordinary arguments, so the failures above were not due to the tool.
  EXPECT_EQ(run("/usr/bin/echoes", {"a", "b"}).out, "a\nb\n");
}

TEST_F(ProcessTest, StandardErrorIntoAPipeIsDrainedWhileTheChildRuns) {
  // Far more than a pipe holds: without draining, the child would block on its write for good.
  tool("noisy", "head -c 300000 /dev/zero | tr '\\0' 'e' >&2; exit 4");
  tool("quiet", "exit 0");
  struct Case {
    std::string path;
    int status;
    std::size_t length;
  };
  for (const Case& c : {Case{"/usr/bin/noisy", 4, 300000}, Case{"/usr/bin/quiet", 0, 0}}) {
    host::process::ChildProcess::Launch launch{c.path, {}, nullptr, nullptr, nullptr};
    launch.standardErrorToPipe = true;
    auto launched = host::process::ChildProcess::launch(std::move(launch));
    auto child = std::get<std::shared_ptr<host::process::ChildProcess>>(launched);
    std::string text;
    std::atomic<bool> waited{false};
    // The worker waits for the exit before it takes the text. `text` is a plain string, so the
    // main thread reads it only after the background work has finished.
    host::core::DispatchQueue::global().async([&] {
      child->waitUntilExit();
      text = child->standardErrorText();
      waited = true;
    });
    host::core::waitForBackgroundWork();
    EXPECT_TRUE(waited) << c.path;
    EXPECT_EQ(child->terminationStatus(), c.status) << c.path;
    // The exact length shows that nothing was lost or added; the quiet tool gives an empty text,
    // which passes the next check as well.
    EXPECT_EQ(text.size(), c.length) << c.path;
    EXPECT_EQ(text.find_first_not_of('e'), std::string::npos) << c.path;
  }
}

TEST_F(ProcessTest, SignalsReachOnlyTheRunningChild) {
  // The script ignores SIGTERM and loops forever, so it takes SIGKILL to end it.
  tool("stubborn", "trap '' TERM; while :; do sleep 0.01; done");
  host::core::Semaphore ended;
  auto launched =
      host::process::ChildProcess::launch({"/usr/bin/stubborn", {}, nullptr, nullptr, [&ended] { ended.signal(); }});
  auto child = std::get<std::shared_ptr<host::process::ChildProcess>>(launched);
  EXPECT_TRUE(child->isRunning());
  child->sendSignal(SIGKILL);
  ASSERT_TRUE(ended.wait());
  EXPECT_EQ(child->terminationStatus(), SIGKILL);
  // Ended and reaped: a later request goes nowhere.
  child->terminate();
  // An ended child can no longer be looked up by its number. The system may give that number to
  // another process, which a late signal must not reach.
  EXPECT_FALSE(host::process::runningChild(child->processIdentifier()));
}

TEST_F(ProcessTest, WaitsOnWorkersFollowTheVirtualClock) {
  std::atomic<int> answer{-1};
  // Nothing signals this semaphore, so the wait can end only at its deadline of 15 s. The answer
  // stays -1 until then and becomes 0 once the wait gives up.
  host::core::DispatchQueue::global().async([&answer] {
    host::core::Semaphore never;
    answer = never.wait(15) ? 1 : 0;
  });
  // A worker blocked in a host wait is settled, and its deadline passes with the clock.
  host::core::waitForBackgroundWork();
  host::core::RunLoop::main().advance(14.99);
  EXPECT_EQ(answer, -1);
  host::core::RunLoop::main().advance(0.01);
  EXPECT_EQ(answer, 0);

  double woke = -1;
  host::core::DispatchQueue::global().async([&woke] {
    host::core::sleepFor(0.1);
    woke = host::core::Clock::now();
  });
  host::core::RunLoop::main().advance(1);
  // The clock stood at 15 and the sleep took 0.1. The advance goes on to 16, but the worker must
  // wake at its own time and not at the end of the advance.
  EXPECT_DOUBLE_EQ(woke, 15.1);
}

TEST_F(ProcessTest, ChildrenInFlightKeepSettlingWaiting) {
  tool("slow", "sleep 0.2");
  std::atomic<bool> ended{false};
  auto launched =
      host::process::ChildProcess::launch({"/usr/bin/slow", {}, nullptr, nullptr, [&ended] { ended = true; }});
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<host::process::ChildProcess>>(launched));
  // The script sleeps in real time. Background work counts as finished only once the child has
  // ended and its handler has run, and the virtual clock does not move meanwhile.
  host::core::waitForBackgroundWork();
  EXPECT_TRUE(ended);
  EXPECT_EQ(host::core::Clock::now(), 0);
}

TEST_F(ProcessTest, TheMainThreadsWaitMovesTheClockItself) {
  host::core::Semaphore never;
  // No signal can come, so the wait jumps the clock from 0 to its deadline at 2.
  EXPECT_FALSE(never.wait(2));
  EXPECT_DOUBLE_EQ(host::core::Clock::now(), 2);
  host::core::Semaphore once;
  once.signal();
  // The signal was given beforehand, so this wait returns at once and the clock stays at 2.
  EXPECT_TRUE(once.wait(5));
  EXPECT_DOUBLE_EQ(host::core::Clock::now(), 2);

  // A wait that a worker ends before its deadline leaves nothing scheduled, so later waits move
  // the clock by their own time only.
  host::core::Semaphore early;
  host::core::DispatchQueue::global().async([&early] {
    host::core::sleepFor(1);
    early.signal();
  });
  // The worker signals at 3, one second after the start at 2, so the clock stops there and not at
  // the deadline of 7.
  EXPECT_TRUE(early.wait(5));
  EXPECT_DOUBLE_EQ(host::core::Clock::now(), 3);
  host::core::Semaphore fromMain;
  std::atomic<int> answer{-1};
  host::core::DispatchQueue::global().async([&] { answer = fromMain.wait(4) ? 1 : 0; });
  // Lets the worker reach its wait before the signal is given.
  host::core::RunLoop::main().settle();
  fromMain.signal();
  host::core::RunLoop::main().settle();
  EXPECT_EQ(answer, 1);
  // Both ended waits had deadlines at 7 (2 + 5 and 3 + 4). With no limit on how far to look,
  // either would be found here if it were still scheduled.
  EXPECT_FALSE(host::core::RunLoop::main().runNextWakeUp(std::numeric_limits<double>::infinity()));
  host::core::sleepFor(1);
  EXPECT_DOUBLE_EQ(host::core::Clock::now(), 4);
}

TEST_F(ProcessTest, FilesWithPermissionsHandlesAndRemoval) {
  ::umask(022);
  const auto folderURL = URL::fileURL("/tmp/Velmora-command-1");
  ASSERT_TRUE(host::fs::createDirectory(folderURL, 0700));
  EXPECT_EQ(host::fs::createDirectory(folderURL, 0700).error().code(), EEXIST);
  // The parent "/tmp/a" does not exist, and missing parents are not created.
  EXPECT_EQ(host::fs::createDirectory(URL::fileURL("/tmp/a/b"), 0700).error().code(), ENOENT);
  ASSERT_TRUE(host::fs::createFile(folderURL.appendingPathComponent("stdout"), "123456789", 0600));
  EXPECT_EQ(std::filesystem::status(folder / "tmp/Velmora-command-1").permissions(), std::filesystem::perms(0700));
  EXPECT_EQ(std::filesystem::status(folder / "tmp/Velmora-command-1/stdout").permissions(),
            std::filesystem::perms(0600));

  auto reading = host::fs::FileHandle::forReading(folderURL.appendingPathComponent("stdout"));
  ASSERT_TRUE(reading);
  // Each read goes on where the last one stopped: 4 characters, then the 5 that remain although
  // 100 were asked for, then an empty text at the end of the file.
  EXPECT_EQ(*reading->read(4), "1234");
  EXPECT_EQ(*reading->read(100), "56789");
  EXPECT_EQ(*reading->read(100), "");
  EXPECT_TRUE(reading->close());
  EXPECT_FALSE(reading->close());

  // Removal takes the folder with what it holds, and never goes through a link.
  std::ofstream(folder / "kept") << "outside the folder";
  // The link's absolute target lies in the temporary root, so it names the file just written.
  std::filesystem::create_symlink("/kept", folder / "tmp/Velmora-command-1/link");
  EXPECT_TRUE(host::fs::removeItem(folderURL));
  EXPECT_FALSE(std::filesystem::exists(folder / "tmp/Velmora-command-1"));
  EXPECT_TRUE(std::filesystem::exists(folder / "kept"));
  EXPECT_EQ(host::fs::temporaryDirectory().path(), "/tmp");
}

TEST(TextHelpers, DecodingTrimmingAndIdentifiers) {
  EXPECT_EQ(host::coding::decodeUTF8("caf\xc3\xa9"), "caf\xc3\xa9");
  // One bad byte refuses the whole text, and so does a sequence cut short, as below; no readable
  // part is returned.
  EXPECT_EQ(host::coding::decodeUTF8("bad \xff byte"), "");
  EXPECT_EQ(host::coding::decodeUTF8("\xc3"), "");
  // U+00A0, U+2028 and U+3000 are white space too; U+200B is not.
  EXPECT_EQ(host::coding::trimmingWhitespaceAndNewlines("\xc2\xa0 \t\nerror\r\n\xe2\x80\xa8\xe3\x80\x80"), "error");
  // U+200B shares its first two bytes with U+2028, so trimming has to compare whole characters and
  // not bytes.
  EXPECT_EQ(host::coding::trimmingWhitespaceAndNewlines("\xe2\x80\x8bx"), "\xe2\x80\x8bx");
  EXPECT_EQ(host::coding::trimmingWhitespaceAndNewlines(" \n "), "");

  // Each row holds a text, whether it is a disk identifier, and whether it names a whole disk. Up
  // to two "s" parts are accepted, digits must be ASCII, and the whole text has to match: a
  // trailing space or a leading "/dev/" refuses it.
  const std::tuple<const char*, bool, bool> cases[] = {
      {"disk4", true, true},         {"disk4s1", true, false}, {"disk3s1s1", true, false},
      {"disk3s1s1s1", false, false}, {"disk", false, false},   {"/dev/disk4", false, false},
      {"disk4 ", false, false},      {"Disk4", false, false},  {"disk٤", false, false},
  };
  for (const auto& [text, any, whole] : cases) {
    EXPECT_EQ(host::coding::matchesDiskIdentifier(text), any) << text;
    EXPECT_EQ(host::coding::matchesWholeDiskIdentifier(text), whole) << text;
  }
}

}  // namespace

}  // namespace process_test
