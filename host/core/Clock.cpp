/*
 * Answers the time from one of two sources picked by an atomic flag: a stored number that moves
 * only when set, or the machine's clocks. The process starts on the stored number, at 0.
 */
#include "host/core/Clock.h"

#include <atomic>
#include <chrono>

namespace host::core {
namespace {
std::atomic<bool> virtualClock{true};
std::atomic<double> virtualNow{0.0};
const auto realStart = std::chrono::steady_clock::now();
}  // namespace

double Clock::now() {
  if (virtualClock.load()) return virtualNow.load();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
}

bool Clock::isVirtual() { return virtualClock.load(); }

void Clock::useVirtual(double start) {
  // Stored before the flag, so a reader that sees the switch also sees the new start.
  virtualNow.store(start);
  virtualClock.store(true);
}

void Clock::useReal() { virtualClock.store(false); }

double Clock::currentDate() {
  if (virtualClock.load()) return virtualNow.load();
  // 978307200 seconds lie between the machine's epoch (1970) and the platform's (2001).
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() - 978307200.0;
}

void Clock::setVirtualNow(double seconds) { virtualNow.store(seconds); }

}  // namespace host::core
