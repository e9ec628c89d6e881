/*
 * Connects a button's pointer events to the one shared tool-tip controller: entering schedules the
 * tip, while leaving, pressing or losing the window hides it.
 */
#include "main/menu/MenuHoverTooltipButton.h"

#include "main/menu/MenuHoverTooltipController.h"

namespace velmora {

namespace options = host::ui::TrackingAreaOptions;

void MenuHoverTooltipButton::updateTrackingAreas() {
  Button::updateTrackingAreas();
  // The old area is removed first, so repeated calls leave one area and one entry event instead of
  // several.
  if (hoverTrackingArea) removeTrackingArea(hoverTrackingArea);
  hoverTrackingArea = std::make_shared<host::ui::TrackingArea>(
      bounds(), options::mouseEnteredAndExited | options::activeAlways | options::inVisibleRect,
      std::static_pointer_cast<View>(shared_from_this()));
  addTrackingArea(hoverTrackingArea);
}

// A button without a tool tip schedules nothing.
void MenuHoverTooltipButton::mouseEntered(const host::ui::Event& event) {
  Button::mouseEntered(event);
  if (!toolTip.empty())
    MenuHoverTooltipController::shared()->schedule(toolTip, std::static_pointer_cast<View>(shared_from_this()));
}

void MenuHoverTooltipButton::mouseExited(const host::ui::Event& event) {
  MenuHoverTooltipController::shared()->hide();
  Button::mouseExited(event);
}

void MenuHoverTooltipButton::mouseDown(const host::ui::Event& event) {
  // Hidden before the base class handles the press, so the tip is gone before any action the press
  // runs.
  MenuHoverTooltipController::shared()->hide();
  Button::mouseDown(event);
}

void MenuHoverTooltipButton::rightMouseDown(const host::ui::Event& event) {
  MenuHoverTooltipController::shared()->hide();
  Button::rightMouseDown(event);
}

void MenuHoverTooltipButton::otherMouseDown(const host::ui::Event& event) {
  MenuHoverTooltipController::shared()->hide();
  Button::otherMouseDown(event);
}

void MenuHoverTooltipButton::viewDidMoveToWindow() {
  Button::viewDidMoveToWindow();
  // A button taken out of its window may get no exit event, which would leave its tip on screen.
  if (!window()) MenuHoverTooltipController::shared()->hide();
}

}  // namespace velmora
