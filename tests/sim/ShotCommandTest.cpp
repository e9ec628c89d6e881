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
    sim::Runner runner(out, {.shotsFolder = folder.path().string(), .echoComments = false, .baseFolder = {}});
    return runner.run(lines);
  }

  testing_support::TemporaryFolder folder{"velmora-shots"};
  std::ostringstream out;
};

TEST_F(ShotCommandTest, RendersTheWholeMainScreenWithTheProgramsWindowsIntoTheShotsFolder) {
  ASSERT_EQ(run({"launch", R"(menu show 100 100 {"items": [{"title": "Copy"}]})", "shot menu.png"}), 0) << out.str();
  EXPECT_EQ(out.str(), "");
  const auto picture = host::gfx::Bitmap::readPNG((folder / "menu.png").string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 2 * 1440);
  EXPECT_EQ(picture->height(), 2 * 900);
  // The panel's material over the desktop, and the desktop beside it.
  EXPECT_NE(picture->pixel(2 * 110, 2 * 110), picture->pixel(2 * 90, 2 * 110));
}

TEST_F(ShotCommandTest, NeedsAPNGNameAndAFolderItCanWriteTo) {
  EXPECT_EQ(run({"shot menu.txt", "shot missing/menu.png"}), 1);
  EXPECT_EQ(out.str(), "error: line 1: usage: shot FILE.png\nerror: line 2: cannot write " +
                           (folder / "missing/menu.png").string() + "\n");
}

}  // namespace
