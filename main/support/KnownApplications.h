#pragma once

namespace velmora {

// The bundle identifiers the program treats apart.
inline constexpr const char* kFinderBundleID = "com.apple.finder";

}  // namespace velmora
