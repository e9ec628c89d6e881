// The runner's Dock commands over a Dock tile and a Dock menu that the test puts in the launched
// program's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/Clock.h"
#include "host/gfx/Bitmap.h"
#include "host/ui/Application.h"
#include "host/ui/DockTile.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"
#include "sim/Desktop.h"
#include "sim/Notation.h"
#include "sim/runner/Runner.h"
#include "support/TemporaryFolder.h"

namespace dock_commands_test {

namespace {

namespace ui = host::ui;

// A Dock menu of a submenu of two faces, the second on, and two items of the delegate's, one of them
// refused; "hide" takes the program's Dock icon away.
class DockDelegate : public ui::ApplicationDelegate,
                     public ui::ActionTarget,
                     public std::enable_shared_from_this<DockDelegate> {
 public:
  // The menu is built anew on each call, so a choice stored by performAction shows as the [on]
  // mark the next time the menu is asked for: after "Faces > Plain" the next print marks Plain and
  // no longer Fancy.
  std::shared_ptr<ui::Menu> applicationDockMenu() override {
    auto menu = ui::Menu::make();
    auto faces = ui::MenuItem::make("Faces");
    faces->setSubmenu(ui::Menu::make());
    for (const char* face : {"Plain", "Fancy"}) {
      auto item = ui::MenuItem::make(face, "face");
      // shared_from_this needs a shared_ptr that already owns the delegate; on one made on the
      // stack it would throw std::bad_weak_ptr.
      item->target = shared_from_this();
      // Stored as a std::string because performAction casts it back to exactly that type; a plain
      // const char* here would make that cast throw.
      item->representedObject = std::string(face);
      // shown is a std::string, so this compares the characters and not the pointers.
      if (face == shown) item->state = ui::ControlStateValue::on;
      faces->submenu()->addItem(item);
    }
    menu->addItem(faces);
    menu->addItem(ui::MenuItem::separatorItem());
    for (const char* action : {"refused", "hide"}) {
      // Wrapping one side in std::string makes this a comparison of text; two bare character
      // pointers would be compared by address.
      auto item = ui::MenuItem::make(action == std::string("hide") ? "Hide Icon" : "Refused", action);
      item->target = shared_from_this();
      menu->addItem(item);
    }
    return menu;
  }
  // The "refused" action is the only one turned down, which is why its item prints as [disabled]
  // and choosing it is an error, while "face" and "hide" can be performed.
  bool respondsToAction(std::string_view action) const override { return action != "refused"; }
  void performAction(std::string_view action, const std::shared_ptr<ui::Object>& sender) override {
    // Once the policy is Accessory the Dock commands find no icon, so the script's later lines
    // print icon=false and "no dock icon".
    if (action == "hide") ui::Application::shared().setActivationPolicy(ui::ActivationPolicy::Accessory);
    // Both checks come before the cast in the next line: the "hide" item carries no represented
    // object, and any_cast throws when the type does not match.
    if (auto item = std::dynamic_pointer_cast<ui::MenuItem>(sender); item && action == "face")
      shown = std::any_cast<std::string>(item->representedObject);
  }
  // Title of the face that is on. It must equal one of the titles in applicationDockMenu, or no
  // face is marked.
  std::string shown = "Fancy";
};

// Fills the tile's lower left quarter.
class QuarterView : public ui::View {
 public:
  QuarterView() { setFrame({{0, 0}, {128, 128}}); }
  void drawRect(host::gfx::Rect) override {
    // View coordinates grow upwards from the lower left corner, so a 64-point square at the origin
    // covers the lower left quarter of the 128-point view.
    host::gfx::rectFillUsingOperation({{0, 0}, {64, 64}}, host::gfx::Color::rgb(0, 1, 0), {});
  }
};

// Each test gets its own temporary folder, delegate and list of display times; the application
// object that dock-setup changes is shared, and so is reset after each test.
class DockCommandsTest : public ::testing::Test {
 protected:
  void TearDown() override { sim::resetHost(); }

  // Runs the script with `dock-setup` (the test's delegate in the program's place, a Dock icon and
  // the tile's view) and `tile-display` at hand.
  std::string run(const std::vector<std::string>& script) {
    // Collects what the runner prints, results and errors alike, in script order; run returns it
    // as the transcript.
    std::ostringstream out;
    sim::Runner runner(out, {.shotsFolder = shots.string(), .echoComments = false, .baseFolder = {}});
    // The added commands capture this, which is sound because the runner lives only as long as
    // this call to run.
    runner.addCommand("dock-setup", [this](sim::Runner&, const auto&, const auto&) {
      auto& application = ui::Application::shared();
      application.setDelegate(delegate);
      application.setActivationPolicy(ui::ActivationPolicy::Regular);
      application.dockTile().setContentView(std::make_shared<QuarterView>());
      return true;
    });
    runner.addCommand("tile-display", [this](sim::Runner&, const auto&, const auto&) {
      // Noted just before the display, so that the test can compare its own times with the ones
      // the runner prints.
      displayed.push_back(host::core::Clock::now());
      ui::Application::shared().dockTile().display();
      return true;
    });
    runner.run(script);
    return out.str();
  }

  testing_support::TemporaryFolder folder;
  // Built from folder, so it must stay declared after it: members are initialized in the order of
  // their declaration. This only forms the path and creates nothing on disk.
  std::filesystem::path shots = std::filesystem::path(folder.path()) / "shots";
  std::shared_ptr<DockDelegate> delegate = std::make_shared<DockDelegate>();
  std::vector<double> displayed;
};

TEST_F(DockCommandsTest, TheIconItsMenuAndChoosingInIt) {
  EXPECT_EQ(run({"print dock",
                 "print dock-menu",
                 "launch",
                 "print dock",
                 "print dock-menu",
                 "dock-setup",
                 "print dock",
                 "print dock-menu",
                 R"(choose dock-menu "Faces > Plain")",
                 "print dock-menu",
                 "choose dock-menu Faces > Fancy",
                 "print dock-menu",
                 R"(choose dock-menu "Faces > Gone")",
                 R"(choose dock-menu "Gone > Plain")",
                 R"(choose dock-menu "Hide Icon > Plain")",
                 R"(choose dock-menu "Faces")",
                 R"(choose dock-menu "Refused")",
                 "choose dock-menu",
                 R"(choose dock-menu "Hide Icon")",
                 "print dock",
                 "print dock-menu",
                 R"(choose dock-menu "Faces")",
                 "print dock extra"}),
            // The Dock's view of the program is the program's state: nothing before launch.
            "error: line 1: not running\n"
            "error: line 2: not running\n"
            // Launched with "ShowLauncherInDock" off: an accessory without an icon.
            "dock icon=false content=none face=-\n"
            "no dock icon\n"
            "dock icon=true content=none face=-\n"
            "Faces >\n"
            "  Plain\n"
            "  Fancy [on]\n"
            "---\n"
            "Refused [disabled]\n"
            "Hide Icon\n"
            "Faces >\n"
            "  Plain [on]\n"
            "  Fancy\n"
            "---\n"
            "Refused [disabled]\n"
            "Hide Icon\n"
            "Faces >\n"
            "  Plain\n"
            "  Fancy [on]\n"
            "---\n"
            "Refused [disabled]\n"
            "Hide Icon\n"
            "error: line 13: no item \"Gone\"\n"
            "error: line 14: no item \"Gone\"\n"
            "error: line 15: no item \"Plain\"\n"
            "error: line 16: item \"Faces\" cannot be chosen\n"
            "error: line 17: item \"Refused\" cannot be chosen\n"
            "error: line 18: usage: choose dock-menu \"A > B\"\n"
            "dock icon=false content=none face=-\n"
            "no dock icon\n"
            "error: line 22: no dock icon\n"
            "error: line 23: usage: print dock\n");
}

TEST_F(DockCommandsTest, DisplaysAndThePictureOfTheTile) {
  // The folder exists only from here on; the picture is read back from it below.
  std::filesystem::create_directories(shots);
  // Of the three displays the first two fall at the same moment and print as one line, and the
  // second "print dock-displays" in a row adds nothing. The one before dock-setup prints nothing
  // either.
  const auto transcript =
      run({"launch", "shot dock tile.png", "print dock-displays", "dock-setup", "shot dock tile.txt",
           "shot dock ../tile.png", "tile-display", "tile-display", "wait 1.5", "tile-display", "print dock-displays",
           "print dock-displays", "shot dock tile.png"});
  // Stops the test here if a display is missing, since the lines below index the list up to 2.
  ASSERT_EQ(displayed.size(), 3u);
  // The clock stands still between commands and only "wait 1.5" moves it, so the times can be
  // compared exactly.
  EXPECT_EQ(displayed[1], displayed[0]);
  EXPECT_EQ(displayed[2], displayed[0] + 1.5);
  EXPECT_EQ(transcript,
            "error: line 2: no dock tile content\n"
            "error: line 5: usage: shot dock FILE.png\n"
            "error: line 6: shot \"../tile.png\" leaves the shots folder\n"
            "display at " +
                sim::realText(displayed[0]) + "\n" + "display at " + sim::realText(displayed[2]) + "\n");
  // 128 points square at two pixels a point: the view's lower left quarter green, the rest clear.
  const auto picture = host::gfx::Bitmap::readPNG((shots / "tile.png").string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 256);
  EXPECT_EQ(picture->height(), 256);
  // Bitmap rows count from the top, so row 250 of 256 is near the bottom: about 5 points from the
  // left and 3 from the bottom, well inside the 64-point square.
  EXPECT_EQ(picture->pixel(10, 250), (host::gfx::Pixel{0, 255, 0, 255}));
  // The same column near the top edge, over 120 points up, which the view does not paint.
  EXPECT_EQ(picture->pixel(10, 10).alpha, 0);
  EXPECT_EQ(picture->pixel(250, 250).alpha, 0);
}

}  // namespace

}  // namespace dock_commands_test
