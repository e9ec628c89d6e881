#include "host/core/ProcessGlobals.h"

#include <map>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/core/RunLoop.h"

namespace host::core {
namespace {

// Never destroyed: at exit, what the process's state would reach as it goes may be gone already.
std::map<std::type_index, std::shared_ptr<void>>& slots() {
  static auto* all = new std::map<std::type_index, std::shared_ptr<void>>();
  return *all;
}

Backends& installed() {
  static Backends table;
  return table;
}

std::uint64_t& installation() {
  static std::uint64_t number = 0;
  return number;
}

}  // namespace

// Recursive: making one shared instance may ask for another.
std::recursive_mutex& ProcessGlobals::mutex() {
  static std::recursive_mutex m;
  return m;
}

std::shared_ptr<void>& ProcessGlobals::slotFor(std::type_index type) { return slots()[type]; }

const Backends& ProcessGlobals::backends() { return installed(); }

std::uint64_t ProcessGlobals::install(const Backends& backends) {
  waitForBackgroundWork();
  RunLoop::main().reset();
  std::map<std::type_index, std::shared_ptr<void>> dropped;
  {
    std::lock_guard lock(mutex());
    dropped.swap(slots());
  }
  // Let go outside the lock and while the old backends still answer: what goes may still reach its
  // own desktop, and a state it touches on the way is made afresh, empty.
  dropped.clear();
  Clock::useVirtual(0.0);
  Log::clear();
  std::lock_guard lock(mutex());
  installed() = backends;
  return ++installation();
}

void ProcessGlobals::remove(std::uint64_t number) {
  std::lock_guard lock(mutex());
  if (number == installation()) installed() = Backends{};
}

void ProcessGlobals::reset() { install(Backends{}); }

}  // namespace host::core
