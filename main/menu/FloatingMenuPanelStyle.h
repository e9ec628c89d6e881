#pragma once

#include "host/ui/Window.h"

namespace velmora {

// The program's own floating panels (menu levels, tool tips) float above other windows at the pop-up
// menu level on every desktop, see-through with a shadow, and stay when the program deactivates.
void applyFloatingMenuPanelStyle(host::ui::Panel& panel);

}  // namespace velmora
