#pragma once

#include <string>
#include <vector>

#include "host/gfx/Color.h"

namespace velmora {

// The Finder tag colours in the order the menu shows them, red first and grey last.
struct FinderTagMenuEntry {
  std::string name;
  int label = 0;
  host::gfx::Color colour;
};
const std::vector<FinderTagMenuEntry>& finderTagMenuEntries();

// The glyph of a colour's circle in the row, by its name in any case; a plain dot for other names.
std::string tagCircleString(const std::string& colourName);

}  // namespace velmora
