/*
 * Checks the conversion between date text and seconds counted from 2001-01-01T00:00:00Z, in both
 * directions. The first test prints numbers and reads the text back, demanding the same double;
 * the second reads offsets, leap days and malformed texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/coding/DateText.h"

namespace date_text_test {

using host::coding::dateText;
using host::coding::secondsFromDateText;

namespace {

TEST(DateText, PrintsFourDigitYearsAndPlainFractionsThatReadBackAsTheSameDouble) {
  struct Case {
    const char* text;
    double seconds;
  } cases[] = {
      {"2001-01-01T00:00:00Z", 0},
      {"0001-01-01T00:00:00Z", -63113904000},
      {"0999-05-05T01:02:03.25Z", -31609349876.75},
      {"2001-01-01T00:00:00.00000095367431640625Z", 0x1p-20},
      {"2026-06-15T08:30:00.161858Z", 803205000.161858},
      {"2000-12-31T23:59:59.75Z", -0.25},
      {"2000-12-31T23:59:59.999999Z", -1e-6},
      {"0000-12-31T23:59:59Z", -63113904001},
      {"-0001-03-01T00:00:00Z", -63171964800},
      {"9999-12-31T23:59:59Z", 252423993599},
      {"+10000-01-01T00:00:00Z", 252423993600},
  };
  for (const auto& c : cases) {
    // Negative seconds count back from the epoch while the printed fraction still runs forward:
    // -0.25 becomes 23:59:59.75 of the day before.
    EXPECT_EQ(dateText(c.seconds), c.text) << std::hexfloat << c.seconds;
    EXPECT_EQ(secondsFromDateText(c.text), c.seconds) << c.text;
  }
  // Every double, however fine its fraction, reads back exactly from its text.
  for (double seconds : {-0x1p-60, 0x1p-1074, -0x1p-1074, std::nextafter(803205001.0, 0.0), 1.0 / 3, -1e15 - 0.5,
                         -6342969600.25, 9.9e15}) {
    const auto text = dateText(seconds);
    ASSERT_TRUE(text) << seconds;
    EXPECT_EQ(secondsFromDateText(*text), seconds) << *text;
    // Even 0x1p-1074, whose fraction opens with over 300 zeros, must be written out in plain
    // digits; an exponent would bring in an 'e'.
    EXPECT_EQ(text->find('e'), std::string::npos) << *text;
  }
  for (double seconds : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300})
    EXPECT_EQ(dateText(seconds), std::nullopt) << seconds;
}

TEST(DateText, ReadsOffsetsAndRefusesWhatNamesNoMoment) {
  // The moment is the written time minus its offset: 19:00:00.5 at -0500 is half a second past the
  // next midnight. The offset's colon may be absent.
  EXPECT_EQ(secondsFromDateText("2001-01-01T01:30:00+01:30"), 0);
  EXPECT_EQ(secondsFromDateText("2000-12-31T19:00:00.5-0500"), 0.5);
  for (const std::string& text : std::vector<std::string>{
           "", "2026-06-15", "1-01-01T00:00:00Z", "2026-06-15T09:30:00", "2026-06-15 09:30:00Z", "2026-02-29T00:00:00Z",
           "2026-13-01T00:00:00Z", "2026-06-15T24:00:00Z", "2026-06-15T09:60:00Z", "2026-06-15T09:30:60Z",
           "2026-06-15T09:30:00.Z", "2026-06-15T09:30:00Zx", "2026-06-15T09:30:00+1:00", "2026-06-15T09:30:00+24:00",
           "2026-06-15T09:30:00." + std::string(host::coding::kMaximumDateTextLength, '1') + "Z"})
    EXPECT_EQ(secondsFromDateText(text), std::nullopt) << text.substr(0, 40);
  EXPECT_TRUE(secondsFromDateText("2024-02-29T00:00:00Z"));
  // 2000 is divisible by 100 but also by 400, so it has a leap day.
  EXPECT_TRUE(secondsFromDateText("2000-02-29T00:00:00Z"));
}

}  // namespace

}  // namespace date_text_test
