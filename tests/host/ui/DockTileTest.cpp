// The application's Dock tile, its icon and menu, the appearance reaching the tile's view, and the
// notice that the program stopped being active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/NotificationCenter.h"
#include "host/core/RunLoop.h"
#include "host/ui/Application.h"
#include "host/ui/DockTile.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"
#include "support/DesktopFixture.h"

namespace dock_tile_test {

namespace {

namespace ui = host::ui;
using host::gfx::Color;
using host::gfx::Rect;

// Fills one square, 10 points in from its bottom left (the view's y grows upwards), in its colour.
class SquareView : public ui::View {
 public:
  SquareView() { setFrame({{0, 0}, {128, 128}}); }
  void drawRect(Rect) override { host::gfx::rectFillUsingOperation({{10, 10}, {20, 20}}, colour, {}); }
  void viewDidChangeEffectiveAppearance() override { heard.push_back(effectiveAppearance()); }
  Color colour = Color::rgb(1, 0, 0);
  std::vector<ui::AppearanceName> heard;
};

class DockTileTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    return R"({"apps": [{"kind": "editor", "bundleID": "com.example.Editor", "name": "Editor"}]})";
  }
  ui::DockTile& tile = ui::Application::shared().dockTile();
  host::core::RunLoop& loop = host::core::RunLoop::main();
};

TEST_F(DockTileTest, DisplayDrawsTheContentViewAndNotesEachInstantOnce) {
  tile.display();
  tile.display();
  EXPECT_EQ(tile.takeDisplayTimes(), std::vector<double>{0.0});
  EXPECT_TRUE(tile.drawing().empty());
  EXPECT_FALSE(tile.render(2));

  auto square = std::make_shared<SquareView>();
  tile.setContentView(square);
  // Not yet displayed: the tile shows the view as it draws now.
  ASSERT_EQ(tile.drawing().size(), 1u);
  loop.advance(1.5);
  tile.display();
  tile.display();
  loop.advance(1);
  tile.display();
  EXPECT_EQ(tile.takeDisplayTimes(), (std::vector<double>{1.5, 2.5}));
  EXPECT_TRUE(tile.takeDisplayTimes().empty());

  // The drawing runs from the tile's top left, y downwards.
  auto drawing = tile.drawing();
  ASSERT_EQ(drawing.size(), 1u);
  EXPECT_EQ(drawing[0].rect, (Rect{{10, 98}, {20, 20}}));
  EXPECT_EQ(drawing[0].color, Color::rgb(1, 0, 0));

  // The tile keeps what the last display drew until it displays again.
  square->colour = Color::rgb(0, 0, 1);
  EXPECT_EQ(tile.drawing()[0].color, Color::rgb(1, 0, 0));
  tile.display();
  EXPECT_EQ(tile.drawing()[0].color, Color::rgb(0, 0, 1));

  // On a transparent canvas: the square at two pixels a point, nothing around it.
  auto picture = tile.render(2);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 256);
  EXPECT_EQ(picture->height(), 256);
  EXPECT_EQ(picture->pixel(0, 0).alpha, 0);
  EXPECT_EQ(picture->pixel(255, 255).alpha, 0);
  EXPECT_EQ(picture->pixel(40, 216), (host::gfx::Pixel{0, 0, 255, 255}));

  tile.setContentView(nullptr);
  EXPECT_FALSE(tile.contentView());
  EXPECT_TRUE(tile.drawing().empty());
  EXPECT_FALSE(tile.render(2));
}

TEST_F(DockTileTest, TheTilesViewHearsTheAppearanceChangeUnlessItHasItsOwn) {
  using Heard = std::vector<ui::AppearanceName>;
  const auto dark = ui::AppearanceName::darkAqua, light = ui::AppearanceName::aqua;
  auto square = std::make_shared<SquareView>();
  tile.setContentView(square);

  desktop->setSystemAppearance(dark);
  ui::Application::shared().systemAppearanceDidChange();
  EXPECT_EQ(square->heard, (Heard{dark}));
  ui::Application::shared().setAppearance(light);
  EXPECT_EQ(square->heard, (Heard{dark, light}));
  ui::Application::shared().setAppearance(std::nullopt);
  EXPECT_EQ(square->heard, (Heard{dark, light, dark}));

  // Drawn in the appearance it reads now.
  tile.display();
  EXPECT_TRUE(tile.drawing()[0].dark);

  square->setAppearance(light);
  square->heard.clear();
  desktop->setSystemAppearance(light);
  ui::Application::shared().systemAppearanceDidChange();
  EXPECT_TRUE(square->heard.empty());
}

// Answers every action but "refused", and records what it performed.
class MenuDelegate : public ui::ApplicationDelegate,
                     public ui::ActionTarget,
                     public std::enable_shared_from_this<MenuDelegate> {
 public:
  std::shared_ptr<ui::Menu> applicationDockMenu() override {
    ++asked;
    if (!withMenu) return nullptr;
    auto menu = ui::Menu::make();
    for (const char* action : {"chosen", "refused"}) {
      auto item = ui::MenuItem::make(action, action);
      item->target = shared_from_this();
      menu->addItem(item);
    }
    return menu;
  }
  bool respondsToAction(std::string_view action) const override { return action != "refused"; }
  void performAction(std::string_view, const std::shared_ptr<ui::Object>&) override {}
  bool withMenu = true;
  int asked = 0;
};

TEST_F(DockTileTest, TheDockMenuComesFromTheDelegateWhileTheProgramHasAnIcon) {
  auto& application = ui::Application::shared();
  auto delegate = std::make_shared<MenuDelegate>();
  application.setDelegate(delegate);

  application.setActivationPolicy(ui::ActivationPolicy::Accessory);
  EXPECT_FALSE(application.hasDockIcon());
  EXPECT_FALSE(application.dockMenu());
  EXPECT_EQ(delegate->asked, 0);

  application.setActivationPolicy(ui::ActivationPolicy::Regular);
  EXPECT_TRUE(application.hasDockIcon());
  auto menu = application.dockMenu();
  ASSERT_TRUE(menu);
  // Validated as a menu is when it opens.
  EXPECT_TRUE(menu->itemArray()[0]->enabled);
  EXPECT_FALSE(menu->itemArray()[1]->enabled);

  delegate->withMenu = false;
  EXPECT_FALSE(application.dockMenu());
  EXPECT_EQ(delegate->asked, 2);
}

TEST_F(DockTileTest, AnActiveProgramResignsOnTheMainQueueWhenAnotherApplicationBecomesActive) {
  auto& application = ui::Application::shared();
  std::vector<bool> heard;
  host::core::NotificationCenter::defaultCenter().addObserver(
      ui::didResignActiveNotification, [&](const std::string&) { heard.push_back(application.isActive()); });
  const auto* editor = desktop->appWithBundleID("com.example.Editor");
  ASSERT_TRUE(editor);

  // Not active: nothing to resign.
  desktop->activate(editor->pid);
  loop.settle();
  EXPECT_TRUE(heard.empty());

  application.activate(true);
  EXPECT_TRUE(application.isActive());
  desktop->activate(editor->pid);
  EXPECT_FALSE(application.isActive());
  EXPECT_TRUE(heard.empty());
  loop.settle();
  EXPECT_EQ(heard, std::vector<bool>{false});

  // Once resigned, another switch says nothing more.
  desktop->activate(editor->pid);
  loop.settle();
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace

}  // namespace dock_tile_test
