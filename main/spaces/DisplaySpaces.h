#pragma once

#include <cstdint>
#include <optional>

#include "host/defaults/Value.h"

namespace velmora {

// Walks over the window server's managed display spaces: a list of display dictionaries, each with
// "Display Identifier" (text), "Current Space" (a dictionary with "id64") and "Spaces" (the display's
// spaces from left to right, each a dictionary with "id64" and an optional "type"). Values that are
// not of those kinds are passed over; nothing here fails.

// A space's identifier: its "id64" read as an unsigned 64-bit number; 0 when it has none.
std::uint64_t spaceIdentifier(const host::defaults::Value& space);
// A space is an ordinary desktop when its "type" is absent or a number whose integer value is 0.
bool isDesktopSpace(const host::defaults::Value& space);

// The nearest desktop in a direction (1 right, -1 left) from a space, passing over the spaces that
// are not desktops, on the first display that lists the space: its identifier and how many positions
// away it lies. Nothing when no display lists the space or no desktop lies that way.
struct AdjacentDesktop {
  std::uint64_t identifier = 0;
  int positions = 0;
  bool operator==(const AdjacentDesktop&) const = default;
};
std::optional<AdjacentDesktop> nearestDesktop(const host::defaults::List& displays, std::uint64_t space, int direction);

// Whether any space is the immediate neighbour of the active space in the direction, on the first
// display that lists it. When no display lists it, the first display with spaces and a current space
// that it lists decides for its current space; otherwise false.
bool hasImmediateNeighbour(const host::defaults::List& displays, std::uint64_t activeSpace, int direction);

// The number the user sees for the current desktop of the main display (the display identified as
// "Main", ignoring case, else the first of the list): n >= 1 for its n-th desktop from the left, 0
// for a current space that is not a desktop, -1 when the list is empty, the display is not a
// dictionary, its current space is missing or 0, its "Spaces" is not a list or does not hold it.
std::int32_t mainDisplayDesktopNumber(const host::defaults::List& displays);

}  // namespace velmora
