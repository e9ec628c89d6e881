/*
 * Wraps plain integers as accessibility elements: numberedElement makes a new node for a number
 * and numberOf reads the number back. sameElement and stableHash both go by that number, so two
 * nodes made separately for 7 are the same element and hash alike.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/ax/Element.h"

namespace testing_support {

// Accessibility elements that are only numbers, for kernels that read them through an interface.
class NumberedNode final : public host::ax::ElementNode {
 public:
  explicit NumberedNode(int n) : number(n) {}
  std::int32_t processIdentifier() const override { return 1; }
  bool sameElement(const host::ax::ElementNode& other) const override {
    const auto* numbered = dynamic_cast<const NumberedNode*>(&other);
    return numbered && numbered->number == number;
  }
  std::size_t stableHash() const override { return std::hash<int>()(number); }
  const int number;
};

inline host::ax::Element numberedElement(int number) {
  return host::ax::Element(std::make_shared<NumberedNode>(number));
}

inline int numberOf(const host::ax::Element& element) {
  // A missing node or one of another kind fails the cast and reads -1, which a real number should
  // therefore not use.
  const auto* node = dynamic_cast<const NumberedNode*>(element.node().get());
  return node ? node->number : -1;
}

}  // namespace testing_support
