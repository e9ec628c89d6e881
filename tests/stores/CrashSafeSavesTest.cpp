// Every store the program writes survives being killed in the middle of a save: a helper process
// saves numbered versions through the store's own code and is killed (SIGKILL) at random points; the
// store's file must then hold the last version reported or the one being saved, whole, and a fresh
// load through the store's reader must read it.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "host/fs/FileSystem.h"
#include "stores/StoreVersions.h"
#include "support/BuildPaths.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace crash_safe_saves_test {

namespace {

constexpr int kSavesPerStore = 200;

// The helper saving from version `first` on, with its standard output on a pipe.
struct Saver {
  pid_t pid = -1;
  int output = -1;
  std::string pending;

  Saver(const std::string& root, const std::string& store, int first) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    std::string firstText = std::to_string(first);
    std::vector<char*> argv{const_cast<char*>(testing_support::kStoreSaverPath), const_cast<char*>(root.c_str()),
                            const_cast<char*>(store.c_str()), firstText.data(), nullptr};
    if (::posix_spawn(&pid, testing_support::kStoreSaverPath, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    output = ends[0];
  }
  ~Saver() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (output >= 0) ::close(output);
  }

  // The next number reported; nothing at the end of the output.
  std::optional<int> next() {
    for (;;) {
      if (auto end = pending.find('\n'); end != std::string::npos) {
        const int number = std::stoi(pending.substr(0, end));
        pending.erase(0, end + 1);
        return number;
      }
      char buffer[256];
      const auto count = ::read(output, buffer, sizeof buffer);
      if (count <= 0) return std::nullopt;
      pending.append(buffer, static_cast<std::size_t>(count));
    }
  }

  // Kills it and answers the last number it reported.
  int killAfter(int lastSeen) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    while (auto number = next()) lastSeen = *number;
    return lastSeen;
  }
};

class CrashSafeSavesTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    home_ = host::fs::homeDirectory();
    ASSERT_TRUE(host::fs::setRoot(root.path()));
    host::fs::setHomeDirectory(store_versions::kHome);
  }
  void TearDown() override {
    host::fs::setRoot("");
    host::fs::setHomeDirectory(home_);
  }

  testing_support::TemporaryFolder root{"velmora-crash"};
  std::string home_;
};

TEST_P(CrashSafeSavesTest, AKilledSaveLeavesTheOldOrTheNewVersionWhole) {
  const std::string store = GetParam();
  // Fixed, so a failure comes back the same way; the trace names it.
  const unsigned seed = 2600 + static_cast<unsigned>(store.size());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  ASSERT_TRUE(store_versions::Saver(store).save(0));
  ASSERT_EQ(store_versions::loadVersion(store), 0);

  int saved = 0;  // the version the file holds
  int kills = 0;
  while (saved < kSavesPerStore) {
    Saver saver(root.path(), store, saved + 1);
    ASSERT_GT(saver.pid, 0);
    // Let it finish a few saves, then kill it after a random amount of work of our own, which lands
    // the kill somewhere inside the save it is making.
    const int wanted = std::uniform_int_distribution<int>(1, 10)(random);
    int reported = saved;
    for (int i = 0; i < wanted; ++i) {
      auto number = saver.next();
      ASSERT_TRUE(number) << "the saver stopped after version " << reported;
      ASSERT_EQ(*number, reported + 1);
      reported = *number;
    }
    volatile unsigned work = 0;
    for (int i = std::uniform_int_distribution<int>(0, 400000)(random); i > 0; --i) work = work + 1;
    reported = saver.killAfter(reported);
    ++kills;

    const auto read = store_versions::loadVersion(store);
    ASSERT_TRUE(read) << "after the kill following version " << reported << " the store reads no whole version";
    ASSERT_TRUE(*read == reported || *read == reported + 1)
        << "version " << *read << " read back after the kill following version " << reported;
    saved = *read;
  }
  RecordProperty("kills", kills);
}

INSTANTIATE_TEST_SUITE_P(EveryStore, CrashSafeSavesTest, ::testing::ValuesIn(store_versions::kStores),
                         [](const auto& suite) {
                           std::string name = suite.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace

}  // namespace crash_safe_saves_test
