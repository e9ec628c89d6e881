#include "host/windows/WindowList.h"

namespace host::windows {
namespace {
Backend* currentBackend = nullptr;
}

void setBackend(Backend* backend) { currentBackend = backend; }

std::optional<std::vector<defaults::Dictionary>> copyWindowList(std::uint32_t options) {
  if (!currentBackend) return std::nullopt;
  return currentBackend->windowList(options);
}

}  // namespace host::windows
