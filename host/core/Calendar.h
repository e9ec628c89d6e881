#pragma once

#include <optional>
#include <string>

#include "host/core/Date.h"

namespace host::core {

// The parts of a time of day a calendar reads from a date.
enum class CalendarComponent { hour, minute, second };

// Parts of a time of day a date must show; an unset part matches any value.
struct DateComponents {
  std::optional<int> hour;
  std::optional<int> minute;
  std::optional<int> second;
};

// The user's calendar: Gregorian, in the en_GB locale and the host's time zone as it is when the
// calendar is made (`WallClock`). Any thread, one thread at a time for one calendar.
class Calendar {
 public:
  static Calendar current();

  // The hour (0 to 23), minute or second (0 to 59) of the date's wall-clock time, whole numbers.
  int component(CalendarComponent component, const Date& date) const;

  // The first moment after `date` whose wall-clock time shows the matching parts, searching
  // forwards: where such a time falls into a gap of a clock change, the next time that exists; where
  // it occurs twice, the first occurrence still after `date`. None when the parts can never match
  // (a part out of range).
  std::optional<Date> nextDate(const Date& date, const DateComponents& matching) const;

  const std::string& timeZone() const { return timeZone_; }

 private:
  explicit Calendar(std::string timeZone) : timeZone_(std::move(timeZone)) {}
  std::string timeZone_;
};

}  // namespace host::core
