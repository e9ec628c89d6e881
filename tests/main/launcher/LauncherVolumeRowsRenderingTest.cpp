// The launcher as drawn: a root with volume rows of two buttons (a disk image) and three (a
// classified stick), and a child showing "Empty Folder", in both appearances.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/core/RunLoop.h"
#include "host/ui/Application.h"
#include "host/ui/Screen.h"
#include "host/ui/ScreenRendering.h"
#include "main/app/AppDelegate.h"
#include "main/launcher/Launcher.h"
#include "sim/ProgramWindows.h"
#include "support/Goldens.h"
#include "support/ProgramHarness.h"

namespace launcher_volume_rows_rendering_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// The LauncherBuiltin defaults are all false and the one custom path is /Users/alex/Empty, which
// keeps the root down to that folder and the volumes. The test finds the folder's row by its
// title, "Empty", so the path and the title looked up below must change together.
const char* kFixture = R"({
  "disks": [{"device": "disk4", "partitions": [{"device": "disk4s1", "name": "STICK"}]},
            {"device": "disk5", "image": "/Users/alex/Downloads/Tools.dmg",
             "partitions": [{"device": "disk5s1", "format": "HFS+", "name": "Tools"}]}],
  "files": [{"path": "/Users/alex/Empty", "dir": true}],
  "defaults": {"LauncherFullDiskAccessSetupOfferedV2": true, "LauncherCustomPaths": ["/Users/alex/Empty"],
               "LauncherBuiltin.disk": false, "LauncherBuiltin.home": false,
               "LauncherBuiltin.applications": false, "LauncherBuiltin.finder": false,
               "LauncherBuiltin.documents": false, "LauncherBuiltin.downloads": false,
               "LauncherBuiltin.pictures": false, "LauncherBuiltin.music": false,
               "LauncherBuiltin.icloud": false, "LauncherBuiltin.recents": false}})";

struct Pictures {
  host::gfx::Bitmap root;
  host::gfx::Bitmap child;
};

// Each call builds its own harness, so the light and dark runs start from the same fixture. The
// ASSERT lines sit in the lambda because they return without a value, which this function could
// not do; when one fails, the bitmaps not yet drawn stay as default-constructed.
Pictures render(host::ui::AppearanceName appearance) {
  ProgramHarness harness(kFixture);
  Pictures pictures;
  harness.launch([&] {
    auto& loop = host::core::RunLoop::main();
    // The appearance is set before the launcher is shown, so root and child both open in it.
    host::ui::Application::shared().setAppearance(appearance);
    // The Time Machine classification arrives: the stick gets its Erase button.
    loop.advance(1);
    sim::postMouseMove(*harness.desktop, {200, 100});
    // showLauncher() takes framework coordinates while the posted mouse move takes event
    // coordinates, so the same point, 200 by 100, is converted for this call.
    harness.delegate().showLauncher(host::ui::frameworkPointFromEventPoint({200, 100}));
    loop.advance(0.5);
    auto root = harness.delegate().launcherPopover;
    ASSERT_TRUE(root && root->popover && root->popover->window());
    const auto rootFrame = root->popover->window()->frame();
    // A negative inset grows the frame by 10 on each side: a window of 300 by 200 is drawn as 320
    // by 220, with its surroundings in the picture.
    pictures.root = host::ui::renderScreen(rootFrame.insetBy(-10, -10), 2);

    // Onto the Empty row's title, then the submenu delay.
    int emptyRow = -1;
    for (std::size_t i = 0; i < root->items.size(); ++i)
      if (root->items[i].isItem() && root->items[i].title == "Empty") emptyRow = static_cast<int>(i);
    // -1 remains when no row has the title; stopping here keeps it from reaching rectOfRow().
    ASSERT_GE(emptyRow, 0);
    const auto rowRect = root->tableView->rectOfRow(emptyRow);
    // The point goes from table to window to screen, then to event coordinates for the posted
    // move. It lies 60 in from the row's left edge, at half its height.
    const auto inWindow = root->tableView->convertPointToView({rowRect.minX() + 60, rowRect.midY()}, nullptr);
    const auto onScreen = root->popover->window()->convertPointToScreen(inWindow);
    sim::postMouseMove(*harness.desktop, host::ui::eventPointFromFrameworkPoint(onScreen));
    loop.advance(0.5);
    // The child is read only after the loop has advanced, because the hover opens it with a delay.
    auto child = root->childLauncher;
    ASSERT_TRUE(child && child->popover && child->popover->window());
    pictures.child = host::ui::renderScreen(child->popover->window()->frame().insetBy(-10, -10), 2);
    root->closeChain();
  });
  return pictures;
}

TEST(LauncherVolumeRowsRendering, VolumeRowsAndAnEmptyChildMatchTheirGoldens) {
  const auto light = render(host::ui::AppearanceName::aqua);
  testing_support::expectMatchesGolden(light.root, "launcher-volume-rows-light.png");
  testing_support::expectMatchesGolden(light.child, "launcher-empty-child-light.png");
  const auto dark = render(host::ui::AppearanceName::darkAqua);
  testing_support::expectMatchesGolden(dark.root, "launcher-volume-rows-dark.png");
  testing_support::expectMatchesGolden(dark.child, "launcher-empty-child-dark.png");
}

}  // namespace

}  // namespace launcher_volume_rows_rendering_test
