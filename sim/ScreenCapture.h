#pragma once

#include <cstdint>

#include "host/gfx/Bitmap.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Window.h"
#include "sim/Applications.h"

namespace sim {

// The screenshot interface's selection: none, an area, or a window (after Space).
enum class CaptureMode { none, area, window };

// What a key-down does to the screenshot interface.
struct CaptureKey {
  bool taken = false;  // the key goes to the interface, not to the application in front
  CaptureMode next = CaptureMode::none;
  bool captureScreen = false;
  bool operator==(const CaptureKey&) const = default;
};

// Shift-Command-3 captures the main screen and Shift-Command-4 starts an area selection, whatever
// application is in front. While a selection runs every key goes to the interface: Space switches
// between an area and a window, Escape ends the selection, other keys change nothing.
CaptureKey screenCaptureKey(CaptureMode mode, std::uint16_t keyCode, std::uint64_t flags);

// Pictures at two pixels a point, as `shot` takes them. Main thread.
// The main screen as `shot` renders it: the program's windows over a plain desktop.
host::gfx::Bitmap renderMainScreen();
// A rectangle of the main screen (event coordinates), rendered the same way.
host::gfx::Bitmap renderScreenArea(const host::gfx::Rect& eventRect);
// One of the program's windows alone, drawn as `shot` draws it, on its background colour.
host::gfx::Bitmap renderProgramWindow(const host::ui::Window& window);
// An application's window as the simulated desktop knows it: its body, its title bar with its title,
// and an editor's text.
host::gfx::Bitmap renderApplicationWindow(const AppModel& app, const WindowModel& window);

}  // namespace sim
