#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/ax/Value.h"

namespace host::ax {

// The accessibility interface. Every call is synchronous, main thread only, and may take as long
// as the answering application takes (up to the messaging time-out, after which it fails with
// cannotComplete). While the process is not trusted every call fails with apiDisabled.

Element systemWideElement();
Element applicationElement(std::int32_t processIdentifier);

Result<Value> copyAttributeValue(const Element& element, std::string_view attribute);
Error setAttributeValue(const Element& element, std::string_view attribute, const Value& value);
Result<bool> isAttributeSettable(const Element& element, std::string_view attribute);
Result<Value> copyParameterizedAttributeValue(const Element& element, std::string_view attribute,
                                              const Value& parameter);
Result<std::vector<std::string>> copyActionNames(const Element& element);
Error performAction(const Element& element, std::string_view action);
// The element at a point in event coordinates, asked of the system-wide element or of one
// application's element.
Result<Element> copyElementAtPosition(const Element& element, float x, float y);
// On the system-wide element this sets the time-out of every call; on another element, of calls
// through that element. The default is 6 seconds.
Error setMessagingTimeout(const Element& element, float seconds);
Result<std::int32_t> getPid(const Element& element);

}  // namespace host::ax
