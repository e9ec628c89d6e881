#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Value.h"
#include "host/gfx/Geometry.h"

namespace sim {

struct MadeChildren;

// An accessibility subtree that an application's view builds afresh from its state each time it is
// asked: its elements are named by their child indices below the root.
struct GenNode {
  std::map<std::string, host::ax::Value, std::less<>> attributes;  // besides frame, parent and children
  std::optional<host::gfx::Rect> frame;                            // event coordinates
  std::vector<GenNode> children;
  // Children made one at a time when they are asked for, in place of `children`: a view of many
  // items costs what the items looked at cost, not what all of them do.
  std::shared_ptr<const MadeChildren> made;
  // Attributes worked out only when they are read, so that reading another attribute never copies
  // a big value.
  std::map<std::string, std::function<host::ax::Value()>, std::less<>> deferred;
  // Children reported under "AXSelectedRows" and "AXSelectedChildren" (indices), when the view has them.
  std::optional<std::vector<int>> selectedRows;
  std::optional<std::vector<int>> selectedChildren;
  std::optional<std::vector<int>> visibleChildren;
  std::vector<std::string> actions;
  // Children searched for the element at a point from the last (frontmost) to the first, and looked
  // into even when they have no frame; otherwise from the first, and only those whose frame holds it.
  bool laterInFront = false;
  // Attributes that name one of the children, by its index.
  std::map<std::string, std::size_t, std::less<>> childReferences;
  // What "AXPress" does, for an element that has the action and does something.
  std::function<void()> press;
  // "AXRangeForPosition" at a point, for a text area.
  std::function<host::ax::Range(host::gfx::Point)> rangeForPosition;

  GenNode& add(GenNode child) {
    children.push_back(std::move(child));
    return children.back();
  }
  std::size_t childCount() const;
};

// How many children there are, one of them made by its index, and the index of the first one whose
// frame holds a point.
struct MadeChildren {
  std::size_t count = 0;
  std::function<GenNode(std::size_t)> make;
  std::function<std::optional<std::size_t>(host::gfx::Point)> indexAt;
};

inline std::size_t GenNode::childCount() const { return made ? made->count : children.size(); }

inline GenNode genNode(const std::string& role, std::optional<host::gfx::Rect> frame) {
  GenNode node;
  node.attributes["AXRole"] = role;
  node.frame = frame;
  return node;
}

}  // namespace sim
