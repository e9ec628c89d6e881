#pragma once

#include "host/ui/Control.h"

namespace velmora {

// A push button that a right click presses too: the right-button press sends its action to its
// target, with the button as sender, as a left click would, and goes no further. Main thread only.
class USBRightClickableButton : public host::ui::Button {
 public:
  using host::ui::Button::Button;

  // A bordered push button with the system font's title, as `Button::buttonWithTitle` makes one.
  static std::shared_ptr<USBRightClickableButton> withTitle(std::string title,
                                                            const std::weak_ptr<host::ui::ActionTarget>& target,
                                                            std::string action);

  // True only while a right click is sending some such button's action, so the action can tell.
  static bool rightClickActionInProgress();

  void rightMouseDown(const host::ui::Event& event) override;
};

}  // namespace velmora
