#pragma once

#include <optional>

namespace velmora {

// The desktop button under which a menu re-opened after a desktop switch is placed.
enum class DesktopAnchorSide { left, moveLeft, moveRight, right };

// The menu kind the presenting operations carry: 0 to 3 the four sides, anything else none.
inline std::optional<DesktopAnchorSide> anchorForMenuKind(int kind) {
  if (kind < 0 || kind > 3) return std::nullopt;
  return static_cast<DesktopAnchorSide>(kind);
}

}  // namespace velmora
