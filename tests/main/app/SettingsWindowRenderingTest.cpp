// Pictures of the settings window's three pages and of the mouse pictures, light and dark, against
// their goldens.
#include <gtest/gtest.h>

#include <string>

#include "host/ui/Application.h"
#include "host/ui/ImageView.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/Window.h"
#include "main/app/AppDelegate.h"
#include "main/app/MouseSetupImage.h"
#include "main/app/SettingsWindowController.h"
#include "support/Goldens.h"
#include "support/ProgramHarness.h"

namespace settings_window_rendering_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

struct Appearance {
  host::ui::AppearanceName name;
  const char* suffix;
};
const Appearance kAppearances[] = {{host::ui::AppearanceName::aqua, "light"},
                                   {host::ui::AppearanceName::darkAqua, "dark"}};

// Goldens are named by page and appearance, for example settings-general-light.png, so the two
// loops need six pictures.
TEST(SettingsWindowRendering, EachPageMatchesItsGoldensInBothAppearances) {
  for (const auto& appearance : kAppearances) {
    // A program of its own for each appearance keeps the selected page and stored settings of the
    // light pass out of the dark one.
    ProgramHarness harness(R"({"defaults": {"ShowLauncherInDock": true, "LauncherBrowsingEnabled": false}})");
    harness.launch([&] {
      // Set before the window is made, so the window is built under the appearance it is pictured
      // in.
      host::ui::Application::shared().setAppearance(appearance.name);
      harness.delegate().showSettings();
      auto settings = harness.delegate().settingsWindowController;
      // A failed ASSERT returns only from this block; the loop over appearances still goes on.
      ASSERT_TRUE(settings);
      for (const auto& [button, page] : {std::pair{settings->generalPageButton, "general"},
                                         {settings->launcherPageButton, "launcher"},
                                         {settings->velmoraPageButton, "menu"}}) {
        // One window serves all three pages, so each picture also depends on the switch from the
        // page before it.
        button->performClick();
        testing_support::expectMatchesGolden(host::ui::renderWindow(*settings->window(), 2),
                                             std::string("settings-") + page + "-" + appearance.suffix + ".png");
      }
    });
  }
}

TEST(SettingsWindowRendering, TheMousePicturesMatchTheirGoldens) {
  for (const auto& appearance : kAppearances) {
    ProgramHarness harness;
    host::ui::Application::shared().setAppearance(appearance.name);
    // The window fits one row of pictures: 71 is the height of 55 with 8 above and below, and the
    // pictures start at 8, 68 and 128, so the last ends at 170 of 200.
    auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {200, 71}}),
                                                     host::ui::WindowStyleMask::borderless,
                                                     host::ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<host::ui::View>());
    // Left alone, then middle and right, then none: three pictures are enough to show every button
    // both marked and unmarked.
    const std::tuple<bool, bool, bool> marks[] = {{true, false, false}, {false, true, true}, {false, false, false}};
    double x = 8;
    for (const auto& [left, middle, right] : marks) {
      auto view = std::make_shared<host::ui::ImageView>(host::gfx::Rect{{x, 8}, {42, 55}});
      view->image = std::make_shared<host::gfx::Image>(mouseSetupImage(left, middle, right));
      window->contentView()->addSubview(view);
      // A picture is 42 wide, so this step leaves a gap of 18.
      x += 60;
    }
    window->orderFront();
    testing_support::expectMatchesGolden(host::ui::renderWindow(*window, 4),
                                         std::string("mouse-setup-") + appearance.suffix + ".png");
    window->close();
  }
}

}  // namespace

}  // namespace settings_window_rendering_test
