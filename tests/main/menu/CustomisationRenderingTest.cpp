// Pictures of the customisation content and of the icon buttons, light and dark, against their
// goldens.
#include <gtest/gtest.h>

#include "host/defaults/Defaults.h"
#include "host/ui/Application.h"
#include "host/ui/ScreenRendering.h"
#include "host/ui/Window.h"
#include "main/menu/CustomisationIconButton.h"
#include "sim/runner/CustomisationStand.h"
#include "support/DesktopFixture.h"
#include "support/Goldens.h"

namespace customisation_rendering_test {

using host::gfx::Rect;

namespace {

constexpr double kScale = 2;

host::defaults::Data json(std::string_view text) { return host::defaults::Data{{text.begin(), text.end()}}; }

class CustomisationRenderingTest : public testing_support::DesktopTest {
 protected:
  static void setAppearance(bool dark) {
    host::ui::Application::shared().setAppearance(dark ? host::ui::AppearanceName::darkAqua
                                                       : host::ui::AppearanceName::aqua);
  }

  // Three folders (one of them the automatic one, which has no row, one with a name too long for the
  // window) and two pins, one with a path too long for its label and one in the long-named folder,
  // in the runner's stand.
  host::gfx::Bitmap renderContent(bool dark) {
    setAppearance(dark);
    auto defaults = host::defaults::Defaults::standard();
    defaults->set(
        "CustomMenuFolders",
        json(
            R"([{"id":"F1","name":"Work"},{"id":"F2","name":"Applications"},{"id":"F3","name":"Home and everything else kept for the long weekend away from the office"}])"));
    defaults->set("AutomaticApplicationMenuFolder", "F2");
    defaults->set(
        "CustomMenuPins",
        json(
            R"([{"id":"P1","bundleID":"com.example.Editor","path":[{"title":"File","occurrence":0},)"
            R"({"title":"Open Recent","occurrence":0},{"title":"Clear Menu","occurrence":0}],"folderID":"F3"},)"
            R"({"id":"P2","bundleID":"com.example.Mail","path":[{"title":"Message","occurrence":0},)"
            R"({"title":"Move to Mailbox","occurrence":0},{"title":"Archive of the Previous Year","occurrence":0}]}])"));
    auto window = sim::showCustomisationStand();
    return host::ui::renderScreen(window->frame().insetBy(-20, -20), kScale);
  }

  // Four buttons as the layout editor shows them: a shown one, a hidden one, a shown one under the
  // pointer and the drawn undo arrow.
  host::gfx::Bitmap renderIcons(bool dark) {
    setAppearance(dark);
    auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {180, 52}}),
                                                     host::ui::WindowStyleMask::borderless,
                                                     host::ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<host::ui::View>());
    window->orderFront();
    const std::tuple<const char*, bool, double> buttons[] = {{"doc.on.doc", true, 22},
                                                             {"camera", false, 26},
                                                             {"folder.badge.plus", true, 26},
                                                             {"arrow.uturn.backward", true, 24}};
    std::shared_ptr<velmora::CustomisationIconButton> hovered;
    double x = 8;
    for (const auto& [symbol, shown, side] : buttons) {
      auto button = std::make_shared<velmora::CustomisationIconButton>(Rect{{x, 8}, {36, 36}});
      x += 42;
      button->isBordered = false;
      button->symbolName = symbol;
      button->symbolTitle = symbol;
      button->isShownInMenu = shown;
      button->icon->imageScaling = host::ui::ImageScaling::proportionallyDown;
      button->icon->setFrame({{(36 - side) / 2, (36 - side) / 2}, {side, side}});
      button->addSubview(button->icon);
      window->contentView()->addSubview(button);
      button->configure();
      if (std::string(symbol) == "folder.badge.plus") hovered = button;
    }
    moveTo(centreOf(*hovered));
    windows.push_back(window);
    return host::ui::renderScreen(window->frame().insetBy(-10, -10), kScale);
  }

  std::vector<std::shared_ptr<host::ui::Window>> windows;
};

TEST_F(CustomisationRenderingTest, ContentLight) {
  testing_support::expectMatchesGolden(renderContent(false), "customisation-light.png");
}
TEST_F(CustomisationRenderingTest, ContentDark) {
  testing_support::expectMatchesGolden(renderContent(true), "customisation-dark.png");
}
TEST_F(CustomisationRenderingTest, IconButtonsLight) {
  testing_support::expectMatchesGolden(renderIcons(false), "customisation-icons-light.png");
}
TEST_F(CustomisationRenderingTest, IconButtonsDark) {
  testing_support::expectMatchesGolden(renderIcons(true), "customisation-icons-dark.png");
}

TEST_F(CustomisationRenderingTest, ComparisonCatchesARecolouredIcon) {
  const auto golden = host::gfx::Bitmap::readPNG(testing_support::goldenPath("customisation-icons-light.png"));
  ASSERT_TRUE(golden);
  // Dark icons on the light golden: every symbol changes colour.
  EXPECT_GT(testing_support::unmatchedPixels(renderIcons(true), *golden),
            4 * testing_support::kMaxUnmatchedGoldenPixels);
}

}  // namespace

}  // namespace customisation_rendering_test
