#pragma once

#include <optional>

namespace velmora {

// The desktop button under which a menu re-opened after a desktop switch is placed.
enum class DesktopAnchorSide { left, moveLeft, moveRight, right };

// The menu kind the presenting operations carry: 0 to 3 re-open the menu under one of the four desktop
// buttons (the sides in this order); this one opens the panel menu at the point.
inline constexpr int kPanelMenuAtPoint = 4;

// The side of a menu kind; none for the panel menu at the point and for any other kind.
inline std::optional<DesktopAnchorSide> anchorForMenuKind(int kind) {
  if (kind < 0 || kind > 3) return std::nullopt;
  return static_cast<DesktopAnchorSide>(kind);
}

}  // namespace velmora
