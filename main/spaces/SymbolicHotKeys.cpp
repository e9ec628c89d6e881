/*
 * Finds the key and modifier flags the user has set for a system shortcut, so that a desktop
 * switch can post the same keystroke. The lookup keeps two outcomes apart: settings that are
 * missing or malformed give the built-in default, while a shortcut that is switched off or has no
 * key gives nothing. Callers must therefore not replace an empty answer with a default of their
 * own.
 */
#include "main/spaces/SymbolicHotKeys.h"

#include <cmath>
#include <string>

#include "host/defaults/Defaults.h"

namespace velmora {
namespace {

using host::defaults::Value;

// Arrow keys carry the secondary-function bit as well as the modifier.
constexpr host::events::EventFlags kSecondaryFunctionFlag = 0x800000;
constexpr std::uint16_t kNoKeyAssigned = 0xFFFF;

// Identifiers other than these three have no default, so for them missing settings also give
// nothing.
std::optional<MissionControlShortcut> defaultShortcut(int identifier) {
  switch (identifier) {
    case kMissionControlHotKey:
      return MissionControlShortcut{126, host::events::kFlagControl};
    case kMoveLeftASpaceHotKey:
      return MissionControlShortcut{123, host::events::kFlagControl | kSecondaryFunctionFlag};
    case kMoveRightASpaceHotKey:
      return MissionControlShortcut{124, host::events::kFlagControl | kSecondaryFunctionFlag};
    default:
      return std::nullopt;
  }
}

const Value* member(const Value& value, const std::string& key) {
  const auto* dictionary = value.asDictionary();
  if (!dictionary) return nullptr;
  auto it = dictionary->find(key);
  return it == dictionary->end() ? nullptr : &it->second;
}

bool isNumber(const Value& value) { return value.asInteger() || value.asReal() || value.asBool(); }

// A number read as an unsigned integer of the platform's width: the integer value wraps, a real is
// cut toward zero first.
std::uint64_t unsignedValue(const Value& value) {
  if (const auto* i = value.asInteger()) return static_cast<std::uint64_t>(*i);
  if (const auto* b = value.asBool()) return *b ? 1 : 0;
  if (const auto* r = value.asReal(); r && std::isfinite(*r) && std::fabs(*r) < 9.2e18)
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(*r));
  return 0;
}

// True only for a number equal to zero. A value of another kind is not false, so such an "enabled"
// entry leaves the shortcut on.
bool isFalseNumber(const Value& value) {
  if (const auto* b = value.asBool()) return !*b;
  if (const auto* i = value.asInteger()) return *i == 0;
  if (const auto* r = value.asReal()) return *r == 0;
  return false;
}

}  // namespace

std::optional<MissionControlShortcut> symbolicHotKeyFrom(const std::optional<Value>& hotKeys, int identifier) {
  if (!hotKeys) return defaultShortcut(identifier);
  const auto* entry = member(*hotKeys, std::to_string(identifier));
  if (!entry || !entry->asDictionary()) return defaultShortcut(identifier);
  if (const auto* enabled = member(*entry, "enabled"); enabled && isFalseNumber(*enabled)) return std::nullopt;
  const auto* value = member(*entry, "value");
  const auto* parameters = value ? member(*value, "parameters") : nullptr;
  const auto* list = parameters ? parameters->asList() : nullptr;
  // All three items must be numbers, though only the second (key code) and third (flags) are used.
  if (!list || list->size() < 3 || !isNumber((*list)[0]) || !isNumber((*list)[1]) || !isNumber((*list)[2]))
    return defaultShortcut(identifier);
  const auto keyCode = static_cast<std::uint16_t>(unsignedValue((*list)[1]));
  // Compared after the cut to 16 bits, so a stored 65535 and a stored -1 both mean no key.
  if (keyCode == kNoKeyAssigned) return std::nullopt;
  return MissionControlShortcut{keyCode, unsignedValue((*list)[2])};
}

std::optional<MissionControlShortcut> symbolicHotKey(int identifier) {
  auto domain = host::defaults::Defaults::domainNamed("com.apple.symbolichotkeys");
  // Nothing is cached between calls: the settings are synchronized and read each time, so a
  // changed shortcut is picked up at the next use.
  domain->synchronize();
  return symbolicHotKeyFrom(domain->object("AppleSymbolicHotKeys"), identifier);
}

}  // namespace velmora
