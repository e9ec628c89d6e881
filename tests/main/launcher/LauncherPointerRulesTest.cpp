// The launcher's pointer decisions: the hover highlight, what resting on a row does, the side and
// height of a child launcher, and the hit test of views under a screen point.
#include <gtest/gtest.h>

#include <memory>

#include "host/ui/Control.h"
#include "host/ui/Window.h"
#include "main/launcher/DescendantViewAtScreenPoint.h"
#include "main/launcher/LauncherPointerRules.h"

namespace launcher_pointer_rules_test {

using namespace velmora;
using host::fs::URL;
using host::gfx::Point;
using host::gfx::Rect;
using host::gfx::Size;
using host::ui::RectEdge;

namespace {

using Case = LauncherPopoverItem::Case;

const std::vector<LauncherPopoverItem> kRows = {
    LauncherPopoverItem::item("Home", URL::fileURL("/Users/alex")), LauncherPopoverItem::separator(),
    LauncherPopoverItem::group(LauncherItemKind::folder, {}), LauncherPopoverItem::manage()};

TEST(LauncherHighlight, MovesTheHoverBackgroundAndRefreshesWhatChanged) {
  struct Row {
    int current, requested;
    LauncherHighlightChange expected;
  };
  const Row rows[] = {
      {-1, 0, {0, {0}}},    // onto a row
      {0, 2, {2, {0, 2}}},  // the old row first, then the new
      {2, 2, {2, {2}}},     // the same row: only refreshed
      {2, 1, {-1, {2}}},    // a separator is never highlighted
      {2, 4, {-1, {2}}},    // past the end
      {3, -5, {-1, {3}}},   // negative
      {-1, 1, {-1, {}}},    // nothing to do
      {-1, -1, {-1, {}}},   // nothing to do
      {-1, 3, {3, {3}}},    // the manage row is
  };
  for (const auto& row : rows)
    EXPECT_EQ(launcherHighlightChange(kRows, row.current, row.requested), row.expected)
        << row.current << " -> " << row.requested;
}

TEST(LauncherRowHover, WhatRestingOnARowDoes) {
  using A = LauncherRowHoverAction;
  struct Row {
    LauncherRowHover hover;
    A expected;
  };
  const Row rows[] = {
      {{Case::separator}, A::closeChild},
      {{Case::manage}, A::closeChild},
      {{Case::group, false, false, false}, A::openGroup},  // groups open with browsing off too
      {{Case::group, false, false, true, false, true}, A::none},
      {{Case::item, false, false, true, true, false}, A::openFolder},
      {{Case::item, false, false, true, true, true}, A::none},  // moving within the row
      {{Case::item, false, false, false, true, false}, A::closeChild},
      {{Case::item, false, false, true, false, false}, A::closeChild},  // a package, a file, Recents
      {{Case::item, true, false, true, true, false}, A::forgetChild},   // a volume's buttons or blank area
      {{Case::item, true, false, true, true, true}, A::forgetChild},
      {{Case::item, true, true, true, true, false}, A::openFolder},  // its icon or name
      {{Case::item, true, true, false, true, false}, A::closeChild},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(launcherRowHoverAction(rows[i].hover), rows[i].expected) << "row " << i;
}

TEST(LauncherChildSide, TriesTheBranchSideThenTheOtherThenTheRoomier) {
  struct Row {
    RectEdge branch;
    double left, right, needed;
    RectEdge expected;
  };
  const Row rows[] = {
      {RectEdge::maxX, 400, 300, 248, RectEdge::maxX}, {RectEdge::maxX, 400, 200, 248, RectEdge::minX},
      {RectEdge::maxX, 248, 247, 248, RectEdge::minX},  // exactly enough counts
      {RectEdge::minX, 400, 300, 248, RectEdge::minX}, {RectEdge::minX, 200, 300, 248, RectEdge::maxX},
      {RectEdge::maxX, 150, 150, 248, RectEdge::maxX},  // a tie with room on neither side
      {RectEdge::minX, 150, 150, 248, RectEdge::maxX}, {RectEdge::minX, 200, 100, 248, RectEdge::minX},
      {RectEdge::maxX, 100, 200, 248, RectEdge::maxX},
  };
  for (const auto& row : rows)
    EXPECT_EQ(launcherChildSide(row.branch, row.left, row.right, row.needed), row.expected)
        << static_cast<int>(row.branch) << " " << row.left << " " << row.right;
}

TEST(LauncherChildPlacement, SideAndVerticalFit) {
  const Rect visible{{0, 0}, {1440, 876}};
  // A row from x 1000 to 1240 with 200 points on the right: a 220-wide child needs 248.
  const Point left{1002, 500}, right{1238, 500};
  EXPECT_EQ(placeLauncherChild(RectEdge::maxX, left, right, visible, Size{220, 300}),
            (LauncherChildPlacement{RectEdge::minX, left}));
  // Its own children keep going left while there is room.
  const Point farLeft{300, 500}, nearRight{536, 500};
  EXPECT_EQ(placeLauncherChild(RectEdge::minX, farLeft, nearRight, visible, Size{220, 300}).edge, RectEdge::minX);
  EXPECT_EQ(placeLauncherChild(RectEdge::maxX, farLeft, nearRight, visible, Size{220, 300}).edge, RectEdge::maxX);
  // Near the bottom the anchor rises to minY + h + 4, h half the child's height plus 12.
  EXPECT_EQ(placeLauncherChild(RectEdge::maxX, {100, 20}, {336, 20}, visible, Size{220, 300}).point, (Point{336, 166}));
  // Near the top it drops to maxY - h - 4.
  EXPECT_EQ(placeLauncherChild(RectEdge::maxX, {100, 870}, {336, 870}, visible, Size{220, 300}).point,
            (Point{336, 710}));
  // Taller than the visible frame: the row's height stays.
  EXPECT_EQ(placeLauncherChild(RectEdge::maxX, {100, 20}, {336, 20}, visible, Size{220, 900}).point, (Point{336, 20}));
  // Without a view controller: 248 wide and a half height of 177.
  EXPECT_EQ(placeLauncherChild(RectEdge::maxX, {300, 20}, {1300, 20}, visible, std::nullopt),
            (LauncherChildPlacement{RectEdge::minX, {300, 181}}));
  EXPECT_EQ(placeLauncherChild(RectEdge::maxX, {100, 20}, {1200, 20}, visible, std::nullopt).edge, RectEdge::maxX);
  // A visible frame that does not start at 0.
  const Rect second{{1440, 100}, {1000, 600}};
  EXPECT_EQ(placeLauncherChild(RectEdge::minX, {1500, 400}, {1700, 400}, second, Size{150, 39}).edge, RectEdge::maxX);
}

TEST(LauncherChildPlacement, VisibleFrameFallsBackToTheWindowsThenTheMainScreen) {
  const Rect one{{0, 0}, {1440, 876}}, two{{1440, 0}, {1280, 800}};
  EXPECT_EQ(launcherChildVisibleFrame({one, two}, {1500, 10}, one, one), two);
  EXPECT_EQ(launcherChildVisibleFrame({one, two}, {1500, 850}, one, two), one);
  EXPECT_EQ(launcherChildVisibleFrame({one}, {1500, 850}, std::nullopt, two), two);
  EXPECT_EQ(launcherChildVisibleFrame({}, {10, 10}, std::nullopt, std::nullopt), (Rect{{0, 0}, {1440, 900}}));
}

class Tagged : public host::ui::Button {
 public:
  using host::ui::Button::Button;
};

TEST(DescendantViewAtScreenPoint, FrontmostOfTheClassAndOnlyInAWindow) {
  auto window =
      std::make_shared<host::ui::Window>(Rect{{200, 300}, {200, 100}}, 0, host::ui::BackingStoreType::buffered, false);
  auto content = std::make_shared<host::ui::View>(Rect{{0, 0}, {200, 100}});
  auto holder = std::make_shared<host::ui::View>(Rect{{10, 10}, {100, 50}});
  auto first = std::make_shared<Tagged>(Rect{{0, 0}, {40, 40}});
  auto second = std::make_shared<Tagged>(Rect{{20, 0}, {40, 40}});
  auto plain = std::make_shared<host::ui::Button>(Rect{{70, 0}, {20, 20}});
  holder->addSubview(first);
  holder->addSubview(second);
  holder->addSubview(plain);
  content->addSubview(holder);

  // Not in a window yet: never found.
  EXPECT_EQ(descendantViewAtScreenPoint<Tagged>(content, {235, 315}), nullptr);

  window->setContentView(content);
  EXPECT_EQ(descendantViewAtScreenPoint<Tagged>(content, {235, 315}), second);  // the later-added one
  EXPECT_EQ(descendantViewAtScreenPoint<Tagged>(content, {215, 315}), first);
  EXPECT_EQ(descendantViewAtScreenPoint<Tagged>(content, {285, 315}), nullptr);  // a button of another class
  EXPECT_EQ(descendantViewAtScreenPoint<host::ui::Button>(content, {285, 315}), plain);
  EXPECT_EQ(descendantViewAtScreenPoint<host::ui::View>(content, {395, 395}), content);
  EXPECT_EQ(descendantViewAtScreenPoint<host::ui::View>(content, {400, 350}), nullptr);  // maximum edge out
  EXPECT_EQ(descendantViewAtScreenPoint<Tagged>(nullptr, {235, 315}), nullptr);
}

}  // namespace

}  // namespace launcher_pointer_rules_test
