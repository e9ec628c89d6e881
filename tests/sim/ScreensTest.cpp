#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/events/Event.h"
#include "host/events/EventTap.h"
#include "sim/Desktop.h"
#include "sim/ProgramWindows.h"
#include "support/DesktopFixture.h"

namespace screens_test {

namespace {

using host::gfx::Point;

TEST(PointOnScreens, APointOffEveryScreenGoesToTheNearestPointOfTheNearestScreen) {
  // Two screens side by side, the second lower and smaller; maximum edges lie outside.
  const std::vector<sim::Screen> screens{sim::Screen{{{0, 0}, {1440, 900}}}, sim::Screen{{{1440, 100}, {800, 600}}}};
  const double lastX = 1439.0, lastY = 899.0;
  const double lastX2 = 2239.0, lastY2 = 699.0;
  const std::pair<Point, Point> cases[] = {
      {{720, 450}, {720, 450}},          // on the main screen
      {{1440, 100}, {1440, 100}},        // the second screen's minimum corner is its own
      {{1500, 50}, {1500, 100}},         // above the second screen
      {{1500, 95}, {1500, 100}},         // nearer the second screen than the first
      {{1440, 50}, {lastX, 50}},         // just past the first screen's right edge
      {{-50, -50}, {0, 0}},              // beyond the main screen's minimum corner
      {{1e8, 0}, {lastX2, 100}},         // far right: the second screen reaches further
      {{1500, -1e8}, {lastX, 0}},        // far above: the first screen is higher
      {{3000, 3000}, {lastX2, lastY2}},  // past the second screen's maximum corner
      {{100, 1e9}, {100, lastY}},        // far below the main screen
  };
  for (const auto& [point, expected] : cases) {
    const auto kept = sim::pointOnScreens(screens, point);
    EXPECT_EQ(kept.x, expected.x) << point.x << "," << point.y;
    EXPECT_EQ(kept.y, expected.y) << point.x << "," << point.y;
  }
  const auto notANumber = sim::pointOnScreens(screens, {std::numeric_limits<double>::quiet_NaN(), 5});
  EXPECT_EQ(notANumber.x, 0);
  EXPECT_EQ(notANumber.y, 5);
}

class PointerTest : public testing_support::DesktopTest {};

TEST_F(PointerTest, EveryPostedMouseEventKeepsThePointerOnTheScreens) {
  moveTo({5000, -300});
  EXPECT_EQ(desktop->pointer.x, 1439.0);
  EXPECT_EQ(desktop->pointer.y, 0);
  // An event the program posts far away moves the pointer only to the edge.
  host::events::post(
      host::events::TapLocation::hid,
      host::events::Event::createMouseEvent(nullptr, host::events::EventType::mouseMoved, {-80, 10000}, 0));
  EXPECT_EQ(desktop->pointer.x, 0);
  EXPECT_EQ(desktop->pointer.y, 899.0);
}

TEST(ScreenFixture, AFrameLiesNearTheOrigin) {
  std::string error;
  EXPECT_TRUE(sim::Desktop::fromFixture(
      nlohmann::json::parse(R"({"screens": [{"frame": [-100000, 0, 200000, 100000]}]})"), &error))
      << error;
  for (const char* fixture : {R"({"screens": [{"frame": [0, 0, 1e300, 900]}]})",
                              R"({"screens": [{"frame": [0, 0, 1440, 900]}, {"frame": [99000, 0, 1440, 900]}]})"}) {
    EXPECT_FALSE(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error)) << fixture;
  }
  EXPECT_EQ(error, "screens[1].frame must lie within 100000 points of the origin");
}

}  // namespace

}  // namespace screens_test
