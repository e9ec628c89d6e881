/*
 * Runs whole scripts through the runner's shot command and then reads back the PNG files they
 * wrote. Each test creates the shots folder first, passes its script to run(), and checks the
 * transcript before or alongside the pictures. The pictures have two pixels to a point, so
 * positions in points are doubled before a pixel is looked up. No reference images are stored:
 * pictures from the same script are compared with each other, which shows what a window, sheet,
 * menu or appearance changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/gfx/Bitmap.h"
#include "sim/Desktop.h"
#include "sim/runner/Runner.h"
#include "support/ImageCompare.h"
#include "support/TemporaryFolder.h"

namespace shot_command_test {

namespace {

class ShotCommandTest : public ::testing::Test {
 protected:
  void TearDown() override { sim::resetHost(); }
  int run(const std::vector<std::string>& lines) {
    // The shots folder is only named here, not created; a test must do that before its script
    // takes a shot.
    sim::Runner runner(out, {.shotsFolder = shots.string(), .echoComments = false, .baseFolder = {}});
    return runner.run(lines);
  }

  testing_support::TemporaryFolder folder;
  // Computed from the folder above, which therefore has to be declared first.
  std::filesystem::path shots = std::filesystem::path(folder.path()) / "shots";
  std::ostringstream out;
};

TEST_F(ShotCommandTest, RendersTheWholeMainScreenWithTheProgramsWindowsIntoTheShotsFolder) {
  std::filesystem::create_directories(shots);
  ASSERT_EQ(run({"launch", R"(menu show 100 100 {"items": [{"title": "Copy"}]})", "shot menu.png"}), 0) << out.str();
  EXPECT_EQ(out.str(), "");
  // The menu is shown at 100,100. The two pixels compared below lie at 110,110, inside it, and at
  // 90,110, ten points to the left of its edge.
  const auto picture = host::gfx::Bitmap::readPNG((shots / "menu.png").string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 2 * 1440);
  EXPECT_EQ(picture->height(), 2 * 900);
  // The panel's material over the desktop, and the desktop beside it.
  EXPECT_NE(picture->pixel(2 * 110, 2 * 110), picture->pixel(2 * 90, 2 * 110));
}

TEST_F(ShotCommandTest, NeedsAPNGNameThatStaysInAFolderItCanWriteTo) {
  // "sub" exists, so the last shot can succeed, while "missing" does not and is not created by the
  // command.
  std::filesystem::create_directories(shots / "sub");
  EXPECT_EQ(run({"shot menu.txt", "shot missing/menu.png", "shot ../menu.png", "shot sub/../../menu.png",
                 "shot " + (std::filesystem::path(folder.path()) / "menu.png").string(), "shot sub/menu.png"}),
            1);
  // No path of this machine reaches the transcript.
  EXPECT_EQ(out.str(),
            "error: line 1: usage: shot FILE.png\n"
            "error: line 2: cannot write \"missing/menu.png\"\n"
            "error: line 3: shot \"../menu.png\" leaves the shots folder\n"
            "error: line 4: shot \"sub/../../menu.png\" leaves the shots folder\n"
            "error: line 5: shot \"" +
                (std::filesystem::path(folder.path()) / "menu.png").string() + "\" leaves the shots folder\n");
  // All three refused paths, the two with ".." and the absolute one, lead to this same file, so
  // one check covers them.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()) / "menu.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "sub/menu.png"));
}

// The "Context Menu Priority" window is [460, 114, 520, 648] as the toolkit holds it: its top-left
// corner lies 460 points in and 138 down on the 1440 × 900 screen.
TEST_F(ShotCommandTest, AWindowShotIsTheWindowAsTheScreenShotPaintsItWithTitleBarAndSheet) {
  std::filesystem::create_directories(shots);
  // The sheet is answered before the dark shot, so that "dark.png" differs from "plain.png" by the
  // appearance and not by a sheet as well.
  ASSERT_EQ(run({"launch", "show behaviour", R"(shot window "Context Menu Priority" plain.png)", "shot screen.png",
                 R"(push "macOS Only")", R"(shot window "Context Menu Priority" sheet.png)", R"(answer sheet "Cancel")",
                 "appearance dark", R"(shot window "Context Menu Priority" dark.png)"}),
            0)
      << out.str();
  const auto plain = host::gfx::Bitmap::readPNG((shots / "plain.png").string());
  const auto screen = host::gfx::Bitmap::readPNG((shots / "screen.png").string());
  const auto sheet = host::gfx::Bitmap::readPNG((shots / "sheet.png").string());
  const auto dark = host::gfx::Bitmap::readPNG((shots / "dark.png").string());
  // Also guards the loop below, which takes the address of what each optional holds.
  ASSERT_TRUE(plain && screen && sheet && dark);
  for (const auto* picture : {&*plain, &*sheet, &*dark}) {
    EXPECT_EQ(picture->width(), 2 * 520);
    EXPECT_EQ(picture->height(), 2 * 648);
  }
  // Every opaque pixel is the screen's at that place, the title bar's included.
  int sampled = 0, sampledTitleBar = 0, opaque = 0, differing = 0, titleBar = 0;
  const auto brightness = [](host::gfx::Pixel p) { return p.red + p.green + p.blue; };
  long plainLight = 0, darkLight = 0;
  // Every third pixel each way is enough: 347 columns by 432 rows, or 149,904 samples of the 1040
  // × 1296 picture.
  for (int y = 0; y < plain->height(); y += 3)
    for (int x = 0; x < plain->width(); x += 3) {
      const auto p = plain->pixel(x, y);
      ++sampled;
      if (y < 2 * 28) ++sampledTitleBar;
      // A pixel that is not fully opaque would show the desktop through it on the screen shot, so
      // its colours could not be equal.
      if (p.alpha != 255) continue;
      ++opaque;
      if (y < 2 * 28) ++titleBar;
      // The toolkit counts from the bottom: 900 - 114 - 648 = 138 points down. Pixel 0,0 of the
      // window is thus pixel 920,276 of the screen.
      const auto s = screen->pixel(2 * 460 + x, 2 * 138 + y);
      differing += s.red != p.red || s.green != p.green || s.blue != p.blue;
      plainLight += brightness(p);
      // Read where the plain picture is opaque, so both sums cover the same places.
      darkLight += brightness(dark->pixel(x, y));
    }
  // Only the rounded corners are not.
  EXPECT_GT(opaque, sampled * 99 / 100);
  // The title bar has its own, looser limit because the top corners take a larger share of its few
  // rows. These two limits also keep the next check from passing merely because nothing was
  // compared.
  EXPECT_GT(titleBar, sampledTitleBar * 95 / 100);
  EXPECT_EQ(differing, 0);
  // The sheet shows over the window, and the dark appearance darkens it.
  EXPECT_GT(testing_support::unmatchedPixels(*sheet, *plain), 10000);
  EXPECT_LT(darkLight, plainLight / 2);
}

// An open pop-up menu is a window of the program: the shot shows it where `print menu` puts it (a
// frame with its origin at the bottom left), and changes nothing beyond its shadow.
TEST_F(ShotCommandTest, APopUpMenuIsDrawnWherePrintMenuPutsIt) {
  std::filesystem::create_directories(shots);
  // The closed picture is taken before the click and the open one while the menu is up, with
  // "print menu" between them giving the frame. The last "print menu" shows that Escape closed it.
  ASSERT_EQ(
      run({R"(defaults write CustomMenuFolders {"$data": "[{\"id\":\"F1\",\"name\":\"Applications\"}]"})",
           R"(defaults write CustomMenuPins {"$data": "[{\"id\":\"P1\",\"bundleID\":\"com.example.Editor\",\"path\":[{\"title\":\"File\",\"occurrence\":0}]}]"})",
           "launch", "show customisation", "shot closed.png", R"(move to "popup 1")", "click left", "print menu",
           "shot open.png", "key escape", "print menu"}),
      0)
      << out.str();
  std::smatch found;
  // Kept in a variable because the matches point into this string and are read further down.
  const auto transcript = out.str();
  // The two dots match two bytes, which is what a × takes in UTF-8.
  ASSERT_TRUE(
      std::regex_search(transcript, found, std::regex(R"(level 0 at ([0-9.]+),([0-9.]+) size ([0-9.]+)..([0-9.]+))")))
      << transcript;
  EXPECT_TRUE(transcript.ends_with("no menu\n")) << transcript;
  const double x = std::stod(found[1]), bottom = std::stod(found[2]), width = std::stod(found[3]),
               height = std::stod(found[4]);
  // Turns the bottom-left origin into a distance from the top: a menu 200 high with its bottom at
  // 500 has its top at 900 - 500 - 200 = 200.
  const double top = 900 - bottom - height;  // event coordinates
  const auto closed = host::gfx::Bitmap::readPNG((shots / "closed.png").string());
  const auto open = host::gfx::Bitmap::readPNG((shots / "open.png").string());
  ASSERT_TRUE(closed && open);
  int inside = 0, changedInside = 0, outside = 0, changedOutside = 0;
  for (double py = top - 30; py < top + height + 30; py += 1.5)
    for (double px = x - 30; px < x + width + 30; px += 1.5) {
      // Leaves out a 2-point rim, and the next line a 10-point band outside the frame, where edge
      // and shadow may change either way. For a menu from x = 100 to 300, inside means 102 to 298
      // and beyond the shadow means below 90 or from 310 on.
      const bool in = px >= x + 2 && px < x + width - 2 && py >= top + 2 && py < top + height - 2;
      const bool beyondShadow = px < x - 10 || px >= x + width + 10 || py < top - 10 || py >= top + height + 10;
      if (!in && !beyondShadow) continue;
      const auto a = closed->pixel(static_cast<int>(2 * px), static_cast<int>(2 * py));
      const auto b = open->pixel(static_cast<int>(2 * px), static_cast<int>(2 * py));
      const bool changed = a.red != b.red || a.green != b.green || a.blue != b.blue;
      (in ? inside : outside) += 1;
      (in ? changedInside : changedOutside) += changed;
    }
  // Half is enough, as parts of the menu may match what was behind them. The check also fails if
  // no point inside was sampled.
  EXPECT_GT(changedInside, inside / 2);
  EXPECT_EQ(changedOutside, 0) << "of " << outside;
}

}  // namespace

}  // namespace shot_command_test
