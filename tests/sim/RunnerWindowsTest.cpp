// The runner's prints of the simulated windows and the pointer, and its record of the program's
// launcher requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/app/AppDelegate.h"
#include "main/app/VelmoraController.h"
#include "sim/Desktop.h"
#include "sim/runner/Runner.h"
#include "support/TemporaryFolder.h"

namespace runner_windows_test {

namespace {

class RunnerWindowsTest : public ::testing::Test {
 protected:
  void TearDown() override { sim::resetHost(); }

  // Gives the runner's result, which is 1 when a line failed. A failing line does not end the
  // script: both tests expect 1 and still compare output that later lines printed.
  int run(const std::vector<std::string>& script) {
    sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
    // Stand-ins for the program: one asks for the launcher, one installs a hook of its own.
    runner.addCommand("ask-launcher", [](sim::Runner& r, const auto& words, const auto&) {
      // The hook is looked up at each call, so the command reaches whichever one is installed at
      // that moment, and it does nothing when there is none. words[0] is the command itself, so
      // the coordinates start at words[1].
      const auto& hook = r.program()->controller->tap->onShowLauncher;
      if (hook) hook({std::stod(words[1]), std::stod(words[2])});
      return true;
    });
    runner.addCommand("install-launcher", [this](sim::Runner& r, const auto&, const auto&) {
      // Replaces whatever hook was there. It captures the fixture and not the runner, which is
      // gone by the time the test reads the points.
      r.program()->controller->tap->onShowLauncher = [this](host::gfx::Point p) { shown.push_back(p); };
      return true;
    });
    return runner.run(script);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(std::filesystem::path(folder.path()) / name) << text;
  }

  // The runner's base folder, where "desktop fixture.json" finds the file that write() made.
  testing_support::TemporaryFolder folder;
  std::ostringstream out;
  std::vector<host::gfx::Point> shown;
};

TEST_F(RunnerWindowsTest, AppWindowsListEveryWindowDisplayByDisplayFrontToBack) {
  // The second screen begins at x = 1440. "Away", at 1500, lies wholly on it; the finder window
  // spans 1400 to 1900, with 40 points on the first screen and 460 on the second, and is listed
  // under display 2. "On top" has layer 3 and so comes before the frontmost application's window.
  write("fixture.json", R"({
      "screens": [{"frame": [0, 0, 1440, 900]}, {"frame": [1440, 0, 1000, 800], "menuBarHeight": 0}],
      "apps": [
        {"kind": "editor", "frontmost": true, "windows": [{"title": "Notes", "frame": [100, 100, 400, 300]},
                                                          {"title": "Away", "frame": [1500, 100, 400, 300]}]},
        {"name": "Plain", "windows": [{"title": "Hidden", "frame": [200, 200, 300, 200], "minimized": true},
                                      {"title": "Big", "frame": [0, 0, 1440, 900], "fullScreen": true},
                                      {"title": "On top", "frame": [300, 300, 100, 100], "layer": 3}]},
        {"kind": "finder", "windows": [{"title": "x", "folder": "/Users/alex/Documents", "frame": [1400, 300, 500, 300]}]}]})");
  // The screens cover x from 0 up to but not including 2440, so moving to 3000,-5 leaves the
  // pointer at 2439,0. The click at 1555,115 falls 55 points right of and 15 below the top-left
  // corner of "Away". The last line fails for its extra word, and its number in the error counts
  // script lines from 1.
  EXPECT_EQ(run({"print app-windows", "desktop fixture.json", "print pointer", "move 3000 -5", "print pointer",
                 "print app-windows", "move 1555 115", "click left", "print app-windows", "activate com.apple.finder",
                 "print app-windows bad"}),
            1);
  EXPECT_EQ(out.str(),
            "frontmost com.apple.finder\n"
            "pointer 720,450\n"
            "pointer 2439,0\n"
            "frontmost com.example.Editor\n"
            "Plain \"On top\" [300.0,300.0,100.0,100.0] display=1 space=1\n"
            "com.example.Editor \"Notes\" [100.0,100.0,400.0,300.0] display=1 space=1\n"
            "Plain \"Hidden\" [200.0,200.0,300.0,200.0] display=1 space=1 minimised\n"
            "Plain \"Big\" [0.0,0.0,1440.0,900.0] display=1 space=1 fullscreen\n"
            "com.example.Editor \"Away\" [1500.0,100.0,400.0,300.0] display=2 space=1\n"
            "com.apple.finder \"Documents\" [1400.0,300.0,500.0,300.0] display=2 space=1\n"
            // The zoom button of "Away": zoomed to the second screen, which has no menu bar.
            "frontmost com.example.Editor\n"
            "Plain \"On top\" [300.0,300.0,100.0,100.0] display=1 space=1\n"
            "com.example.Editor \"Notes\" [100.0,100.0,400.0,300.0] display=1 space=1\n"
            "Plain \"Hidden\" [200.0,200.0,300.0,200.0] display=1 space=1 minimised\n"
            "Plain \"Big\" [0.0,0.0,1440.0,900.0] display=1 space=1 fullscreen\n"
            "com.example.Editor \"Away\" [1440.0,0.0,1000.0,800.0] display=2 space=1\n"
            "com.apple.finder \"Documents\" [1400.0,300.0,500.0,300.0] display=2 space=1\n"
            "error: line 11: usage: print app-windows\n");
}

TEST_F(RunnerWindowsTest, LauncherRequestsAreRecordedWhoeverInstalledTheHook) {
  // The first print comes before the launch and fails. The second prints the one request made so
  // far and the third prints nothing, since printing a request also takes it off the record.
  EXPECT_EQ(run({"print launcher-requests", "launch", "ask-launcher 10 20.5", "print launcher-requests",
                 "print launcher-requests", "install-launcher", "ask-launcher 30 40", "ask-launcher 50 60",
                 "print launcher-requests"}),
            1);
  EXPECT_EQ(out.str(),
            "error: line 1: not running\n"
            "at 10,20.5\n"
            "at 30,40\n"
            "at 50,60\n");
  // The program's own hook still hears each call.
  ASSERT_EQ(shown.size(), 2u);
  // The request at 10,20.5 came before this hook was installed, so the hook heard two calls and
  // the last is at index 1. The size is asserted first to keep the index in range.
  EXPECT_EQ(shown[1], (host::gfx::Point{50, 60}));
}

}  // namespace

}  // namespace runner_windows_test
