/*
 * Works out from the accessibility tree which Finder item lies at a point, which items are
 * selected along with it and whether a click there may be adjusted. The point queries look up the
 * element, climb its parents into a chain that runs from the innermost element outwards, and
 * resolve a file URL from that chain. The item has to be resolved before the control test, which
 * reads a text field differently when an item is known. Column view has a path of its own, where
 * the URL comes from the name field of a row.
 */
#include "main/accessibility/FinderItemUnderPointer.h"

#include <algorithm>
#include <set>
#include <string>

#include "host/ax/Accessibility.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/accessibility/FinderElementURLs.h"
#include "main/support/Text.h"

namespace velmora {
namespace {

using host::ax::Element;
using host::fs::URL;
using Chain = std::vector<Element>;

using RoleSet = std::set<std::string, std::less<>>;
const RoleSet kControlRoles{"AXButton", "AXTextField", "AXPopUpButton", "AXCheckBox",
                            "AXSlider", "AXToolbar",   "AXMenuButton",  "AXSearchField"};
// The control roles without AXSearchField, which does not block an adjusted click.
const RoleSet kAdjustBlockingRoles{"AXButton", "AXTextField", "AXPopUpButton", "AXCheckBox",
                                   "AXSlider", "AXToolbar",   "AXMenuButton"};
// Elements that enclose items. Their own URLs are not read when an item is sought, since such a
// URL would stand for the container and not for the item in it.
const RoleSet kContainerRoles{"AXList",       "AXOutline",    "AXCollectionList", "AXTable",  "AXBrowser",
                              "AXScrollArea", "AXSplitGroup", "AXToolbar",        "AXWindow", "AXApplication"};
const RoleSet kItemRoles{"AXImage", "AXIcon", "AXRow", "AXCell", "AXStaticText", "AXTextField"};
const RoleSet kIconOrNameRoles{"AXImage", "AXIcon", "AXTextField"};
const RoleSet kBackgroundRoles{"AXGroup",          "AXScrollArea", "AXList",   "AXOutline",
                               "AXCollectionList", "AXTable",      "AXBrowser"};
// The background roles without AXGroup: a group alone does not show that the point is inside a
// file view.
const RoleSet kViewRoles{"AXScrollArea", "AXList", "AXOutline", "AXCollectionList", "AXTable", "AXBrowser"};
const RoleSet kItemLikeRoles{"AXRow",      "AXCell",       "AXButton", "AXToolbar", "AXMenuButton",
                             "AXSplitter", "AXStaticText", "AXImage",  "AXIcon"};

// These limits bound how many elements are visited, since reading attributes means asking another
// process.
constexpr std::size_t kChainLimit = 16;
constexpr std::size_t kColumnRowLimit = 96;
constexpr std::size_t kAdjustGateLimit = 10;

std::string role(const Element& e) { return axStringAttribute(e, "AXRole").value_or(""); }

std::optional<host::gfx::Rect> frameOf(const Element& e) {
  auto position = axPosition(e);
  if (!position) return std::nullopt;
  auto size = axSize(e);
  if (!size) return std::nullopt;
  return host::gfx::Rect{*position, *size};
}

bool frameContains(const Element& e, double x, double y) {
  auto frame = frameOf(e);
  return frame && frame->contains({x, y});
}

bool chainHasColumnBrowser(const Chain& chain) {
  return std::any_of(chain.begin(), chain.end(), [](const Element& e) {
    return role(e) == "AXBrowser" && axStringAttribute(e, "AXIdentifier") == "ColumnView";
  });
}

bool isFinder(std::int32_t pid) {
  auto running = host::workspace::runningApplication(pid);
  return running && running->bundleIdentifier == "com.apple.finder";
}

// Either attribute may carry the hint, and it may stand anywhere in the text in any ASCII letter
// case, so "Finder Sidebar List" counts.
bool mentionsSidebar(const Element& e) {
  for (const char* attribute : {"AXIdentifier", "AXDescription"}) {
    auto text = axStringAttribute(e, attribute);
    if (!text) continue;
    const auto lower = asciiLowercased(*text);
    if (lower.find("sidebar") != std::string::npos || lower.find("source list") != std::string::npos) return true;
  }
  return false;
}

// A list matches when one of its elements is in the chain, has a frame over the point, or carries
// the item's URL. The URL is compared last, and only when an item is known.
bool listMatchesItem(const std::vector<Element>& list, const Chain& chain, double x, double y,
                     const std::optional<URL>& item) {
  const std::string itemPath = item ? standardizedFilePath(*item) : std::string();
  for (const auto& element : list) {
    if (std::find(chain.begin(), chain.end(), element) != chain.end()) return true;
    if (frameContains(element, x, y)) return true;
    if (item)
      if (auto url = axURL(element); url && canonicallyEqual(standardizedFilePath(*url), itemPath)) return true;
  }
  return false;
}

}  // namespace

// Index 0 is the element hit, and the window, when reached within the limit, is the last entry.
// Callers rely on this order when they look at the front or at neighbouring entries.
Chain axAncestorChain(const std::optional<Element>& element, std::optional<std::int32_t> pid) {
  Chain chain;
  std::optional<Element> current = element;
  while (current && *current && chain.size() < kChainLimit) {
    if (pid) {
      auto owner = host::ax::getPid(*current);
      // Stops at the first element known to belong to another process; one whose owner cannot be
      // read is kept.
      if (owner.ok() && *owner.value != *pid) break;
    }
    chain.push_back(*current);
    if (role(*current) == "AXWindow") break;
    auto parent = host::ax::copyAttributeValue(*current, "AXParent");
    auto next = parent.ok() ? parent.value->as<Element>() : nullptr;
    current = next ? std::optional<Element>(*next) : std::nullopt;
  }
  return chain;
}

bool isFinderControlUnderPointer(const Chain& chain, const std::optional<URL>& itemURL) {
  for (const auto& element : chain) {
    const auto r = role(element);
    // Over a known item a text field is taken for its name label, and counts as a control only
    // while it has the focus, as during renaming. Without an item each text field is a control.
    if (r == "AXTextField") {
      if (!itemURL) return true;
      if (axBoolAttribute(element, "AXFocused") == true) return true;
      continue;
    }
    if (kControlRoles.count(r)) return true;
  }
  return false;
}

std::vector<std::vector<Element>> finderCandidateLists(const std::vector<Element>& elements) {
  std::vector<std::vector<Element>> lists;
  for (const auto& element : elements)
    for (const char* attribute : {"AXSelectedRows", "AXSelectedChildren"}) {
      auto list = axElementList(element, attribute);
      if (!list.empty()) lists.push_back(std::move(list));
    }
  // The longest selection is tried first. The sort is stable, so among equal sizes the list of the
  // inner element stays ahead: sizes 1, 3, 3 become 3, 3, 1 with both threes in their old order.
  std::stable_sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return lists;
}

// A row is accepted only with an icon and a name field that carries a URL, both with readable
// frames; anything missing gives no target.
std::optional<FinderColumnSelectionTarget> finderColumnRowTarget(const Element& row, const Element& list,
                                                                 bool overIconOrName, double x, double y) {
  if (role(row) != "AXGroup" || role(list) != "AXList" || !frameContains(row, x, y)) return std::nullopt;
  const auto children = axChildren(row);
  auto icon = std::find_if(children.begin(), children.end(), [](const Element& e) {
    const auto r = role(e);
    return r == "AXImage" || r == "AXIcon";
  });
  if (icon == children.end()) return std::nullopt;
  auto name = std::find_if(children.begin(), children.end(),
                           [](const Element& e) { return role(e) == "AXTextField" && axURL(e).has_value(); });
  if (name == children.end()) return std::nullopt;
  auto url = axURL(*name);
  if (!url) return std::nullopt;
  auto iconFrame = frameOf(*icon), nameFrame = frameOf(*name);
  if (!iconFrame || !nameFrame) return std::nullopt;
  // The pointer must be within the joint width of icon and name. With an icon from 10 to 26 and a
  // name from 30 to 90, x = 28 is accepted and x = 120, in the blank rest of the row, is not.
  const double left = std::min(iconFrame->minX(), nameFrame->minX());
  const double right = std::max(iconFrame->maxX(), nameFrame->maxX());
  if (x < left || x > right) return std::nullopt;
  // Over the icon or the name the click stays at the pointer; elsewhere, as in the gap between
  // them, it moves to the middle of the icon.
  const host::gfx::Point click =
      overIconOrName ? host::gfx::Point{x, y} : host::gfx::Point{iconFrame->midX(), iconFrame->midY()};
  return FinderColumnSelectionTarget{list, row, *url, click};
}

std::optional<FinderColumnSelectionTarget> findFinderColumnTarget(const Chain& chain, double x, double y) {
  if (chain.empty() || !chainHasColumnBrowser(chain)) return std::nullopt;
  const bool overIconOrName = kIconOrNameRoles.count(role(chain.front())) > 0;
  // A group directly inside a list may be the row itself, so such pairs are tried before the list
  // is scanned.
  for (std::size_t k = 0; k + 1 < chain.size(); ++k)
    if (role(chain[k]) == "AXGroup" && role(chain[k + 1]) == "AXList")
      if (auto target = finderColumnRowTarget(chain[k], chain[k + 1], overIconOrName, x, y)) return target;
  const auto first = role(chain.front());
  // The scan is for a hit on the bare list or group; a hit on something else, such as an image,
  // ends here.
  if (first != "AXList" && first != "AXGroup") return std::nullopt;
  auto list = std::find_if(chain.begin(), chain.end(), [](const Element& e) { return role(e) == "AXList"; });
  if (list == chain.end()) return std::nullopt;
  auto rows = axElementList(*list, "AXVisibleChildren");
  // All children are used only when the list names no visible ones. Either way just the first 96
  // are examined, so a row beyond them is not found.
  if (rows.empty()) rows = axChildren(*list);
  if (rows.size() > kColumnRowLimit) rows.resize(kColumnRowLimit);
  for (const auto& row : rows)
    if (role(row) == "AXGroup" && frameContains(row, x, y))
      if (auto target = finderColumnRowTarget(row, *list, overIconOrName, x, y)) return target;
  return std::nullopt;
}

// Tries the sources from direct to indirect: a URL on a chain element, the column view row, the
// name field beside an icon, and last the contents or shown name of a row or cell.
std::optional<URL> finderItemURLUnderPoint(const Chain& chain, double x, double y) {
  std::vector<Element> candidates;
  for (const auto& element : chain) {
    const auto r = role(element);
    const auto subrole = axStringAttribute(element, "AXSubrole");
    // The climb goes outwards, so an icon on the desktop that carries a URL has already been
    // returned before this group is met.
    if (r == "AXGroup" && subrole == "AXDesktop") return std::nullopt;
    if (kContainerRoles.count(r)) continue;
    candidates.push_back(element);
    if (kItemRoles.count(r)) {
      if (auto url = axURL(element)) return url->filePathURL().standardized();
    } else if (r == "AXGroup") {
      // A group counts as an item when it has the selected attribute at all, whether true or
      // false; a plain layout group does not have its URL taken.
      if (axBoolAttribute(element, "AXSelected").has_value())
        if (auto url = axURL(element)) return url->filePathURL().standardized();
    }
  }
  if (!chain.empty()) {
    const auto first = role(chain.front());
    if (first == "AXGroup" || first == "AXList")
      if (auto target = findFinderColumnTarget(chain, x, y)) return target->url.filePathURL().standardized();
  }
  // An icon in a column view row that gave no URL of its own takes it from the text field in the
  // same group. The group must list the icon among its children.
  if (chain.size() >= 3) {
    const auto first = role(chain[0]);
    if ((first == "AXImage" || first == "AXIcon") && role(chain[1]) == "AXGroup" && role(chain[2]) == "AXList" &&
        chainHasColumnBrowser(chain)) {
      const auto children = axChildren(chain[1]);
      if (std::find(children.begin(), children.end(), chain[0]) != children.end())
        for (const auto& child : children)
          if (role(child) == "AXTextField")
            if (auto url = axURL(child)) return url->filePathURL().standardized();
    }
  }
  // Candidates were collected from the inside out, so the reverse walk meets the outermost row or
  // cell first: a cell inside a row gives way to the row. That one alone decides, and when it
  // yields nothing no inner one is tried.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    const auto r = role(*it);
    if (r != "AXRow" && r != "AXCell") continue;
    auto url = finderItemURL(*it, windowDocumentFolder(chain));
    if (!url) return std::nullopt;
    return url->filePathURL().standardized();
  }
  return std::nullopt;
}

FinderSelection finderSelectionAtPoint(std::int32_t pid, double x, double y) {
  FinderSelection result;
  if (!isFinder(pid)) return result;
  auto found = axElementAtPoint(x, y);
  if (!found || found->second != pid) return result;
  const auto chain = axAncestorChain(found->first, std::nullopt);
  const auto item = finderItemURLUnderPoint(chain, x, y);
  // Over a control the result goes back as it was created, even when an item was resolved.
  if (isFinderControlUnderPointer(chain, item)) return result;
  if (item) result.itemURL = item->standardized();
  if (!item) {
    auto any = [&](auto predicate) { return std::any_of(chain.begin(), chain.end(), predicate); };
    const bool desktop = any([](const Element& e) { return axStringAttribute(e, "AXSubrole") == "AXDesktop"; });
    const bool sidebar = any(mentionsSidebar);
    const bool background = !chain.empty() && kBackgroundRoles.count(role(chain.front())) &&
                            any([](const Element& e) { return kViewRoles.count(role(e)) > 0; });
    const bool itemLike = any([](const Element& e) { return kItemLikeRoles.count(role(e)) > 0; });
    // The desktop always counts as empty space. Elsewhere the innermost element must be a
    // background one within a file view, with no sidebar hint and no item-like role in the whole
    // chain, so a group inside a row is not empty space.
    result.overEmptySpace = desktop || (!sidebar && background && !itemLike);
    return result;
  }
  const auto folder = windowDocumentFolder(chain);
  const auto lists = finderCandidateLists(chain);
  if (lists.empty()) {
    // No container reports a selection, so the item under the pointer stands alone.
    result.urls = std::vector<URL>{*result.itemURL};
    return result;
  }
  bool matchedButIncomplete = false;
  for (const auto& list : lists) {
    // A selection that does not include the item is passed over: pointing at an unselected file
    // must not answer with the files selected elsewhere.
    if (!listMatchesItem(list, chain, x, y, item)) continue;
    std::vector<URL> kept;
    std::vector<std::string> keptPaths;
    for (const auto& element : list) {
      auto url = findFileURLInAXSubtree(element);
      if (!url) url = finderItemURL(element, folder);
      if (!url) continue;
      const auto standardized = url->filePathURL().standardized();
      const auto path = standardizedFilePath(standardized);
      if (std::any_of(keptPaths.begin(), keptPaths.end(),
                      [&](const std::string& p) { return canonicallyEqual(p, path); }))
        continue;
      kept.push_back(standardized);
      keptPaths.push_back(path);
    }
    // The list is used only when each of its elements gave a distinct file. If one of three has no
    // URL or repeats another's path, two are kept and the list is rejected.
    if (kept.size() == list.size()) {
      result.urls = kept;
      return result;
    }
    matchedButIncomplete = true;
  }
  // The item alone is reported only when no list matched. After a matching list that could not be
  // read in full, urls is left unset, because naming one item would pass off part of a selection
  // as the whole.
  if (!matchedButIncomplete) result.urls = std::vector<URL>{*result.itemURL};
  return result;
}

bool finderItemNeedsSelection(std::int32_t pid, double x, double y) {
  if (!isFinder(pid)) return false;
  auto found = axElementAtPoint(x, y);
  if (!found || found->second != pid) return false;
  // The chain is held to this process, so attributes of an element known to belong to another one
  // do not count as selection.
  const auto chain = axAncestorChain(found->first, pid);
  if (chain.empty()) return false;
  const auto item = finderItemURLUnderPoint(chain, x, y);
  if (isFinderControlUnderPointer(chain, item) || !item) return false;
  // Selection at any level of the chain is enough, so a cell inside a selected row needs no
  // selecting.
  if (std::any_of(chain.begin(), chain.end(),
                  [](const Element& e) { return axBoolAttribute(e, "AXSelected") == true; }))
    return false;
  // The selection may show only in a container's list and not on the item itself, so the lists are
  // asked as well.
  for (const auto& list : finderCandidateLists(chain))
    if (listMatchesItem(list, chain, x, y, item)) return false;
  return true;
}

bool mayAdjustClickFinderView(const Chain& chain, const std::optional<FinderColumnSelectionTarget>& target) {
  // With a column target, only a text field that has the focus forbids the adjustment; an
  // unfocused name field in the chain does not.
  if (target) {
    return !std::any_of(chain.begin(), chain.end(), [](const Element& e) {
      return role(e) == "AXTextField" && axBoolAttribute(e, "AXFocused") == true;
    });
  }
  if (!chain.empty()) {
    const auto first = role(chain.front());
    // In column view a hit on a group or list without a target is refused, because no row was
    // identified there.
    if ((first == "AXGroup" || first == "AXList") && chainHasColumnBrowser(chain)) return false;
  }
  // The innermost ten elements decide. A blocking role met before the window refuses the click;
  // one further out than that, such as a toolbar at position eleven, has no effect.
  for (std::size_t i = 0; i < chain.size() && i < kAdjustGateLimit; ++i) {
    const auto r = role(chain[i]);
    if (kAdjustBlockingRoles.count(r)) return false;
    if (r == "AXWindow") return true;
  }
  return true;
}

}  // namespace velmora
