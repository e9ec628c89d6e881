// Pressing a chosen Mail flag command, and showing the new flag in the menu it was chosen in.
#include "host/ax/Accessibility.h"
#include "main/accessibility/AXReaders.h"
#include "main/finder/MailFlagColourView.h"
#include "main/menu/MailFlagsMenu.h"

namespace velmora {

void MailFlagsRow::pressMailFlagCommand(const host::ax::Element& element, const std::weak_ptr<MailFlagsRow>& row,
                                        const host::core::UUID& generation, const std::string& title) {
  if (axBoolAttribute(element, "AXEnabled") == false) return;
  if (host::ax::performAction(element, "AXPress") != host::ax::Error::success) return;
  auto self = row.lock();
  // A newer menu's views show their own state.
  if (!self || !(self->context_.menu.buildGeneration() == generation)) return;
  applyMailFlagChoice(self->views_, title);
}

}  // namespace velmora
