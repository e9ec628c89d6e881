#include "main/launcher/FinderNameOrder.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <vector>

namespace velmora {

FinderNameOrder::FinderNameOrder() {
  UErrorCode status = U_ZERO_ERROR;
  collator_ = ucol_open("en_GB", &status);
  // Case is a tertiary difference: it only parts names that are otherwise the same.
  if (U_SUCCESS(status)) ucol_setStrength(collator_, UCOL_TERTIARY);
  if (U_SUCCESS(status)) ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  if (U_FAILURE(status) && collator_) {
    ucol_close(collator_);
    collator_ = nullptr;
  }
}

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

bool FinderNameOrder::less(std::string_view a, std::string_view b) const {
  std::string keyA, keyB;
  appendSortKey(a, keyA);
  appendSortKey(b, keyB);
  return keyA != keyB ? keyA < keyB : a < b;
}

}  // namespace velmora
