#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/ui/View.h"

namespace sim {

// What `print menu` shows for a view of colour choices that an Adjust press can choose in (the Mail
// flag row and column, the Finder tag row and column): one entry per command or colour in order, by
// its tool tip (a tag column's by its title), in parentheses when disabled, followed by " [on]" when
// it is on. Nothing for any other view.
std::optional<std::vector<std::string>> colourChoiceEntries(const host::ui::View& view);

}  // namespace sim
