#include "host/process/Process.h"

namespace host::process {
namespace {
Backend* currentBackend = nullptr;
}

void setBackend(Backend* backend) { currentBackend = backend; }

std::optional<std::string> executablePathOfProcess(std::int32_t pid) {
  return currentBackend ? currentBackend->executablePathOfProcess(pid) : std::nullopt;
}

}  // namespace host::process
