/*
 * Converts between seconds counted from 1 January 2001 UTC and date text such as
 * "2001-01-01T00:00:00Z". Both directions split the time into whole seconds, rounded down, and a
 * fraction kept as decimal digits that counts forward from them, also before 2001. Whole seconds
 * go through day numbers and calendar dates, while the digits stay text until one final
 * conversion, so no precision is lost in between.
 */
#include "host/coding/DateText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace host::coding {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 1 January 2001 counted in days from 1 January 1970.
constexpr std::int64_t kReferenceDay = 11323;
// Whole seconds up to here are exact in a double, and their years fit in nine digits.
constexpr double kLargestSeconds = 1e16;

// Proleptic Gregorian calendar, astronomical years (the year before 1 is 0): days from 1 January 1970.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March here, which puts the leap day at the end; January and February
  // belong to the year before.
  year -= month <= 2;
  // Rounds down for negative years too: year -1 falls in era -1 as year 399 of it. Each era of 400
  // years has 146097 days.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // The term with 153 gives the days before a month counted from March: 0 for March, 31 for April.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month, day;
};

// The inverse of `daysFromCivil`, with the same March-based years and eras; the two must change
// together.
CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096, this leaves
  // 145999 and so year 399, not 400.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shifted = (5 * dayOfYear + 2) / 153;
  const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month,
          dayOfYear - (153 * shifted + 2) / 5 + 1};
}

unsigned daysInMonth(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // `month` must already be 1 to 12, since it indexes the table.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 1 - 0.DIGITS as digits, for digits that are not all zero: a fraction counted from the other end
// of its second.
std::string complement(std::string_view digits) {
  std::string result(digits);
  int borrow = 0;
  for (std::size_t i = result.size(); i-- > 0;) {
    // Subtracts from zero, last digit first, with a borrow: "25" gives 5, then 7, so "75".
    const int digit = -(result[i] - '0') - borrow;
    borrow = digit < 0 ? 1 : 0;
    result[i] = static_cast<char>('0' + digit + 10 * borrow);
  }
  while (!result.empty() && result.back() == '0') result.pop_back();
  return result;
}

// Reads `count` digits at `at` into `value`.
bool readDigits(std::string_view text, std::size_t& at, std::size_t count, std::int64_t& value) {
  // Needs `at` no greater than the text's size, or the unsigned difference wraps. After a failure
  // `at` may have moved, so callers give up instead of trying again.
  if (text.size() - at < count) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i, ++at) {
    if (!isDigit(text[at])) return false;
    value = value * 10 + (text[at] - '0');
  }
  return true;
}

}  // namespace

// The fraction is added to `wholeSeconds` even when that is negative: -2 and "25" mean -1.75.
// Digits that are all zero count as no fraction.
std::optional<double> secondsFromWholeAndFraction(std::int64_t wholeSeconds, std::string_view digits) {
  if (!std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  if (digits.empty()) return static_cast<double>(wholeSeconds);
  if (wholeSeconds == INT64_MIN) return std::nullopt;
  // One decimal number, so that it is rounded once.
  std::string number;
  // For a negative time the text needs the distance from zero: -2 and "25" become "-" with 1 and
  // the complement "75".
  if (wholeSeconds >= 0)
    number = std::to_string(wholeSeconds) + "." + std::string(digits);
  else
    number = "-" + std::to_string(-(wholeSeconds + 1)) + "." + complement(digits);
  double seconds = 0;
  const auto read = std::from_chars(number.data(), number.data() + number.size(), seconds);
  if (read.ec != std::errc() || read.ptr != number.data() + number.size()) return std::nullopt;
  return seconds;
}

std::optional<std::string> dateText(double secondsSinceReferenceDate) {
  const double seconds = secondsSinceReferenceDate;
  if (!std::isfinite(seconds) || std::fabs(seconds) >= kLargestSeconds) return std::nullopt;
  // The shortest plain decimal that reads back as this double, split at its point.
  char number[1100];
  // The fixed format never writes an exponent, so the text can be split at its point.
  const auto written = std::to_chars(number, number + sizeof number, seconds, std::chars_format::fixed);
  if (written.ec != std::errc()) return std::nullopt;
  std::string_view text(number, static_cast<std::size_t>(written.ptr - number));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const auto point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  std::string digits(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
  std::int64_t whole = 0;
  std::from_chars(integer.data(), integer.data() + integer.size(), whole);
  if (negative) {
    // Moves from truncated to rounded-down seconds: -1.25 becomes -2 and "75", which prints as
    // 23:59:58.75 on 31 December 2000.
    whole = -whole;
    if (!digits.empty()) {
      whole -= 1;
      digits = complement(digits);
    }
  }
  // Division truncates toward zero, so a negative remainder takes one more day off: -2 seconds is
  // day -1, second 86398.
  const std::int64_t days = whole / kSecondsPerDay - (whole % kSecondsPerDay < 0 ? 1 : 0);
  const std::int64_t secondOfDay = whole - days * kSecondsPerDay;
  const CivilDate date = civilFromDays(days + kReferenceDay);
  char year[24];
  // At least four year digits, with a plus sign above 9999, a form `secondsFromDateText` reads
  // back.
  if (date.year < 0)
    std::snprintf(year, sizeof year, "-%04lld", static_cast<long long>(-date.year));
  else
    std::snprintf(year, sizeof year, date.year > 9999 ? "+%lld" : "%04lld", static_cast<long long>(date.year));
  char rest[32];
  std::snprintf(rest, sizeof rest, "-%02u-%02uT%02d:%02d:%02d", date.month, date.day,
                static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                static_cast<int>(secondOfDay % 60));
  return std::string(year) + rest + (digits.empty() ? "" : "." + digits) + "Z";
}

std::optional<double> secondsFromDateText(std::string_view text) {
  if (text.size() > kMaximumDateTextLength) return std::nullopt;
  std::size_t at = 0;
  bool negativeYear = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negativeYear = text[0] == '-';
    ++at;
  }
  std::size_t yearDigits = 0;
  while (at + yearDigits < text.size() && isDigit(text[at + yearDigits])) ++yearDigits;
  // Nine digits at most keep the later arithmetic in seconds well inside 64 bits.
  if (yearDigits < 4 || yearDigits > 9) return std::nullopt;
  std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Moves on even when the character differs, so a failed call has to end the parse.
  auto expect = [&](char c) { return at < text.size() && text[at++] == c; };
  if (!readDigits(text, at, yearDigits, year) || !expect('-') || !readDigits(text, at, 2, month) || !expect('-') ||
      !readDigits(text, at, 2, day) || !expect('T') || !readDigits(text, at, 2, hour) || !expect(':') ||
      !readDigits(text, at, 2, minute) || !expect(':') || !readDigits(text, at, 2, second))
    return std::nullopt;
  if (negativeYear) year = -year;
  // The month is tested first because `daysInMonth` relies on it. A second of 60 is refused.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, static_cast<unsigned>(month)) || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') {
    const std::size_t start = ++at;
    while (at < text.size() && isDigit(text[at])) ++at;
    // A point must be followed by at least one digit.
    if (at == start) return std::nullopt;
    fraction = text.substr(start, at - start);
  }
  std::int64_t offset = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const bool ahead = text[at++] == '+';
    std::int64_t offsetHours = 0, offsetMinutes = 0;
    if (!readDigits(text, at, 2, offsetHours)) return std::nullopt;
    // The colon is optional: "+02:00" and "+0200" read the same.
    if (at < text.size() && text[at] == ':') ++at;
    if (!readDigits(text, at, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    offset = (offsetHours * 3600 + offsetMinutes * 60) * (ahead ? 1 : -1);
  } else if (!expect('Z')) {
    return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The offset is subtracted to reach UTC: 01:00:00+01:00 on 1 January 2001 gives 0.
  const std::int64_t whole = (days - kReferenceDay) * kSecondsPerDay + hour * 3600 + minute * 60 + second - offset;
  return secondsFromWholeAndFraction(whole, fraction);
}

}  // namespace host::coding
