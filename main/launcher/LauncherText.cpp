/*
 * Compares two UTF-8 strings for display order with an ICU collator, and falls back to ICU case
 * folding when no collator could be made or a comparison fails. Both public functions keep their
 * own collator per thread and hand it to one shared routine, which converts the text and reduces
 * the result to -1, 0 or 1.
 */
#include "main/launcher/LauncherText.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

namespace velmora {
namespace {

std::unique_ptr<icu::Collator> makeCollator(bool numeric) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("en", "GB"), status));
  if (U_FAILURE(status) || !collator) return nullptr;
  // Secondary strength tells accents apart but not letter case.
  collator->setStrength(icu::Collator::SECONDARY);
  collator->setAttribute(UCOL_NUMERIC_COLLATION, numeric ? UCOL_ON : UCOL_OFF, status);
  return collator;
}

int compareWith(const icu::Collator* collator, std::string_view a, std::string_view b) {
  auto ua = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())));
  auto ub = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())));
  // The fallback folds case but has no numeric rule, so "Disk 10" then sorts before "Disk 9".
  if (!collator) return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT);
  UErrorCode status = U_ZERO_ERROR;
  const auto result = collator->compare(ua, ub, status);
  if (U_FAILURE(status)) return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT);
  return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

}  // namespace

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
  // Made on the first call in each thread. A null result is kept too, so that thread stays on the
  // fallback.
  thread_local const auto collator = makeCollator(false);
  return compareWith(collator.get(), a, b);
}

int localizedStandardCompare(std::string_view a, std::string_view b) {
  thread_local const auto collator = makeCollator(true);
  return compareWith(collator.get(), a, b);
}

}  // namespace velmora
