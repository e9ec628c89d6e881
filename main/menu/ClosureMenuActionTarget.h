#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "host/ui/Object.h"

namespace velmora {

// The target of a menu item that runs a closure. Items hold their targets weakly, so whoever
// installs one keeps it (for the open menu, its `MenuTargets`). Main thread.
class ClosureMenuActionTarget : public host::ui::ActionTarget,
                                public std::enable_shared_from_this<ClosureMenuActionTarget> {
 public:
  static std::shared_ptr<ClosureMenuActionTarget> make(std::function<void()> handler) {
    return std::make_shared<ClosureMenuActionTarget>(std::move(handler));
  }
  explicit ClosureMenuActionTarget(std::function<void()> closure) : handler(std::move(closure)) {}

  const std::function<void()> handler;

  // The action "invoke:": runs the handler; the sender is ignored.
  void invoke(const std::shared_ptr<host::ui::Object>& sender);

  bool respondsToAction(std::string_view action) const override { return action == "invoke:"; }
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
};

}  // namespace velmora
