#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>

namespace host::core {

// Shared instances that live as long as the program's process: each is made on first use, under a
// once-only guard, and kept. The simulated desktop starts the program as a new process by letting
// go of them all (`resetProcessGlobals`).
class ProcessGlobals {
 public:
  template <typename T>
  static std::shared_ptr<T> shared(const std::function<std::shared_ptr<T>()>& make) {
    std::lock_guard lock(mutex());
    auto& slot = slotFor(std::type_index(typeid(T)));
    if (!slot) slot = make();
    return std::static_pointer_cast<T>(slot);
  }

  static void reset();

 private:
  static std::recursive_mutex& mutex();
  static std::shared_ptr<void>& slotFor(std::type_index type);
};

}  // namespace host::core
