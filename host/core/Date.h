#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace host::core {

// A moment, counted as the platform counts dates: seconds since 1 January 2001 00:00:00 UTC, with
// fraction. Any thread.
class Date {
 public:
  // The seconds from 1 January 1970 to the reference date.
  static constexpr double referenceDateSince1970 = 978307200.0;

  Date() = default;
  explicit Date(double secondsSinceReferenceDate) : seconds_(secondsSinceReferenceDate) {}

  // The wall clock now: with the virtual clock, the wall clock's moment at virtual time 0 moved by
  // the virtual time; with the real clock, the system's time.
  static Date now();

  double timeIntervalSinceReferenceDate() const { return seconds_; }
  // The same moment counted from 1 January 1970 00:00:00 UTC.
  double timeIntervalSince1970() const { return seconds_ + referenceDateSince1970; }
  auto operator<=>(const Date&) const = default;

 private:
  double seconds_ = 0;
};

// The host's wall clock: the moment that virtual time 0 stands for, and the time zone in which dates
// are read. A new process starts at the reference date in "UTC"; the desktop sets both after it
// installs itself. Any thread.
class WallClock {
 public:
  // False, changing nothing, for a time zone the host does not know.
  static bool set(Date atVirtualZero, const std::string& timeZone);
  static Date atVirtualZero();
  // An identifier of the time-zone database ("Europe/London"), or "UTC".
  static std::string timeZone();
  // Whether the time-zone database knows the identifier (an alias or a custom "GMT+01:00" included).
  static bool isKnownTimeZone(std::string_view identifier);
};

// Styles of the date and of the time in a formatted date, as the platform names them.
enum class DateFormatterStyle { none, shortStyle, mediumStyle, longStyle, fullStyle };

// Dates as text, in the en_GB locale and the host's time zone (as it is when formatting):
// `timeStyle` short alone gives "09:30". Both styles none give "". A `dateFormat` (an ICU pattern,
// "HH:mm") takes the place of the styles while it is not empty. Main thread, or one thread at a
// time.
class DateFormatter {
 public:
  DateFormatter();
  ~DateFormatter();
  DateFormatter(const DateFormatter&) = delete;
  DateFormatter& operator=(const DateFormatter&) = delete;

  DateFormatterStyle dateStyle = DateFormatterStyle::none;
  DateFormatterStyle timeStyle = DateFormatterStyle::none;
  std::string dateFormat;

  std::string string(const Date& date) const;

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace host::core
