// Pressing a chosen Mail flag command, and showing the new flag in the menu it was chosen in.
#include "host/ax/Accessibility.h"
#include "main/accessibility/AXReaders.h"
#include "main/finder/MailFlagColourView.h"
#include "main/menu/MenuSession.h"

namespace velmora {

void MenuSession::pressMailFlagCommand(const host::ax::Element& element, const std::weak_ptr<MenuSession>& controller,
                                       const host::core::UUID& generation, const std::string& title) {
  if (axBoolAttribute(element, "AXEnabled") == false) return;
  if (host::ax::performAction(element, "AXPress") != host::ax::Error::success) return;
  auto self = controller.lock();
  // A newer menu's views show their own state.
  if (!self || !(self->buildGeneration() == generation)) return;
  applyMailFlagChoice(self->mailFlagViews, title);
}

}  // namespace velmora
