#pragma once

#include <functional>

#include "main/menu/MenuHoverTooltipButton.h"

namespace velmora {

// A button of the Finder context row; its tool tip names its command ("Move to Trash" and the rest).
// Whoever shows the row may follow the pointer entering (true) and leaving (false) it. Main thread.
class FinderContextActionButton : public MenuHoverTooltipButton {
 public:
  using MenuHoverTooltipButton::MenuHoverTooltipButton;

  std::function<void(bool inside)> onPointerHoverChanged;

  void mouseEntered(const host::ui::Event& event) override;
  void mouseExited(const host::ui::Event& event) override;
};

}  // namespace velmora
