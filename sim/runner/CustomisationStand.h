#pragma once

#include <memory>

#include "host/ui/Window.h"

namespace sim {

// The title of the runner's own window for the customisation content.
inline constexpr const char* kCustomisationStandTitle = "Customised Folders & Shortcuts";

// Shows the runner's stand for the customisation content, as the settings window's layout editor
// supplies it: a titled window of 480 × 640 points of content in the middle of the main screen's
// visible frame (made once, then brought to the front and made key), holding 20 points inside its
// edges a scroll view with a new TopAlignedCustomisationStackView (vertical, leading alignment,
// spacing 7). The stack becomes the shared MenuCustomisation's content, which is then rebuilt.
// Main thread, while the program runs.
std::shared_ptr<host::ui::Window> showCustomisationStand();

}  // namespace sim
