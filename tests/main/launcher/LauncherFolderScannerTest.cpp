/*
 * Drives the crawl that fills a cache of folder listings and answers those waiting for one. In
 * most tests a recording host replaces the listing work: it stores a listing's callback, and the
 * test calls it to end that listing. The scanner then takes in the rows and subfolders, answers
 * waiters and starts the next job, all within that call. Listing numbers count on across the runs
 * of a test. The last test uses real background listings and the run loop instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/fs/FileSystem.h"
#include "main/launcher/LauncherFolderScanner.h"
#include "main/launcher/LauncherValues.h"
#include "support/TemporaryFolder.h"

namespace launcher_folder_scanner_test {

using host::fs::URL;
using velmora::LauncherFolderListing;
using velmora::LauncherFolderScanner;
using velmora::LauncherPopoverItem;

namespace {

const URL kRecents = velmora::launcherLocationURL(velmora::LauncherLocation::recents);

// Keeps every listing the scanner starts; the test ends each when it likes, as the main queue would.
class RecordingScannerHost : public velmora::LauncherFolderScannerHost {
 public:
  struct Call {
    URL folder;
    std::vector<URL> desktopVolumes;
    bool foldersOnly = false;
    std::function<void(LauncherFolderListing)> finished;
  };
  void list(const URL& folder, std::vector<URL> desktopVolumes, bool foldersOnly,
            std::function<void(LauncherFolderListing)> finished) override {
    // The callback is only stored, so the scanner stays busy until end() calls it. It is not used
    // up there, so a test can end the same listing twice.
    calls.push_back({folder, std::move(desktopVolumes), foldersOnly, std::move(finished)});
  }
  std::vector<std::string> folders() const {
    std::vector<std::string> paths;
    for (const auto& call : calls) paths.push_back(call.folder.path());
    return paths;
  }
  // Ends the listing started `index`-th with one row per title and these subfolders.
  void end(std::size_t index, const std::vector<std::string>& titles, const std::vector<std::string>& subfolders = {}) {
    LauncherFolderListing listing;
    for (const auto& title : titles)
      listing.rows.push_back(LauncherPopoverItem::item(title, calls[index].folder.appendingPathComponent(title)));
    for (const auto& path : subfolders) listing.subfolders.push_back(URL::fileURL(path));
    calls[index].finished(std::move(listing));
  }
  std::vector<Call> calls;
};

std::vector<std::string> titles(const std::vector<LauncherPopoverItem>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.title);
  return out;
}

LauncherPopoverItem row(const std::string& path) { return LauncherPopoverItem::item(path, URL::fileURL(path)); }
LauncherPopoverItem item(const std::string& title, const URL& url) { return LauncherPopoverItem::item(title, url); }

class LauncherFolderScannerTest : public ::testing::Test {
 protected:
  // A run as the root launcher starts one.
  void start(const std::vector<LauncherPopoverItem>& items) {
    // reset() also turns active off, so it has to come before the next line; while active is
    // false, pump() starts nothing.
    scanner->reset();
    scanner->active = true;
    scanner->enqueueItems(items);
    scanner->pump();
  }
  std::shared_ptr<RecordingScannerHost> listings = std::make_shared<RecordingScannerHost>();
  std::shared_ptr<LauncherFolderScanner> scanner = LauncherFolderScanner::make(listings);
};

// The rows come down to three jobs, "/A", "/B" and "/C": the group's items are taken out of it,
// "/A/../A/." is "/A" again, and the separator, Recents and manage rows give none.
TEST_F(LauncherFolderScannerTest, CrawlsShallowestFirstOneAtATimeAndEachPathOncePerRun) {
  start({row("/A"), LauncherPopoverItem::separator(),
         LauncherPopoverItem::group(velmora::LauncherItemKind::folder, {row("/B"), row("/A/../A/."), row("/C")}),
         item("Recents", kRecents), LauncherPopoverItem::manage()});
  EXPECT_EQ(listings->folders(), std::vector<std::string>{"/A"});
  EXPECT_TRUE(scanner->busy);
  scanner->pump();  // one listing at a time
  EXPECT_EQ(listings->calls.size(), 1u);

  // Ending a listing starts the next before end() returns, so the numbers can simply count up.
  // "/A/a1", reported again under "/B", gets no second job, and folders one level down wait until
  // "/B" and "/C" are done.
  listings->end(0, {"a1", "a2"}, {"/A/a1", "/A/a2"});
  listings->end(1, {"b1"}, {"/B/b1", "/A/a1"});
  listings->end(2, {}, {});
  listings->end(3, {}, {"/A/a1/deep"});
  listings->end(4, {}, {});
  listings->end(5, {}, {});
  listings->end(6, {}, {});
  EXPECT_EQ(listings->folders(), (std::vector<std::string>{"/A", "/B", "/C", "/A/a1", "/A/a2", "/B/b1", "/A/a1/deep"}));
  EXPECT_FALSE(scanner->busy);
  // Folders that turned out empty are cached too, so all seven have an entry.
  EXPECT_EQ(scanner->cache.size(), 7u);
  EXPECT_EQ(titles(scanner->cache.at("/A")), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(scanner->discovered.count(kRecents.path()), 0u);

  // A new run lists everything again.
  start({row("/A")});
  EXPECT_TRUE(scanner->cache.empty());
  EXPECT_EQ(listings->calls.size(), 8u);
}

TEST_F(LauncherFolderScannerTest, WebsitesTakeNoJobSoTheyNeverStandInForAFolderOfTheirPath) {
  // These addresses have the paths "/" and "/Users", and jobs are known by path. Had the websites
  // been queued, the two folders after them would pass for duplicates and not be listed.
  start({item("Example", *URL::fromString("https://www.example.com/")),
         item("Users", *URL::fromString("https://example.com/Users")), row("/"), row("/Users")});
  listings->end(0, {"Users", "Applications"});
  listings->end(1, {"alex"});
  EXPECT_EQ(listings->folders(), (std::vector<std::string>{"/", "/Users"}));
  EXPECT_EQ(titles(scanner->cache.at("/")), (std::vector<std::string>{"Users", "Applications"}));
  EXPECT_EQ(titles(scanner->cache.at("/Users")), std::vector<std::string>{"alex"});
}

TEST_F(LauncherFolderScannerTest, AnswersFromTheCacheBeforeTheRequestReturns) {
  start({row("/A")});
  listings->end(0, {"x"});
  std::vector<std::string> answered;
  // "/A/./" is cleaned to "/A" before the lookup. The callback runs inside this call, so a caller
  // must be ready for it by then; the request still makes "/A" the priority.
  scanner->requestContents(URL::fileURL("/A/./"), [&](const auto& rows) { answered = titles(rows); });
  EXPECT_EQ(answered, std::vector<std::string>{"x"});
  EXPECT_EQ(listings->calls.size(), 1u);
  EXPECT_EQ(scanner->priorityPath, "/A");
}

TEST_F(LauncherFolderScannerTest, WaitersAreCalledOnceInRequestOrderWhenTheirFolderIsListed) {
  start({row("/A"), row("/B")});
  std::vector<std::string> calls;
  // "/B" is queued already: it keeps its job and moves ahead; "/D" gets one of its own.
  scanner->requestContents(URL::fileURL("/B"), [&](const auto& rows) { calls.push_back("first " + titles(rows)[0]); });
  scanner->requestContents(URL::fileURL("/B"), [&](const auto& rows) { calls.push_back("second " + titles(rows)[0]); });
  EXPECT_TRUE(calls.empty());
  listings->end(0, {"a"}, {"/A/sub"});
  EXPECT_EQ(listings->folders(), (std::vector<std::string>{"/A", "/B"}));
  // One listing of "/B" serves both waiters, which are then forgotten: ending "/A/sub" next calls
  // neither.
  listings->end(1, {"b"});
  EXPECT_EQ(calls, (std::vector<std::string>{"first b", "second b"}));
  EXPECT_TRUE(scanner->waiters.empty());
  listings->end(2, {});
  EXPECT_EQ(calls.size(), 2u);

  // A folder being listed right now answers its new waiter when it ends.
  start({row("/A")});
  scanner->requestContents(URL::fileURL("/A"), [&](const auto& rows) { calls.push_back("late " + titles(rows)[0]); });
  // The fourth listing is the new run's "/A", already under way; the request joins it and starts
  // no other.
  EXPECT_EQ(listings->calls.size(), 4u);
  listings->end(3, {"again"});
  EXPECT_EQ(calls.back(), "late again");
}

TEST_F(LauncherFolderScannerTest, TheRequestedFolderAndWhatLiesBelowItGoFirst) {
  start({row("/A"), row("/B"), row("/C"), row("/Cx")});
  // "/A" is already being listed, so the request takes effect from the next choice on. Within the
  // requested subtree the shallower folder still goes first: "/C/c2" before "/C/c/deeper".
  scanner->requestContents(URL::fileURL("/C"), [](const auto&) {});
  listings->end(0, {}, {"/A/a"});
  listings->end(1, {}, {"/C/c", "/C/c2"});
  // The subtree of "/C" beats the shallower "/B"; "/Cx" is not below "/C".
  listings->end(2, {}, {"/C/c/deeper"});
  listings->end(3, {}, {});
  listings->end(4, {}, {});
  EXPECT_EQ(listings->folders(), (std::vector<std::string>{"/A", "/C", "/C/c", "/C/c2", "/C/c/deeper", "/B"}));

  // With "/" asked for, everything is below it and depth decides again.
  start({row("/"), row("/P"), row("/Q")});
  scanner->requestContents(URL::fileURL("/"), [](const auto&) {});
  listings->end(6, {}, {"/P/deep"});
  listings->end(7, {}, {});
  EXPECT_EQ(listings->calls.back().folder.path(), "/Q");
}

TEST_F(LauncherFolderScannerTest, AnInactiveOrResetScannerNeverAnswers) {
  bool called = false;
  // No run is active, so neither the request nor pump() may start a listing.
  scanner->requestContents(URL::fileURL("/A"), [&](const auto&) { called = true; });
  scanner->pump();
  EXPECT_TRUE(listings->calls.empty());
  EXPECT_FALSE(called);

  // Reset while a listing runs: its result is dropped, with the waiter, even once a new run began.
  start({row("/A")});
  scanner->requestContents(URL::fileURL("/A"), [&](const auto&) { called = true; });
  scanner->reset();
  listings->end(0, {"stale"}, {"/A/sub"});
  EXPECT_FALSE(called);
  EXPECT_TRUE(scanner->cache.empty());
  EXPECT_TRUE(scanner->jobs.empty());
  start({row("/B")});
  // Ends the first run's listing again, now while "/B" is being listed. Looking at active or busy
  // alone would take it for the current one; it must leave "/B" running, and "/B" must still
  // deliver afterwards.
  listings->end(0, {"stale"}, {"/A/sub"});
  EXPECT_TRUE(scanner->busy);
  EXPECT_TRUE(scanner->cache.empty());
  listings->end(1, {"b"});
  EXPECT_EQ(scanner->cache.size(), 1u);
  EXPECT_FALSE(called);

  // The Recents saved search is never queued: its waiter waits for the next reset.
  scanner->requestContents(kRecents, [&](const auto&) { called = true; });
  EXPECT_EQ(listings->calls.size(), 2u);
  EXPECT_FALSE(called);
}

TEST_F(LauncherFolderScannerTest, AListingLosesItsResultWhenTheScannerIsGone) {
  start({row("/A")});
  // This resets the shared_ptr, not the scanner's state as scanner->reset() would. The stored
  // callback must not keep the scanner alive, and must do nothing once it is gone.
  scanner.reset();
  listings->end(0, {"x"});
  EXPECT_EQ(listings->calls.size(), 1u);
}

TEST_F(LauncherFolderScannerTest, AWaiterThatResetsTheScannerStopsTheRun) {
  start({row("/A"), row("/B")});
  // The waiter changes the scanner while the end of "/A" is being handled. The scanner has to
  // notice this after the call, or it would go on to list "/B".
  scanner->requestContents(URL::fileURL("/A"), [&](const auto&) { scanner->reset(); });
  listings->end(0, {"a"});
  EXPECT_FALSE(scanner->active);
  EXPECT_EQ(listings->calls.size(), 1u);
}

// The real listings: in the background, handed back on the main queue.
TEST(LauncherFolderScannerBackground, ListsOffTheMainThreadAndAnswersOnTheMainQueue) {
  host::core::ProcessGlobals::reset();
  testing_support::TemporaryFolder folder{"velmora-scanner"};
  std::filesystem::create_directories(folder / "Users/alex/Documents/Inner");
  std::ofstream(folder / "Users/alex/Documents/note.txt") << "x";
  ASSERT_TRUE(host::fs::setRoot(folder.path()));
  auto scanner = LauncherFolderScanner::make();
  // No rows are queued in this test: with active set, the request makes the first job itself.
  scanner->active = true;
  std::vector<std::string> answered;
  scanner->requestContents(URL::fileURL("/Users/alex/Documents"), [&](const auto& rows) { answered = titles(rows); });
  // The answer comes through the main queue, so it cannot arrive before the run loop turns.
  EXPECT_TRUE(answered.empty());
  host::core::RunLoop::main().settle();
  EXPECT_EQ(answered, (std::vector<std::string>{"Inner", "note.txt"}));
  // The crawl went on below it.
  EXPECT_EQ(scanner->cache.count("/Users/alex/Documents/Inner"), 1u);
  // The scanner is stopped before the root that it reads is changed.
  scanner->reset();
  host::fs::setRoot("");
  host::core::ProcessGlobals::reset();
}

}  // namespace

}  // namespace launcher_folder_scanner_test
