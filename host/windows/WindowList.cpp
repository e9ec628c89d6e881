/*
 * Passes window-list requests to the installed backend, and defines the accessor through which the
 * private interfaces reach it.
 */
#include "host/windows/WindowList.h"

#include "host/core/ProcessGlobals.h"

namespace host::windows {

Backend* backend() { return core::ProcessGlobals::backends().windows; }

std::optional<std::vector<defaults::Dictionary>> copyWindowList(std::uint32_t options) {
  if (!backend()) return std::nullopt;
  return backend()->windowList(options);
}

}  // namespace host::windows
