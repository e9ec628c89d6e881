#include "host/process/Process.h"

#include "host/core/ProcessGlobals.h"

namespace host::process {

Backend* backend() { return core::ProcessGlobals::backends().process; }

std::optional<std::string> executablePathOfProcess(std::int32_t pid) {
  return backend() ? backend()->executablePathOfProcess(pid) : std::nullopt;
}

}  // namespace host::process
