#include "main/app/WebAddress.h"

#include "host/fs/URL.h"
#include "host/net/Http.h"
#include "main/disks/DiskText.h"

namespace velmora {

bool isSecureWebAddressText(const std::string& text) {
  const auto url = host::fs::URL::fromString(text);
  if (!url || url->isFileURL() || lowercased(url->scheme()) != "https") return false;
  const auto host = url->host();
  // host/net reads the address with its own parser and must agree before anything is sent.
  return host && !host->empty() && host::net::isSecureWebAddress(text);
}

}  // namespace velmora
