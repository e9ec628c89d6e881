#include "main/interception/AccessibilityTrust.h"

namespace velmora {
namespace {
bool trustedNow = false;
}

bool accessibilityTrusted() { return trustedNow; }
void setAccessibilityTrusted(bool trusted) { trustedNow = trusted; }

}  // namespace velmora
