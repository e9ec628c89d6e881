/*
 * Measures text by laying it out and taking the line's width.
 */
#include "host/gfx/Font.h"

#include "host/gfx/TextLine.h"

namespace host::gfx {

double Font::widthOfString(std::string_view text) const { return layOutLine(text, *this).width; }

}  // namespace host::gfx
