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
  virtualNow.store(start);
  virtualClock.store(true);
}

void Clock::useReal() { virtualClock.store(false); }

void Clock::setVirtualNow(double seconds) { virtualNow.store(seconds); }

}  // namespace host::core
