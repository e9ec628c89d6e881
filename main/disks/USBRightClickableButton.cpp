#include "main/disks/USBRightClickableButton.h"

#include "host/core/ProcessGlobals.h"

namespace velmora {

namespace {

// The class flag belongs to the process, so a new launch starts with it clear.
struct RightClickAction {
  bool inProgress = false;
};

}  // namespace

std::shared_ptr<USBRightClickableButton> USBRightClickableButton::withTitle(
    std::string title, const std::weak_ptr<host::ui::ActionTarget>& target, std::string action) {
  auto button = std::make_shared<USBRightClickableButton>();
  button->title = std::move(title);
  button->target = target;
  button->action = std::move(action);
  button->setFrame({{0, 0}, button->intrinsicContentSize()});
  return button;
}

bool USBRightClickableButton::rightClickActionInProgress() {
  return host::core::ProcessGlobals::state<RightClickAction>().inProgress;
}

void USBRightClickableButton::rightMouseDown(const host::ui::Event& event) {
  (void)event;
  if (!isEnabled()) return;
  auto& flag = host::core::ProcessGlobals::state<RightClickAction>();
  flag.inProgress = true;
  // The action may close the popover and release this button; keep it for the length of the send.
  auto self = shared_from_this();
  if (!action.empty()) sendAction();
  flag.inProgress = false;
}

}  // namespace velmora
