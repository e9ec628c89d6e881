#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/gfx/Font.h"

namespace host::gfx {

enum class TextAlignment { left, center, right };
// What happens to text wider than its box: cut off at the box's end, or shortened with an ellipsis
// in its middle or at its end.
enum class LineBreakMode { clipping, truncatingMiddle, truncatingTail };

// How one line of text is placed in its box.
struct TextStyle {
  TextAlignment alignment = TextAlignment::left;
  LineBreakMode lineBreakMode = LineBreakMode::clipping;
  bool operator==(const TextStyle&) const = default;
};

// The text as it shows in a box of that width: itself when it fits or is clipped; otherwise, when
// truncated, as many whole characters (grapheme clusters) as fit around an ellipsis, the beginning
// keeping the extra one in the middle. Just the ellipsis, or nothing, when even that does not fit.
std::string fittedText(const std::string& text, const Font& font, double width, LineBreakMode mode);

// The first `count` user-perceived characters (grapheme clusters) of UTF-8 text; the whole text when
// it has no more. Any thread.
std::string prefixOfCharacters(const std::string& text, std::size_t count);
// The user-perceived characters (grapheme clusters) of UTF-8 text, in order; each byte on its own
// when they cannot be told. Any thread.
std::vector<std::string> charactersOf(const std::string& text);
// The number of user-perceived characters (grapheme clusters) of UTF-8 text. Any thread.
std::size_t countOfCharacters(const std::string& text);

}  // namespace host::gfx
