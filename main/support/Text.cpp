/*
 * Compares UTF-8 texts with Unicode case folded, and lowers ASCII letters byte by byte without
 * touching the bytes of other characters.
 */
#include "main/support/Text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmora {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b), U_FOLD_CASE_DEFAULT) == 0;
}

std::string asciiLowercased(std::string text) {
  for (auto& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace velmora
