#pragma once

namespace velmora {

// The last known answer to whether the program may use the accessibility interface. Set at start
// from the system's trust check; every accessibility probe updates it. Main thread.
bool accessibilityTrusted();
void setAccessibilityTrusted(bool trusted);

}  // namespace velmora
