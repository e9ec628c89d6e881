#pragma once

#include <cstddef>
#include <string>

#include "host/gfx/Color.h"
#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Image.h"
#include "host/ui/Appearance.h"

namespace velmora {

// The 24 × 24 badge of a tag colour: its glyph in the system font at the alpha (clamped to 0 to 1),
// ringed by a thin oval, white in the dark appearance and black in the light one; a strong ring at
// full alpha, a faint one below.
host::gfx::Image makeTagBadgeImage(const std::string& glyph, host::ui::AppearanceName appearance, double alpha);

// The system colour of a position of the tag row: red, orange, yellow, green, blue, purple, grey.
host::gfx::Color tagRowColour(std::size_t position);

// The glow behind a selected colour: a radial gradient of the colour fading out from the centre to
// a radius of 20 points.
void drawTagGlow(host::gfx::GraphicsContext& context, host::gfx::Point centre, const host::gfx::Color& colour);

}  // namespace velmora
