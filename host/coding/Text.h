#pragma once

#include <string>
#include <string_view>

namespace host::coding {

// Whether the bytes are well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// surrogates or code points past U+10FFFF (a NUL character is well-formed).
bool isValidUTF8(std::string_view bytes);
// The bytes as UTF-8 text; empty when they are not valid UTF-8 (as the platform's decoding answers
// nothing for them).
std::string decodeUTF8(std::string_view bytes);
// The text without Unicode White_Space characters (ICU's property, line breaks among them) at
// either end.
std::string trimmingWhitespaceAndNewlines(std::string_view text);
// Whether the text holds a line break: U+000A to U+000D, U+0085, U+2028 or U+2029.
bool containsLineBreak(std::string_view text);
// The byte offset of the text's first line break (as above), or npos when it holds none.
std::size_t firstLineBreak(std::string_view text);
// The two disk identifier patterns, searched with the platform's regular expressions and anchored
// at both ends: "^disk[0-9]+(?:s[0-9]+){0,2}$" (a whole disk, a slice or a slice of a slice) and
// "^disk[0-9]+$" (a whole disk).
bool matchesDiskIdentifier(std::string_view text);
bool matchesWholeDiskIdentifier(std::string_view text);

}  // namespace host::coding
