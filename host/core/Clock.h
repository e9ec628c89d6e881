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

 private:
  friend class RunLoop;
  static void setVirtualNow(double seconds);
};

}  // namespace host::core
