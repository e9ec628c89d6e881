#include <gtest/gtest.h>

#include <string>

#include "host/ui/Application.h"
#include "host/ui/ScreenRendering.h"
#include "main/app/VelmoraController.h"
#include "main/menu/PersistentMenu.h"
#include "support/Goldens.h"
#include "support/ProgramHarness.h"

namespace desktop_row_rendering_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// The menu over the editor ends with the desktop row: on the middle of three desktops and over its
// window every button is enabled and, with nothing hidden, the desktop number stands between the
// pairs; away from the window the move buttons are disabled and the number is hidden, as it is until
// the user chooses.
host::gfx::Bitmap renderMenu(bool dark, bool overWindow) {
  ProgramHarness harness(std::string(R"({"spaces": [{"display": 1, "count": 3, "current": 2}],
      "apps": [{"kind": "editor", "frontmost": true,
      "windows": [{"title": "Untitled", "frame": [100, 100, 600, 400]}]}], "defaults": )") +
                         (overWindow ? R"({"DisabledMenuButtons": []})" : "{}") + "}");
  host::gfx::Bitmap picture;
  harness.launch([&] {
    host::ui::Application::shared().setAppearance(dark ? host::ui::AppearanceName::darkAqua
                                                       : host::ui::AppearanceName::aqua);
    auto& c = harness.controller();
    const host::gfx::Point at = overWindow ? host::gfx::Point{300, 200} : host::gfx::Point{900, 200};
    harness.desktop->pointer = at;
    c.settings.showQuickActions = false;
    c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
    ASSERT_TRUE(c.menu->panel());
    const auto panel = c.menu->panel()->levels[0]->panel->frame();
    picture = host::ui::renderScreen(panel.insetBy(-10, -10), 2);
    c.menu->dismissMenu();
  });
  return picture;
}

TEST(DesktopRowRendering, LightAndDarkMatchTheirGoldens) {
  testing_support::expectMatchesGolden(renderMenu(false, true), "desktop-row-light.png");
  testing_support::expectMatchesGolden(renderMenu(true, true), "desktop-row-dark.png");
  testing_support::expectMatchesGolden(renderMenu(false, false), "desktop-row-disabled-light.png");
  testing_support::expectMatchesGolden(renderMenu(true, false), "desktop-row-disabled-dark.png");
}

}  // namespace

}  // namespace desktop_row_rendering_test
