/*
 * Settles which update checks may run and whether the configured entries are enough to set up an
 * updater, using only the arguments given.
 */
#include "main/app/ManualUpdatePolicy.h"

#include "main/app/WebAddress.h"

namespace velmora {

std::optional<host::core::Error> manualUpdateCheckRefusal(host::system::UpdateCheck kind) {
  if (kind == host::system::UpdateCheck::userInitiated) return std::nullopt;
  return host::core::Error{"Velmora.ManualUpdates", 1, "Use Check for Updates from the Velmora menu."};
}

std::optional<std::string> manualUpdateFeed(const std::optional<host::defaults::Value>& feed,
                                            const std::optional<host::defaults::Value>& publicKey) {
  // A missing entry and one that isn't text both end as a null pointer, so a single test covers
  // them.
  const auto* address = feed ? feed->asText() : nullptr;
  if (!address || !isSecureWebAddressText(*address)) return std::nullopt;
  const auto* key = publicKey ? publicKey->asText() : nullptr;
  if (!key || key->empty()) return std::nullopt;
  return *address;
}

}  // namespace velmora
