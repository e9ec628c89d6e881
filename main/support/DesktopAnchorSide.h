#pragma once

#include <optional>

namespace velmora {

// The desktop button under which a menu re-opened after a desktop switch is placed.
enum class DesktopAnchorSide { left, moveLeft, moveRight, right };

// Where the own menu opens: as the panel menu at the point, or as a pop-up placed under one of the
// desktop row's buttons (the menu re-opened after a desktop switch).
class MenuPlacement {
 public:
  static constexpr MenuPlacement panelAtPoint() { return MenuPlacement(std::nullopt); }
  static constexpr MenuPlacement underDesktopButton(DesktopAnchorSide side) { return MenuPlacement(side); }

  // The button a pop-up is placed under; none for the panel menu.
  constexpr std::optional<DesktopAnchorSide> desktopButton() const { return side_; }
  constexpr bool operator==(const MenuPlacement&) const = default;

 private:
  constexpr explicit MenuPlacement(std::optional<DesktopAnchorSide> side) : side_(side) {}
  std::optional<DesktopAnchorSide> side_;
};

}  // namespace velmora
