#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The text in lower case (Unicode, root locale).
std::string lowercased(std::string_view text);
// The text cut at line breaks (U+000A to U+000D, U+0085, U+2028, U+2029); "\r\n" is two breaks.
std::vector<std::string> linesOf(std::string_view text);

// "^disk[0-9]+s[0-9]+$": a slice of a whole disk.
bool isSliceIdentifier(std::string_view text);

}  // namespace velmora
