#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::core {

// A random (version 4) UUID; its text form is upper case, as the platform prints it.
class UUID {
 public:
  static UUID make();
  // The UUID a canonical text names (8-4-4-4-12 hexadecimal digits, either case); nothing for any
  // other text.
  static std::optional<UUID> fromString(std::string_view text);
  std::string string() const;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
  bool operator==(const UUID&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace host::core
