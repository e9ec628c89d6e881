/*
 * Checks and trims UTF-8 text, finds line breaks and tests disk identifiers. Validation and
 * trimming step through the bytes with ICU's UTF-8 macros, the line-break search compares raw
 * bytes, and the two identifier tests share one regular-expression helper.
 */
#include "host/coding/Text.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace host::coding {
namespace {

// Compiles the pattern on each call and answers false when ICU reports an error. find looks
// anywhere in the text, so the anchoring comes from the pattern's own ^ and $.
bool searchAnchored(const char* pattern, std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to this string without copying it, so it must outlive the matcher.
  const auto subject =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(icu::UnicodeString(pattern), 0, status));
  if (U_FAILURE(status)) return false;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
  if (U_FAILURE(status)) return false;
  const bool found = matcher->find(status);
  return U_SUCCESS(status) && found;
}

}  // namespace

bool isValidUTF8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  // U8_NEXT works with 32-bit offsets, so longer input is refused before the loop.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  std::int32_t offset = 0;
  while (offset < length) {
    UChar32 c = 0;
    U8_NEXT(data, offset, length, c);
    if (c < 0) return false;
  }
  return true;
}

// An empty result stands for empty input as well as for invalid bytes.
std::string decodeUTF8(std::string_view bytes) { return isValidUTF8(bytes) ? std::string(bytes) : std::string(); }

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(data, next, length, c);
    // An ill-formed sequence ends the trimming and stays in the result.
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    start = next;
  }
  std::int32_t end = length;
  // Bounded by start, so text that is all whitespace gives an empty string. For " a b\n", start is
  // 1 and end is 4, which leaves "a b".
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(data, start, previous, c);
    if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    end = previous;
  }
  return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// "disk2s1s3" matches; a third slice part, as in "disk2s1s3s1", does not.
bool matchesDiskIdentifier(std::string_view text) { return searchAnchored("^disk[0-9]+(?:s[0-9]+){0,2}$", text); }

bool matchesWholeDiskIdentifier(std::string_view text) { return searchAnchored("^disk[0-9]+$", text); }

bool containsLineBreak(std::string_view text) { return firstLineBreak(text) != std::string_view::npos; }

std::size_t firstLineBreak(std::string_view text) {
  // By bytes: none of these sequences can be the tail of another character, so in valid and invalid
  // UTF-8 alike they are found where decoding would find them.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t at = 0; at < size; ++at) {
    const unsigned char c = bytes[at];
    if (c >= 0x0a && c <= 0x0d) return at;
    if (c == 0xc2 && at + 1 < size && bytes[at + 1] == 0x85) return at;
    if (c == 0xe2 && at + 2 < size && bytes[at + 1] == 0x80 && (bytes[at + 2] == 0xa8 || bytes[at + 2] == 0xa9))
      return at;
  }
  return std::string_view::npos;
}

}  // namespace host::coding
