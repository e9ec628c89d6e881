#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/launcher/LauncherValues.h"

namespace velmora {

// The pasteboard type of a dragged category row: the row's index as decimal text.
inline constexpr const char* launcherCategoryOrderPasteboardType = "local.drelbrook.Velmora.category-order";

// A whole decimal number with an optional leading "+" or "-"; none for anything else, empty text,
// white space and numbers out of range included. Any thread.
std::optional<long long> parseCategoryOrderIndex(std::string_view text);
// The dragged row a payload names: none when there is none, it does not parse, or it is not a row of
// an order of `count` kinds.
std::optional<std::size_t> categoryOrderSourceRow(const std::optional<std::string>& payload, std::size_t count);
// Whether a drop above the proposed row may be made: the row lies within 0 ... count and the payload
// names a row.
bool categoryOrderDropAllowed(int proposedRow, const std::optional<std::string>& payload, std::size_t count);
// Moves the kind at `source` to the drop above `row` and returns the row it lands on; none, changing
// nothing, when `source` is not a row of the order.
std::optional<std::size_t> moveLauncherCategory(std::vector<LauncherItemKind>& order, std::size_t source, int row);

}  // namespace velmora
