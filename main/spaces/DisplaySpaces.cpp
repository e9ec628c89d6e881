/*
 * Answers questions about neighbouring spaces and desktop numbers from a list of display
 * dictionaries, without calling the window server. The public walks first find the display
 * concerned, by the space it lists or by its name, and then count along its spaces from left to
 * right. Small readers beneath them turn a missing key or a value of another kind into null, 0 or
 * an empty list, so malformed entries need no checks higher up. Identifier 0 stands for no space
 * throughout.
 */
#include "main/spaces/DisplaySpaces.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmora {
namespace {

using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;

// The result points into the given value and is valid only as long as that value is.
const Value* member(const Value& value, const char* key) {
  const auto* dictionary = value.asDictionary();
  if (!dictionary) return nullptr;
  auto it = dictionary->find(key);
  return it == dictionary->end() ? nullptr : &it->second;
}

// A number's integer value, as the platform's number objects give it; nothing for other kinds.
std::optional<std::int64_t> integerValue(const Value& value) {
  if (const auto* i = value.asInteger()) return *i;
  if (const auto* r = value.asReal()) {
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(*r > -9.3e18 && *r < 9.3e18)) return std::nullopt;
    return static_cast<std::int64_t>(*r);
  }
  if (const auto* b = value.asBool()) return *b ? 1 : 0;
  return std::nullopt;
}

// A display's spaces; an empty list when "Spaces" is not a list.
const List& spacesOf(const Value& display) {
  static const List kNone;
  const auto* spaces = member(display, "Spaces");
  const auto* list = spaces ? spaces->asList() : nullptr;
  return list ? *list : kNone;
}

std::optional<std::size_t> indexOf(const List& spaces, std::uint64_t space) {
  for (std::size_t i = 0; i < spaces.size(); ++i)
    if (spaceIdentifier(spaces[i]) == space) return i;
  return std::nullopt;
}

// The spaces of the first display that lists the space, and where.
std::optional<std::pair<const List*, std::size_t>> findSpace(const List& displays, std::uint64_t space) {
  // 0 is no space: it would match every entry that lacks an identifier.
  if (space == 0) return std::nullopt;
  for (const auto& display : displays) {
    const auto& spaces = spacesOf(display);
    if (auto i = indexOf(spaces, space)) return std::make_pair(&spaces, *i);
  }
  return std::nullopt;
}

// Computed in signed numbers, because stepping left from index 0 would wrap around in an unsigned
// one.
bool withinAfterStep(std::size_t index, int direction, std::size_t count) {
  const auto next = static_cast<std::int64_t>(index) + direction;
  return next >= 0 && next < static_cast<std::int64_t>(count);
}

std::uint64_t currentSpaceOf(const Value& display) {
  const auto* current = member(display, "Current Space");
  return current ? spaceIdentifier(*current) : 0;
}

bool isMainDisplay(const Value& display) {
  const auto* identifier = member(display, "Display Identifier");
  const auto* text = identifier ? identifier->asText() : nullptr;
  return text && icu::UnicodeString::fromUTF8(*text).caseCompare(icu::UnicodeString("Main"), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace

std::uint64_t spaceIdentifier(const Value& space) {
  const auto* id = member(space, "id64");
  if (!id) return 0;
  const auto value = integerValue(*id);
  // A negative stored number keeps its bits, so -1 becomes 2^64 - 1. Both sides of a comparison
  // pass through here and still match.
  return value ? static_cast<std::uint64_t>(*value) : 0;
}

bool isDesktopSpace(const Value& space) {
  if (!space.asDictionary()) return false;
  const auto* type = member(space, "type");
  if (!type) return true;
  const auto value = integerValue(*type);
  // A type that is present but not a number makes the space no desktop, unlike a missing type.
  return value && *value == 0;
}

std::optional<AdjacentDesktop> nearestDesktop(const List& displays, std::uint64_t space, int direction) {
  if (direction != 1 && direction != -1) return std::nullopt;
  const auto found = findSpace(displays, space);
  if (!found) return std::nullopt;
  const auto& [spaces, index] = *found;
  auto i = static_cast<std::int64_t>(index);
  // Full-screen spaces are skipped but still counted. With types 0, 4, 0 and identifiers 10, 11,
  // 12, going right from 10 gives identifier 12 and 2 positions, the number of shortcut presses
  // needed.
  for (int positions = 1;; ++positions) {
    i += direction;
    if (i < 0 || i >= static_cast<std::int64_t>(spaces->size())) return std::nullopt;
    const auto& candidate = (*spaces)[static_cast<std::size_t>(i)];
    if (isDesktopSpace(candidate)) return AdjacentDesktop{spaceIdentifier(candidate), positions};
  }
}

bool hasImmediateNeighbour(const List& displays, std::uint64_t activeSpace, int direction) {
  if (direction != 1 && direction != -1) return false;
  if (const auto found = findSpace(displays, activeSpace))
    return withinAfterStep(found->second, direction, found->first->size());
  for (const auto& display : displays) {
    const auto& spaces = spacesOf(display);
    const auto current = currentSpaceOf(display);
    // A display that cannot decide is skipped and the next one is tried, as also happens when its
    // current space is not in its own list.
    if (spaces.empty() || current == 0) continue;
    if (auto i = indexOf(spaces, current)) return withinAfterStep(*i, direction, spaces.size());
  }
  return false;
}

std::int32_t mainDisplayDesktopNumber(const List& displays) {
  if (displays.empty()) return -1;
  const Value* chosen = &displays.front();
  for (const auto& display : displays)
    if (isMainDisplay(display)) {
      chosen = &display;
      break;
    }
  if (!chosen->asDictionary()) return -1;
  const auto current = currentSpaceOf(*chosen);
  // Must be ruled out before the loop, where 0 would match a space that has no identifier.
  if (current == 0) return -1;
  const auto* spaces = member(*chosen, "Spaces");
  if (!spaces || !spaces->asList()) return -1;
  std::int32_t counter = 0;
  for (const auto& space : *spaces->asList()) {
    const bool desktop = isDesktopSpace(space);
    // Counted before the comparison, so the current desktop includes itself. With types 0, 4, 0
    // the third space is desktop 2, while the second, being no desktop, answers 0.
    if (desktop) ++counter;
    if (spaceIdentifier(space) == current) return desktop ? counter : 0;
  }
  return -1;
}

}  // namespace velmora
