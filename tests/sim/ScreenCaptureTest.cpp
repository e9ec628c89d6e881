// The screenshot interface: the keys it takes whatever application is in front, its selection, and
// the pictures it writes to the desktop folder under the first free name.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/gfx/Bitmap.h"
#include "host/ui/Window.h"
#include "sim/KeyCodes.h"
#include "sim/ScreenCapture.h"
#include "support/DesktopFixture.h"

namespace screen_capture_test {

namespace {

using sim::CaptureKey;
using sim::CaptureMode;

TEST(ScreenCaptureKeys, ChordsStartAndEveryKeyGoesToASelection) {
  constexpr std::uint64_t shiftCommand = 0x120000, command = 0x100000, option = 0x80000;
  struct Case {
    CaptureMode mode;
    std::uint16_t key;
    std::uint64_t flags;
    CaptureKey expected;
  };
  const Case cases[] = {
      {CaptureMode::none, 20, shiftCommand, {true, CaptureMode::none, true}},         // Shift-Command-3
      {CaptureMode::none, 21, shiftCommand | 0x1, {true, CaptureMode::area, false}},  // Shift-Command-4
      {CaptureMode::none, 20, command, {}},
      {CaptureMode::none, 21, shiftCommand | option, {}},
      {CaptureMode::none, 53, 0, {}},
      {CaptureMode::none, 49, 0, {}},
      {CaptureMode::area, 49, 0, {true, CaptureMode::window, false}},
      {CaptureMode::window, 49, 0, {true, CaptureMode::area, false}},
      {CaptureMode::area, 53, 0, {true, CaptureMode::none, false}},
      {CaptureMode::window, 53, command, {true, CaptureMode::none, false}},
      {CaptureMode::window, 0, 0, {true, CaptureMode::window, false}},
      {CaptureMode::area, 20, shiftCommand, {true, CaptureMode::area, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sim::screenCaptureKey(c.mode, c.key, c.flags), c.expected)
        << static_cast<int>(c.mode) << " " << c.key << " " << c.flags;
}

class ScreenCaptureTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    return R"({"apps": [{"kind": "editor", "frontmost": true,
        "windows": [{"title": "Untitled", "frame": [100, 100, 600, 400], "text": "hello"}]}],
      "files": [{"path": "/Users/alex/Desktop/Screenshot 1.png", "text": "mine"},
                {"path": "/Users/alex/Desktop/Screenshot 2.png", "symlink": "/Users/alex/Documents/elsewhere.png"}]})";
  }
  void key(const std::string& keys) {
    auto combination = sim::parseKeyCombination(keys);
    ASSERT_TRUE(combination) << keys;
    sim::postKey(*desktop, combination->keyCode, combination->eventFlags());
  }
  std::vector<std::string> desktopFolder() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(desktop->hostPath("/Users/alex/Desktop")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The size in pixels of a picture on the desktop.
  std::pair<int, int> picture(const std::string& name) {
    auto bitmap = host::gfx::Bitmap::readPNG(desktop->hostPath("/Users/alex/Desktop/" + name));
    return bitmap ? std::pair{bitmap->width(), bitmap->height()} : std::pair{0, 0};
  }
  std::vector<std::string> events() {
    std::vector<std::string> lines;
    for (const auto& e : desktop->takeDeliveredEvents())
      lines.push_back(e.bundleID + " " + std::to_string(static_cast<int>(e.type)) + " " + std::to_string(e.keyCode));
    return lines;
  }
  const std::string ui = "com.apple.screencaptureui", editor = "com.example.Editor";
};

TEST_F(ScreenCaptureTest, TheScreenGoesToTheFirstFreeNameWhateverIsInFront) {
  key("shift+command+3");
  key("shift+command+3");
  // Neither the file nor the link in the way is touched; the link is never written through.
  EXPECT_EQ(desktopFolder(),
            (std::vector<std::string>{"Screenshot 1.png", "Screenshot 2.png", "Screenshot 3.png", "Screenshot 4.png"}));
  EXPECT_EQ(picture("Screenshot 3.png"), (std::pair{2880, 1800}));
  EXPECT_FALSE(std::filesystem::exists(desktop->hostPath("/Users/alex/Documents/elsewhere.png")));
  // The chords never reach the editor.
  EXPECT_EQ(events(), (std::vector<std::string>{ui + " 10 20", ui + " 11 20", ui + " 10 20", ui + " 11 20"}));
}

TEST_F(ScreenCaptureTest, ASelectionTakesEveryKeyUntilEscape) {
  key("shift+command+4");
  key("a");
  key("space");
  EXPECT_EQ(desktop->captureMode(), CaptureMode::window);
  key("escape");
  EXPECT_EQ(desktop->captureMode(), CaptureMode::none);
  key("b");
  EXPECT_EQ(events(), (std::vector<std::string>{ui + " 10 21", ui + " 11 21", ui + " 10 0", ui + " 11 0", ui + " 10 49",
                                                ui + " 11 49", ui + " 10 53", ui + " 11 53", editor + " 10 11",
                                                editor + " 11 11"}));
  EXPECT_EQ(desktopFolder().size(), 2u);
}

TEST_F(ScreenCaptureTest, AClickInWindowCaptureWritesTheWindowUnderIt) {
  // One of the program's windows in front of the editor's, and the editor's beside it.
  auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{600, 300}, {300, 200}}),
                                                   host::ui::WindowStyleMask::borderless,
                                                   host::ui::BackingStoreType::buffered, false);
  window->orderFront();
  const std::pair<host::gfx::Point, std::pair<int, int>> clicks[] = {
      {{700, 400}, {600, 400}},   // the program's window, over the editor's
      {{200, 200}, {1200, 800}},  // the editor's window
  };
  int shots = 2;
  for (const auto& [at, size] : clicks) {
    key("shift+command+4");
    key("space");
    moveTo(at);
    click();
    EXPECT_EQ(desktop->captureMode(), CaptureMode::none);
    EXPECT_EQ(picture("Screenshot " + std::to_string(++shots) + ".png"), size);
  }
  // The press and release went to the interface: the editor's window was not brought forward.
  const auto delivered = events();
  EXPECT_EQ(delivered[4], ui + " 1 0");
  EXPECT_EQ(delivered[5], ui + " 2 0");
  // Outside every window there is nothing to capture; a click then goes where it always goes.
  key("shift+command+4");
  key("space");
  moveTo({1200, 800});
  click();
  click();
  EXPECT_EQ(desktopFolder().size(), 4u);
  EXPECT_EQ(events().back(), "com.apple.finder 2 0");
}

TEST_F(ScreenCaptureTest, AnAreaSelectionWritesWhatLiesBetweenPressAndRelease) {
  key("shift+command+4");
  moveTo({100, 100});
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  moveTo({300, 250});
  sim::postMouseRelease(*desktop, sim::MouseButton::left);
  EXPECT_EQ(picture("Screenshot 3.png"), (std::pair{400, 300}));
  // A click in one place selects nothing and ends the selection.
  key("shift+command+4");
  click();
  EXPECT_EQ(desktop->captureMode(), CaptureMode::none);
  EXPECT_EQ(desktopFolder().size(), 3u);
}

}  // namespace

}  // namespace screen_capture_test
