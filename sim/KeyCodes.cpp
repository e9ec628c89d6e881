/*
 * Turns shortcut text such as "command+shift+4" into a key code with four modifier flags, and
 * packs those flags into either of two bit layouts, one for hot keys and one for events. Parsing
 * splits the text at each "+", tries the modifier words first and looks up everything else in the
 * key table. The only lasting state is that table, built on first use and only read afterwards.
 */
#include "sim/KeyCodes.h"

#include <map>

#include "host/system/HotKeys.h"

namespace sim {

std::uint32_t KeyCombination::hotKeyModifiers() const {
  std::uint32_t bits = 0;
  if (command) bits |= host::system::cmdKey;
  if (option) bits |= host::system::optionKey;
  if (control) bits |= host::system::controlKey;
  if (shift) bits |= host::system::shiftKey;
  return bits;
}

// The four bits add up to kModifierFlagsMask (0x1e0000), so the two must change together. Command
// with Shift gives 0x120000.
std::uint64_t KeyCombination::eventFlags() const {
  std::uint64_t flags = 0;
  if (shift) flags |= 0x20000;
  if (control) flags |= 0x40000;
  if (option) flags |= 0x80000;
  if (command) flags |= 0x100000;
  return flags;
}

// Names match exactly and in lower case, so "A" finds nothing. The transparent comparison lets the
// lookup take a string_view without building a string.
std::optional<std::uint16_t> keyCodeForName(std::string_view name) {
  static const std::map<std::string, std::uint16_t, std::less<>> codes{
      {"a", 0},       {"s", 1},       {"d", 2},       {"f", 3},      {"h", 4},     {"g", 5},    {"z", 6},
      {"x", 7},       {"c", 8},       {"v", 9},       {"b", 11},     {"q", 12},    {"w", 13},   {"e", 14},
      {"r", 15},      {"y", 16},      {"t", 17},      {"1", 18},     {"2", 19},    {"3", 20},   {"4", 21},
      {"6", 22},      {"5", 23},      {"=", 24},      {"9", 25},     {"7", 26},    {"-", 27},   {"8", 28},
      {"0", 29},      {"]", 30},      {"o", 31},      {"u", 32},     {"[", 33},    {"i", 34},   {"p", 35},
      {"return", 36}, {"l", 37},      {"j", 38},      {"'", 39},     {"k", 40},    {";", 41},   {"\\", 42},
      {",", 43},      {"/", 44},      {"n", 45},      {"m", 46},     {".", 47},    {"tab", 48}, {"space", 49},
      {"`", 50},      {"delete", 51}, {"escape", 53}, {"f5", 96},    {"f6", 97},   {"f7", 98},  {"f3", 99},
      {"f8", 100},    {"f9", 101},    {"f11", 103},   {"f10", 109},  {"f12", 111}, {"f4", 118}, {"f2", 120},
      {"f1", 122},    {"left", 123},  {"right", 124}, {"down", 125}, {"up", 126},
  };
  auto it = codes.find(name);
  if (it == codes.end()) return std::nullopt;
  return it->second;
}

std::optional<KeyCombination> parseKeyCombination(std::string_view text, std::string* error) {
  KeyCombination combination;
  std::optional<std::uint16_t> key;
  std::size_t start = 0;
  for (;;) {
    // "+" itself is not a key here; every part is a modifier or the one key.
    auto end = text.find('+', start);
    // An empty part, from empty text or a "+" at either end, is neither modifier nor key, so the
    // parse fails.
    std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "command" || part == "cmd") {
      combination.command = true;
    } else if (part == "option" || part == "alt") {
      combination.option = true;
    } else if (part == "control" || part == "ctrl") {
      combination.control = true;
    } else if (part == "shift") {
      // Repeating a modifier is harmless, but a second key is refused: "a+b" stops at "b".
      combination.shift = true;
    } else if (auto code = keyCodeForName(part); code && !key) {
      key = code;
    } else {
      if (error)
        *error =
            key ? "more than one key in \"" + std::string(text) + "\"" : "unknown key \"" + std::string(part) + "\"";
      return std::nullopt;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The optional, not the code, tells whether a key was given, since 0 is the code of "a".
  // "command+shift" ends here.
  if (!key) {
    if (error) *error = "no key in \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  combination.keyCode = *key;
  return combination;
}

}  // namespace sim
