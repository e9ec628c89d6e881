/*
 * Checks the launcher's pure geometry with plain numbers and no running program. Row measures go
 * in and a content size with a scroller flag comes out; a pointer and the screens give the
 * anchor's origin; a start, a target and a tick number give one step of the resize. Nothing is
 * shared between the tests, so the tables can be extended freely. Expected values are worked out
 * from row heights, width allowances and clamps.
 */
#include <gtest/gtest.h>

#include "main/launcher/Launcher.h"
#include "main/launcher/LauncherPopoverGeometry.h"

namespace velmora {
namespace launcher_popover_geometry_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::gfx::Size;
using Kind = LauncherRowMeasure::Kind;

// width is the width of the title alone; launcherContentSize adds the allowance for the row's kind
// and buttons. Separator and manage rows pass 0 because they do not widen the list in these cases.
LauncherRowMeasure item(double width, int buttons = 0) { return {Kind::item, width, buttons}; }
LauncherRowMeasure group(double width) { return {Kind::group, width, 0}; }
LauncherRowMeasure separator() { return {Kind::separator, 0, 0}; }
LauncherRowMeasure manage() { return {Kind::manage, 0, 0}; }

TEST(LauncherContentSize, HeightsByRowKindAndFitWidths) {
  struct Case {
    const char* name;
    std::vector<LauncherRowMeasure> rows;
    LauncherContentSize expected;
  };
  // The expected fields are the scroller flag, the width and the height. In the group case the
  // widths are 100 + 88 = 188 and 100 + 68 = 168, the wider one wins, and the height is 26 + 2 ×
  // 34 = 94. Widths are clamped to 150–500 after the allowance is added: 10 + 68 = 78 becomes 150,
  // and 700 + 68 = 768 becomes 500.
  const Case cases[] = {
      {"empty folder", {}, {false, 150, 39}},
      {"only separators and manage", {separator(), manage()}, {false, 150, 26 + 11 + 28}},
      {"item allowance 68", {item(100)}, {false, 168, 60}},
      {"group allowance 88", {group(100), item(100)}, {false, 188, 94}},
      {"two-button volume 97", {item(100, 2)}, {false, 197, 60}},
      {"three-button volume 113", {item(100, 3)}, {false, 213, 60}},
      {"narrow title clamps to 150", {item(10)}, {false, 150, 60}},
      {"700-point title clamps to 500", {item(700)}, {false, 500, 60}},
  };
  for (const auto& c : cases) EXPECT_EQ(launcherContentSize(c.rows, LauncherWidthMode::fit, 900), c.expected) << c.name;
}

TEST(LauncherContentSize, FixedWidthsAndUnrecognisedModeFits) {
  const std::vector<LauncherRowMeasure> rows = {item(700)};
  // An absent mode behaves as fit, so the 700-point title gives 768, clamped to 500. The named
  // modes ignore the title.
  const std::pair<std::optional<LauncherWidthMode>, double> modes[] = {
      {LauncherWidthMode::compact, 220},   {LauncherWidthMode::standard, 280}, {LauncherWidthMode::wide, 340},
      {LauncherWidthMode::extraWide, 400}, {LauncherWidthMode::veryWide, 500}, {std::nullopt, 500}};
  for (const auto& [mode, width] : modes) EXPECT_EQ(launcherContentSize(rows, mode, 900).width, width);
  EXPECT_EQ(launcherContentSize({item(10)}, LauncherWidthMode::wide, 900).width, 340);
}

TEST(LauncherContentSize, TallListsScrollWithinTheVisibleFrameLimit) {
  // Forty rows need 26 + 40 × 34 = 1386 points. A visible height of 900 allows 0.8 × 900 − 30 =
  // 690, so the list scrolls; a height of 300 would allow only 210, which is raised to 330.
  const std::vector<LauncherRowMeasure> forty(40, item(50));
  EXPECT_EQ(launcherContentSize(forty, LauncherWidthMode::fit, 900), (LauncherContentSize{true, 150, 690}));
  // The limit never drops below 330, and is 690 without a main screen.
  EXPECT_EQ(launcherContentSize(forty, LauncherWidthMode::fit, 300).height, 330);
  EXPECT_EQ(launcherContentSize(forty, LauncherWidthMode::fit, std::nullopt).height, 690);
  // Exactly at the limit the scroller stays hidden.
  const std::vector<LauncherRowMeasure> exact = {item(50), item(50)};
  EXPECT_FALSE(launcherContentSize(exact, LauncherWidthMode::fit, (94 + 30) / 0.8).needsScroller);
}

TEST(LauncherAnchor, OffsetFromThePointerAndClampedAtTheFarEdges) {
  const Rect screen{{0, 0}, {1440, 900}};
  const Rect right{{1440, 0}, {1000, 800}};
  struct Case {
    Point pointer;
    Point expected;
  };
  // The unclamped origin is the pointer moved by −1 and +18. For (500, 890) that gives y = 908,
  // held to 900 − 2 = 898. For (1500, 790) the second screen's top of 800 applies, so 808 becomes
  // 798.
  const Case cases[] = {
      {{500, 400}, {499, 418}},   {{1439.5, 400}, {1438, 418}},  // max X − 2, not 1438.5
      {{500, 890}, {499, 898}},                                  // less than 20 points below the top: max Y − 2
      {{0, 0}, {0, 18}},                                         // never left of or below the screen
      {{1500, 790}, {1499, 798}},                                // the second screen holds the point
  };
  for (const auto& c : cases) {
    const auto anchor = launcherAnchorOrigin(c.pointer, {screen, right}, screen);
    EXPECT_EQ(anchor.x, c.expected.x) << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(anchor.y, c.expected.y) << c.pointer.x << "," << c.pointer.y;
  }
  // Outside every screen the main screen clamps; with no screen at all nothing does.
  const auto outside = launcherAnchorOrigin({3000, 2000}, {screen}, screen);
  EXPECT_EQ(outside.x, 1438);
  EXPECT_EQ(outside.y, 898);
  const auto unclamped = launcherAnchorOrigin({3000, 2000}, {}, std::nullopt);
  EXPECT_EQ(unclamped.x, 2999);
  EXPECT_EQ(unclamped.y, 2018);
}

TEST(LauncherResize, SixteenSmoothstepTicksEndingExactlyOnTheTarget) {
  const Size start{100, 100};
  const Size target{260, 420};
  // Lies below the starting height of 100, so the first tick passes the check that every step
  // grows.
  double previous = 0;
  for (int n = 1; n <= launcherResizeTicks; ++n) {
    const double t = n / 16.0;
    const double e = t * t * (3 - 2 * t);
    const auto size = launcherResizeStep(start, target, n);
    EXPECT_DOUBLE_EQ(size.width, 100 + 160 * e) << n;
    EXPECT_DOUBLE_EQ(size.height, 100 + 320 * e) << n;
    EXPECT_GT(size.height, previous);
    previous = size.height;
  }
  // Compared exactly, unlike the ticks above, so no rounding remainder may be left at the end.
  EXPECT_EQ(launcherResizeStep(start, target, 16).width, 260);
  EXPECT_EQ(launcherResizeStep(start, target, 16).height, 420);
  // Eased: the middle tick is exactly halfway, the first one slow.
  EXPECT_DOUBLE_EQ(launcherResizeStep(start, target, 8).width, 180);
  // A linear resize would cover 160 / 16 = 10 points in the first tick; the eased one covers about
  // 1.8.
  EXPECT_LT(launcherResizeStep(start, target, 1).width - 100, 160.0 / 16);
}

}  // namespace launcher_popover_geometry_test
}  // namespace velmora
