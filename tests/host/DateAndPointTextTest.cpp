// The host's wall clock and date formats, and the point text form.
#include <gtest/gtest.h>

#include "host/core/Clock.h"
#include "host/core/Date.h"
#include "host/core/ProcessGlobals.h"
#include "host/gfx/PointText.h"

namespace date_and_point_text_test {

using host::core::Date;
using host::core::WallClock;
using host::gfx::Point;

namespace {

TEST(PointText, WritesShortestNumbersAndReadsWhatItFinds) {
  EXPECT_EQ(host::gfx::stringFromPoint({214, 408}), "{214, 408}");
  EXPECT_EQ(host::gfx::stringFromPoint({0.5, -3.25}), "{0.5, -3.25}");
  // Negative zero is written without its sign.
  EXPECT_EQ(host::gfx::stringFromPoint({-0.0, 1e21}), "{0, 1e+21}");
  // Reading takes the numbers in the order they are found and leaves 0 for those missing, so " 12
  // " gives x 12 and y 0. A number too large for a double still takes its place, as 0, while a
  // lone minus is no number: in "{-, 3}" the 3 becomes x.
  struct Case {
    const char* text;
    Point point;
  } cases[] = {
      {"{214, 408}", {214, 408}}, {"{0.5,-3.25}", {0.5, -3.25}}, {" 12 ", {12, 0}},      {"", {0, 0}},
      {"{a, b}", {0, 0}},         {"{+7, .5}", {7, 0.5}},        {"{1e999, 2}", {0, 2}}, {"{-, 3}", {3, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(host::gfx::pointFromString(c.text), c.point) << c.text;
  for (const Point p : {Point{14, 508}, Point{1500.5, -0.125}})
    EXPECT_EQ(host::gfx::pointFromString(host::gfx::stringFromPoint(p)), p);
}

class WallClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::ProcessGlobals::reset();
    host::core::Clock::useVirtual();
  }
  void TearDown() override { host::core::ProcessGlobals::reset(); }
};

TEST_F(WallClockTest, DatesFollowTheVirtualClockAndShowInTheHostTimeZone) {
  // The virtual clock starts at the reference date, the start of 2001 in UTC.
  EXPECT_EQ(Date::now().timeIntervalSinceReferenceDate(), 0);
  EXPECT_EQ(WallClock::timeZone(), "UTC");
  // 15 June 2026, 08:30 UTC.
  ASSERT_TRUE(WallClock::set(Date(803205000), "Europe/London"));
  // An unknown zone is refused as a whole: the zone stays London, and the check of the time below
  // shows that Date(0) was not taken either.
  EXPECT_FALSE(WallClock::set(Date(0), "Nowhere/Else"));
  EXPECT_EQ(WallClock::timeZone(), "Europe/London");
  // The same moment counted from 1970, as stored dates of the launcher's items count it.
  EXPECT_EQ(Date::now().timeIntervalSince1970(), 803205000 + 978307200);

  host::core::DateFormatter formatter;
  // With neither a style nor a pattern there is nothing to write.
  EXPECT_EQ(formatter.string(Date::now()), "");
  formatter.timeStyle = host::core::DateFormatterStyle::shortStyle;
  EXPECT_EQ(formatter.string(Date::now()), "09:30");
  ASSERT_TRUE(WallClock::set(Date(803205000), "America/New_York"));
  // 09:00 UTC is 05:00 in New York's summer time.
  EXPECT_EQ(formatter.string(Date(803205000 + 30 * 60)), "05:00");
  formatter.dateStyle = host::core::DateFormatterStyle::shortStyle;
  // The zone moves the time to 04:30, but the day still comes before the month.
  EXPECT_EQ(formatter.string(Date(803205000)), "15/06/2026, 04:30");
}

}  // namespace

}  // namespace date_and_point_text_test
