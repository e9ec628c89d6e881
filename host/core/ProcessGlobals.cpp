#include "host/core/ProcessGlobals.h"

#include <atomic>
#include <vector>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/core/RunLoop.h"

namespace host::core {
namespace {

// Never destroyed: at exit, what the process's state would reach as it goes may be gone already.
std::vector<std::shared_ptr<void>>& slots() {
  static auto* all = new std::vector<std::shared_ptr<void>>();
  return *all;
}

Backends& installed() {
  static Backends table;
  return table;
}

}  // namespace

// Recursive: making one shared instance may ask for another.
std::recursive_mutex& ProcessGlobals::mutex() {
  static std::recursive_mutex m;
  return m;
}

std::atomic<std::uint64_t>& ProcessGlobals::process() {
  static std::atomic<std::uint64_t> number{1};
  return number;
}

std::size_t ProcessGlobals::newIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

std::shared_ptr<void>& ProcessGlobals::slotFor(std::size_t index) {
  auto& all = slots();
  if (index >= all.size()) all.resize(index + 1);
  return all[index];
}

const Backends& ProcessGlobals::backends() { return installed(); }

std::uint64_t ProcessGlobals::install(const Backends& backends) {
  // Nothing of the earlier program survives: its children end, and its waits run out, each at its
  // deadline, so that every worker finishes.
  finishBackgroundWork();
  RunLoop::main().reset();
  std::vector<std::shared_ptr<void>> dropped;
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex());
    dropped.swap(slots());
    number = ++process();
  }
  // Let go outside the lock and while the old backends still answer: what goes may still reach its
  // own desktop, and a state it touches on the way is made afresh, empty.
  dropped.clear();
  Clock::useVirtual(0.0);
  Log::clear();
  std::lock_guard lock(mutex());
  installed() = backends;
  return number;
}

void ProcessGlobals::remove(std::uint64_t number) {
  std::lock_guard lock(mutex());
  if (number == process().load()) installed() = Backends{};
}

void ProcessGlobals::reset() { install(Backends{}); }

}  // namespace host::core
