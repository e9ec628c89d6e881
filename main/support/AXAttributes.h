#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/ax/Element.h"
#include "host/defaults/Defaults.h"
#include "host/gfx/Geometry.h"

namespace velmora {

// An attribute's value; absent on any failure.
std::optional<host::ax::Value> axAttributeValue(const host::ax::Element& element, const std::string& attribute);
// One attribute of an element; absent on any failure or when the value has another kind.
std::optional<std::string> axStringAttribute(const host::ax::Element& element, const std::string& attribute);
std::optional<bool> axBoolAttribute(const host::ax::Element& element, const std::string& attribute);
std::vector<host::ax::Element> axChildren(const host::ax::Element& element);
std::optional<host::gfx::Point> axPosition(const host::ax::Element& element);
std::optional<host::gfx::Size> axSize(const host::ax::Element& element);
std::optional<host::ax::Element> axElementAttribute(const host::ax::Element& element, const char* name);
// The elements of a list attribute; empty when it cannot be read or holds something else.
std::vector<host::ax::Element> axElementList(const host::ax::Element& element, const char* attribute);
// The bundle identifier of a running application; nothing for an unknown process or a bare executable.
std::optional<std::string> bundleIdentifierOf(std::int32_t pid);
std::optional<host::gfx::Rect> axFrame(const host::ax::Element& element);
// A number of a window-list entry or its bounds, integer or real.
std::optional<double> axNumberIn(const host::defaults::Dictionary& dictionary, const char* key);

}  // namespace velmora
