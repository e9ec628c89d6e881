#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/defaults/Value.h"

namespace sim {

// The most spaces a fixture may give one display.
inline constexpr int kMostSpaces = 1000;

// One space of a display: an ordinary desktop or a full-screen application's space.
struct Space {
  std::uint64_t id = 0;
  bool fullScreen = false;
};

// The spaces of each display, left to right, with the current one. Identifiers are unique within a
// desktop's life: a desktop added later takes a new one.
class Spaces {
 public:
  struct Display {
    std::vector<Space> spaces;
    std::size_t current = 0;
  };

  // One desktop on each of `displays` displays.
  explicit Spaces(std::size_t displays = 1);

  // Replaces a display's spaces (`fullScreen` per space, left to right; not empty) and makes the
  // one at `current` (from 0) current.
  void setDisplay(std::size_t display, const std::vector<bool>& fullScreen, std::size_t current);

  const std::vector<Display>& displays() const { return displays_; }
  // Where a space is: its display and its place there; nothing for an unknown identifier.
  struct Place {
    std::size_t display = 0;
    std::size_t index = 0;
  };
  std::optional<Place> find(std::uint64_t id) const;
  bool isCurrent(std::uint64_t id) const;
  // The current space of a display; 0 for a display it does not have.
  std::uint64_t current(std::size_t display) const;
  // The space at a place of a display, from 0; 0 when there is none.
  std::uint64_t at(std::size_t display, std::size_t index) const;

  // Makes the space left (-1) or right (1) of the display's current one current; false at an end.
  bool step(std::size_t display, int direction);
  // Appends a desktop at the right end of a display and answers its identifier (0 for a display it
  // does not have).
  std::uint64_t appendDesktop(std::size_t display);

  // The form the window server's display-spaces call gives: per display "Display Identifier" (from
  // `identifiers`), "Current Space" and "Spaces", each space with "id64" and "type" (0 desktop, 4
  // full screen).
  host::defaults::List managedDisplaySpaces(const std::vector<std::string>& identifiers) const;
  // "D *F D": a display's spaces, the current one marked.
  std::string line(std::size_t display) const;

 private:
  std::vector<Display> displays_;
  std::uint64_t nextID_ = 1;
};

}  // namespace sim
