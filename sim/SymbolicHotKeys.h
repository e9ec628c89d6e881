#pragma once

#include <cstdint>
#include <optional>

#include "host/defaults/Value.h"

namespace sim {

// The system's symbolic hot keys that the desktop acts on.
inline constexpr int kMissionControlHotKey = 32;
inline constexpr int kSpaceLeftHotKey = 79;
inline constexpr int kSpaceRightHotKey = 81;
inline constexpr const char* kSymbolicHotKeysDomain = "com.apple.symbolichotkeys";

struct SymbolicHotKey {
  std::uint16_t keyCode = 0;
  std::uint64_t flags = 0;
  bool operator==(const SymbolicHotKey&) const = default;
};

// A symbolic hot key as the system reads it from the "AppleSymbolicHotKeys" value (none when the
// domain holds no such value): an entry switched off ("enabled" false) or with key code 65535 is
// none; an entry that is missing or malformed anywhere else gives the built-in default (Control-Up
// for 32, Control-Left and Control-Right with the secondary-function bit for 79 and 81), and an
// identifier without a default none.
std::optional<SymbolicHotKey> symbolicHotKey(const std::optional<host::defaults::Value>& appleSymbolicHotKeys,
                                             int identifier);

// Whether a key-down of this key code and these flags is the hot key's chord: the key code, and the
// flags masked with Shift, Control, Option and Command.
bool matchesChord(const SymbolicHotKey& hotKey, std::uint16_t keyCode, std::uint64_t flags);

}  // namespace sim
