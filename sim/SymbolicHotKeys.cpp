/*
 * Resolves a symbolic hot key from stored preferences and compares key presses with it.
 * symbolicHotKey walks from the whole dictionary to the entry, then to its value and parameters,
 * and falls back to builtInDefault at the first piece that is missing or has the wrong form. A key
 * it finds is what matchesChord takes.
 */
#include "sim/SymbolicHotKeys.h"

#include <cmath>
#include <string>

namespace sim {
namespace {

constexpr std::uint64_t kChordMask = 0x1E0000;
constexpr std::uint16_t kNoKey = 0xFFFF;

std::optional<SymbolicHotKey> builtInDefault(int identifier) {
  switch (identifier) {
    case kMissionControlHotKey:
      return SymbolicHotKey{126, 0x40000};
    case kSpaceLeftHotKey:
      return SymbolicHotKey{123, 0x840000};
    case kSpaceRightHotKey:
      return SymbolicHotKey{124, 0x840000};
    default:
      return std::nullopt;
  }
}

// A number of a stored list or dictionary: an integer, a real (truncated) or a Bool.
std::optional<std::int64_t> storedNumber(const host::defaults::Value& value) {
  if (auto i = value.asInteger()) return *i;
  if (auto b = value.asBool()) return *b ? 1 : 0;
  // The bound keeps the value inside the 64-bit range, where the conversion is defined; NaN and
  // infinities are refused.
  if (auto r = value.asReal(); r && std::isfinite(*r) && std::fabs(*r) < 9.2e18) return static_cast<std::int64_t>(*r);
  return std::nullopt;
}

}  // namespace

std::optional<SymbolicHotKey> symbolicHotKey(const std::optional<host::defaults::Value>& all, int identifier) {
  const auto* keys = all ? all->asDictionary() : nullptr;
  if (!keys) return builtInDefault(identifier);
  const auto entryIt = keys->find(std::to_string(identifier));
  const auto* entry = entryIt == keys->end() ? nullptr : entryIt->second.asDictionary();
  if (!entry) return builtInDefault(identifier);
  // Checked before the parameters, so a switched-off entry is none even when they are malformed. A
  // missing "enabled", or one that is neither a Bool nor a number, leaves the entry on.
  if (auto enabled = entry->find("enabled"); enabled != entry->end()) {
    const auto& e = enabled->second;
    if ((e.asBool() && !*e.asBool()) || (e.asInteger() && *e.asInteger() == 0) || (e.asReal() && *e.asReal() == 0))
      return std::nullopt;
  }
  const auto valueIt = entry->find("value");
  const auto* value = valueIt == entry->end() ? nullptr : valueIt->second.asDictionary();
  const host::defaults::List* parameters = nullptr;
  if (value)
    if (auto found = value->find("parameters"); found != value->end()) parameters = found->second.asList();
  if (!parameters || parameters->size() < 3) return builtInDefault(identifier);
  std::optional<std::int64_t> numbers[3];
  // All three must be numbers, though only the second (key code) and third (flags) are used.
  for (int i = 0; i < 3; ++i) {
    numbers[i] = storedNumber((*parameters)[static_cast<std::size_t>(i)]);
    if (!numbers[i]) return builtInDefault(identifier);
  }
  const auto keyCode = static_cast<std::uint16_t>(*numbers[1]);
  if (keyCode == kNoKey) return std::nullopt;
  return SymbolicHotKey{keyCode, static_cast<std::uint64_t>(*numbers[2])};
}

bool matchesChord(const SymbolicHotKey& hotKey, std::uint16_t keyCode, std::uint64_t flags) {
  // 0x840000 and 0x40000 both mask to 0x40000, so Control-Left matches with or without the
  // secondary-function bit.
  return hotKey.keyCode == keyCode && (hotKey.flags & kChordMask) == (flags & kChordMask);
}

}  // namespace sim
