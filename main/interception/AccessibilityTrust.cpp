/*
 * Keeps one process-wide answer about accessibility permission and refreshes it by probing the
 * system-wide element.
 */
#include "main/interception/AccessibilityTrust.h"

#include "host/ax/Accessibility.h"

namespace velmora {
namespace {
bool trustedNow = false;
}

bool accessibilityTrusted() { return trustedNow; }
void setAccessibilityTrusted(bool trusted) { trustedNow = trusted; }

bool probeAccessibility() {
  const auto systemWide = host::ax::systemWideElement();
  host::ax::setMessagingTimeout(systemWide, 0.15f);
  auto result = host::ax::copyAttributeValue(systemWide, "AXFocusedApplication");
  if (result.ok()) {
    setAccessibilityTrusted(true);
    return true;
  }
  // Other errors, such as a time-out, say nothing about permission, so only the return value
  // reports them.
  if (result.error == host::ax::Error::apiDisabled) setAccessibilityTrusted(false);
  return false;
}

}  // namespace velmora
