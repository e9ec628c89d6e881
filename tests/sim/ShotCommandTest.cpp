#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/gfx/Bitmap.h"
#include "sim/Desktop.h"
#include "sim/runner/Runner.h"
#include "support/TemporaryFolder.h"

namespace {

class ShotCommandTest : public ::testing::Test {
 protected:
  void TearDown() override { sim::resetHost(); }
  int run(const std::vector<std::string>& lines) {
    sim::Runner runner(out, {.shotsFolder = shots.string(), .echoComments = false, .baseFolder = {}});
    return runner.run(lines);
  }

  testing_support::TemporaryFolder folder;
  std::filesystem::path shots = std::filesystem::path(folder.path()) / "shots";
  std::ostringstream out;
};

TEST_F(ShotCommandTest, RendersTheWholeMainScreenWithTheProgramsWindowsIntoTheShotsFolder) {
  std::filesystem::create_directories(shots);
  ASSERT_EQ(run({"launch", R"(menu show 100 100 {"items": [{"title": "Copy"}]})", "shot menu.png"}), 0) << out.str();
  EXPECT_EQ(out.str(), "");
  const auto picture = host::gfx::Bitmap::readPNG((shots / "menu.png").string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 2 * 1440);
  EXPECT_EQ(picture->height(), 2 * 900);
  // The panel's material over the desktop, and the desktop beside it.
  EXPECT_NE(picture->pixel(2 * 110, 2 * 110), picture->pixel(2 * 90, 2 * 110));
}

TEST_F(ShotCommandTest, NeedsAPNGNameThatStaysInAFolderItCanWriteTo) {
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
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()) / "menu.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "sub/menu.png"));
}

}  // namespace
