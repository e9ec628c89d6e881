/*
 * Runs an optional callback, then presses the stored element through the accessibility interface.
 */
#include "main/accessibility/AXMenuActionTarget.h"

#include "host/ax/Accessibility.h"

namespace velmora {

void AXMenuActionTarget::invoke() {
  if (beforeInvoke) beforeInvoke();
  host::ax::performAction(element, "AXPress");
}

}  // namespace velmora
