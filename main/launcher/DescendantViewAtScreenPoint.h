#pragma once

#include <memory>

#include "host/gfx/Geometry.h"
#include "host/ui/View.h"

namespace velmora {

// Whether the view is in a window and its bounds, on the screen, hold the point (framework
// coordinates).
bool viewContainsScreenPoint(const host::ui::View& view, host::gfx::Point point);

// The frontmost view of class T under a screen point (framework coordinates) in a view tree: the
// subviews from the last to the first, depth first, then the view itself. A view that is not in a
// window is never the answer.
template <typename T>
std::shared_ptr<T> descendantViewAtScreenPoint(const std::shared_ptr<host::ui::View>& view, host::gfx::Point point) {
  if (!view) return nullptr;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    if (auto found = descendantViewAtScreenPoint<T>(*it, point)) return found;
  auto typed = std::dynamic_pointer_cast<T>(view);
  if (typed && viewContainsScreenPoint(*view, point)) return typed;
  return nullptr;
}

}  // namespace velmora
