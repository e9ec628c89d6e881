#pragma once

#include <functional>

#include "host/ax/Element.h"

namespace velmora {

// The target of a mirrored menu item: pressing it presses the item in the other application.
class AXMenuActionTarget {
 public:
  AXMenuActionTarget(host::ax::Element pressed, std::function<void()> before)
      : element(std::move(pressed)), beforeInvoke(std::move(before)) {}

  // Runs `beforeInvoke`, then presses the element; the press's result is not examined.
  void invoke();

  host::ax::Element element;
  std::function<void()> beforeInvoke;
};

}  // namespace velmora
