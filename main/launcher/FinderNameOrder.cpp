#include "main/launcher/FinderNameOrder.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace velmora {
namespace {

// The English collator at a strength, reading runs of digits as numbers or not; null when it cannot
// be opened.
UCollator* openCollator(UCollationStrength strength, bool numeric) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open("en_GB", &status);
  if (U_SUCCESS(status)) ucol_setStrength(collator, strength);
  if (U_SUCCESS(status) && numeric) ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  if (U_FAILURE(status) && collator) {
    ucol_close(collator);
    collator = nullptr;
  }
  return collator;
}

int compare(UCollator* collator, std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  return ucol_strcollUTF8(collator, a.data(), static_cast<std::int32_t>(a.size()), b.data(),
                          static_cast<std::int32_t>(b.size()), &status);
}

// The order of printable ASCII as the collator has it, for keys made without it. The collator gives
// every such character its own primary weight, save that a letter shares its capital's; the digits
// come together, and a run of them weighs as its number, leading zeros left out; and a small letter
// comes before its capital where nothing else differs. This is checked once against the collator,
// and the keys are not made when it does not hold.
struct AsciiOrder {
  bool holds = false;
  // Each character's primary rank, from 2 up: 0 and 1 end the primaries and mark small letters.
  std::array<std::uint8_t, 128> rank{};

  AsciiOrder() {
    UCollator* primary = openCollator(UCOL_PRIMARY, false);
    UCollator* tertiary = openCollator(UCOL_TERTIARY, true);
    if (primary && tertiary) holds = learn(primary, tertiary);
    if (primary) ucol_close(primary);
    if (tertiary) ucol_close(tertiary);
  }

  static bool isLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

  bool learn(UCollator* primary, UCollator* tertiary) {
    std::vector<char> characters;
    for (char c = 0x20; c < 0x7f; ++c) characters.push_back(c);
    std::stable_sort(characters.begin(), characters.end(), [primary](char a, char b) {
      return compare(primary, std::string_view(&a, 1), std::string_view(&b, 1)) < 0;
    });
    std::uint8_t next = 2;
    for (std::size_t i = 0; i < characters.size(); ++i) {
      const char c = characters[i];
      const char before = i > 0 ? characters[i - 1] : '\0';
      const bool sameAsBefore = i > 0 && compare(primary, std::string_view(&before, 1), std::string_view(&c, 1)) == 0;
      if (sameAsBefore != (isLetter(c) && before != c && (before | 0x20) == (c | 0x20))) return false;
      if (c >= '1' && c <= '9' && before != c - 1) return false;
      rank[static_cast<unsigned char>(c)] = sameAsBefore ? rank[static_cast<unsigned char>(before)] : next++;
    }
    return compare(tertiary, "a", "A") < 0 && compare(tertiary, "a01", "a1") == 0 &&
           compare(tertiary, "x9", "x10") < 0 && compare(tertiary, "a1B", "a01b") > 0;
  }
};

const AsciiOrder& asciiOrder() {
  static const AsciiOrder order;
  return order;
}

// A run of digits longer than this is weighed in parts by the collator; such a name takes its key.
constexpr std::size_t kLongestNumber = 254;

}  // namespace

// Case is a tertiary difference: it only parts names that are otherwise the same.
FinderNameOrder::FinderNameOrder() : collator_(openCollator(UCOL_TERTIARY, true)) {}

FinderNameOrder::~FinderNameOrder() {
  if (collator_) ucol_close(collator_);
}

void FinderNameOrder::appendSortKey(std::string_view name, std::string& keys) const {
  // Without a collator every key is empty and the names' bytes decide.
  if (!collator_) return;
  // Bytes that are not UTF-8 read as U+FFFD, as the file manager shows them.
  UChar stack[256];
  std::vector<UChar> heap;
  UChar* text = stack;
  std::int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(stack, 256, &length, name.data(), static_cast<std::int32_t>(name.size()), 0xFFFD, nullptr,
                       &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    heap.resize(static_cast<std::size_t>(length));
    text = heap.data();
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text, length, &length, name.data(), static_cast<std::int32_t>(name.size()), 0xFFFD, nullptr,
                         &status);
  }
  if (U_FAILURE(status)) return;
  std::uint8_t buffer[512];
  const std::int32_t size = ucol_getSortKey(collator_, text, length, buffer, sizeof buffer);
  if (size <= static_cast<std::int32_t>(sizeof buffer)) {
    keys.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    return;
  }
  const std::size_t at = keys.size();
  keys.resize(at + static_cast<std::size_t>(size));
  ucol_getSortKey(collator_, text, length, reinterpret_cast<std::uint8_t*>(keys.data() + at), size);
}

bool FinderNameOrder::appendAsciiSortKey(std::string_view name, std::string& keys) const {
  const AsciiOrder& order = asciiOrder();
  if (!collator_ || !order.holds) return false;
  // The primaries: a rank a character, and for a run of digits the digits' rank, the number's length
  // without its leading zeros and its digits; then 1. Then each letter's case: 0 small, 1 capital.
  // A name is at most a few hundred bytes; a longer one takes the collator's key.
  char key[1024];
  if (name.size() * 3 + 1 > sizeof key) return false;
  std::size_t length = 0;
  std::size_t letters = 0;
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c >= 0x7f) return false;
    if (c >= '0' && c <= '9') {
      std::size_t end = i + 1;
      while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
      if (end - i > kLongestNumber) return false;
      while (i + 1 < end && name[i] == '0') ++i;
      key[length++] = static_cast<char>(order.rank['0']);
      key[length++] = static_cast<char>(end - i);
      for (; i < end; ++i) key[length++] = name[i];
      continue;
    }
    key[length++] = static_cast<char>(order.rank[c]);
    letters += AsciiOrder::isLetter(static_cast<char>(c));
    ++i;
  }
  key[length++] = '\1';
  if (letters > 0)
    for (const char c : name)
      if (AsciiOrder::isLetter(c)) key[length++] = c >= 'a' ? '\0' : '\1';
  keys.append(key, length);
  return true;
}

bool FinderNameOrder::less(std::string_view a, std::string_view b) const {
  std::string keyA, keyB;
  appendSortKey(a, keyA);
  appendSortKey(b, keyB);
  return keyA != keyB ? keyA < keyB : a < b;
}

}  // namespace velmora
