#include "host/core/Calendar.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace host::core {
namespace {

constexpr int kSecondsPerDay = 86400;

UDate millisecondsOf(const Date& date) { return date.timeIntervalSince1970() * 1000.0; }

// A Gregorian calendar in the zone, or none when ICU cannot make one.
std::unique_ptr<icu::Calendar> makeCalendar(const std::string& zone) {
  UErrorCode status = U_ZERO_ERROR;
  // The calendar adopts the zone, also when it fails.
  auto calendar = std::make_unique<icu::GregorianCalendar>(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), icu::Locale("en", "GB"), status);
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

bool inRange(const std::optional<int>& part, int last) { return !part || (*part >= 0 && *part <= last); }

bool matches(const DateComponents& matching, int secondOfDay) {
  return (!matching.hour || *matching.hour == secondOfDay / 3600) &&
         (!matching.minute || *matching.minute == secondOfDay / 60 % 60) &&
         (!matching.second || *matching.second == secondOfDay % 60);
}

// The first second of the day from `from` on whose time matches; none when no second left does.
std::optional<int> nextMatchingSecond(const DateComponents& matching, int from) {
  for (int second = from; second < kSecondsPerDay; ++second)
    if (matches(matching, second)) return second;
  return std::nullopt;
}

}  // namespace

Calendar Calendar::current() { return Calendar(WallClock::timeZone()); }

int Calendar::component(CalendarComponent component, const Date& date) const {
  auto calendar = makeCalendar(timeZone_);
  if (!calendar) return 0;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(millisecondsOf(date), status);
  const auto field = component == CalendarComponent::hour     ? UCAL_HOUR_OF_DAY
                     : component == CalendarComponent::minute ? UCAL_MINUTE
                                                              : UCAL_SECOND;
  const int value = calendar->get(field, status);
  return U_SUCCESS(status) ? value : 0;
}

std::optional<Date> Calendar::nextDate(const Date& date, const DateComponents& matching) const {
  if (!inRange(matching.hour, 23) || !inRange(matching.minute, 59) || !inRange(matching.second, 59))
    return std::nullopt;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_)));
  const auto* transitions = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
  // The search runs in seconds since 1970, from the first whole second after the date. Between two
  // changes of the zone's offset the wall clock runs with the time, so the next matching wall-clock
  // time is a fixed distance ahead; a change on the way starts the search again from the change.
  auto t = static_cast<std::int64_t>(std::floor(date.timeIntervalSince1970())) + 1;
  auto offsetAt = [&](std::int64_t at) -> std::optional<std::int64_t> {
    std::int32_t raw = 0, daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(static_cast<UDate>(at) * 1000.0, false, raw, daylight, status);
    if (U_FAILURE(status)) return std::nullopt;
    return (static_cast<std::int64_t>(raw) + daylight) / 1000;
  };
  auto found = [](std::int64_t at) { return Date(static_cast<double>(at) - Date::referenceDateSince1970); };
  // A handful of changes a day at most; the bound only guards against a zone that changes endlessly.
  for (int changes = 0; changes < 64; ++changes) {
    const auto offset = offsetAt(t);
    if (!offset) return std::nullopt;
    const auto wall = t + *offset;
    const int secondOfDay = static_cast<int>(((wall % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay);
    std::int64_t ahead = 0;
    if (auto today = nextMatchingSecond(matching, secondOfDay)) {
      ahead = *today - secondOfDay;
    } else if (auto tomorrow = nextMatchingSecond(matching, 0)) {
      ahead = kSecondsPerDay - secondOfDay + *tomorrow;
    } else {
      return std::nullopt;
    }
    const auto candidate = t + ahead;
    icu::TimeZoneTransition change;
    if (!transitions || !transitions->getNextTransition(static_cast<UDate>(t) * 1000.0, false, change))
      return found(candidate);
    const auto changeAt = static_cast<std::int64_t>(std::floor(change.getTime() / 1000.0));
    if (candidate < changeAt) return found(candidate);
    // A wall-clock time the clocks skip over reads as the first time after the gap. One shown twice
    // is found first before the change, else again after it.
    const auto after = offsetAt(changeAt);
    if (!after) return std::nullopt;
    if (*after > *offset && candidate < changeAt + (*after - *offset)) return found(changeAt);
    t = changeAt;
  }
  return std::nullopt;
}

}  // namespace host::core
