#include "host/core/ProcessGlobals.h"

#include <map>

namespace host::core {
namespace {
std::map<std::type_index, std::shared_ptr<void>>& slots() {
  static std::map<std::type_index, std::shared_ptr<void>> all;
  return all;
}
}  // namespace

// Recursive: making one shared instance may ask for another.
std::recursive_mutex& ProcessGlobals::mutex() {
  static std::recursive_mutex m;
  return m;
}

std::shared_ptr<void>& ProcessGlobals::slotFor(std::type_index type) { return slots()[type]; }

void ProcessGlobals::reset() {
  std::map<std::type_index, std::shared_ptr<void>> dropped;
  {
    std::lock_guard lock(mutex());
    dropped.swap(slots());
  }
}

}  // namespace host::core
