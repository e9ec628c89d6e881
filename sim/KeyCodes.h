#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// A key and its modifiers as a script writes it: "command+c", "control+option+command+q".
struct KeyCombination {
  std::uint16_t keyCode = 0;
  bool command = false;
  bool option = false;
  bool control = false;
  bool shift = false;

  // The hot-key modifier bits of the system's hot-key interface.
  std::uint32_t hotKeyModifiers() const;
  // The modifier flags of mouse and key events.
  std::uint64_t eventFlags() const;
};

// The event flags of Shift, Control, Option and Command together.
inline constexpr std::uint64_t kModifierFlagsMask = 0x1e0000;

// US key codes by name: letters, digits, punctuation, "return", "tab", "space", "delete",
// "escape", the arrows and "f1" to "f12". Nothing for an unknown name or modifier.
std::optional<KeyCombination> parseKeyCombination(std::string_view text, std::string* error = nullptr);
std::optional<std::uint16_t> keyCodeForName(std::string_view name);

}  // namespace sim
