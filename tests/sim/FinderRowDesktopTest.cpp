// What the simulated desktop gives the Finder row: fixture files of every kind and their values,
// the volumes' capacities, the workspace's applications for a file, Finder's Get Info and
// Command-Delete, and the fake osascript's new Finder windows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "host/core/DispatchQueue.h"
#include "host/core/RunLoop.h"
#include "host/fs/ResourceValues.h"
#include "host/fs/Volumes.h"
#include "host/process/Process.h"
#include "host/workspace/Handlers.h"
#include "sim/KeyCodes.h"
#include "sim/disks/FakeTool.h"
#include "support/DesktopFixture.h"

namespace finder_row_desktop_test {

namespace {

using host::fs::URL;

// The tests below rely on details planted in one shared fixture, so a change to its JSON can break
// several of them at once. The helpers work on the base class's `desktop` and on the Finder in it.
class FinderRowDesktopTest : public testing_support::DesktopTest {
 protected:
  // again.txt comes after notes.txt because a hard link must name a file made earlier. The trash
  // already holds a Report.pdf, so deleting the one in Documents meets a name that is taken.
  // Broken has plain text for an Info.plist, and opening a file with it fails. Editor stands twice
  // among the txt handlers, which shows that repeats are kept.
  std::string fixtureJSON() const override {
    return R"({"apps": [{"kind": "finder", "frontmost": true, "windows": [
        {"title": "Documents", "folder": "/Users/alex/Documents", "selection": ["Report.pdf", "notes.txt"]}]},
        {"kind": "editor", "path": "/Applications/Editor.app"},
        {"kind": "generic", "name": "Broken", "path": "/Applications/Broken.app"}],
      "handlers": {"txt": ["/Applications/Editor.app", "/Applications/Broken.app", "/Applications/Editor.app"]},
      "volumes": [{"name": "STICK", "device": "disk4s1", "format": "MS-DOS", "size": 32000000000, "free": 1000}],
      "files": [{"path": "/Users/alex/Documents/Report.pdf", "text": "report", "modified": "2026-03-01T10:15:00Z"},
                {"path": "/Users/alex/Documents/notes.txt", "size": 5000000000},
                {"path": "/Users/alex/Documents/again.txt", "link": "/Users/alex/Documents/notes.txt"},
                {"path": "/Users/alex/Documents/pipe", "fifo": true},
                {"path": "/Users/alex/.Trash/Report.pdf", "text": "already there"},
                {"path": "/Applications/Broken.app/Contents/Info.plist", "text": "not a list"},
                {"path": "/Users/alex/Projects/a.txt"}]})";
  }
  // The fixture must list a Finder, since the pointer is dereferenced as it comes.
  sim::AppModel& finder() { return *desktop->appOfKind(sim::AppKind::finder); }
  // Turns a name such as "command+i" into a key code and flags and posts them to the desktop. A
  // name that cannot be parsed ends this helper but not the test that called it.
  void key(const std::string& keys) {
    auto combination = sim::parseKeyCombination(keys);
    ASSERT_TRUE(combination) << keys;
    sim::postKey(*desktop, combination->keyCode, combination->eventFlags());
    // Handling the key may queue work on the main run loop; settling it here lets callers check
    // the outcome on their next line.
    host::core::RunLoop::main().settle();
  }
  // Titles follow the order of the Finder's window list, front window first, so comparing the
  // result checks the stacking as well as the names.
  std::vector<std::string> windowTitles() {
    std::vector<std::string> titles;
    for (const auto& window : finder().windows) titles.push_back(desktop->windowTitle(finder(), window));
    return titles;
  }
};

TEST_F(FinderRowDesktopTest, FixtureFilesOfEveryKindAndTheirValues) {
  auto report = host::fs::resourceValues(URL::fileURL("/Users/alex/Documents/Report.pdf"));
  ASSERT_TRUE(report);
  // Midnight UTC on 2026-03-01 is 1772323200 seconds after 1970, and 10:15 adds 36900.
  EXPECT_EQ(report->contentModificationDate->timeIntervalSince1970(), 1772360100.0);
  auto notes = host::fs::resourceValues(URL::fileURL("/Users/alex/Documents/notes.txt"));
  auto again = host::fs::resourceValues(URL::fileURL("/Users/alex/Documents/again.txt"));
  // The size is above 4294967296, so a value cut to 32 bits anywhere on the way would show here.
  EXPECT_EQ(notes->fileSize, 5000000000);
  // A hard link is a second name for the same file, so both names must give the same identifier.
  EXPECT_EQ(again->fileResourceIdentifier, notes->fileResourceIdentifier);
  EXPECT_FALSE(host::fs::resourceValues(URL::fileURL("/Users/alex/Documents/pipe"))->isRegularFile);

  // Written again over the same root: every entry is replaced, never written through.
  std::string error;
  auto next = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"files": [
      {"path": "/Users/alex/Documents/again.txt", "text": "new"},
      {"path": "/Users/alex/Documents/pipe", "text": "a file now"},
      {"path": "/Users/alex/Documents/Report.pdf", "fifo": true}]})"),
                                        &error);
  ASSERT_TRUE(next) << error;
  // The root has to be set before install, or the second desktop would not write over the files of
  // the first.
  next->useRootFolder(desktop->hostPath("/"));
  ASSERT_TRUE(next->install(&error)) << error;
  // notes.txt shared its data with again.txt. Had "new" been written into the existing file
  // instead of replacing the entry, notes.txt would be 3 bytes long as well.
  EXPECT_EQ(host::fs::resourceValues(URL::fileURL("/Users/alex/Documents/notes.txt"))->fileSize, 5000000000);
  EXPECT_EQ(host::fs::resourceValues(URL::fileURL("/Users/alex/Documents/again.txt"))->fileSize, 3);
  EXPECT_TRUE(host::fs::resourceValues(URL::fileURL("/Users/alex/Documents/pipe"))->isRegularFile);
  EXPECT_FALSE(host::fs::resourceValues(URL::fileURL("/Users/alex/Documents/Report.pdf"))->isRegularFile);
  next.reset();
}

TEST(FinderRowFixture, BadFileKeysAreRefused) {
  // The second size, 1099511627777, is one more than 2 to the power of 40. The two link cases
  // differ in their reason: in one nothing named /b was made, in the other /b is a folder, which
  // cannot be hard linked.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"files": [{"path": "/a", "size": -1}]})", "files[0].size must be a number of bytes"},
      {R"({"files": [{"path": "/a", "size": 1099511627777}]})", "files[0].size must be a number of bytes"},
      {R"({"files": [{"path": "/a", "size": 1, "text": "x"}]})", "files[0] is one of"},
      {R"({"files": [{"path": "/a", "link": "/b"}]})", "files[0].link must name a file made earlier"},
      {R"({"files": [{"path": "/b", "dir": true}, {"path": "/a", "link": "/b"}]})", "files[1].link must name"},
      {R"({"files": [{"path": "/a", "modified": "yesterday"}]})", "files[0].modified takes an ISO-8601 date"},
      {R"({"handlers": {"TXT": []}})", "must be a lower-case extension"},
      {R"({"handlers": {"txt": ["Editor.app"]}})", "handlers.txt must be an array of absolute paths"},
  };
  for (const auto& [fixture, message] : cases) {
    std::string error;
    EXPECT_FALSE(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error)) << fixture;
    // The expected text may stand anywhere in the error, so a case can give just the telling part
    // of it.
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

TEST_F(FinderRowDesktopTest, VolumesCarryCapacityFormatAndWritability) {
  auto stick = host::fs::volumeResourceValues(URL::fileURL("/Volumes/STICK"));
  ASSERT_TRUE(stick);
  // The fixture's "size" arrives as the total capacity and its "free" as the available one.
  EXPECT_EQ(stick->totalCapacity, 32000000000);
  EXPECT_EQ(stick->availableCapacity, 1000);
  EXPECT_EQ(stick->localizedFormatDescription, "MS-DOS (FAT32)");
  EXPECT_EQ(stick->isReadOnly, false);
  EXPECT_EQ(stick->isRemovable, true);
  // A folder deep inside a volume answers for the volume that holds it. The fixture gives the
  // startup volume no sizes, and its two capacities are then equal.
  auto startup = host::fs::volumeResourceValues(URL::fileURL("/Users/alex"));
  EXPECT_EQ(startup->localizedFormatDescription, "APFS");
  EXPECT_EQ(startup->totalCapacity, startup->availableCapacity);
}

TEST_F(FinderRowDesktopTest, ApplicationsForAFileAndOpeningWithOne) {
  const auto editor = URL::fileURL("/Applications/Editor.app");
  // The list comes back in the fixture's order with Editor still in it twice, so a caller that
  // wants distinct applications has to drop repeats itself.
  EXPECT_EQ(host::workspace::urlsForApplicationsToOpenURL(URL::fileURL("/Users/alex/Projects/a.txt")),
            (std::vector<URL>{editor, URL::fileURL("/Applications/Broken.app"), editor}));
  // Neither a folder nor a pipe without an extension matches the "txt" handlers, and the answer is
  // an empty list.
  EXPECT_TRUE(host::workspace::urlsForApplicationsToOpenURL(URL::fileURL("/Users/alex/Projects")).empty());
  EXPECT_TRUE(host::workspace::urlsForApplicationsToOpenURL(URL::fileURL("/Users/alex/Documents/pipe")).empty());

  std::vector<std::optional<std::string>> completions;
  auto record = [&](std::optional<host::workspace::OpenError> error) {
    completions.push_back(error ? std::optional(error->description()) : std::nullopt);
  };
  const auto file = URL::fileURL("/Users/alex/Projects/a.txt");
  host::workspace::openURLs({file}, editor, {}, record);
  // One missing file among several makes the whole call report an error, although the other file
  // is still requested.
  host::workspace::openURLs({file, URL::fileURL("/missing.txt")}, editor, {}, record);
  host::workspace::openURLs({file}, URL::fileURL("/Applications/Broken.app"), {}, record);
  EXPECT_TRUE(completions.empty()) << "completions run later, on the main queue";
  // The completions run here, in the order of the calls, which is what the indexes below depend
  // on.
  host::core::RunLoop::main().settle();
  ASSERT_EQ(completions.size(), 3u);
  EXPECT_EQ(completions[0], std::nullopt);
  EXPECT_TRUE(completions[1]);
  EXPECT_EQ(completions[2], "The application \"Broken.app\" could not be opened.");
  const auto requests = desktop->workspaceRequests.takeRecord();
  // Requests are recorded per file, not per call: one from the first call, two from the second and
  // one from the third. Index 2 is therefore /missing.txt and index 3 is the attempt with Broken.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].application, "/Applications/Editor.app");
  EXPECT_FALSE(requests[0].failed);
  EXPECT_TRUE(requests[2].failed);
  EXPECT_TRUE(requests[3].failed);
}

TEST_F(FinderRowDesktopTest, GetInfoAndCommandDeleteActOnTheSelection) {
  key("command+i");
  // Get Info opens a window for each selected item in turn, each in front of the last, so
  // notes.txt, selected second, ends up first.
  EXPECT_EQ(windowTitles(), (std::vector<std::string>{"notes.txt Info", "Report.pdf Info", "Documents"}));
  EXPECT_EQ(finder().windows[0].frame, (host::gfx::Rect{{140, 140}, {265, 400}}));

  // An Info window is in front now, yet the command still acts on the selection of the folder
  // window behind the two.
  key("command+delete");
  const std::string trash = desktop->hostPath("/Users/alex/.Trash");
  // The trash had a Report.pdf, so the newcomer gets a number before its extension, while
  // notes.txt met no such clash and keeps its name.
  EXPECT_TRUE(std::filesystem::exists(trash + "/Report 2.pdf"));
  EXPECT_TRUE(std::filesystem::exists(trash + "/notes.txt"));
  EXPECT_FALSE(std::filesystem::exists(desktop->hostPath("/Users/alex/Documents/Report.pdf")));
  // The older file must keep its own text, which shows that it was not overwritten.
  std::ifstream kept(trash + "/Report.pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "already there");
  // The front folder window's selection went with its items, and Get Info has nothing to show.
  EXPECT_TRUE(finder().windows[2].selection.empty());
  key("command+i");
  // Still the two Info windows and Documents: an empty selection opens nothing.
  EXPECT_EQ(finder().windows.size(), 3u);
}

TEST_F(FinderRowDesktopTest, OsascriptOpensAFinderWindowOnlyForTheOneScript) {
  // The editor is put in front first, so the last check of this test can pass only if the script
  // brought Finder forward.
  desktop->activate(desktop->appOfKind(sim::AppKind::editor)->pid);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  };
  // The script has to match to the letter, as the case with one added newline shows. With the
  // right script, a path that is not a folder gives status 1, and a missing path gives status 2.
  const std::string script = sim::disks::kOpenInFinderWindowScript;
  const Case cases[] = {
      {{"-e", script, "/Users/alex/Projects/"}, 0, ""},
      {{"-e", script, "/Users/alex/Projects/a.txt"}, 1, "osascript: no folder at /Users/alex/Projects/a.txt\n"},
      {{"-e", script + "\n", "/Users/alex"}, 2, "osascript: unsupported script\n"},
      {{"-e", script}, 2, "osascript: unsupported script\n"},
  };
  for (const auto& c : cases) {
    host::process::ChildProcess::Launch launch{"/usr/bin/osascript", c.arguments, nullptr, nullptr, nullptr};
    // This must be set before the launch for standardErrorText to have something to return.
    launch.standardErrorToPipe = true;
    // If the launch gave an error instead of a child, std::get throws and the test fails here.
    auto child = std::get<std::shared_ptr<host::process::ChildProcess>>(host::process::ChildProcess::launch(launch));
    std::string text;
    // waitUntilExit blocks, so it runs on a global queue and leaves the main run loop free to turn
    // meanwhile. The block holds `child` and `text` by reference, so it has to finish before
    // settle returns and the loop pass ends.
    host::core::DispatchQueue::global().async([&] {
      child->waitUntilExit();
      text = child->standardErrorText();
    });
    host::core::RunLoop::main().settle();
    EXPECT_EQ(child->terminationStatus(), c.status);
    EXPECT_EQ(text, c.error);
  }
  // One of the four runs succeeded, so there is one new window, in front of the old one.
  EXPECT_EQ(windowTitles(), (std::vector<std::string>{"Projects", "Documents"}));
  EXPECT_EQ(finder().windows[0].view, "icon");
  // The argument ended in a slash, which the window's folder does not keep.
  EXPECT_EQ(finder().windows[0].folder, "/Users/alex/Projects");
  EXPECT_EQ(desktop->frontmostApplication()->bundleIdentifier, "com.apple.finder");
}

}  // namespace

}  // namespace finder_row_desktop_test
