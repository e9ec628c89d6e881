/*
 * Turns clock readings into dates and dates into en_GB text. The moment of virtual time 0 and the
 * time zone sit in one mutex-guarded state: Date::now adds the virtual clock to the first, and
 * DateFormatter reads the second on each formatting call. The formatter keeps its last ICU object
 * and rebuilds it when a setting or the zone differs.
 */
#include "host/core/Date.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <mutex>
#include <optional>

#include "host/core/Clock.h"
#include "host/core/ProcessGlobals.h"

namespace host::core {
namespace {

struct WallClockState {
  std::mutex mutex;
  Date atZero;
  std::string timeZone = "UTC";
};

WallClockState& wallClock() { return ProcessGlobals::state<WallClockState>(); }

icu::DateFormat::EStyle icuStyle(DateFormatterStyle style) {
  switch (style) {
    case DateFormatterStyle::none:
      return icu::DateFormat::kNone;
    case DateFormatterStyle::shortStyle:
      return icu::DateFormat::kShort;
    case DateFormatterStyle::mediumStyle:
      return icu::DateFormat::kMedium;
    case DateFormatterStyle::longStyle:
      return icu::DateFormat::kLong;
    case DateFormatterStyle::fullStyle:
      return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

}  // namespace

Date Date::now() {
  // With virtual time 0 set to 100 and the clock at 5, the date is 105.
  if (Clock::isVirtual()) return Date(WallClock::atVirtualZero().timeIntervalSinceReferenceDate() + Clock::now());
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return Date(std::chrono::duration<double>(sinceEpoch).count() - referenceDateSince1970);
}

bool WallClock::set(Date atVirtualZero, const std::string& timeZone) {
  // Checked before the lock is taken, so a refused zone leaves both the moment and the zone as
  // they were.
  if (!isKnownTimeZone(timeZone)) return false;
  auto& state = wallClock();
  // One lock covers both fields, so two concurrent calls cannot leave one's moment beside the
  // other's zone.
  std::lock_guard lock(state.mutex);
  state.atZero = atVirtualZero;
  state.timeZone = timeZone;
  return true;
}

Date WallClock::atVirtualZero() {
  auto& state = wallClock();
  std::lock_guard lock(state.mutex);
  return state.atZero;
}

std::string WallClock::timeZone() {
  auto& state = wallClock();
  std::lock_guard lock(state.mutex);
  return state.timeZone;
}

bool WallClock::isKnownTimeZone(std::string_view identifier) {
  if (identifier.empty()) return false;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString canonical;
  UBool isSystemID = false;
  icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(identifier), canonical, isSystemID, status);
  // "Etc/Unknown" is an identifier ICU accepts without an error, yet it names no real zone, so it
  // is refused by comparison.
  return U_SUCCESS(status) && canonical != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

// The ICU formatter is costly to make, so it is kept while the styles, the pattern and the time
// zone stay.
struct DateFormatter::Cache {
  DateFormatterStyle dateStyle = DateFormatterStyle::none;
  DateFormatterStyle timeStyle = DateFormatterStyle::none;
  std::string dateFormat;
  std::string timeZone;
  std::unique_ptr<icu::DateFormat> format;
};

DateFormatter::DateFormatter() : cache_(std::make_unique<Cache>()) {}
// Defined here because unique_ptr can delete a Cache only where the type is complete.
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::string(const Date& date) const {
  if (dateFormat.empty() && dateStyle == DateFormatterStyle::none && timeStyle == DateFormatterStyle::none) return {};
  // Read once, so the zone compared, the zone given to ICU and the zone remembered are the same
  // even if another thread changes it meanwhile.
  const auto zone = WallClock::timeZone();
  auto& cache = *cache_;
  // The styles and the pattern are public fields that change without notice, so each call compares
  // them with the values the cached object was built from.
  if (!cache.format || cache.dateStyle != dateStyle || cache.timeStyle != timeStyle || cache.dateFormat != dateFormat ||
      cache.timeZone != zone) {
    if (dateFormat.empty()) {
      cache.format.reset(
          icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icu::Locale("en", "GB")));
    } else {
      UErrorCode status = U_ZERO_ERROR;
      auto pattern = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(dateFormat),
                                                             icu::Locale("en", "GB"), status);
      // On failure the unique_ptr still owns the object and frees it, while the cache is left
      // empty.
      cache.format.reset(U_SUCCESS(status) ? pattern.release() : nullptr);
    }
    // The remembered settings stay untouched here; the empty format alone makes the next call try
    // again.
    if (!cache.format) return {};
    cache.format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    cache.dateStyle = dateStyle;
    cache.timeStyle = timeStyle;
    cache.dateFormat = dateFormat;
    cache.timeZone = zone;
  }
  icu::UnicodeString text;
  // ICU counts milliseconds from 1970: the reference date, 0, becomes 978307200000.
  const UDate milliseconds = (date.timeIntervalSinceReferenceDate() + Date::referenceDateSince1970) * 1000.0;
  cache.format->format(milliseconds, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace host::core
