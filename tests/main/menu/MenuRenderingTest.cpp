#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Bitmap.h"
#include "host/ui/Application.h"
#include "host/ui/ScreenRendering.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/PersistentMenu.h"
#include "support/BuildPaths.h"
#include "support/DesktopFixture.h"
#include "support/ImageCompare.h"
#include "support/TemporaryFolder.h"

namespace menu_rendering_test {

using host::gfx::Rect;
using host::ui::Menu;
using host::ui::MenuItem;

namespace {

// Pictures are compared at two pixels a point; this many pixels may find no close match (font
// rasterisation), while a lost mark or a changed colour leaves hundreds.
constexpr int kMaxUnmatchedPixels = 24;
constexpr double kScale = 2;

std::string goldenPath(const std::string& name) {
  return std::string(testing_support::kSourceDir) + "/tests/golden/" + name;
}

// A menu with a mark, an image, a disabled row, a separator, a submenu arrow and a row of symbol
// buttons, one of them disabled, over the plain desktop; the pointer rests on one row.
class MenuRenderingTest : public testing_support::DesktopTest {
 protected:
  struct Scene {
    bool dark = false;
    bool highlight = true;
    bool redoEnabled = false;
    // The program follows the system, which is light when the menu opens and dark after.
    bool systemTurnsDark = false;
  };

  host::gfx::Bitmap render(const Scene& scene) {
    if (scene.systemTurnsDark)
      host::ui::Application::shared().setAppearance(std::nullopt);
    else
      host::ui::Application::shared().setAppearance(scene.dark ? host::ui::AppearanceName::darkAqua
                                                               : host::ui::AppearanceName::aqua);
    auto menu = Menu::make();
    menu->autoenablesItems = false;
    auto copy = MenuItem::make("Copy", "invoke:");
    copy->state = host::ui::ControlStateValue::on;
    menu->addItem(copy);
    auto finder = MenuItem::make("Reveal in Finder", "invoke:");
    finder->image = std::make_shared<host::gfx::Image>(*host::gfx::Image::systemSymbol("folder", "Finder"));
    menu->addItem(finder);
    auto paste = MenuItem::make("Paste", "invoke:");
    paste->enabled = false;
    menu->addItem(paste);
    menu->addItem(MenuItem::separatorItem());
    auto share = MenuItem::make("Share");
    share->setSubmenu(Menu::make("Share"));
    menu->addItem(share);

    auto row = std::make_shared<host::ui::View>(Rect{{0, 0}, {196, 30}});
    const std::vector<std::pair<std::string, std::string>> symbols{
        {"arrow.uturn.backward", "Undo"}, {"arrow.uturn.forward", "Redo"},
        {"square.dashed", "Select All"},  {"scissors", "Cut"},
        {"doc.on.doc", "Copy"},           {"clipboard", "Paste"}};
    double x = 4;
    for (const auto& [symbol, tip] : symbols) {
      auto button = std::make_shared<velmora::MenuQuickActionButton>(Rect{{x, 1}, {28, 28}});
      x += 31;
      button->isBordered = false;
      button->toolTip = tip;
      button->setEnabled(tip != "Redo" || scene.redoEnabled);
      row->addSubview(button);
      button->configureSymbol(symbol, tip, "?");
    }
    auto rowItem = MenuItem::make();
    rowItem->identifier = "VelmoraQuickActionsRow";
    rowItem->representedObject = 200.0;
    rowItem->view = row;
    menu->addItem(rowItem);

    session = std::make_shared<velmora::PersistentMenuSession>(menu, host::ui::frameworkPointFromEventPoint({40, 40}));
    session->show();
    if (scene.highlight) moveTo(centreOf(*session->levels[0]->rows[1]));
    if (scene.systemTurnsDark) {
      desktop->setSystemAppearance(host::ui::AppearanceName::darkAqua);
      host::ui::Application::shared().systemAppearanceDidChange();
    }
    const auto panel = session->levels[0]->panel->frame();
    return host::ui::renderScreen(panel.insetBy(-20, -20), kScale);
  }

  void expectMatchesGolden(const host::gfx::Bitmap& picture, const std::string& name) {
    const auto path = goldenPath(name);
    if (std::getenv("VELMORA_UPDATE_GOLDENS")) {
      ASSERT_TRUE(picture.writePNG(path));
      GTEST_SKIP() << "wrote " << path;
    }
    const auto golden = host::gfx::Bitmap::readPNG(path);
    ASSERT_TRUE(golden) << "missing " << path << " (VELMORA_UPDATE_GOLDENS=1 writes it)";
    const int unmatched = testing_support::unmatchedPixels(picture, *golden);
    if (unmatched <= kMaxUnmatchedPixels) return;
    // The picture stays behind for whoever looks into the failure.
    testing_support::TemporaryFolder failed{"velmora-rendering"};
    failed.keep();
    picture.writePNG((failed / name));
    ADD_FAILURE() << unmatched << " pixels differ from " << path << "; see " << (failed / name);
  }

  void TearDown() override {
    if (session) session->dismiss();
    session.reset();
    DesktopTest::TearDown();
  }

  std::shared_ptr<velmora::PersistentMenuSession> session;
};

TEST_F(MenuRenderingTest, LightAppearanceMatchesItsGolden) { expectMatchesGolden(render({}), "menu-light.png"); }

TEST_F(MenuRenderingTest, DarkAppearanceMatchesItsGolden) {
  expectMatchesGolden(render({.dark = true}), "menu-dark.png");
}

// The open menu's views hear of the change: the symbols take their dark tints and the panel its dark
// material, as if the menu had opened dark.
TEST_F(MenuRenderingTest, AMenuOpenWhileTheSystemTurnsDarkMatchesTheDarkGolden) {
  expectMatchesGolden(render({.systemTurnsDark = true}), "menu-dark.png");
}

TEST_F(MenuRenderingTest, ComparisonCatchesALostHighlightAndARecolouredSymbol) {
  const auto golden = host::gfx::Bitmap::readPNG(goldenPath("menu-light.png"));
  ASSERT_TRUE(golden);
  EXPECT_GT(testing_support::unmatchedPixels(render({.highlight = false}), *golden), 10 * kMaxUnmatchedPixels);
  session->dismiss();
  EXPECT_GT(testing_support::unmatchedPixels(render({.redoEnabled = true}), *golden), 4 * kMaxUnmatchedPixels);
}

}  // namespace

}  // namespace menu_rendering_test
