#pragma once

#include <cstdint>
#include <optional>

#include "host/defaults/Value.h"
#include "host/events/Event.h"

namespace velmora {

// One keyboard shortcut of the system, as the desktop switching posts it.
struct MissionControlShortcut {
  std::uint16_t keyCode = 0;
  host::events::EventFlags flags = 0;
  bool operator==(const MissionControlShortcut&) const = default;
};

// The symbolic hot keys the desktop controls use, by the system's identifiers.
inline constexpr int kMissionControlHotKey = 32;
inline constexpr int kMoveLeftASpaceHotKey = 79;
inline constexpr int kMoveRightASpaceHotKey = 81;

// The shortcut of a symbolic hot key in an "AppleSymbolicHotKeys" value (nothing when the domain has
// none). An entry switched off ("enabled" a false number or Boolean) or with no key assigned (key
// code 0xFFFF) has none. An entry that is missing or malformed anywhere else stands for the system's
// default: Control-Up for 32, Control-Left and Control-Right for 79 and 81; other identifiers have no
// default.
std::optional<MissionControlShortcut> symbolicHotKeyFrom(const std::optional<host::defaults::Value>& hotKeys,
                                                         int identifier);

// The same, read from the system's "com.apple.symbolichotkeys" domain, brought up to date first.
// Main thread.
std::optional<MissionControlShortcut> symbolicHotKey(int identifier);

}  // namespace velmora
