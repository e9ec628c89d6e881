/*
 * Runs whole scripts through sim::Runner and compares the transcript with the expected text, with
 * stress on what goes wrong: bad arguments, broken or over-deep JSON, commands before launch and
 * handlers that throw. Tests write fixture files into a temporary folder, call run, and then read
 * out. A failing line prints "error: line N: …" and the script goes on; run returns 1 if a line
 * failed and 0 otherwise. Desktop state lives outside the runner, so it is reset after each test,
 * and out gathers the text of several runs until it is cleared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "host/ui/Beep.h"
#include "sim/Desktop.h"
#include "sim/runner/Help.h"
#include "sim/runner/Runner.h"
#include "support/TemporaryFolder.h"

namespace runner_test {

namespace {

std::string nestedArrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Menu items each holding the next as its only submenu item.
std::string nestedItems(int levels) {
  // Each step opens a list and an object, so the JSON depth grows by two: nestedItems(1) is
  // [{"title": "a", "items": []}].
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"([{"title": "a", "items": )";
  text += "[]";
  for (int i = 0; i < levels; ++i) text += "}]";
  return text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

class RunnerTest : public ::testing::Test {
 protected:
  void TearDown() override { sim::resetHost(); }

  // Runs the script; the transcript goes to `out`.
  int run(const std::vector<std::string>& script, sim::Runner::Handler extra = {}) {
    // baseFolder is where desktop looks for the files that write makes. The runner is new for each
    // call, so line numbers start at 1 again.
    sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
    // An empty handler adds nothing. The command is called throw whatever the handler does; one
    // test uses it to beep.
    if (extra) runner.addCommand("throw", extra);
    return runner.run(script);
  }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // script reads it.
    std::ofstream(std::filesystem::path(folder.path()) / name) << text;
  }

  testing_support::TemporaryFolder folder;
  std::ostringstream out;
};

TEST_F(RunnerTest, ABadLineFailsAloneAndChangesNothing) {
  // The targets are listed in alphabetical order and the message is compared whole, so a new print
  // target has to be added here too.
  const std::string targets =
      "alerts, app, app-windows, ax-calls, backup, beeps, behaviour, callbacks, controller, disk-images, disk-result, "
      "dock, dock-displays, dock-menu, events, info, item, launcher, launcher-items, launcher-requests, log, "
      "login-item, menu, menu-events, native-menus, notifications, opened, pasteboard, pointer, popovers, row, sheet, "
      "spaces, status-menu, tap, target, tool-runs, update-checks, updater, volumes, window";
  // Each pair is a line and the reason it must give. Reasons about a menu name the place from the
  // outside in, such as items[0].view.buttons[0].symbol, and texts are quoted back with their
  // escapes so that the message stays on one line. Blanks after a command count as no argument, as
  // in the bare "fault tool".
  const std::pair<std::string, std::string> cases[] = {
      {"wait 86400.5", "a wait lasts 0 to 86400 seconds"},
      {"wait 1e17", "a wait lasts 0 to 86400 seconds"},
      {"wait -1", "a wait lasts 0 to 86400 seconds"},
      {"wait nan", "a wait lasts 0 to 86400 seconds"},
      {"wait inf", "a wait lasts 0 to 86400 seconds"},
      {"wait soon", "usage: wait SECONDS"},
      {"hold left 1e10", "a hold lasts 0 to 86400 seconds"},
      {"defaults write Deep " + nestedArrays(20000), "JSON nested deeper than 256 levels"},
      {"defaults write Deep {\"a\": " + nestedArrays(20000) + "}", "JSON nested deeper than 256 levels"},
      {"menu show 10 10 {\"items\": " + nestedItems(20000) + "}", "JSON nested deeper than 256 levels"},
      {R"(menu show 10 10 {"items": [{"title": 5}]})", "items[0].title must be a string"},
      {R"(menu show 10 10 {"title": 5, "items": []})", "title must be a string"},
      {R"(menu show 10 10 {"items": [], "optionClickHandled": "yes"})", "optionClickHandled must be true or false"},
      {R"(menu show 10 10 {"items": [], "colour": "red"})", "unknown key \"colour\""},
      {R"(menu show 10 10 {"items": [{"items": [{"enabled": 1}]}]})",
       "items[0].items[0].enabled must be true or false"},
      {R"(menu show 10 10 {"items": [{"view": {"size": ["wide", 2]}}]})", "items[0].view.size must be [width, height]"},
      {R"(menu show 10 10 {"items": [{"view": {"colour": 1}}]})", "unknown key \"items[0].view.colour\""},
      {R"(menu show 10 10 {"items": [{"view": {"buttons": [{"toolTip": 3}]}}]})",
       "items[0].view.buttons[0].toolTip must be a string"},
      {R"(menu show 10 10 {"items": [{"view": {"buttons": [{"symbol": true}]}}]})",
       "items[0].view.buttons[0].symbol must be a string"},
      {R"(menu show 10 10 {"items": [{"view": {"buttons": [{"enabled": "no"}]}}]})",
       "items[0].view.buttons[0].enabled must be true or false"},
      {R"(menu show 10 10 {"items": [{"view": {"buttons": [{"tip": "x"}]}}]})",
       "unknown key \"items[0].view.buttons[0].tip\""},
      {R"(menu show 10 10 {"items": [{"view": {"buttons": [{"menu": {"title": 5, "items": []}}]}}]})",
       "items[0].view.buttons[0].menu.title must be a string"},
      {R"(menu show 10 10 {"items": [{"view": {"buttons": [{"menu": {"items": [7]}}]}}]})",
       "items[0].view.buttons[0].menu.items[0] must be \"-\" or an object"},
      {R"(choose "Copy\q")", R"(bad quoted argument "Copy\q": forbidden character after backslash)"},
      {R"(choose "Copy)", "unterminated quotation"},
      {R"(fault hang "a\nb")", R"(no running application "a\nb")"},
      {R"(fault slow-folder "Users" 1)", R"(the slow folder "Users" is not an absolute path)"},
      {R"(fault slow-folder "/Users" -1)", "a slow folder lasts 0 to 86400 seconds"},
      {R"("bogus\ncommand" x)", R"(unknown command "bogus\ncommand")"},
      {R"(print "menu\r")", R"(unknown print target "menu\r"; the targets are )" + targets},
      {"print", "usage: print WHAT, where WHAT is one of " + targets},
      {"disk plug", "usage: disk plug JSON"},
      {"disk unplug", "usage: disk unplug DISK"},
      {"fault tool  ", "usage: fault tool JSON"},
      {"fault hang", "usage: fault hang BUNDLEID"},
      {"shot window", R"(usage: shot window "TITLE" FILE.png)"},
      {R"(disk plug {"partitions": []})", R"(disk.device must be a whole-disk identifier such as "disk4")"},
  };
  std::vector<std::string> script{"launch", R"(menu show 100 100 {"items": [{"title": "Copy"}]})"};
  std::string expected;
  for (const auto& [line, reason] : cases) {
    script.push_back(line);
    expected += "error: line " + std::to_string(script.size()) + ": " + reason + "\n";
  }
  // Shows that nothing changed: the menu still has its one row, the program runs, and the refused
  // writes stored no Deep.
  script.insert(script.end(), {"print menu", "status", "defaults read Deep"});
  EXPECT_EQ(run(script), 1);
  EXPECT_EQ(out.str(), expected +
                           "level 0 at 100,766 size 82×34\n"
                           "  Copy\n"
                           "running\n"
                           "Deep absent\n");
}

TEST_F(RunnerTest, HelpNamesEveryCommandAndPrintTarget) {
  // A command or print target added without a line in the summary is one a reader cannot find.
  std::set<std::string> named;
  std::string word;
  // The added line break ends the last word, which would otherwise not be inserted if the summary
  // stopped right after it.
  for (char c : sim::commandSummary() + "\n") {
    // A hyphen belongs to the word, so dock-menu does not count as a mention of dock. isalnum is
    // undefined for negative values, which the bytes of non-ASCII characters can be as plain char.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
      word += c;
    } else if (!word.empty()) {
      named.insert(word);
      word.clear();
    }
  }
  {
    sim::Runner runner(out, {});
    for (const auto& name : runner.commandNames()) EXPECT_TRUE(named.count(name)) << name;
    for (const auto& name : runner.printTargets()) EXPECT_TRUE(named.count(name)) << "print " << name;
  }
  EXPECT_EQ(run({"help", "help me"}), 1);
  EXPECT_EQ(out.str(), sim::commandSummary() + "error: line 2: usage: help\n");
}

TEST_F(RunnerTest, BeforeLaunchOnlyTheDesktopAnswers) {
  // What the program shows (its Dock icon, status item, workspace requests) needs the program; the
  // desktop's own prints and `answer …` do not, and there is no sheet without the program.
  EXPECT_EQ(
      run({"print dock", "print dock-menu", "print dock-displays", "print status-menu", "status-menu \"About Velmora\"",
           "print opened", "answer sheet \"OK\"", "print login-item", "print beeps"}),
      1);
  // The last two lines have no error prefix: login item and beeps are answered by the desktop,
  // even though the script has no desktop line.
  EXPECT_EQ(out.str(),
            "error: line 1: not running\n"
            "error: line 2: not running\n"
            "error: line 3: not running\n"
            "error: line 4: not running\n"
            "error: line 5: not running\n"
            "error: line 6: not running\n"
            "error: line 7: no sheet\n"
            "login item notRegistered\n"
            "beeps 0\n");
}

TEST_F(RunnerTest, FixturesNestedTooDeeplyAreRefusedByName) {
  const std::string deep = nestedArrays(20000);
  write("defaults.json", R"({"defaults": {"Key": )" + deep + "}}");
  write("info.json", R"({"apps": [{"name": "A", "info": {"Key": )" + deep + "}}]}");
  write("menus.json", R"({"apps": [{"name": "A", "menus": [{"title": "M", "items": )" + nestedItems(20000) + "}]}]}");
  write("broken.json", R"({"user": )");
  std::filesystem::create_directory(std::filesystem::path(folder.path()) / "folder.json");
  // Opening a pipe for reading blocks while it has no writer, so the runner has to look at the
  // kind of file first; otherwise this test would hang.
  ASSERT_EQ(::mkfifo((std::filesystem::path(folder.path()) / "pipe.json").c_str(), 0600), 0);
  EXPECT_EQ(run({"desktop defaults.json", "desktop info.json", "desktop menus.json", "desktop broken.json",
                 "desktop folder.json", "desktop missing.json", "desktop pipe.json", "status"}),
            1);
  EXPECT_EQ(out.str(),
            "error: line 1: \"defaults.json\": JSON nested deeper than 256 levels\n"
            "error: line 2: \"info.json\": JSON nested deeper than 256 levels\n"
            "error: line 3: \"menus.json\": JSON nested deeper than 256 levels\n"
            "error: line 4: \"broken.json\" is not JSON\n"
            "error: line 5: \"folder.json\" is a folder\n"
            "error: line 6: cannot read \"missing.json\" (looked for \"" +
                folder.path() +
                "/missing.json\")\n"
                "error: line 7: \"pipe.json\" is not a file\n"
                "error: line 8: not running\n");
}

TEST_F(RunnerTest, ADragToAFarPointStopsAtTheScreensEdge) {
  // 740 points right and 450 up to the last point of the main screen: 87 dragged events.
  EXPECT_EQ(run({"move 700 450", "drag left to 100000000 0", "print events"}), 0);
  const auto printed = lines(out.str());
  // One press, 87 drags and one release make 89 lines, with the last drag at index 87. The way
  // from 700,450 to 1439,0 is about 865 points, on average just under 10 per drag; at that spacing
  // a drag that did not stop at the edge would print millions of lines.
  ASSERT_EQ(printed.size(), 89u) << out.str();
  EXPECT_EQ(printed.front(), "com.apple.finder left-down at 700,450");
  EXPECT_EQ(printed[87], "com.apple.finder left-dragged at 1439,0");
  EXPECT_EQ(printed.back(), "com.apple.finder left-up at 1439,0");
}

TEST_F(RunnerTest, TheLogShowsPathsAsTheProgramSeesThemAndEveryMessageOnOneLine) {
  // The settings file's place is taken by a folder, which cannot be read: it is moved aside, and
  // that is logged with both paths.
  write("fixture.json", R"({"user": "al\nex", "files": [
      {"path": "/Users/al\nex/Library/Preferences/local.drelbrook.Velmora.plist", "dir": true}]})");
  // The raw string hands \n to the JSON parser, which makes it a real line break in the user's
  // name; the log then shows it as two characters again. A settings file that cannot be read is
  // logged but fails no line, so the run returns 0.
  EXPECT_EQ(run({"desktop fixture.json", "defaults write Key 1", "print log"}), 0);
  EXPECT_EQ(out.str(),
            "user defaults could not be read from /Users/al\\nex/Library/Preferences/local.drelbrook.Velmora.plist; "
            "the file is kept as /Users/al\\nex/Library/Preferences/local.drelbrook.Velmora.plist.unreadable\n");
}

TEST_F(RunnerTest, EveryTextTheFixtureOrScriptGivesStaysOnItsLine) {
  write("fixture.json", R"({"apps": [{"name": "Two\nLines", "windows": [{"frame": [100, 100, 400, 300]}]}]})");
  EXPECT_EQ(
      run({"desktop fixture.json", "move 200 200", "click left", "print events", "launch",
           R"(menu show 600 100 {"items": [{"title": "a\rb"}, {"identifier": "c\nd", "view": {"buttons": [{"toolTip": "e\nf"}]}}]})",
           "print menu", R"(print behaviour "g\nh")"}),
      0);
  // Both the identifier and the tool tip of a view row are escaped. No application in the fixture
  // is called "g\nh", yet the print answers with velmoraFirst instead of failing.
  EXPECT_EQ(out.str(),
            "Two\\nLines left-down at 200,200\n"
            "Two\\nLines left-up at 200,200\n"
            "level 0 at 600,738 size 212×62\n"
            "  a\\rb\n"
            "  {c\\nd: e\\nf}\n"
            "g\\nh = velmoraFirst\n");
}

TEST_F(RunnerTest, AnExceptionInACommandFailsItsLineAndTheRunGoesOn) {
  int calls = 0;
  bool queuedInputRan = false;
  auto throwing = [&](sim::Runner& runner, const auto&, const auto&) -> bool {
    // Input the failed line queued is dropped with it.
    runner.queueInput([&queuedInputRan] { queuedInputRan = true; });
    if (++calls == 1) throw std::runtime_error("boom");
    // Its text names a path of this machine, which the transcript leaves out.
    throw std::filesystem::filesystem_error("cannot", "/machine/path", std::make_error_code(std::errc::io_error));
  };
  EXPECT_EQ(run({"throw", "throw", "status"}, throwing), 1);
  // For a filesystem_error the transcript gives the message of the error code, since what() may
  // include the path.
  EXPECT_EQ(out.str(),
            "error: line 1: the command failed unexpectedly: boom\n"
            "error: line 2: the command failed unexpectedly: Input/output error\n"
            "error: line 3: not running\n");
  EXPECT_FALSE(queuedInputRan);
}

TEST_F(RunnerTest, BeepsPrintWhatHappenedSinceTheLastCall) {
  auto beepTwice = [](sim::Runner&, const auto&, const auto&) {
    host::ui::beep();
    host::ui::beep();
    return true;
  };
  // Printing resets the count, so 2 is followed by 0.
  EXPECT_EQ(run({"print beeps", "throw", "print beeps", "print beeps"}, beepTwice), 0);
  EXPECT_EQ(out.str(), "beeps 0\nbeeps 2\nbeeps 0\n");
}

TEST_F(RunnerTest, AppsAreBroughtForwardAndDescribedByTheirBundleIdentifiers) {
  write("fixture.json",
        R"({"apps": [{"kind": "editor", "windows": [{"text": "a\nb"}]}, {"kind": "finder", "frontmost": true,
      "windows": [{"title": "Docs", "folder": "/Users/alex/Documents", "view": "column", "frame": [0, 30, 500, 300],
                   "selection": ["b.txt"]}]}],
      "files": [{"path": "/Users/alex/Documents/a.txt"}, {"path": "/Users/alex/Documents/b.txt"}]})");
  // The editor is asked before and after activate to show frontmost turning from false to true;
  // the Finder, frontmost in the fixture, then reads false. The last line fails because the
  // program was never launched.
  EXPECT_EQ(run({"desktop fixture.json", "activate", "activate com.example.Nothing", "print app",
                 "print app com.example.Nothing", "print app com.example.Editor", "activate com.example.Editor",
                 "print app com.example.Editor", "print app com.apple.finder", "print app com.apple.dock",
                 "activate local.drelbrook.Velmora"}),
            1);
  // The window is listed under its folder's name, Documents, not the title given in the fixture.
  // Rows are 20 points high, so b.txt is at 98 + 20 = 118; its icon starts 6 points into the row,
  // and its label at 156 + 16 + 4 = 176.
  EXPECT_EQ(out.str(),
            "error: line 2: usage: activate BUNDLEID\n"
            "error: line 3: no application \"com.example.Nothing\"\n"
            "error: line 4: usage: print app BUNDLEID\n"
            "error: line 5: no application \"com.example.Nothing\"\n"
            "frontmost = false\n"
            "text = \"a\\nb\"\n"
            "frontmost = true\n"
            "text = \"a\\nb\"\n"
            "frontmost = false\n"
            "viewOptions = false\n"
            "window \"Documents\" = {\"folder\":\"/Users/alex/Documents\",\"view\":\"column\","
            "\"frame\":[0.0,30.0,500.0,300.0],\"selection\":[\"b.txt\"],\"items\":["
            "{\"name\":\"a.txt\",\"frame\":[150.0,98.0,220.0,20.0],\"icon\":[156.0,100.0,16.0,16.0],"
            "\"label\":[176.0,100.0,49.0,16.0],\"selected\":false},"
            "{\"name\":\"b.txt\",\"frame\":[150.0,118.0,220.0,20.0],\"icon\":[156.0,120.0,16.0,16.0],"
            "\"label\":[176.0,120.0,49.0,16.0],\"selected\":true}]}\n"
            "desktop = {\"selection\":[],\"items\":[]}\n"
            "frontmost = false\n"
            "error: line 11: no application \"local.drelbrook.Velmora\"\n");
}

TEST_F(RunnerTest, MovingToAViewOfTheProgramFindsItByItsTexts) {
  // Matches are counted from 1 and hidden views are left out: two of the three buttons answer to
  // "Open", so 0 is a usage error, 2 works and 3 finds none. "button 1" is no tool tip in this
  // menu, yet it leads to a press of "Open", so a button can be found by another text as well. The
  // second print menu-events lists only what came after the first.
  EXPECT_EQ(run({"move to \"Open\"", "launch",
                 R"(menu show 100 100 {"items": [{"title": "Copy"}, {"view": {"buttons": [{"toolTip": "Open"},)"
                 R"( {"toolTip": "Gone", "hidden": true}, {"toolTip": "Open"}]}}]})",
                 "move to Copy", "move to \"Gone\"", "move to", "move to Open 0", "move to Open 3", "move to Open 2",
                 "click left", "print menu-events", "move to \"button 1\"", "click left", "print menu-events"}),
            1);
  EXPECT_EQ(out.str(),
            "error: line 1: not running\n"
            "error: line 4: no view \"Copy\"\n"  // a row of the panel menu is no view to move to
            "error: line 5: no view \"Gone\"\n"
            "error: line 6: usage: move to \"TEXT\" [N]\n"
            "error: line 7: usage: move to \"TEXT\" [N]\n"
            "error: line 8: no view \"Open\"\n"
            "pressed \"Open\"\n"
            "pressed \"Open\"\n");
}

TEST_F(RunnerTest, WindowAndAlertCommandsCheckWhatTheyAreGiven) {
  write("taken.json", R"({"hotKeysInUse": ["control+option+command+q"]})");
  EXPECT_EQ(run({"show customisation", "answer alert", R"(answer alert "Quit" "a" "b")", "launch", "print window",
                 R"(print window "Nothing")", "show customisation now", R"(show "customisation")",
                 R"(print window "Customised Folders & Shortcuts")"}),
            1);
  const auto printed = lines(out.str());
  // The comparison below takes the first seven entries and would run past the end of a shorter
  // list.
  ASSERT_GE(printed.size(), 7u);
  EXPECT_EQ(
      std::vector(printed.begin(), printed.begin() + 7),
      (std::vector<std::string>{
          "error: line 1: not running",
          R"(error: line 2: usage: answer alert|sheet "BUTTON" ["TEXT" | FIELDS] or answer panel ["PATH", …] | cancel)",
          R"(error: line 3: usage: answer alert|sheet "BUTTON" ["TEXT" | FIELDS] or answer panel ["PATH", …] | cancel)",
          R"(error: line 5: usage: print window "TITLE")",
          R"(no window "Nothing")",
          "error: line 7: usage: show menu at X Y | show launcher at X Y | show customisation | show behaviour | "
          "show saved-copies",
          R"(window "Customised Folders & Shortcuts" [480, 104, 480, 668] content 480×640 key)",
      }));

  // A text for an alert without a field fails the line the alert came up in; the alert is answered.
  out.str("");
  EXPECT_EQ(run({"desktop taken.json", R"(answer alert "Quit" "text")", "launch", "print alerts", "status"}), 1);
  EXPECT_EQ(lines(out.str()),
            (std::vector<std::string>{
                R"(error: line 3: the alert "Velmora cannot register Emergency Quit" has no text field)",
                R"(alert "Velmora cannot register Emergency Quit" "Control + Option + Command + Q is already in use )"
                R"(or unavailable. Velmora will quit without starting its mouse handler." [Quit])",
                "terminated",
            }));
}

}  // namespace

}  // namespace runner_test
