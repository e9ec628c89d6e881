#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace sim {

// The accessibility side of the program's own views: which views are elements and with what role.
// Controls carry the platform's roles ("AXButton", "AXCheckBox", "AXRadioButton", "AXPopUpButton",
// "AXStaticText", "AXTextField", "AXTextArea"); stack views are "AXGroup" elements; other views
// (plain views, scroll views, image views) are not elements, and their subviews stand in their
// place. Hidden views and what they hold are not in the tree.
std::optional<std::string> accessibilityRole(const host::ui::View& view);

// The element children of a view (or of a window's content view, for the window), in subview
// order.
std::vector<std::shared_ptr<host::ui::View>> accessibilityChildren(const host::ui::View& view);

// The element at a path of child indices from a window's content; none when the path leads
// nowhere.
std::shared_ptr<host::ui::View> accessibilityElementAtPath(const host::ui::Window& window,
                                                           const std::vector<int>& path);

// The path of the deepest element of the window at a point (event coordinates); empty when the
// point is on no element (the window itself).
std::vector<int> accessibilityPathAt(const host::ui::Window& window, host::gfx::Point eventPoint);

// The element's frame on the screen, event coordinates.
host::gfx::Rect accessibilityFrame(const host::ui::View& view);

}  // namespace sim
