/*
 * Reads accessibility attributes and window-list numbers as typed optionals or lists, so that a
 * refused call, a missing attribute and a value of another kind look the same to a caller. The
 * typed readers fetch the raw value, through axAttributeValue or straight from the host call, and
 * then ask it for one type, which gives a null pointer on a mismatch. Nothing is kept between
 * calls, so two reads may see different states of one element.
 */
#include "main/support/AXAttributes.h"

#include "host/ax/Accessibility.h"
#include "host/workspace/Workspace.h"

namespace velmora {

std::optional<host::ax::Value> axAttributeValue(const host::ax::Element& element, const std::string& attribute) {
  auto result = host::ax::copyAttributeValue(element, attribute);
  if (!result.ok()) return std::nullopt;
  return result.value;
}

std::optional<std::string> axStringAttribute(const host::ax::Element& element, const std::string& attribute) {
  auto value = axAttributeValue(element, attribute);
  auto text = value ? value->as<std::string>() : nullptr;
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// A false attribute comes back as an optional that holds false, so callers must tell it apart from
// an absent one.
std::optional<bool> axBoolAttribute(const host::ax::Element& element, const std::string& attribute) {
  auto value = axAttributeValue(element, attribute);
  auto b = value ? value->as<bool>() : nullptr;
  return b ? std::optional<bool>(*b) : std::nullopt;
}

// An element without children and one that could not be read both give an empty list.
std::vector<host::ax::Element> axChildren(const host::ax::Element& element) {
  auto value = axAttributeValue(element, "AXChildren");
  auto list = value ? value->as<std::vector<host::ax::Element>>() : nullptr;
  return list ? *list : std::vector<host::ax::Element>{};
}

std::optional<host::gfx::Point> axPosition(const host::ax::Element& element) {
  auto value = axAttributeValue(element, "AXPosition");
  auto p = value ? value->as<host::gfx::Point>() : nullptr;
  return p ? std::optional<host::gfx::Point>(*p) : std::nullopt;
}

std::optional<host::gfx::Size> axSize(const host::ax::Element& element) {
  auto value = axAttributeValue(element, "AXSize");
  auto s = value ? value->as<host::gfx::Size>() : nullptr;
  return s ? std::optional<host::gfx::Size>(*s) : std::nullopt;
}

std::optional<double> axNumberIn(const host::defaults::Dictionary& dictionary, const char* key) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return std::nullopt;
  // The integer form is tried first and widened, so a stored 3 and a stored 3.0 both give 3.0.
  if (auto i = it->second.asInteger()) return static_cast<double>(*i);
  if (auto r = it->second.asReal()) return *r;
  return std::nullopt;
}

std::optional<std::string> bundleIdentifierOf(std::int32_t pid) {
  auto running = host::workspace::runningApplication(pid);
  return running ? running->bundleIdentifier : std::nullopt;
}

std::vector<host::ax::Element> axElementList(const host::ax::Element& element, const char* attribute) {
  auto value = host::ax::copyAttributeValue(element, attribute);
  if (!value.ok()) return {};
  auto list = value.value->as<std::vector<host::ax::Element>>();
  return list ? *list : std::vector<host::ax::Element>{};
}

std::optional<host::ax::Element> axElementAttribute(const host::ax::Element& element, const char* name) {
  auto value = host::ax::copyAttributeValue(element, name);
  auto found = value.ok() ? value.value->as<host::ax::Element>() : nullptr;
  // The value may hold an element handle that is itself empty; the second test turns that into
  // absence.
  return found && *found ? std::optional<host::ax::Element>(*found) : std::nullopt;
}

std::optional<host::gfx::Rect> axFrame(const host::ax::Element& element) {
  auto position = axPosition(element);
  // Position and size are two separate calls, and the second is not made when the first fails.
  if (!position) return std::nullopt;
  auto size = axSize(element);
  if (!size) return std::nullopt;
  return host::gfx::Rect{*position, *size};
}

}  // namespace velmora
