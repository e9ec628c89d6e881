/*
 * Tests a view against a screen point by converting its bounds to window, then screen coordinates;
 * no window means false.
 */
#include "main/launcher/DescendantViewAtScreenPoint.h"

#include "host/ui/Window.h"

namespace velmora {

bool viewContainsScreenPoint(const host::ui::View& view, host::gfx::Point point) {
  auto window = view.window();
  if (!window) return false;
  const auto inWindow = view.convertRectToView(view.bounds(), nullptr);
  return window->convertRectToScreen(inWindow).contains(point);
}

}  // namespace velmora
