/*
 * Draws the menu's row, separator and content views without opening a panel and compares the
 * recorded drawing operations, written as text, with the expected lists. A row gets its item, a
 * weak pointer to a session, a level and a frame; an expired session is enough for drawing, and a
 * live one matters where it claims an item. Coordinates in the results are those of the view being
 * drawn, so a row's place in its parent counts only when the parent itself is drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/gfx/GraphicsContext.h"
#include "main/menu/PersistentMenu.h"
#include "support/Drawing.h"

namespace persistent_menu_views_test {

using host::gfx::DrawOperation;
using host::gfx::Rect;
using host::ui::MenuItem;
using testing_support::describe;
using testing_support::drawn;

namespace {

struct RowCase {
  const char* name;
  // Runs on the item before the row is built from it.
  std::function<void(MenuItem&)> setUp;
  bool highlighted;
  host::ui::AppearanceName appearance;
  // The operations in drawing order, so a highlight comes before the text that lies on top of it.
  std::vector<std::string> expected;
};

class RowDrawingTest : public ::testing::TestWithParam<RowCase> {};

// Rows are 200 × 24 here: titles end 10 points before the right edge, or 24 with an arrow.
TEST_P(RowDrawingTest, Draws) {
  auto item = MenuItem::make("Copy");
  GetParam().setUp(*item);
  // The origin (2, 5) does not appear in the expected text, because the row is drawn by itself in
  // its own coordinates.
  auto row = std::make_shared<velmora::PersistentMenuRowView>(item, std::weak_ptr<velmora::PersistentMenuSession>(), 0,
                                                              Rect{{2, 5}, {200, 24}});
  row->highlighted = GetParam().highlighted;
  row->setAppearance(GetParam().appearance);
  EXPECT_EQ(drawn(*row), GetParam().expected);
}

using host::ui::AppearanceName;
using host::ui::ControlStateValue;

// A plain title starts at 14 and gets 200 − 14 − 10 = 176 points. A mark moves it to 27 and leaves
// 163. An image of 16 and a gap of 6 move it to 36, and with an arrow the room is 200 − 36 − 24 =
// 140. The highlight is the row inset by 1 on every side.
INSTANTIATE_TEST_SUITE_P(
    PersistentMenuRow, RowDrawingTest,
    ::testing::Values(
        RowCase{
            "Plain", [](MenuItem&) {}, false, AppearanceName::aqua, {"text \"Copy\" 14,4 176x16 menu13 label middle"}},
        RowCase{"HighlightedLight",
                [](MenuItem&) {},
                true,
                AppearanceName::aqua,
                {"rounded 1,1 198x22 r4/4 systemBlue@0.3", "text \"Copy\" 14,4 176x16 menu13 label middle"}},
        RowCase{"HighlightedDarkIsStronger",
                [](MenuItem&) {},
                true,
                AppearanceName::darkAqua,
                {"rounded 1,1 198x22 r4/4 systemBlue@0.38 dark", "text \"Copy\" 14,4 176x16 menu13 label middle"}},
        RowCase{"DisabledStillHighlights",
                [](MenuItem& item) { item.enabled = false; },
                true,
                AppearanceName::aqua,
                {"rounded 1,1 198x22 r4/4 systemBlue@0.3", "text \"Copy\" 14,4 176x16 menu13 secondaryLabel middle"}},
        RowCase{"On",
                [](MenuItem& item) { item.state = ControlStateValue::on; },
                false,
                AppearanceName::aqua,
                {"text \"\u2713\" 7,4 16x16 menu13 label", "text \"Copy\" 27,4 163x16 menu13 label middle"}},
        RowCase{"Mixed",
                [](MenuItem& item) { item.state = ControlStateValue::mixed; },
                false,
                AppearanceName::aqua,
                {"text \"\u2212\" 7,4 16x16 menu13 label", "text \"Copy\" 27,4 163x16 menu13 label middle"}},
        RowCase{"ImageAndSubmenu",
                [](MenuItem& item) {
                  item.image = std::make_shared<host::gfx::Image>(host::gfx::Image::named("folder"));
                  item.setSubmenu(host::ui::Menu::make("Copy"));
                },
                false,
                AppearanceName::aqua,
                {"image folder 14,4 16x16", "text \"Copy\" 36,4 140x16 menu13 label middle",
                 "text \"\u203a\" 182,2 14x20 system15 label"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PersistentMenuRow, ArrowForItemsClaimedByTheMenu) {
  auto item = MenuItem::make("Open With");
  auto session = std::make_shared<velmora::PersistentMenuSession>(host::ui::Menu::make(), host::gfx::Point{});
  // The item has no submenu of its own; the arrow comes from this answer alone, so the row must be
  // given a session that is still alive.
  session->hasCustomSubmenu = [item](const std::shared_ptr<MenuItem>& candidate) { return candidate == item; };
  auto row = std::make_shared<velmora::PersistentMenuRowView>(item, session, 0, Rect{{2, 5}, {120, 24}});
  // With the arrow the title has 120 − 14 − 24 = 82 points, and the arrow starts 18 points before
  // the right edge, at 102.
  EXPECT_EQ(drawn(*row), (std::vector<std::string>{"text \"Open With\" 14,4 82x16 menu13 label middle",
                                                   "text \"\u203a\" 102,2 14x20 system15 label"}));
}

// A title wider than its room (a level is at most 420 points wide) shows shortened in its middle.
TEST(PersistentMenuRow, LongTitleShowsShortenedInItsMiddle) {
  auto item = MenuItem::make("Quarterly statements (household finance) 2026");
  auto row = std::make_shared<velmora::PersistentMenuRowView>(item, std::weak_ptr<velmora::PersistentMenuSession>(), 0,
                                                              Rect{{2, 5}, {160, 24}});
  const auto shown = row->displayedTitle();
  EXPECT_NE(shown, item->title);
  // Together these checks require both ends of the title to survive with the ellipsis between
  // them; cutting at either end would fail one of them.
  EXPECT_EQ(shown.rfind("Quarterly", 0), 0u) << shown;
  EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 4), "2026") << shown;
  // The shortened text has to fit 136 points, measured with the same font the menu uses.
  EXPECT_LE(velmora::persistentMenuFont().widthOfString(shown), 160 - 14 - 10);
  // A title that fits shows whole.
  item->title = "Copy";
  EXPECT_EQ(row->displayedTitle(), "Copy");
}

TEST(PersistentMenuSeparator, OnePointLineThroughTheMiddleInTheContextsOperation) {
  // In a height of 3, a line one point thick sits at y 1, with one point free on each side.
  auto separator = std::make_shared<velmora::PersistentMenuSeparatorView>(Rect{{5, 29}, {190, 3}});
  EXPECT_EQ(drawn(*separator), std::vector<std::string>{"rect 0,1 190x1 separator"});

  host::gfx::GraphicsContext context;
  // Set by the caller before drawing. The separator must keep it instead of choosing its own, and
  // the description then ends in "copy".
  context.compositingOperation = host::gfx::CompositingOperation::copy;
  separator->displayInContext(context);
  ASSERT_EQ(context.operations().size(), 1u);
  EXPECT_EQ(describe(context.operations()[0]), "rect 0,1 190x1 separator copy");
}

TEST(PersistentMenuContent, RowsDrawTopDownInTheFlippedContent) {
  // Drawn through the parent, so the frames' origins now count: the title's x is 2 + 14 = 16, and
  // its y from the top is 29 − 4 − 16 = 9. The separator's line is at 29 + 1 = 30.
  auto content = std::make_shared<velmora::PersistentMenuContentView>(Rect{{0, 0}, {100, 58}});
  auto item = MenuItem::make("Copy");
  content->addSubview(std::make_shared<velmora::PersistentMenuRowView>(
      item, std::weak_ptr<velmora::PersistentMenuSession>(), 0, Rect{{2, 5}, {96, 24}}));
  content->addSubview(std::make_shared<velmora::PersistentMenuSeparatorView>(Rect{{5, 29}, {90, 3}}));
  // The row is not flipped inside flipped content: its title's y of 4 counts from its bottom edge,
  // which lies 29 points below the top of the content.
  EXPECT_EQ(drawn(*content),
            (std::vector<std::string>{"text \"Copy\" 16,9 72x16 menu13 label middle", "rect 5,30 90x1 separator"}));
}

}  // namespace

}  // namespace persistent_menu_views_test
