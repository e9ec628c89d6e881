#pragma once

#include <functional>

#include "host/ax/Element.h"
#include "host/ui/Object.h"

namespace velmora {

// The target of a mirrored menu item: pressing it presses the item in the other application.
class AXMenuActionTarget : public host::ui::ActionTarget {
 public:
  AXMenuActionTarget(host::ax::Element pressed, std::function<void()> before)
      : element(std::move(pressed)), beforeInvoke(std::move(before)) {}

  // Runs `beforeInvoke`, then presses the element; the press's result is not examined.
  void invoke();

  bool respondsToAction(std::string_view action) const override { return action == "invoke:"; }
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>&) override {
    if (action == "invoke:") invoke();
  }

  host::ax::Element element;
  std::function<void()> beforeInvoke;
};

}  // namespace velmora
