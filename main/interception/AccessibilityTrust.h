#pragma once

namespace velmora {

// The last known answer to whether the program may use the accessibility interface. Set at start
// from the system's trust check; every accessibility probe updates it. Main thread.
bool accessibilityTrusted();
void setAccessibilityTrusted(bool trusted);

// Asks the system-wide accessibility element for the focused application, with a time-out of
// 0.15 s: success means accessibility may be used; the "disabled" error means it may not; any other
// error leaves the trusted flag as it was. Answers whether the probe succeeded.
bool probeAccessibility();

}  // namespace velmora
