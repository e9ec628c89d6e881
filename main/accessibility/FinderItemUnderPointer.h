#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/ax/Element.h"
#include "host/fs/URL.h"
#include "host/gfx/Geometry.h"

namespace velmora {

// A column-view row that a click can select: the column, the row, its item and where to click.
struct FinderColumnSelectionTarget {
  host::ax::Element list;
  host::ax::Element row;
  host::fs::URL url;
  host::gfx::Point clickPoint;  // event coordinates
};

// What a press over Finder is about.
struct FinderSelection {
  std::optional<std::vector<host::fs::URL>> urls;  // the selection the press belongs to
  bool overEmptySpace = false;
  std::optional<host::fs::URL> itemURL;
};

// The element and its parents up to its window (included), at most 16; with a process, elements
// of another process end it.
std::vector<host::ax::Element> axAncestorChain(const std::optional<host::ax::Element>& element,
                                               std::optional<std::int32_t> processIdentifier);
bool isFinderControlUnderPointer(const std::vector<host::ax::Element>& chain,
                                 const std::optional<host::fs::URL>& itemURL);
bool mayAdjustClickFinderView(const std::vector<host::ax::Element>& chain,
                              const std::optional<FinderColumnSelectionTarget>& target);
// The selection lists on the chain, longest first.
std::vector<std::vector<host::ax::Element>> finderCandidateLists(const std::vector<host::ax::Element>& elements);
std::optional<FinderColumnSelectionTarget> findFinderColumnTarget(const std::vector<host::ax::Element>& chain, double x,
                                                                  double y);
std::optional<FinderColumnSelectionTarget> finderColumnRowTarget(const host::ax::Element& row,
                                                                 const host::ax::Element& list, bool overIconOrName,
                                                                 double x, double y);
std::optional<host::fs::URL> finderItemURLUnderPoint(const std::vector<host::ax::Element>& chain, double x, double y);
FinderSelection finderSelectionAtPoint(std::int32_t processIdentifier, double x, double y);
bool finderItemNeedsSelection(std::int32_t processIdentifier, double x, double y);

}  // namespace velmora
