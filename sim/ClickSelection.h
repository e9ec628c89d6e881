#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// How a left click changes the selection of a view that lists items (Finder's views and desktop,
// Mail's message list): a plain click selects the item under it alone, or nothing on empty space;
// Command adds or removes the item; Shift extends the selection from the nearest selected item to
// it. Command and Shift leave the selection alone on empty space.
enum class ClickSelecting { plain, toggle, extend };

// The kind of click that event flags make: Command wins over Shift; Option and Control add nothing.
ClickSelecting clickSelectingOf(std::uint64_t flags);

// The selection after a click: one flag per item the view shows, `clicked` the item under the click
// (none on empty space).
std::vector<bool> selectionAfterClick(std::vector<bool> selected, std::optional<std::size_t> clicked,
                                      ClickSelecting kind);

}  // namespace sim
