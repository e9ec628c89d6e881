#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host::process {

// The path of a process's executable in the program's tree; nothing when the process is unknown.
// Any thread.
std::optional<std::string> executablePathOfProcess(std::int32_t processIdentifier);

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::optional<std::string> executablePathOfProcess(std::int32_t processIdentifier) = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
Backend* backend();

}  // namespace host::process
