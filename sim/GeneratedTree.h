#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Value.h"
#include "host/gfx/Geometry.h"

namespace sim {

// An accessibility subtree that an application's view builds afresh from its state each time it is
// asked: its elements are named by their child indices below the root.
struct GenNode {
  std::map<std::string, host::ax::Value, std::less<>> attributes;  // besides frame, parent and children
  std::optional<host::gfx::Rect> frame;                            // event coordinates
  std::vector<GenNode> children;
  // Children reported under "AXSelectedRows" and "AXSelectedChildren" (indices), when the view has them.
  std::optional<std::vector<int>> selectedRows;
  std::optional<std::vector<int>> selectedChildren;
  std::optional<std::vector<int>> visibleChildren;
  std::vector<std::string> actions;

  GenNode& add(GenNode child) {
    children.push_back(std::move(child));
    return children.back();
  }
};

inline GenNode genNode(const std::string& role, std::optional<host::gfx::Rect> frame) {
  GenNode node;
  node.attributes["AXRole"] = role;
  node.frame = frame;
  return node;
}

}  // namespace sim
