#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace host::ax {

// The desktop's side of an accessibility element.
class ElementNode {
 public:
  virtual ~ElementNode() = default;
  virtual std::int32_t processIdentifier() const = 0;
  virtual bool sameElement(const ElementNode& other) const = 0;
  virtual std::size_t stableHash() const = 0;
};

// A reference to an accessibility element of some process (or the system-wide element). Copies
// refer to the same element; equality and the hash are the element's, not the reference's.
class Element {
 public:
  Element() = default;
  explicit Element(std::shared_ptr<const ElementNode> node) : node_(std::move(node)) {}

  explicit operator bool() const { return node_ != nullptr; }
  const std::shared_ptr<const ElementNode>& node() const { return node_; }
  std::int32_t processIdentifier() const { return node_ ? node_->processIdentifier() : 0; }
  std::size_t hash() const { return node_ ? node_->stableHash() : 0; }

  bool operator==(const Element& other) const {
    if (!node_ || !other.node_) return node_ == other.node_;
    return node_ == other.node_ || node_->sameElement(*other.node_);
  }

 private:
  std::shared_ptr<const ElementNode> node_;
};

}  // namespace host::ax
