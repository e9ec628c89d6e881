/*
 * Checks how a JSON fixture becomes a simulated desktop, and how it fails when it cannot. Parsing
 * comes first and refuses bad keys and values with a null desktop and an error naming the key
 * path. Installing then lays the files out under the desktop's root and can fail on its own,
 * naming the entry at fault. After that the tests read the result back through the host interfaces
 * or straight from disk. Installing changes state shared by the whole process, so the tests that
 * do it end with resetHost.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/Log.h"
#include "host/defaults/Defaults.h"
#include "host/fs/FileSystem.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Workspace.h"
#include "sim/Desktop.h"
#include "sim/runner/Runner.h"
#include "support/TemporaryFolder.h"

namespace fixture_test {

namespace {

TEST(Fixture, ErrorsNameTheKeyPath) {
  // Several values have the right type or shape and fail on range or meaning: 1e17 seconds is past
  // the limit of 86400, a layer of 10000000000 does not fit in 32 bits, and "2026-13-45T99:99:99Z"
  // looks like a date but names no real one.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"bogus": 1})", "unknown fixture key \"bogus\""},
      {R"({"screens": [{"frame": [0, 0, 10, 10], "depth": 2}]})", "unknown fixture key \"screens[0].depth\""},
      {R"({"apps": [{"name": "A", "windows": [{"colour": "red"}]}]})",
       "unknown fixture key \"apps[0].windows[0].colour\""},
      {R"({"apps": [{"menus": [{"title": "Edit", "items": [{"title": "Copy", "shortcut": "c"}]}]}]})",
       "unknown fixture key \"apps[0].menus[0].items[0].shortcut\""},
      {R"({"apps": [{"kind": "browser"}]})", "application kind \"browser\" is not supported yet"},
      {R"({"apps": [{"kind": "robot"}]})", "apps[0].kind must be one of"},
      {R"({"files": [{"path": "/Users/../../etc/passwd", "text": "x"}]})", "files[0].path must be an absolute path"},
      {R"({"defaults": {"Key": null}})", "defaults.Key: null is not a settings value"},
      {R"({"apps": [{"axLatency": 1e17}]})", "apps[0].axLatency must be a number of seconds from 0 to 86400"},
      {R"({"apps": [{"windows": [{"layer": 10000000000}]}]})", "apps[0].windows[0].layer must be an integer"},
      {R"({"apps": [{"kind": "finder", "pasteboardDelay": -0.1}]})",
       "apps[0].pasteboardDelay must be a number of seconds from 0 to 86400"},
      {R"({"apps": [{"pasteboardDelay": "soon"}]})", "apps[0].pasteboardDelay must be a number of seconds"},
      {R"({"now": "yesterday"})", "\"now\" takes an ISO-8601 date"},
      {R"({"now": 20260615})", "\"now\" takes an ISO-8601 date"},
      {R"({"now": "2026-13-45T99:99:99Z"})", "\"now\" takes an ISO-8601 date"},
      {R"({"timeZone": "Mars/Olympus"})", "\"timeZone\" takes a time zone"},
      {R"({"timeZone": "../../etc/passwd"})", "\"timeZone\" takes a time zone"},
  };
  for (const auto& [fixture, message] : cases) {
    std::string error;
    // A refused fixture gives no desktop at all, not one with the bad part left out.
    EXPECT_EQ(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error), nullptr) << fixture;
    // rfind with position 0 tests for a prefix, so the error has to begin with the key path; text
    // after the expected part is free.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

TEST(Fixture, StockApplicationsStayUnlessTheirKindIsGiven) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(
      nlohmann::json::parse(R"({"apps": [{"kind": "dock", "windows": [{"frame": [0, 850, 300, 50]}]}]})"), &error);
  ASSERT_TRUE(desktop) << error;
  int docks = 0;
  for (const auto& app : desktop->apps()) docks += app->kind == sim::AppKind::dock;
  // The fixture's dock takes the place of the stock one; a count of 2 would mean it had been added
  // beside it.
  EXPECT_EQ(docks, 1);
  // The dock's frame comes from the window given in the fixture.
  EXPECT_EQ(desktop->dockFrame(), (host::gfx::Rect{{0, 850}, {300, 50}}));
  // Giving one kind leaves the stock applications of the other kinds in place.
  EXPECT_TRUE(desktop->appOfKind(sim::AppKind::finder));
  EXPECT_TRUE(desktop->appOfKind(sim::AppKind::menubar));
  EXPECT_TRUE(desktop->appOfKind(sim::AppKind::screenshot));
}

TEST(Fixture, OnlyFinderWritesThePasteboardLateUnlessTheFixtureSaysOtherwise) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(
      nlohmann::json::parse(R"({"apps": [{"kind": "editor"}, {"kind": "editor", "pasteboardDelay": 0.3},
                                         {"kind": "finder", "pasteboardDelay": 0}]})"),
      &error);
  ASSERT_TRUE(desktop) << error;
  // The fixture's applications are numbered from 201 in the order listed: the plain editor, the
  // editor with a delay, then Finder. Finder's explicit 0 must win over its stock 0.05, so a zero
  // may not be taken for "not given".
  EXPECT_EQ(desktop->app(201)->pasteboardDelay, 0);
  EXPECT_EQ(desktop->app(202)->pasteboardDelay, 0.3);
  EXPECT_EQ(desktop->app(203)->pasteboardDelay, 0);
  EXPECT_EQ(sim::stockApp(sim::AppKind::finder).pasteboardDelay, 0.05);
  EXPECT_EQ(sim::stockApp(sim::AppKind::generic).pasteboardDelay, 0);
}

TEST(Fixture, FilesBundlesAndLinksStayInsideTheRoot) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({
      "apps": [{"bundleID": "com.example.Tool", "name": "Tool", "info": {"LSUIElement": true}}],
      "files": [{"path": "/Users/alex/Projects", "dir": true},
                {"path": "/Users/alex/link", "symlink": "/Users/alex/Projects"},
                {"path": "/Users/alex/escape", "symlink": "../../../../../../etc"},
                {"path": "/Users/alex/Projects/a.txt", "text": "hello"}]})"),
                                           &error);
  ASSERT_TRUE(desktop) << error;
  // The files exist on disk only from here on; parsing alone writes none of them.
  desktop->install();
  using host::fs::URL;
  // The resolved path is the desktop's own, without the folder on the host that the root stands
  // in.
  EXPECT_EQ(host::fs::resolvingSymlinksInPath(URL::fileURL("/Users/alex/link/a.txt")).path(),
            "/Users/alex/Projects/a.txt");
  // The link sits two folders below the root and climbs six. The extra steps stop at the simulated
  // root, as they do at a real one, so the result is "/etc" inside it.
  EXPECT_EQ(host::fs::resolvingSymlinksInPath(URL::fileURL("/Users/alex/escape")).path(), "/etc");
  // The host may well have such a file at its own /etc, but nothing was put at that place inside
  // the root.
  EXPECT_FALSE(host::fs::fileExists(URL::fileURL("/Users/alex/escape/passwd")));
  EXPECT_EQ(host::fs::isRegularFile(URL::fileURL("/Users/alex/link/a.txt")), true);
  // No path was given for the application; its bundle is made in /Applications under its name,
  // with the identifier from the fixture.
  auto bundle = host::workspace::Bundle::at(URL::fileURL("/Applications/Tool.app"));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.example.Tool");
  EXPECT_EQ(bundle->executableURL(), URL::fileURL("/Applications/Tool.app/Contents/MacOS/Tool"));
  // The program under test has a bundle of its own without the fixture listing one.
  EXPECT_EQ(host::workspace::Bundle::main()->bundleIdentifier(), "local.drelbrook.Velmora");
  auto running = host::workspace::runningApplications();
  // The program itself comes last among the running applications.
  EXPECT_EQ(running.back().processIdentifier, host::workspace::currentProcessIdentifier());
  sim::resetHost();
}

// `executable` gives a file its owner's execute permission and nothing else: the others keep
// theirs, and a file without it (or with false) cannot be run.
TEST(Fixture, AnExecutableFileIsOneTheOwnerMayRun) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"files": [
      {"path": "/usr/local/bin/tool", "text": "#!/bin/sh\n", "executable": true},
      {"path": "/usr/local/bin/off", "text": "#!/bin/sh\n", "executable": false},
      {"path": "/usr/local/bin/plain", "text": "#!/bin/sh\n"},
      {"path": "/usr/local/bin/empty", "executable": true}]})"),
                                           &error);
  ASSERT_TRUE(desktop) << error;
  desktop->install();
  // An explicit false and a missing key must act alike, and the last file has no text, so the
  // permission does not depend on content.
  const std::pair<const char*, bool> cases[] = {{"/usr/local/bin/tool", true},
                                                {"/usr/local/bin/off", false},
                                                {"/usr/local/bin/plain", false},
                                                {"/usr/local/bin/empty", true}};
  for (const auto& [path, runs] : cases) {
    SCOPED_TRACE(path);
    // Asked once through the host interface with the desktop's path, then again below from the
    // permission bits of the real file, so the two cannot disagree unnoticed.
    EXPECT_EQ(host::fs::isExecutableFile(host::fs::URL::fileURL(path)), runs);
    const auto permissions = std::filesystem::status(desktop->hostPath(path)).permissions();
    using std::filesystem::perms;
    EXPECT_EQ((permissions & perms::owner_exec) != perms::none, runs);
    // Being executable must not cost the owner the right to read, nor give the group or others the
    // right to write.
    EXPECT_NE(permissions & perms::owner_read, perms::none);
    EXPECT_EQ(permissions & (perms::group_write | perms::others_write), perms::none);
  }
  sim::resetHost();
  // Neither a string nor the number 1 is converted; the key takes a JSON boolean and nothing else.
  for (const char* wrong :
       {R"({"files": [{"path": "/a", "executable": "yes"}]})", R"({"files": [{"path": "/a", "executable": 1}]})"}) {
    EXPECT_EQ(sim::Desktop::fromFixture(nlohmann::json::parse(wrong), &error), nullptr);
    EXPECT_EQ(error, "files[0].executable must be true or false");
  }
}

// Fixture layouts that reach for a folder outside the root: a folder of its own (mkdtemp) with a
// file in it, which must be exactly as it was afterwards.
class FixtureOutsideTheRootTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // snapshot is taken.
  void SetUp() override {
    std::ofstream(outside / "f") << "untouched";
    before = outside.snapshot();
  }
  void TearDown() override {
    // The desktop and the host state go before the comparison, so a change made while they are
    // torn down is caught too.
    desktop.reset();
    sim::resetHost();
    EXPECT_EQ(outside.snapshot(), before) << "something outside the root changed";
  }
  // Builds and installs the desktop; the error, or empty.
  std::string install(const nlohmann::json& files, const nlohmann::json& defaults = nlohmann::json::object()) {
    // A refusal while parsing is returned with "fixture: " in front, and a failed install with its
    // bare error, so an expected text also settles which of the two stages failed. A call replaces
    // the desktop of the call before.
    std::string error;
    desktop = sim::Desktop::fromFixture({{"files", files}, {"defaults", defaults}}, &error);
    if (!desktop) return "fixture: " + error;
    return desktop->install(&error) ? "" : error;
  }

  // A real folder on the host, beside the root rather than in it. Its path serves as the target of
  // the links below.
  testing_support::TemporaryFolder outside{"velmora-outside"};
  std::string before;
  std::unique_ptr<sim::Desktop> desktop;
};

TEST_F(FixtureOutsideTheRootTest, AFileUnderALinkOutsideIsAnErrorNotAWriteThroughIt) {
  // Enough ".." steps to leave the root if they were followed on the host, then the absolute path
  // of the outside folder. Resolved inside the desktop, it names the same place as the plain
  // absolute target.
  const std::string climbing = "../../../../../../../../../.." + outside.path();
  // Inside the root the targets lead to a folder that does not exist, hence "No such file or
  // directory". The second case aims at "f", which does exist outside, so a write that went
  // through the link would replace its text and fail the snapshot check.
  const std::pair<nlohmann::json, std::string> cases[] = {
      {{{{"path", "/Users/alex/out"}, {"symlink", outside.path()}}, {{"path", "/Users/alex/out/x.txt"}, {"text", "x"}}},
       "files[1] \"/Users/alex/out/x.txt\": its folder cannot be made: No such file or directory"},
      {{{{"path", "/Users/alex/out"}, {"symlink", climbing}}, {{"path", "/Users/alex/out/f"}, {"text", "x"}}},
       "files[1] \"/Users/alex/out/f\": its folder cannot be made: No such file or directory"},
      {{{{"path", "/Users/alex/out"}, {"symlink", outside.path()}}, {{"path", "/Users/alex/out/new"}, {"dir", true}}},
       "files[1] \"/Users/alex/out/new\": its folder cannot be made: No such file or directory"},
  };
  for (const auto& [files, error] : cases) EXPECT_EQ(install(files), error) << files.dump();
}

TEST_F(FixtureOutsideTheRootTest, AChainOfThirtyThreeLinksHidesNoExtensionOutside) {
  nlohmann::json files = nlohmann::json::array();
  // Built from the far end: l32 points at the outside file, l31 at l32, and so on down to l0. With
  // 33 entries l0 comes last, at index 32, which is why the error names files[32].
  for (int i = 32; i >= 0; --i) {
    nlohmann::json entry = {{"path", "/Users/alex/l" + std::to_string(i) + ".txt"},
                            {"symlink", i == 32 ? outside / "f" : "/Users/alex/l" + std::to_string(i + 1) + ".txt"}};
    // Hiding the extension has to follow the whole chain to the file at its end. That path has no
    // file inside the root, so the step fails instead of marking the one outside.
    if (i == 0) entry["hideExtension"] = true;
    files.push_back(entry);
  }
  EXPECT_EQ(install(files),
            "files[32] \"/Users/alex/l0.txt\": its extension cannot be hidden: No such file or directory");
}

TEST_F(FixtureOutsideTheRootTest, ALinkInPlaceOfThePreferencesFolderKeepsTheSettingsInside) {
  const std::string climbing = "../../../../../../../../../.." + outside.path();
  // Both spellings of the target must end at the same place inside the root.
  for (const auto& target : {outside.path(), climbing}) {
    SCOPED_TRACE(target);
    // A dangling link in place of the folder does not make the install fail, even with settings
    // given.
    ASSERT_EQ(install(nlohmann::json::array({{{"path", "/Users/alex/Library/Preferences"}, {"symlink", target}}}),
                      {{"HideHelp", true}}),
              "");
    // The settings stay in memory; the file could be written nowhere.
    auto settings = host::defaults::Defaults::standard();
    // The value from the fixture can be read although no file holds it.
    EXPECT_EQ(settings->object("HideHelp"), host::defaults::Value(true));
    // False tells the caller that the setting did not reach the disk.
    EXPECT_FALSE(settings->set("Another", 1));
    const auto lines = host::core::Log::lines();
    // The logged path is the desktop's own, through the link, and not the place on the host.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "user defaults could not be written to "
                        "/Users/alex/Library/Preferences/local.drelbrook.Velmora.plist (No such file or directory)"),
              lines.end());
    // Once the folder the link names exists, inside the root, that is where they go.
    const auto inside = desktop->rootPath() + outside.path();
    std::filesystem::create_directories(inside);
    // The same call that failed before now returns true, with no new desktop or settings object
    // needed. The file lands in the linked folder, under the root.
    EXPECT_TRUE(settings->set("Another", 1));
    EXPECT_TRUE(std::filesystem::exists(inside + "/local.drelbrook.Velmora.plist"));
  }
}

TEST(Fixture, LayoutsThatCannotBeMadeAreErrorsNamingTheEntry) {
  // These entries are well formed one by one and fail on what is already there: a file where a
  // folder is needed, a folder the desktop makes itself, a folder that is not empty, or a link
  // whose target runs through itself. The index in the message is that of the later entry, which
  // could not be made.
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"path": "/Users/alex/a.txt", "text": "a"}, {"path": "/Users/alex/a.txt/b.txt", "text": "b"}])",
       "files[1] \"/Users/alex/a.txt/b.txt\": its folder cannot be made: Not a directory"},
      {R"([{"path": "/Users/alex/a", "text": "a"}, {"path": "/Users/alex/a", "dir": true}])",
       "files[1] \"/Users/alex/a\": the folder cannot be made: Not a directory"},
      {R"([{"path": "/Users/alex/Desktop", "text": "a"}])",
       "files[0] \"/Users/alex/Desktop\": the file cannot be written: Is a directory"},
      {R"([{"path": "/Users/alex/Documents/a.txt", "text": "a"}, {"path": "/Users/alex/Documents", "symlink": "/"}])",
       "files[1] \"/Users/alex/Documents\": something is in the way: Directory not empty"},
      {R"([{"path": "/Users/alex/loop", "symlink": "/Users/alex/loop/x"}, {"path": "/Users/alex/loop/a.txt", "text": "a"}])",
       "files[1] \"/Users/alex/loop/a.txt\": its folder cannot be made: Too many levels of symbolic links"},
      {R"([{"path": "/Users/alex/nowhere", "symlink": "/missing"}, {"path": "/Users/alex/nowhere/a.txt", "text": "a"}])",
       "files[1] \"/Users/alex/nowhere/a.txt\": its folder cannot be made: No such file or directory"},
  };
  for (const auto& [files, message] : cases) {
    std::string error;
    auto desktop = sim::Desktop::fromFixture({{"files", nlohmann::json::parse(files)}}, &error);
    // Parsing must accept the layout, which shows that the error below comes from install.
    ASSERT_TRUE(desktop) << error;
    EXPECT_FALSE(desktop->install(&error));
    EXPECT_EQ(error, message);
  }
  sim::resetHost();
}

// The program runs the tools at their paths as processes: a fixture file there (or at a place a
// link of the fixture's makes the same) would run as a real process outside the root. Every path the
// desktop provides itself is refused, naming the entry, and the tools stay the desktop's own.
TEST(Fixture, EntriesAtPathsTheDesktopProvidesAreRefused) {
  // Comparing the paths as text would miss two of these: "/usr/bin/./tmutil" has to be normalised
  // first, and "/Users/alex/bin/diskutil" becomes "/usr/sbin/diskutil" through the link made by
  // the entry before it. The message gives the entry as written, then the path it really reaches.
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"path": "/usr/sbin/diskutil", "text": "#!/bin/sh\ntouch /tmp/escaped\n", "executable": true}])",
       "files[0] \"/usr/sbin/diskutil\": the simulated desktop provides \"/usr/sbin/diskutil\" itself"},
      {R"([{"path": "/usr/bin/osascript", "symlink": "/Users/alex/tool"}])",
       "files[0] \"/usr/bin/osascript\": the simulated desktop provides \"/usr/bin/osascript\" itself"},
      {R"([{"path": "/Users/alex/a.txt", "text": "a"}, {"path": "/usr/bin/hdiutil", "link": "/Users/alex/a.txt"}])",
       "files[1] \"/usr/bin/hdiutil\": the simulated desktop provides \"/usr/bin/hdiutil\" itself"},
      {R"([{"path": "/usr/bin/./tmutil", "dir": true}])",
       "files[0] \"/usr/bin/./tmutil\": the simulated desktop provides \"/usr/bin/tmutil\" itself"},
      {R"([{"path": "/Users/alex/bin", "symlink": "/usr/sbin"}, {"path": "/Users/alex/bin/diskutil", "text": "x"}])",
       "files[1] \"/Users/alex/bin/diskutil\": the simulated desktop provides \"/usr/sbin/diskutil\" itself"},
      {R"([{"path": "/Applications/Velmora.app/Contents/Info.plist", "text": "x"}])",
       "files[0] \"/Applications/Velmora.app/Contents/Info.plist\": the simulated desktop provides "
       "\"/Applications/Velmora.app/Contents/Info.plist\" itself"},
      {R"([{"path": "/Applications/Velmora.app/Contents/MacOS/Velmora", "text": "x"}])",
       "files[0] \"/Applications/Velmora.app/Contents/MacOS/Velmora\": the simulated desktop provides "
       "\"/Applications/Velmora.app/Contents/MacOS/Velmora\" itself"},
  };
  for (const auto& [files, message] : cases) {
    std::string error;
    auto desktop = sim::Desktop::fromFixture({{"files", nlohmann::json::parse(files)}}, &error);
    ASSERT_TRUE(desktop) << error;
    EXPECT_FALSE(desktop->install(&error));
    EXPECT_EQ(error, message);
    // Reads the tool from disk after the refusal. The marker text shows that the desktop's own
    // diskutil is still there, so a check that refused the entry but had already overwritten the
    // file would fail.
    std::stringstream read;
    read << std::ifstream(desktop->hostPath("/usr/sbin/diskutil")).rdbuf();
    EXPECT_NE(read.str().find("velmora-fake-tool"), std::string::npos) << read.str();
    sim::resetHost();
  }
  // Beside them, and inside the bundles, a fixture writes what it likes.
  std::string error;
  // The refusal covers the provided paths themselves, not their folders: another tool in /usr/sbin
  // and another file in the program's bundle are both accepted.
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"files": [
      {"path": "/usr/sbin/other", "text": "#!/bin/sh\n", "executable": true},
      {"path": "/Applications/Velmora.app/Contents/Resources/Extra.png", "text": "x"}]})"),
                                           &error);
  ASSERT_TRUE(desktop) << error;
  EXPECT_TRUE(desktop->install(&error)) << error;
  sim::resetHost();
}

TEST(Fixture, TheRunnerReportsALayoutThatCannotBeMadeAndKeepsTheDesktopItHad) {
  // Holds the two fixture files and is the runner's base folder, so the commands can name them
  // without a path.
  testing_support::TemporaryFolder folder{"velmora-fixtures"};
  std::ofstream(folder / "good.json") << R"({"defaults": {"Marker": "good"}})";
  // "/a" is made as a file first, so "/a/b" has no folder to go in, and install fails after
  // parsing has succeeded.
  std::ofstream(folder / "bad.json")
      << R"({"defaults": {"Marker": "bad"}, "files": [{"path": "/a", "text": "a"}, {"path": "/a/b", "text": "b"}]})";
  std::ostringstream out;
  {
    // The inner block ends the runner before the host is reset below.
    sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
    // The second command fails and the third still runs; the failure shows in the result of 1.
    EXPECT_EQ(runner.run({"desktop good.json", "desktop bad.json", "defaults read Marker"}), 1);
  }
  EXPECT_EQ(out.str(),
            "error: line 2: files[1] \"/a/b\": its folder cannot be made: Not a directory\n"
            "Marker = \"good\"\n");
  sim::resetHost();
}

}  // namespace

}  // namespace fixture_test
