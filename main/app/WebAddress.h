#pragma once

#include <string>

namespace velmora {

// True when the text parses as a URL whose scheme is "https" in any letter case and that has a host:
// the only addresses the updater's feed and the support form may use.
bool isSecureWebAddressText(const std::string& text);

}  // namespace velmora
