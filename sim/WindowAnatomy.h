#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/ax/Value.h"
#include "host/gfx/Geometry.h"
#include "sim/Applications.h"
#include "sim/GeneratedTree.h"

namespace sim {

// The parts of an application window that every window has: a title bar of 28 points with the
// close, minimise and zoom buttons at its left, all absent in full screen.
inline constexpr double kWindowTitleBarHeight = 28;

// The system's own agents (the Dock, the menu bar, the screenshot interface) show plain windows
// without either.
bool hasWindowAnatomy(const AppModel& app);

enum class WindowButton { close, minimise, zoom };
inline constexpr WindowButton kWindowButtons[] = {WindowButton::close, WindowButton::minimise, WindowButton::zoom};

// "AXCloseButton", "AXMinimizeButton" or "AXZoomButton": the button's subrole, and the window's
// attribute that names it.
const char* windowButtonRole(WindowButton button);
// "close", "minimise" or "zoom": the last part of the button's element key.
const char* windowButtonKey(WindowButton button);
std::optional<WindowButton> windowButtonFromKey(const std::string& key);
// 14 × 14 points, 8 points down and 8, 28 or 48 points in from the window's top-left corner.
host::gfx::Rect windowButtonFrame(const host::gfx::Rect& windowFrame, WindowButton button);
// The button of a window that is not in full screen at a point, if any.
std::optional<WindowButton> windowButtonAt(const WindowModel& window, host::gfx::Point point);
// Whether a point lies on the title bar of a window that is not in full screen, its buttons aside.
bool isOnTitleBarBackground(const WindowModel& window, host::gfx::Point point);
// Whether the window can be zoomed: on screen, out of full screen, movable and resizable.
bool canZoom(const WindowModel& window);

// The editor's text layout, which text areas described by a fixture share: from 4 points in from
// the area's top-left corner, lines 16 points high of characters 8 points wide, a new line at every
// line feed. The range at a point is {index, 1} on a character (indices count Unicode characters)
// and {length of the text, 0} anywhere else.
host::ax::Range textRangeAtPoint(const std::string& text, const host::gfx::Rect& area, host::gfx::Point point);

// A window's content as its fixture describes it, moved by the window's travel since the fixture
// placed it. Later elements lie in front of earlier ones.
std::vector<GenNode> describedWindowChildren(const WindowModel& window);

}  // namespace sim
