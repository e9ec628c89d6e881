#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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
    if (const auto& slot = slotFor(indexOf<T>())) return std::static_pointer_cast<T>(slot);
    auto made = make();
    // Making it may have made others, and moved the slots.
    auto& slot = slotFor(indexOf<T>());
    if (!slot) slot = std::move(made);
    return std::static_pointer_cast<T>(slot);
  }

  // A facility's state of type T in this process, made empty the first time. It lives until a new
  // process starts, which happens only while no background work runs. Main thread, unless T guards
  // itself.
  template <typename T>
  static T& state() {
    // Some states are read on every event: each remembers where it is in the process it was made
    // in, until a new process starts.
    static std::atomic<T*> remembered{nullptr};
    static std::atomic<std::uint64_t> rememberedIn{0};
    if (rememberedIn.load(std::memory_order_acquire) == process().load(std::memory_order_acquire))
      return *remembered.load(std::memory_order_relaxed);
    std::lock_guard lock(mutex());
    auto* slot = &slotFor(indexOf<T>());
    if (!*slot) {
      auto made = std::make_shared<T>();
      // Making it may have made others, and moved the slots.
      slot = &slotFor(indexOf<T>());
      if (!*slot) *slot = std::move(made);
    }
    auto* value = static_cast<T*>(slot->get());
    remembered.store(value, std::memory_order_relaxed);
    rememberedIn.store(process().load(std::memory_order_relaxed), std::memory_order_release);
    return *value;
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
  // Each type's slot, numbered on first use.
  template <typename T>
  static std::size_t indexOf() {
    static const std::size_t index = newIndex();
    return index;
  }
  static std::size_t newIndex();
  // The process's number: it changes, under the mutex, as soon as a new process starts.
  static std::atomic<std::uint64_t>& process();
  static std::recursive_mutex& mutex();
  static std::shared_ptr<void>& slotFor(std::size_t index);
};

}  // namespace host::core
