#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Window.h"

namespace velmora {
class AppDelegate;
}

namespace sim {

// The program's windows on screen that take mouse events, front to back (programWindowsInOrder):
// those a script's targets are searched in. Main thread.
std::vector<std::shared_ptr<host::ui::Window>> programWindowsFrontToBack();

// A view of the program's windows that a script names with TEXT, or TEXT and N: the N-th (from 1)
// view that matches, searched in `windows` in order and, in each, depth first in print order (a
// stack view's arranged views in their order). An element matches when TEXT is exactly its name,
// title, text, selected pop-up title, user-interface identifier, tool tip or label (the nearest
// label before it among its container's earlier views), or its kind and number among its window's
// elements of that kind ("button 2", "popup 1"). Hidden views and what they hold never match, and views that
// are no elements never do (the rows of the panel menu among them; the buttons of a row view do),
// except a view inside a menu item's row view, which matches by its tool tip (as `print row …
// frames` lists it).
// A view's tool-tip areas match by their tool tips too, after the view itself. Its place: its
// centre (an area's centre) on screen, in event coordinates. Nothing when fewer than N views match.
// `program` is the running program's delegate (null for none), whose open panel menu's rows count.
std::optional<host::gfx::Point> viewTargetPlace(const velmora::AppDelegate* program,
                                                const std::vector<std::shared_ptr<host::ui::Window>>& windows,
                                                const std::string& text, int nth = 1);

// Where a row of a table lies: its centre, or a quarter of its height below its top edge or above
// its bottom edge.
enum class RowPart { centre, top, bottom };

// `"TABLE" row N [top|bottom]`: the place of row N (from 0) of the first table named TABLE (its
// first column's identifier) in `windows`, in event coordinates; with `scroll`, every scroll view
// around the row first scrolls it into view. Nothing when there is no such table or row.
std::optional<host::gfx::Point> tableRowPlace(const std::vector<std::shared_ptr<host::ui::Window>>& windows,
                                              const std::string& table, int row, RowPart part, bool scroll);

// Scrolls a view into sight in every scroll view around it, innermost first, as `move to` does
// before it moves.
void scrollViewIntoView(const host::ui::View& view);

// Scrolls the N-th view named TEXT into view in every scroll view around it, innermost first, as
// `move to` does before it moves; nothing when no view matches.
void scrollTargetIntoView(const std::vector<std::shared_ptr<host::ui::Window>>& windows, const std::string& text,
                          int nth = 1);

}  // namespace sim
