#pragma once

namespace host::core {

// The host's clock, in seconds. The virtual clock starts where it is told and moves only when the
// run loop advances it, so tests and scripts never wait on the wall clock. The real clock counts
// from the first reading. Any thread may read it.
class Clock {
 public:
  static double now();
  static bool isVirtual();
  static void useVirtual(double start = 0.0);
  static void useReal();

  // The current date in seconds since 1 January 2001 UTC: the virtual clock counts from that
  // instant, the real clock is the machine's. Any thread.
  static double currentDate();
  // The platform's distant past (the year 1), as a date.
  static constexpr double kDistantPast = -63114076800.0;

 private:
  friend class RunLoop;
  static void setVirtualNow(double seconds);
};

}  // namespace host::core
