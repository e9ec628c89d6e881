// scripts/compare's reading of the figures, its wording of each ratio and the chart's layout.
#include <gtest/gtest.h>

#include "../../tools/Comparison.h"

namespace comparison_test {

using tools::Comparison;

// 104 against 100 gives 1.04, and the reverse about 0.96, both inside the 5% band, so neither side
// is named. The factor is turned over below 1: 100 / 210 reads 2.1. From 100 up it is whole, with
// commas.
TEST(Comparison, VerdictNamesTheFasterSide) {
  struct Case {
    double program, tool;
    const char* verdict;
  } cases[] = {
      {180, 100, "1.8\u00d7 slower than du -s"},
      {100, 210, "2.1\u00d7 faster than du -s"},
      {104, 100, "as fast as du -s"},
      {100, 104, "as fast as du -s"},
      {6150, 100, "61.5\u00d7 slower than du -s"},
      {867000, 100, "8,670\u00d7 slower than du -s"},
      {1, 1234, "1,234\u00d7 faster than du -s"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tools::verdictOf({"size", c.program, c.tool, "ms", "du -s"}), c.verdict) << c.program << " / " << c.tool;
}

// Milliseconds get four significant digits below 1000 and six from there, so 1234.56 keeps its
// decimals; other units are rounded to whole numbers.
TEST(Comparison, FiguresKeepTheirUnit) {
  EXPECT_EQ(tools::figureText(241.3456, "ms"), "241.3 ms");
  EXPECT_EQ(tools::figureText(5.92771, "ms"), "5.928 ms");
  EXPECT_EQ(tools::figureText(1234.56, "ms"), "1234.56 ms");
  EXPECT_EQ(tools::figureText(390138.4, "instructions"), "390,138 instructions");
  EXPECT_EQ(tools::figureText(45, "instructions"), "45 instructions");
}

TEST(Comparison, ParsesOnlyWholeLinesOfPositiveFigures) {
  const auto read = tools::parseComparison("Folder size\t241.3\t623\tms\tdu -s");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, "Folder size");
  EXPECT_DOUBLE_EQ(read->program, 241.3);
  EXPECT_DOUBLE_EQ(read->tool, 623);
  EXPECT_EQ(read->unit, "ms");
  EXPECT_EQ(read->toolName, "du -s");
  // The lines break the format by field count, a figure that is zero, negative, not finite,
  // missing or followed by text, or an empty name. A trailing tab yields no fifth field, so the
  // last but one fails on the count.
  for (const char* line :
       {"Folder size\t241.3\t623\tms", "Folder size\t241.3\t623\tms\tdu -s\textra", "Folder size\t0\t623\tms\tdu -s",
        "Folder size\t241\t-1\tms\tdu -s", "Folder size\t241ms\t623\tms\tdu -s", "Folder size\tnan\t623\tms\tdu -s",
        "Folder size\tinf\t623\tms\tdu -s", "Folder size\t\t623\tms\tdu -s", "\t241\t623\tms\tdu -s",
        "Folder size\t241\t623\tms\t", ""})
    EXPECT_FALSE(tools::parseComparison(line)) << line;
}

TEST(ChartAxis, CoversEveryRatioWithOneInside) {
  struct Case {
    std::vector<double> ratios;
    int low, high;
  } cases[] = {
      {{1.0}, -1, 1},
      {{2.6, 0.39}, -1, 1},
      {{8670, 0.39}, -1, 4},
      {{0.004, 3}, -3, 1},
      // A ratio on a decade line keeps room beyond it.
      {{100}, -1, 3},
  };
  // For 100 the decade is 2, and the 0.05 of room pushes the upper bound to ceil(2.05) = 3. The
  // starting bounds of -1 and 1 remain where no ratio goes past them.
  for (const auto& c : cases) {
    const auto axis = tools::axisFor(c.ratios);
    EXPECT_EQ(axis.low, c.low);
    EXPECT_EQ(axis.high, c.high);
  }
  const tools::ChartAxis axis{-1, 3};
  // Four decades over 800 make 200 each, so 1× lies one decade in, at 100 + 200 = 300.
  EXPECT_DOUBLE_EQ(axis.x(0.1, 100, 800), 100);
  EXPECT_DOUBLE_EQ(axis.x(1, 100, 800), 300);
  EXPECT_DOUBLE_EQ(axis.x(1000, 100, 800), 900);
}

TEST(ChartAxis, LabelsGoBeyondTheBarThenInsideThenAcrossOne) {
  // Plot from 100 to 900, 1× at 300, labels 100 wide with 6 of padding.
  struct Case {
    const char* name;
    double end;
    double x;
    bool inside;
  } cases[] = {
      {"short slower bar", 400, 406, false},
      {"short faster bar", 250, 144, false},
      {"slower bar near the edge", 850, 744, true},
      {"faster bar near the edge", 120, 126, true},
  };
  // The slower bar ending at 850 would need 850 + 6 + 100 = 956, past 900. Its length of 550
  // covers the 112 a label with padding takes, so the label starts inside at 850 - 106 = 744.
  for (const auto& c : cases) {
    const auto place = tools::placeLabel(300, c.end, 100, 100, 900);
    EXPECT_DOUBLE_EQ(place.x, c.x) << c.name;
    EXPECT_EQ(place.inside, c.inside) << c.name;
  }
  // Too short for the label inside, too long for it to fit beyond: the other side of 1×.
  const auto across = tools::placeLabel(300, 380, 100, 250, 420);
  // The label would end at 486, past 420, and the bar is 80 long, under 112; so it starts at 300 -
  // 6 - 100 = 194.
  EXPECT_DOUBLE_EQ(across.x, 194);
  EXPECT_FALSE(across.inside);
}

}  // namespace comparison_test
