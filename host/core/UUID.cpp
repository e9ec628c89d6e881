/*
 * Makes random UUIDs and converts them to and from their 36-character text. Parsing takes either
 * case and printing gives upper case, so text that passes through both may change in case.
 */
#include "host/core/UUID.h"

#include <sys/random.h>
#include <uuid/uuid.h>

#include <cctype>

namespace host::core {

UUID UUID::make() {
  UUID uuid;
  // One read of the kernel's random source, where the library makes several system calls a UUID.
  if (::getrandom(uuid.bytes_.data(), uuid.bytes_.size(), GRND_NONBLOCK) == static_cast<ssize_t>(uuid.bytes_.size())) {
    uuid.bytes_[6] = static_cast<std::uint8_t>((uuid.bytes_[6] & 0x0F) | 0x40);  // version 4: random
    uuid.bytes_[8] = static_cast<std::uint8_t>((uuid.bytes_[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    return uuid;
  }
  // Reached when the kernel's pool is not ready yet or the read fell short; all sixteen bytes are
  // written afresh.
  uuid_generate_random(uuid.bytes_.data());
  return uuid;
}

std::optional<UUID> UUID::fromString(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  UUID uuid;
  std::size_t byte = 0;
  // Each group has an even number of digits, so a pair never straddles a hyphen, and 36 characters
  // less four hyphens fill exactly 16 bytes.
  for (std::size_t i = 0; i < text.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int pair = 0;
    for (int k = 0; k < 2; ++k, ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (!std::isxdigit(c)) return std::nullopt;
      pair = pair * 16 + (std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    uuid.bytes_[byte++] = static_cast<std::uint8_t>(pair);
  }
  return uuid;
}

std::string UUID::string() const {
  char text[37];
  uuid_unparse_upper(bytes_.data(), text);
  return text;
}

}  // namespace host::core
