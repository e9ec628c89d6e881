/*
 * The interface a desktop implements to answer accessibility calls. The free functions of
 * `host::ax` reach it through `backend()` and return its answers unchanged, so an implementation
 * decides both the values and the error codes.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/ax/Value.h"

namespace host::ax {

// What the desktop behind the host answers for the accessibility interface.
class Backend {
 public:
  // Virtual so that an implementation can be destroyed through a `Backend` pointer.
  virtual ~Backend() = default;
  virtual bool isProcessTrusted(bool prompt) = 0;
  virtual Element systemWideElement() = 0;
  virtual Element applicationElement(std::int32_t processIdentifier) = 0;
  // Calls that come through the free function in Accessibility.cpp carry a non-empty element; the
  // attribute name is passed on unchecked, so an unknown one has to be answered here with an
  // error.
  virtual Result<Value> copyAttributeValue(const Element& element, std::string_view attribute) = 0;
  virtual Error setAttributeValue(const Element& element, std::string_view attribute, const Value& value) = 0;
  virtual Result<bool> isAttributeSettable(const Element& element, std::string_view attribute) = 0;
  virtual Result<Value> copyParameterizedAttributeValue(const Element& element, std::string_view attribute,
                                                        const Value& parameter) = 0;
  virtual Result<std::vector<std::string>> copyActionNames(const Element& element) = 0;
  virtual Error performAction(const Element& element, std::string_view action) = 0;
  virtual Result<Element> copyElementAtPosition(const Element& element, float x, float y) = 0;
  virtual Error setMessagingTimeout(const Element& element, float seconds) = 0;
  virtual Result<std::int32_t> getPid(const Element& element) = 0;
};

// The backend installed now (`core::ProcessGlobals`); null when none is.
Backend* backend();

}  // namespace host::ax
