// Pictures of the Dock tile with each face, light and dark, at 10:15:42, against their goldens.
#include <gtest/gtest.h>

#include <string>

#include "host/ui/Application.h"
#include "host/ui/DockTile.h"
#include "main/app/ClockView.h"
#include "support/DesktopFixture.h"
#include "support/Goldens.h"

namespace clock_view_rendering_test {

namespace {

class ClockViewRenderingTest : public testing_support::DesktopTest {
 protected:
  // 10:15:42 in London (summer time) at virtual time 0.
  std::string fixtureJSON() const override { return R"({"now": "2026-06-15T09:15:42Z", "timeZone": "Europe/London"})"; }

  // The application and its Dock tile are shared by all the faces, so each call sets its own
  // appearance before making the view. The golden's name is built from the face and the
  // appearance, for example dock-face-digital-light.png.
  void expectFace(velmora::ClockFace face, bool dark) {
    auto& application = host::ui::Application::shared();
    application.setAppearance(dark ? host::ui::AppearanceName::darkAqua : host::ui::AppearanceName::aqua);
    auto view = velmora::ClockView::make({{0, 0}, {128, 128}});
    auto& tile = application.dockTile();
    tile.setContentView(view);
    view->setFace(face);
    const auto picture = tile.render(2);
    // The picture is dereferenced below, so a failed render must stop here.
    ASSERT_TRUE(picture);
    testing_support::expectMatchesGolden(
        *picture, std::string("dock-face-") + velmora::toString(face) + (dark ? "-dark.png" : "-light.png"));
    // Detaches the view so that the shared tile does not carry it into the next face.
    tile.setContentView(nullptr);
  }
};

// Covers each face in both appearances, so a face added to kAllClockFaces needs two new goldens.
TEST_F(ClockViewRenderingTest, EveryFaceLightAndDark) {
  for (const auto face : velmora::kAllClockFaces)
    for (const bool dark : {false, true}) expectFace(face, dark);
}

}  // namespace

}  // namespace clock_view_rendering_test
