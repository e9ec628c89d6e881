#pragma once

#include <string>
#include <vector>

#include "host/gfx/Image.h"

namespace host::gfx {

// The artwork of a system symbol: its paths in a unit square (origin at the bottom left), the
// strokes' widths at regular weight, in black. None for a name the system does not know.
const std::vector<ImagePath>* symbolArtwork(const std::string& name);

// How much wider a weight strokes than regular.
double symbolStrokeScale(FontWeight weight);

}  // namespace host::gfx
