#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/ax/Element.h"

namespace velmora {

// The element of role "AXMenu" below an element: a child first, then depth first.
std::optional<host::ax::Element> firstAXMenuChild(const host::ax::Element& element);
std::optional<host::ax::Element> findAXMenuDescendant(const host::ax::Element& element);
// The first menu item, depth first through the items' menus, whose title equals the title, or
// begins with the prefix, ignoring case.
std::optional<host::ax::Element> findAXMenuItemByTitle(const std::string& title,
                                                       const std::vector<host::ax::Element>& elements);
std::optional<host::ax::Element> findAXMenuItemByTitlePrefix(const std::string& prefix,
                                                             const std::vector<host::ax::Element>& elements);

}  // namespace velmora
