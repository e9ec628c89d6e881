/*
 * Checks the rules behind the desktop navigation row: its four enabled flags, its number text and
 * width, and how two symbols join into one image. Each test passes plain values to free functions
 * and compares what comes back, so no menu or window is opened. The layout test fixes the geometry
 * with given sizes, and the image test expects the same 3-point overlap from named symbols.
 */
#include <gtest/gtest.h>

#include "main/menu/DesktopNavigationRow.h"

namespace desktop_row_kernel_test {

using namespace velmora;

namespace {

// The expected flags read from left to right: go left, move the window left, move it right, go
// right. The outer two follow hot keys 79 and 81 and need any space on that side; the inner two
// need a movable window and a real desktop there. Hot key 32 makes up for a missing right
// neighbour, so the rightmost desktop keeps all four flags with it and loses the last two without
// it.
TEST(DesktopRowStates, EnableRules) {
  // Facts: hot keys 79, 81, 32; any space left, right; a desktop left, right; the window can move.
  struct Case {
    const char* what;
    DesktopRowFacts facts;
    DesktopRowStates expected;
  } cases[] = {
      {"a middle desktop", {true, true, true, 1, 1, 1, 1, true}, {true, true, true, true}},
      {"the leftmost desktop", {true, true, true, 0, 1, 0, 1, true}, {false, false, true, true}},
      {"the rightmost desktop: Mission Control can add one",
       {true, true, true, 1, 0, 1, 0, true},
       {true, true, true, true}},
      {"the rightmost desktop with 32 switched off", {true, true, false, 1, 0, 1, 0, true}, {true, true, false, false}},
      {"79 switched off", {false, true, true, 1, 1, 1, 1, true}, {false, true, true, true}},
      {"81 switched off", {true, false, false, 1, 1, 1, 1, true}, {true, true, true, false}},
      {"a full-screen window, or none", {true, true, true, 1, 1, 1, 1, false}, {true, false, false, true}},
      {"only a full-screen space to the right", {true, true, false, 1, 1, 1, 0, true}, {true, true, false, true}},
      {"failed queries count as true", {true, true, false, -2, -2, -2, -2, true}, {true, true, true, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(desktopRowStates(c.facts), c.expected) << c.what;
}

TEST(DesktopRowStates, NumberToolTipAndWidth) {
  EXPECT_EQ(desktopNumberToolTip(2), "Current Desktop: 2");
  EXPECT_EQ(desktopNumberToolTip(0), "Current Space is full screen");
  EXPECT_EQ(desktopNumberToolTip(-1), "Current Desktop could not be identified");
  EXPECT_EQ(desktopRowWidth(true), 164);
  EXPECT_EQ(desktopRowWidth(false), 134);
}

TEST(DesktopRowImages, TwoSymbolsOverlapByThreePointsEachCentred) {
  // The second image starts at 21.25 - 3 = 18.25 and is centred by (21.25 - 16.25) / 2 = 2.5. The
  // canvas is therefore 18.25 + 16.25 = 34.5 wide and as high as the taller image.
  const auto layout = compositeLayout({21.25, 21.25}, {16.25, 16.25});
  EXPECT_EQ(layout.canvas, (host::gfx::Size{34.5, 21.25}));
  EXPECT_EQ(layout.first, (host::gfx::Rect{{0, 0}, {21.25, 21.25}}));
  EXPECT_EQ(layout.second, (host::gfx::Rect{{18.25, 2.5}, {16.25, 16.25}}));
  // The arrow first: the smaller image at the left, centred; the base overlaps it.
  const auto arrowFirst = compositeLayout({16.25, 16.25}, {21.25, 21.25});
  EXPECT_EQ(arrowFirst.first, (host::gfx::Rect{{0, 2.5}, {16.25, 16.25}}));
  EXPECT_EQ(arrowFirst.second, (host::gfx::Rect{{13.25, 0}, {21.25, 21.25}}));
}

TEST(DesktopRowImages, CompositeImageOfTheTwoConfiguredSymbols) {
  const auto red = host::gfx::Color::rgb(1, 0, 0);
  const auto image = compositeSymbolImage("photo", "arrow.left", true, "Previous Desktop", red);
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->isTemplate);
  ASSERT_EQ(image->layers.size(), 2u);
  EXPECT_EQ(image->layers[0].image.name, "arrow.left");
  EXPECT_EQ(image->layers[0].image.symbolConfiguration->pointSize, 13);
  EXPECT_EQ(image->layers[1].image.name, "photo");
  EXPECT_EQ(image->layers[1].image.symbolConfiguration->pointSize, 17);
  EXPECT_EQ(image->layers[1].image.symbolConfiguration->weight, host::gfx::FontWeight::medium);
  EXPECT_EQ(image->layers[1].image.symbolConfiguration->paletteColors, (std::vector<host::gfx::Color>{red, red, red}));
  EXPECT_EQ(image->size.width, image->layers[0].image.size.width + image->layers[1].image.size.width - 3);
  // One unknown symbol name gives no image at all, not the known half alone.
  EXPECT_EQ(compositeSymbolImage("photo", "no.such.symbol", false, "Next Desktop", red), nullptr);
}

}  // namespace

}  // namespace desktop_row_kernel_test
