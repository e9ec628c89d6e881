#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace host::core {

// A random (version 4) UUID; its text form is upper case, as the platform prints it.
class UUID {
 public:
  static UUID make();
  std::string string() const;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
  bool operator==(const UUID&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace host::core
