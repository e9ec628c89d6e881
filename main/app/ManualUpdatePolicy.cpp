#include "main/app/ManualUpdatePolicy.h"

namespace velmora {

std::optional<host::core::Error> manualUpdateCheckRefusal(host::system::UpdateCheck kind) {
  if (kind == host::system::UpdateCheck::userInitiated) return std::nullopt;
  return host::core::Error{"Velmora.ManualUpdates", 1, "Use Check for Updates from the Velmora menu."};
}

}  // namespace velmora
