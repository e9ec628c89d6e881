#pragma once

#include <string_view>

#include "host/gfx/Font.h"
#include "host/gfx/Geometry.h"

namespace host::gfx {

// One line of text laid out as the rasteriser paints it: the same faces, weight, size and options
// (unhinted, unkerned, glyph positions not rounded), so what is measured is what is painted.
struct TextLine {
  // The line's width: its advance, widened to take in ink that hangs past either end.
  double width = 0;
  // How far right of the line's left edge the first glyph starts, so that ink hanging left of it
  // stays in the line.
  double leading = 0;
  // Where the ink lies, from the line's top-left corner, y downwards (the baseline lies at the
  // font's ascender). Empty for text that paints nothing.
  Rect ink;
  // Characters that no face has a glyph for: they paint as boxes.
  int missingGlyphs = 0;
  bool operator==(const TextLine&) const = default;
};

// The line of UTF-8 text in the font. Short lines measured once are remembered, so measuring a label
// again costs little. Without the faces (a machine set up without its fonts) the width comes from a
// fixed table of advances and nothing is known of the ink. Any thread.
TextLine layOutLine(std::string_view text, const Font& font);

}  // namespace host::gfx
