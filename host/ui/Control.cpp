#include "host/ui/Control.h"

#include "host/core/RunLoop.h"
#include "host/ui/Application.h"

namespace host::ui {

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  setNeedsDisplay(true);
}

bool Control::sendAction() {
  if (action.empty()) return false;
  return Application::shared().sendAction(action, target.lock(), shared_from_this());
}

bool Button::isInside(const Event& event) const {
  return isMouseInRect(convertPointFromView(event.locationInWindow, nullptr), bounds());
}

void Button::mouseDown(const Event& event) {
  if (!isEnabled()) return;
  // The release may arrive inside the loop below or, when no input comes meanwhile, after it.
  auto self = std::static_pointer_cast<Button>(shared_from_this());
  pressed_ = true;
  highlighted_ = isInside(event);
  setNeedsDisplay(true);
  core::RunLoop::main().run(core::RunLoopMode::EventTracking, [self] { return !self->pressed_; });
}

void Button::mouseDragged(const Event& event) {
  if (!pressed_) return;
  const bool inside = isInside(event);
  if (inside != highlighted_) setNeedsDisplay(true);
  highlighted_ = inside;
}

void Button::mouseUp(const Event& event) {
  if (!pressed_) return;
  pressed_ = false;
  highlighted_ = false;
  setNeedsDisplay(true);
  if (isEnabled() && isInside(event)) sendAction();
}

}  // namespace host::ui
