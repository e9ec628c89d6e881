#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "host/ui/Control.h"
#include "host/ui/Object.h"

namespace velmora {

// The target of a button inside a menu row: runs a closure with the sending button. Buttons hold
// their targets weakly, so whoever installs one keeps it (for the open menu, its `MenuTargets`).
// Main thread.
class ButtonClosureActionTarget : public host::ui::ActionTarget,
                                  public std::enable_shared_from_this<ButtonClosureActionTarget> {
 public:
  using Handler = std::function<void(const std::shared_ptr<host::ui::Button>& sender)>;

  static std::shared_ptr<ButtonClosureActionTarget> make(Handler handler) {
    return std::make_shared<ButtonClosureActionTarget>(std::move(handler));
  }
  explicit ButtonClosureActionTarget(Handler closure) : handler(std::move(closure)) {}

  const Handler handler;

  // The action "invoke:": runs the handler with the sending button.
  void invoke(const std::shared_ptr<host::ui::Button>& sender);

  bool respondsToAction(std::string_view action) const override { return action == "invoke:"; }
  // A sender that is not a button is not this target's to act on.
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;
};

}  // namespace velmora
