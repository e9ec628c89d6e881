/*
 * Stateless helpers that lower-case text, cut it into lines and recognise slice identifiers. ICU
 * does the Unicode work, while identifiers are matched by hand over ASCII bytes.
 */
#include "main/disks/DiskText.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace velmora {

namespace {

bool isLineBreak(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Digits after `at`, at least one; the position after them, or npos.
std::size_t afterDigits(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end == at ? std::string_view::npos : end;
}

// "disk" and digits, then `minSlices` to `maxSlices` groups of "s" and digits, and nothing else.
bool matchesIdentifier(std::string_view text, int minSlices, int maxSlices) {
  // A text shorter than four characters fails here, since substr shortens its count. A bare "disk"
  // passes and then fails for want of digits.
  if (text.substr(0, 4) != "disk") return false;
  std::size_t at = afterDigits(text, 4);
  if (at == std::string_view::npos) return false;
  int slices = 0;
  while (at < text.size()) {
    // With one slice allowed, "disk4s1" ends after its group and matches, while "disk4s1s2" is
    // refused at the second "s".
    if (text[at] != 's' || slices == maxSlices) return false;
    at = afterDigits(text, at + 1);
    if (at == std::string_view::npos) return false;
    ++slices;
  }
  return slices >= minSlices;
}

}  // namespace

std::string lowercased(std::string_view text) {
  auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string result;
  unicode.toUTF8String(result);
  return result;
}

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  std::int32_t lineStart = 0;
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t at = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // Ill-formed UTF-8 decodes to a negative value, so those bytes stay in their line unchanged.
    if (c >= 0 && isLineBreak(c)) {
      lines.emplace_back(text.substr(static_cast<std::size_t>(lineStart), static_cast<std::size_t>(at - lineStart)));
      lineStart = i;
    }
  }
  // The rest after the last break is a line too: empty text gives one empty line, and "a\n" gives
  // "a" and "".
  lines.emplace_back(text.substr(static_cast<std::size_t>(lineStart)));
  return lines;
}

bool isSliceIdentifier(std::string_view text) { return matchesIdentifier(text, 1, 1); }

}  // namespace velmora
