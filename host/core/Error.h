#pragma once

#include <cstdint>
#include <string>

namespace host::core {

// What a platform service reports when it refuses or fails: a domain, a code within it and one
// user-facing sentence, as the platform's error objects carry them.
struct Error {
  std::string domain;
  std::int64_t code = 0;
  std::string localizedDescription;

  bool operator==(const Error&) const = default;
};

}  // namespace host::core
