/*
 * Checks how a Mission Control shortcut is read from the stored hot key settings for one
 * identifier. The table covers three outcomes: the chord stored in the entry, the built-in default
 * when the entry is missing or unreadable, and no shortcut when it is switched off or has no key
 * assigned. Each case passes a whole settings value, mostly built with entry, and compares the
 * result.
 */
#include <gtest/gtest.h>

#include "main/spaces/SymbolicHotKeys.h"

namespace symbolic_hot_keys_test {

using namespace velmora;
using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;

namespace {

// Builds one stored hot key. In the parameters the second number is the key code and the third the
// modifier flags; the first does not affect the expected chords. Both arguments are loosely typed
// so that cases can pass malformed values.
Value entry(Value enabled, List parameters) {
  return Dictionary{{"enabled", std::move(enabled)},
                    {"value", Dictionary{{"parameters", std::move(parameters)}, {"type", "standard"}}}};
}

TEST(SymbolicHotKeys, ReadsEntriesAndFallsBackToTheDefaults) {
  // These are the defaults for identifiers 32, 79 and 81. The neighbouring entry 80 in the table
  // has flags 0x860000, so reading it in place of 79 would not match controlLeft.
  const MissionControlShortcut controlUp{126, 0x40000}, controlLeft{123, 0x840000}, controlRight{124, 0x840000};
  struct Case {
    const char* what;
    std::optional<Value> hotKeys;
    int identifier;
    // Empty means no shortcut, which differs from falling back: being switched off wins even when
    // the parameters are unreadable. In the wrapping case 65659.9 is cut to 65659, and less 65536
    // that leaves key code 123.
    std::optional<MissionControlShortcut> expected;
  } cases[] = {
      {"no value at all: Control-Up", std::nullopt, 32, controlUp},
      {"no value at all: Control-Left", std::nullopt, 79, controlLeft},
      {"no value at all: Control-Right", std::nullopt, 81, controlRight},
      {"no default for another identifier", std::nullopt, 33, std::nullopt},
      {"not a dictionary", Value(List{}), 81, controlRight},
      {"the entry missing", Value(Dictionary{{"80", entry(true, {65535, 123, 0x860000})}}), 79, controlLeft},
      {"the entry not a dictionary", Value(Dictionary{{"79", 1}}), 79, controlLeft},
      {"the user's own chord", Value(Dictionary{{"79", entry(true, {65535, 18, 0x100000})}}), 79,
       MissionControlShortcut{18, 0x100000}},
      {"enabled absent", Value(Dictionary{{"32", Dictionary{{"value", Dictionary{{"parameters", List{0, 99, 0}}}}}}}),
       32, MissionControlShortcut{99, 0}},
      {"switched off by a Boolean", Value(Dictionary{{"32", entry(false, {65535, 126, 0x40000})}}), 32, std::nullopt},
      {"switched off by a number", Value(Dictionary{{"32", entry(0, {65535, 126, 0x40000})}}), 32, std::nullopt},
      {"switched off with nothing else readable", Value(Dictionary{{"81", Dictionary{{"enabled", false}}}}), 81,
       std::nullopt},
      {"enabled as text goes on", Value(Dictionary{{"81", entry("NO", {65535, 11, 0})}}), 81,
       MissionControlShortcut{11, 0}},
      {"no key assigned", Value(Dictionary{{"79", entry(true, {65535, 65535, 0})}}), 79, std::nullopt},
      {"two parameters", Value(Dictionary{{"81", entry(true, {65535, 124})}}), 81, controlRight},
      {"a parameter that is not a number", Value(Dictionary{{"81", entry(true, {65535, "124", 0})}}), 81, controlRight},
      {"parameters not a list", Value(Dictionary{{"81", Dictionary{{"value", Dictionary{{"parameters", 3}}}}}}), 81,
       controlRight},
      {"no value dictionary", Value(Dictionary{{"81", Dictionary{{"enabled", true}}}}), 81, controlRight},
      {"reals are cut, the key code wraps at 16 bits", Value(Dictionary{{"79", entry(1, {65535, 65659.9, 262144.0})}}),
       79, MissionControlShortcut{123, 0x40000}},
      {"extra parameters are fine", Value(Dictionary{{"79", entry(true, {65535, 123, 0x840000, 7})}}), 79, controlLeft},
  };
  for (const auto& c : cases) EXPECT_EQ(symbolicHotKeyFrom(c.hotKeys, c.identifier), c.expected) << c.what;
}

}  // namespace

}  // namespace symbolic_hot_keys_test
