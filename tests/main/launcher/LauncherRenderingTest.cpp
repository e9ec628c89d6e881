#include <gtest/gtest.h>

#include <string>

#include "host/ui/Application.h"
#include "host/ui/ScreenRendering.h"
#include "main/app/AppDelegate.h"
#include "main/launcher/Launcher.h"
#include "support/Goldens.h"
#include "support/ProgramHarness.h"

namespace launcher_rendering_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// A root launcher with an application group, separators, the folders, a highlighted row and the manage
// row, in one appearance, with the rest of the screen left out.
host::gfx::Bitmap renderRoot(host::ui::AppearanceName appearance) {
  ProgramHarness harness(R"({"defaults": {"LauncherFullDiskAccessSetupOfferedV2": true,
                                          "LauncherOrganiseIntoMenus": true, "LauncherOrganisedMenuKinds": [0],
                                          "LauncherUseCategoryColours": true}})");
  host::gfx::Bitmap picture;
  harness.launch([&] {
    host::ui::Application::shared().setAppearance(appearance);
    harness.delegate().showLauncher({400, 700});
    auto root = harness.delegate().launcherPopover;
    ASSERT_TRUE(root);
    host::core::RunLoop::main().advance(0.3);
    root->setHighlightedRow(3);
    auto window = root->viewController()->view()->window();
    ASSERT_TRUE(window);
    picture = host::ui::renderScreen(window->frame().insetBy(-10, -10), 2);
  });
  return picture;
}

TEST(LauncherRendering, TheRootMatchesItsGoldensInBothAppearances) {
  testing_support::expectMatchesGolden(renderRoot(host::ui::AppearanceName::aqua), "launcher-root-light.png");
  testing_support::expectMatchesGolden(renderRoot(host::ui::AppearanceName::darkAqua), "launcher-root-dark.png");
}

}  // namespace

}  // namespace launcher_rendering_test
