#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Window.h"

namespace sim {

class Desktop;

enum class MouseButton { left = 0, right = 1, middle = 2 };

// The program's windows on screen, front to back: by window level, then the most recently ordered
// front (a window whose level changed after it came forward still sorts by its level).
std::vector<std::shared_ptr<host::ui::Window>> programWindowsInOrder();

// The program's window that takes a mouse event at a point in event coordinates: the frontmost
// one on screen whose frame contains the point (minimum edges inclusive, maximum exclusive, in
// event coordinates), skipping windows that ignore mouse events. None when no window of the
// program is there.
std::shared_ptr<host::ui::Window> programWindowAt(host::gfx::Point eventPoint);

// Connects the program's windows to the desktop: the window list and accessibility see them, and
// events that leave the taps over them reach their views.
void installProgramWindows(Desktop& desktop);

// Hardware mouse input. Each call moves or keeps the desktop's pointer (event coordinates), keeps
// the held buttons and modifiers, and hands the event to the program's window under the pointer;
// drags and releases go where the button's press went.
void postMouseMove(Desktop& desktop, host::gfx::Point eventPoint);
// The modifiers are held from the press to its release.
void postMousePress(Desktop& desktop, MouseButton button, std::uint64_t modifierFlags);
void postMouseRelease(Desktop& desktop, MouseButton button);
// A key pressed and released with these modifier flags, through the taps to the frontmost application.
void postKey(Desktop& desktop, std::uint16_t keyCode, std::uint64_t flags);
// One turn of the scroll wheel at the pointer: `deltaY` points, positive towards the top.
void postScrollWheel(Desktop& desktop, double deltaY);

}  // namespace sim
