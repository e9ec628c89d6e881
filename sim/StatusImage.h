#pragma once

#include <optional>
#include <string>

namespace sim {

// The program's menu-bar image as its bundle ships it (Contents/Resources/MenuBarTemplate.png): an
// 18 × 18 pixel template of our own drawing, a bold "V" in black on a clear ground. None when it
// cannot be encoded.
std::optional<std::string> statusImagePNG();

}  // namespace sim
