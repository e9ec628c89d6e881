// The user's calendar: a date's time of day and the next date showing given parts of one, in the
// host's time zone; and dates formatted with a pattern.
#include <gtest/gtest.h>

#include "host/core/Calendar.h"
#include "host/core/Clock.h"
#include "host/core/Date.h"
#include "host/core/ProcessGlobals.h"

namespace calendar_test {

using host::core::Calendar;
using host::core::CalendarComponent;
using host::core::Date;
using host::core::DateComponents;
using host::core::WallClock;

namespace {

// The clock and the time zone belong to the process, not to a test. Resetting them on both sides
// keeps a zone set by one test out of the next, and a test that sets none runs in UTC.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::ProcessGlobals::reset();
    host::core::Clock::useVirtual();
  }
  void TearDown() override { host::core::ProcessGlobals::reset(); }
};

// 15 June 2026, 10:15:42.75 in London (09:15:42.75 UTC).
const Date kMorning(803207742.75);

TEST_F(CalendarTest, ComponentsAreTheWallClockTimeInTheHostsZone) {
  // No zone is set yet, so this is the UTC hour; the same moment reads 10 once London's summer
  // time applies.
  EXPECT_EQ(Calendar::current().component(CalendarComponent::hour, kMorning), 9);
  ASSERT_TRUE(WallClock::set(Date(0), "Europe/London"));
  const auto calendar = Calendar::current();
  EXPECT_EQ(calendar.component(CalendarComponent::hour, kMorning), 10);
  EXPECT_EQ(calendar.component(CalendarComponent::minute, kMorning), 15);
  EXPECT_EQ(calendar.component(CalendarComponent::second, kMorning), 42);
  // 20:00 UTC, which is 21:00 in London in June.
  EXPECT_EQ(calendar.component(CalendarComponent::hour, Date(803246400)), 21);
}

TEST_F(CalendarTest, NextDateSearchesForwardsThroughClockChanges) {
  ASSERT_TRUE(WallClock::set(Date(0), "Europe/London"));
  // A part left as nullopt matches whatever the clock shows there, so `wholeMinute` asks only for
  // second 0, and `halfPast` for minute 30 and second 0 of whichever hour comes next.
  constexpr auto any = std::nullopt;
  const DateComponents wholeMinute{any, any, 0};
  const DateComponents halfPast{any, 30, 0};
  // Times are seconds since the start of 2001 in UTC. The result lies strictly after `after`:
  // 803207760 is itself a whole minute and gives 803207820. In the spring case the search starts
  // at 00:59:30 and ends 30 seconds later, when the clocks show 02:00. In the autumn case that
  // starts at 01:40 summer time, the next 01:30 comes 50 minutes later, in winter time.
  struct Case {
    const char* what;
    double after;
    DateComponents matching;
    double expected;
  } cases[] = {
      {"the next whole minute", 803207742, wholeMinute, 803207760},
      {"with a fraction of a second", 803207742.75, wholeMinute, 803207760},
      {"on a whole minute: the one after", 803207760, wholeMinute, 803207820},
      {"just before a whole minute", 803207759.999, wholeMinute, 803207760},
      {"across midnight and a month's end", 804553170, wholeMinute, 804553200},
      // 29 March 2026: the clocks go from 01:00 to 02:00; 01:30 does not exist.
      {"a time in the spring gap: the first time after it", 796438770, DateComponents{1, 30, 0}, 796438800},
      // 25 October 2026: 01:00 to 02:00 is shown twice, first in summer time.
      {"a repeated time: its first showing", 814578300, halfPast, 814581000},
      {"a repeated time whose first showing passed: the second", 814581600, halfPast, 814584600},
      {"after the repeated hour", 814585200, halfPast, 814588200},
  };
  const auto calendar = Calendar::current();
  for (const auto& c : cases) {
    auto next = calendar.nextDate(Date(c.after), c.matching);
    ASSERT_TRUE(next) << c.what;
    // Exact comparison works because each expected moment is a whole second, which a double holds
    // exactly, even where the search starts at a fraction.
    EXPECT_EQ(next->timeIntervalSinceReferenceDate(), c.expected) << c.what;
  }
  // No clock shows second 60, hour 24 or minute -1 here, so the search has to come back empty
  // instead of running on.
  for (const DateComponents never :
       {DateComponents{any, any, 60}, DateComponents{24, any, any}, DateComponents{any, -1, any}})
    EXPECT_FALSE(calendar.nextDate(kMorning, never));
}

TEST_F(CalendarTest, APatternTakesThePlaceOfTheStyles) {
  ASSERT_TRUE(WallClock::set(Date(0), "Europe/London"));
  host::core::DateFormatter formatter;
  formatter.dateFormat = "HH:mm";
  EXPECT_EQ(formatter.string(kMorning), "10:15");
  EXPECT_EQ(formatter.string(Date(803246400)), "21:00");
  // Setting a style while a pattern is there changes nothing; the style shows only once the
  // pattern is cleared below.
  formatter.dateStyle = host::core::DateFormatterStyle::shortStyle;
  EXPECT_EQ(formatter.string(kMorning), "10:15");
  formatter.dateFormat.clear();
  // Only the date is written, as no time style was set.
  EXPECT_EQ(formatter.string(kMorning), "15/06/2026");
  // A new zone is read at the next formatting.
  ASSERT_TRUE(WallClock::set(Date(0), "Asia/Tokyo"));
  formatter.dateFormat = "HH:mm";
  // 09:15 UTC is 18:15 in Tokyo, from the same formatter as before.
  EXPECT_EQ(formatter.string(kMorning), "18:15");
}

}  // namespace

}  // namespace calendar_test
