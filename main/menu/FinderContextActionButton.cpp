#include "main/menu/FinderContextActionButton.h"

namespace velmora {

void FinderContextActionButton::mouseEntered(const host::ui::Event& event) {
  MenuHoverTooltipButton::mouseEntered(event);
  if (onPointerHoverChanged) onPointerHoverChanged(true);
}

void FinderContextActionButton::mouseExited(const host::ui::Event& event) {
  MenuHoverTooltipButton::mouseExited(event);
  if (onPointerHoverChanged) onPointerHoverChanged(false);
}

}  // namespace velmora
