#pragma once

#include <optional>
#include <vector>

#include "host/ax/Element.h"

namespace velmora {

// How many times the selection of a Mail row or an ordinary Finder item is checked again after its
// click, one main-queue turn apart; and a Finder column-view row's timed checks.
inline constexpr int kSelectionTurnChecks = 96;
inline constexpr int kColumnSelectionChecks = 12;
inline constexpr double kColumnSelectionInterval = 0.012;

// What Mail's message list says of the row under the pointer: whether it must be selected before
// the menu. `rowSelected` is the row's "AXSelected" (none when unreadable); the lists are the
// list's "AXSelectedRows" and "AXSelectedChildren" (empty when unreadable).
bool mailListRowNeedsSelection(std::optional<bool> rowSelected, const std::vector<host::ax::Element>& selectedRows,
                               const std::vector<host::ax::Element>& selectedChildren, const host::ax::Element& row);

}  // namespace velmora
