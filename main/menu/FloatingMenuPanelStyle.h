#pragma once

#include "host/ui/Window.h"

namespace velmora {

// The program's own floating panels (menu levels, tool tips, the carrier of a pop-up over a full-screen
// application) float at the pop-up menu level on every desktop, out of the window cycle and beside
// full-screen windows.
inline constexpr int kFloatingMenuPanelLevel = host::ui::WindowLevel::popUpMenu;
inline constexpr unsigned kFloatingMenuPanelCollectionBehavior =
    host::ui::WindowCollectionBehavior::canJoinAllSpaces | host::ui::WindowCollectionBehavior::ignoresCycle |
    host::ui::WindowCollectionBehavior::fullScreenAuxiliary;

// Menu levels and tool tips are also see-through with a shadow, and stay when the program deactivates.
void applyFloatingMenuPanelStyle(host::ui::Panel& panel);

}  // namespace velmora
