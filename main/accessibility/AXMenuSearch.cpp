/*
 * Finds menus and menu items in an accessibility tree, depth first. Both title lookups fold the
 * wanted text once and pass a comparison to one recursive search, which folds each title it meets
 * and descends through the menu that firstAXMenuChild finds below an item.
 */
#include "main/accessibility/AXMenuSearch.h"

#include <unicode/unistr.h>

#include <functional>

#include "main/accessibility/AXReaders.h"

namespace velmora {
namespace {

// Full Unicode case folding, not lowercasing, so "Straße" and "STRASSE" compare equal.
std::string folded(const std::string& text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
  s.foldCase();
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::optional<host::ax::Element> search(const std::vector<host::ax::Element>& elements,
                                        const std::function<bool(const std::string&)>& matches) {
  for (const auto& element : elements) {
    // An item is tested before its submenu; a missing title counts as empty text.
    if (matches(folded(axStringAttribute(element, "AXTitle").value_or("")))) return element;
    if (auto menu = firstAXMenuChild(element)) {
      const auto children = axChildren(*menu);
      if (!children.empty())
        if (auto found = search(children, matches)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<host::ax::Element> firstAXMenuChild(const host::ax::Element& element) {
  // The direct children are all checked before one is descended into, so a menu nested in the
  // first child does not win over a second child that is itself a menu.
  const auto children = axChildren(element);
  for (const auto& child : children)
    if (axStringAttribute(child, "AXRole") == "AXMenu") return child;
  for (const auto& child : children)
    if (auto found = findAXMenuDescendant(child)) return found;
  return std::nullopt;
}

std::optional<host::ax::Element> findAXMenuDescendant(const host::ax::Element& element) {
  for (const auto& child : axChildren(element)) {
    if (axStringAttribute(child, "AXRole") == "AXMenu") return child;
    if (auto found = findAXMenuDescendant(child)) return found;
  }
  return std::nullopt;
}

std::optional<host::ax::Element> findAXMenuItemByTitle(const std::string& title,
                                                       const std::vector<host::ax::Element>& elements) {
  const auto wanted = folded(title);
  return search(elements, [&](const std::string& t) { return t == wanted; });
}

std::optional<host::ax::Element> findAXMenuItemByTitlePrefix(const std::string& prefix,
                                                             const std::vector<host::ax::Element>& elements) {
  const auto wanted = folded(prefix);
  // Searching backwards from position 0 tests only the start: "save" matches "save as" but not
  // "autosave".
  return search(elements, [&](const std::string& t) { return t.rfind(wanted, 0) == 0; });
}

}  // namespace velmora
