#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::coding {

// A moment as ISO 8601 text in UTC, counted as the platform counts dates (seconds since 1 January
// 2001 00:00:00 UTC): "YYYY-MM-DDTHH:MM:SSZ", with ".DIGITS" after the seconds for a fraction. The
// year has four digits, a minus sign before the year 0 ("-0001") and a plus sign past 9999; the
// fraction is the fewest plain decimal digits that read back as the very same double. Nothing for a
// date that is not a number or lies more than about 300 million years away.
std::optional<std::string> dateText(double secondsSinceReferenceDate);

// The moment such text names, exactly: the whole seconds and the fraction are read as one decimal
// number and rounded once. Also takes an offset in place of the "Z" ("+01:00", "-0530"). Nothing for
// any other text, an impossible calendar date or time, or a text longer than kMaximumDateTextLength.
std::optional<double> secondsFromDateText(std::string_view text);
inline constexpr std::size_t kMaximumDateTextLength = 512;

// The moment of whole seconds since the reference date plus the fraction ".DIGITS" (digits only,
// without the point), rounded once; nothing when `digits` are not all decimal digits. A date before
// 2001 counts its fraction up from the second before, as its calendar text does.
std::optional<double> secondsFromWholeAndFraction(std::int64_t wholeSeconds, std::string_view digits);

}  // namespace host::coding
