#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The text of UTF-8 bytes; empty when they are not valid UTF-8.
std::string decodeUTF8(std::string_view bytes);
// The text without Unicode white space (line breaks included) at either end.
std::string trimmingWhitespaceAndNewlines(std::string_view text);
// The text in lower case (Unicode, root locale).
std::string lowercased(std::string_view text);
// The text cut at line breaks (U+000A to U+000D, U+0085, U+2028, U+2029); "\r\n" is two breaks.
std::vector<std::string> linesOf(std::string_view text);

// "^disk[0-9]+(?:s[0-9]+){0,2}$": a whole disk, a slice or a slice of a slice.
bool isDiskIdentifier(std::string_view text);
// "^disk[0-9]+$": a whole disk.
bool isWholeDiskIdentifier(std::string_view text);
// "^disk[0-9]+s[0-9]+$": a slice of a whole disk.
bool isSliceIdentifier(std::string_view text);

}  // namespace velmora
