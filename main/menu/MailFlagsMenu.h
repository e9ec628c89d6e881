#pragma once

#include <string>
#include <vector>

#include "host/ax/Element.h"

namespace velmora {

// The flag colours offered over Mail and Outlook, in the order the row shows them.
const std::vector<std::string>& mailFlagColourTitles();

// Whether an accessibility menu item shows a mark: a mark character that is not only white space,
// else an "AXValue" of true.
bool isAXMenuItemChecked(const host::ax::Element& element);

}  // namespace velmora
