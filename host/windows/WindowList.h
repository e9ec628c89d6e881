#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/defaults/Value.h"
#include "host/windows/Backend.h"

namespace host::windows {

// Options of the window-server list.
inline constexpr std::uint32_t kOptionOnScreenOnly = 1u << 0;
inline constexpr std::uint32_t kOptionExcludeDesktopElements = 1u << 4;

// Keys of one window's dictionary.
inline constexpr const char* kWindowNumber = "kCGWindowNumber";
inline constexpr const char* kWindowLayer = "kCGWindowLayer";
inline constexpr const char* kWindowOwnerPID = "kCGWindowOwnerPID";
inline constexpr const char* kWindowOwnerName = "kCGWindowOwnerName";
inline constexpr const char* kWindowName = "kCGWindowName";
inline constexpr const char* kWindowAlpha = "kCGWindowAlpha";
inline constexpr const char* kWindowBounds = "kCGWindowBounds";  // {"X", "Y", "Width", "Height"}, top-left origin

// The window server's windows, front to back, each described by a dictionary with the keys above.
// Nothing when the list cannot be had. Any thread.
std::optional<std::vector<defaults::Dictionary>> copyWindowList(std::uint32_t options);

}  // namespace host::windows
