/*
 * Checks when a file watcher calls its handler and which events it reports, using real changes to
 * files in a temporary folder that serves as the root. The fixture's handler appends the event
 * mask of a delivery to a list. A test changes the disk, runs the main loop and then compares the
 * list, since a change is not delivered until the loop runs. Other cases cover nested loop modes,
 * cancelling, letting a watcher go and requests that give no watcher.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/fs/FileSystem.h"
#include "host/fs/FileWatcher.h"
#include "sim/Desktop.h"
#include "support/TemporaryFolder.h"

namespace file_watcher_test {

using host::core::RunLoop;
using host::core::RunLoopMode;
using host::fs::FileWatcher;
using host::fs::URL;
using testing_support::TemporaryFolder;

namespace {

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::resetHost();
    std::ofstream(folder / "file") << "bytes";
    std::filesystem::create_directory(folder / "folder");
    ASSERT_TRUE(host::fs::setRoot(folder.path()));
  }
  void TearDown() override {
    sim::resetHost();
    host::fs::setRoot("");
  }
  // Watches for every event, recording what each delivery carried.
  std::shared_ptr<FileWatcher> watch(const std::string& path) {
    // The handler keeps a bare pointer to the fixture, so a watcher must not outlive the test; the
    // tests hold it in a local variable.
    return FileWatcher::watch(URL::fileURL(path), kAll, [this](unsigned events) { delivered.push_back(events); });
  }

  static constexpr unsigned kAll =
      FileWatcher::attribute | FileWatcher::write | FileWatcher::rename | FileWatcher::deleted;
  TemporaryFolder folder{"velmora-watch"};
  RunLoop& loop = RunLoop::main();
  std::vector<unsigned> delivered;
};

TEST_F(FileWatcherTest, DeliversEachChangeOnTheMainQueueWhenTheLoopNextRuns) {
  auto watcher = watch("/file");
  ASSERT_TRUE(watcher);
  const auto file = URL::fileURL("/file");

  ASSERT_TRUE(host::fs::setExtendedAttribute(file, "com.apple.metadata:_kMDItemUserTags", "x"));
  EXPECT_TRUE(delivered.empty()) << "nothing is delivered before the loop runs";
  loop.settle();
  EXPECT_EQ(delivered, std::vector<unsigned>{FileWatcher::attribute});

  std::ofstream(folder / "file", std::ios::app) << "more";
  loop.settle();
  // The list still holds the attribute delivery from before, so the newest entry is the one to
  // check.
  EXPECT_EQ(delivered.back(), FileWatcher::write);

  // Changes that arrive together come as one delivery.
  delivered.clear();
  ASSERT_TRUE(host::fs::removeExtendedAttribute(file, "com.apple.metadata:_kMDItemUserTags"));
  std::ofstream(folder / "file", std::ios::app) << "again";
  loop.settle();
  // One entry with both bits set: the two changes came before a single settle, and their masks
  // were joined.
  EXPECT_EQ(delivered, std::vector<unsigned>{FileWatcher::attribute | FileWatcher::write});

  // The watch stays with the file and not with its name, so the removal under the new name below
  // is still reported.
  std::filesystem::rename(folder / "file", folder / "renamed");
  loop.settle();
  EXPECT_EQ(delivered.back(), FileWatcher::rename);
  std::filesystem::remove(folder / "renamed");
  loop.settle();
  // A bit test, not equality: unlinking also changes the file's attributes, and that event may
  // share the delivery.
  EXPECT_TRUE(delivered.back() & FileWatcher::deleted);
}

TEST_F(FileWatcherTest, DeliversInNestedLoopsOfEveryMode) {
  auto watcher = watch("/file");
  ASSERT_TRUE(watcher);
  for (auto mode : {RunLoopMode::EventTracking, RunLoopMode::ModalPanel}) {
    delivered.clear();
    // The second pass stores the value that is already there, which still counts as an attribute
    // change.
    host::fs::setExtendedAttribute(URL::fileURL("/file"), "com.example", "x");
    // The predicate ends the nested loop once something has arrived, so the delivery has to happen
    // within this mode.
    loop.run(mode, [&] { return !delivered.empty(); });
    EXPECT_EQ(delivered, std::vector<unsigned>{FileWatcher::attribute});
  }
}

TEST_F(FileWatcherTest, AFolderCountsEntriesComingAndGoingAsWrites) {
  auto watcher = watch("/folder");
  ASSERT_TRUE(watcher);
  std::ofstream(folder / "folder/new") << "x";
  loop.settle();
  ASSERT_FALSE(delivered.empty());
  EXPECT_TRUE(delivered.back() & FileWatcher::write);
  delivered.clear();
  std::filesystem::rename(folder / "folder/new", folder / "moved-out");
  loop.settle();
  // Moving an entry out changes what the folder holds, not the folder's own name, so it is a write
  // and not a rename.
  EXPECT_EQ(delivered, std::vector<unsigned>{FileWatcher::write});
}

TEST_F(FileWatcherTest, OnlyTheEventsAskedForAreDelivered) {
  auto watcher = FileWatcher::watch(URL::fileURL("/file"), FileWatcher::write,
                                    [&](unsigned events) { delivered.push_back(events); });
  ASSERT_TRUE(watcher);
  host::fs::setExtendedAttribute(URL::fileURL("/file"), "com.example", "x");
  loop.settle();
  EXPECT_TRUE(delivered.empty());
}

// Cancelling removes the watch: nothing comes after it, not even what was read already.
TEST_F(FileWatcherTest, NothingIsDeliveredAfterCancelling) {
  auto watcher = watch("/file");
  ASSERT_TRUE(watcher);
  host::fs::setExtendedAttribute(URL::fileURL("/file"), "com.example", "x");
  watcher->poll();  // read and queued, not yet delivered
  watcher->cancel();
  EXPECT_TRUE(watcher->isCancelled());
  host::fs::setExtendedAttribute(URL::fileURL("/file"), "com.example", "y");
  loop.settle();
  EXPECT_TRUE(delivered.empty());
  // Cancelling a second time is allowed.
  watcher->cancel();

  // A watcher let go of without cancelling delivers nothing either.
  auto dropped = watch("/file");
  ASSERT_TRUE(dropped);
  dropped.reset();
  host::fs::setExtendedAttribute(URL::fileURL("/file"), "com.example", "z");
  loop.settle();
  EXPECT_TRUE(delivered.empty());
}

// A handler may cancel its own watcher.
TEST_F(FileWatcherTest, HandlerMayCancelItsWatcher) {
  std::shared_ptr<FileWatcher> watcher;
  int calls = 0;
  // The watcher is captured by reference because it is assigned only after watch() returns; the
  // handler first runs from the loop, when it is set.
  watcher = FileWatcher::watch(URL::fileURL("/file"), kAll, [&](unsigned) {
    ++calls;
    watcher->cancel();
  });
  ASSERT_TRUE(watcher);
  host::fs::setExtendedAttribute(URL::fileURL("/file"), "com.example", "x");
  loop.settle();
  host::fs::setExtendedAttribute(URL::fileURL("/file"), "com.example", "y");
  loop.settle();
  // The second change would have raised this to 2 had the cancel inside the handler not taken
  // effect.
  EXPECT_EQ(calls, 1);
}

TEST_F(FileWatcherTest, AWatchThatCannotBeMadeGivesNoWatcher) {
  std::filesystem::create_symlink("/tmp-nowhere", folder / "dangling");
  for (const auto& url : {URL::fileURL("/missing"), URL::fileURL("/dangling"), URL::fileURL("relative"),
                          *URL::fromString("https://example.com/")})
    EXPECT_FALSE(FileWatcher::watch(url, kAll, [&](unsigned events) { delivered.push_back(events); }))
        << url.absoluteString();
  // An empty event mask is refused even for a file that exists.
  EXPECT_FALSE(FileWatcher::watch(URL::fileURL("/file"), 0, [](unsigned) {}));
}

}  // namespace

}  // namespace file_watcher_test
