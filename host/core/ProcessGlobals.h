#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>

#include "host/core/Backends.h"

namespace host::core {

// The program's process as the host sees it, with one owner: the backends a desktop installed, the
// program's shared instances and every facility's own state (its window list, its hot keys). Each
// instance and state is made on first use, under a once-only guard, and kept until a new process
// starts: installing a desktop starts one, so nothing of an earlier program survives it.
class ProcessGlobals {
 public:
  // The shared instance of T, made by `make` the first time. Any thread.
  template <typename T>
  static std::shared_ptr<T> shared(const std::function<std::shared_ptr<T>()>& make) {
    std::lock_guard lock(mutex());
    auto& slot = slotFor(std::type_index(typeid(T)));
    if (!slot) slot = make();
    return std::static_pointer_cast<T>(slot);
  }

  // A facility's state of type T in this process, made empty the first time. It lives until a new
  // process starts, which happens only while no background work runs. Main thread, unless T guards
  // itself.
  template <typename T>
  static T& state() {
    std::lock_guard lock(mutex());
    auto& slot = slotFor(std::type_index(typeid(T)));
    if (!slot) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
  }

  // The backends installed now; every entry is null when none are. Changed only on the main
  // thread while no background work runs, so any thread may read it.
  static const Backends& backends();

  // Starts a new process behind these backends: background work finishes, the main run loop
  // forgets its timers, work and driver, the virtual clock reads 0, the log is empty, and every
  // shared instance and facility state is let go while the old backends still answer. Answers the
  // installation's number, which `remove` takes. Main thread.
  static std::uint64_t install(const Backends& backends);
  // Takes the backends out when `installation` is still the one in place; a later installation
  // stays. The process's state stays too. Main thread.
  static void remove(std::uint64_t installation);
  // Starts a new process with no backends. Main thread.
  static void reset();

 private:
  static std::recursive_mutex& mutex();
  static std::shared_ptr<void>& slotFor(std::type_index type);
};

}  // namespace host::core
