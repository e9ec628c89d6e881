#include <gtest/gtest.h>

#include <limits>

#include "main/app/MouseSetupImage.h"
#include "main/app/SettingsWindowRules.h"

namespace settings_window_rules_test {

using namespace velmora;
using host::gfx::Rect;

namespace {

std::string titleNearest(const NumericPopupItems& items, double seconds) {
  const int index = nearestItemIndex(items.seconds, seconds);
  return index < 0 ? "none" : items.titles[static_cast<std::size_t>(index)];
}

TEST(SettingsNearestItem, HalfwayTakesTheSmallerAndOutsideTakesTheEnds) {
  const struct {
    const NumericPopupItems& items;
    double seconds;
    const char* shown;
  } cases[] = {
      {menuHoldDelayItems(), 0.875, "0.75 seconds"},  // halfway
      {menuHoldDelayItems(), 0.9, "1.0 second"},     {menuHoldDelayItems(), 5, "1.5 seconds"},
      {menuHoldDelayItems(), -3, "0.5 seconds"},     {menuHoldDelayItems(), 1.25, "1.25 seconds"},
      {launcherHoldDelayItems(), 2.0, "1.0 second"}, {launcherHoldDelayItems(), 0.625, "0.5 seconds"},  // halfway
      {submenuDelayItems(), 1.25, "1.0 s"},          {submenuDelayItems(), 0.075, "0 s"},
      {submenuDelayItems(), 0.3, "0.3 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(titleNearest(c.items, c.seconds), c.shown) << c.seconds;
  EXPECT_EQ(nearestItemIndex({}, 1), -1);
  // A value that compares with nothing keeps the first entry.
  EXPECT_EQ(nearestItemIndex({0.5, 1}, std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(SettingsWindowFit, KeepsTheTopLeftCornerInsideTheVisibleFrame) {
  const Rect visible{{0, 0}, {1440, 875}};
  const struct {
    const char* name;
    Rect current;
    host::gfx::Size fitting;
    std::optional<Rect> visible;
    Rect expected;
  } cases[] = {
      // Grows downwards from the same top-left corner; 20 points of margin each side, rounded up.
      {"grows down", {{100, 200}, {560, 638}}, {520, 700.2}, visible, {{100, 69}, {560, 769}}},
      {"small page takes the minimum", {{100, 200}, {560, 638}}, {10, 10}, visible, {{100, 550}, {560, 288}}},
      {"wide page", {{100, 200}, {560, 638}}, {600, 200}, visible, {{100, 550}, {640, 288}}},
      // Too tall for the screen: the largest content is the visible frame less 32, less the title bar.
      {"at most the visible frame", {{100, 200}, {560, 638}}, {520, 2000}, visible, {{100, 0}, {560, 843}}},
      // A corner pushed off the bottom or the right comes back inside.
      {"pulled up", {{100, -200}, {560, 300}}, {520, 600}, visible, {{100, 0}, {560, 668}}},
      {"pulled left", {{1300, 200}, {560, 638}}, {520, 600}, visible, {{880, 170}, {560, 668}}},
      {"pulled right", {{-50, 200}, {560, 638}}, {520, 600}, visible, {{0, 170}, {560, 668}}},
      // No screen: 1440 × 900 from the origin.
      {"no screen", {{0, 0}, {560, 638}}, {520, 600}, std::nullopt, {{0, 0}, {560, 668}}},
      // A tiny visible frame: the largest size is applied after the smallest, so the content may be
      // smaller than 560 × 260 (the frame at 350 × 350 at least).
      {"tiny screen", {{0, 0}, {560, 638}}, {520, 600}, Rect{{0, 0}, {300, 200}}, {{-50, -150}, {350, 350}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(settingsWindowFrameToFit(c.current, c.fitting, c.visible, 28), c.expected) << c.name;
}

TEST(MouseSetupImage, MarkedButtonsStayInsideTheRoundedBody) {
  // A square cut by a triangle's hypotenuse keeps the part on the triangle's side.
  const auto part = convexPolygonInRect({{0, 0}, {10, 0}, {0, 10}}, Rect{{0, 0}, {10, 10}});
  EXPECT_EQ(part.size(), 3u);
  EXPECT_TRUE(convexPolygonInRect({{0, 0}, {1, 0}, {0, 1}}, Rect{{5, 5}, {2, 2}}).empty());
  const auto corner = convexPolygonInRect({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Rect{{5, 5}, {10, 10}});
  ASSERT_EQ(corner.size(), 4u);
  for (const auto& p : corner) {
    EXPECT_GE(p.x, 5);
    EXPECT_LE(p.x, 10);
    EXPECT_GE(p.y, 5);
    EXPECT_LE(p.y, 10);
  }
  const auto image = mouseSetupImage(true, false, true);
  EXPECT_EQ(image.size, (host::gfx::Size{42, 55}));
  EXPECT_FALSE(image.isTemplate);
}

}  // namespace

}  // namespace settings_window_rules_test
