/*
 * Passes each accessibility call on to the installed backend, after checking what it was given.
 * The backend is looked up afresh on every call through `backend()`, so nothing is held here
 * between calls. Without a backend the element getters answer an empty `Element`, and that element
 * makes the calls below fail with `illegalArgument`, so a caller can chain them without checking
 * each step.
 */
#include "host/ax/Accessibility.h"

#include "host/ax/Backend.h"
#include "host/ax/Trust.h"
#include "host/core/ProcessGlobals.h"

namespace host::ax {

// Null while no backend is installed, which is why each function below tests it before use.
Backend* backend() { return core::ProcessGlobals::backends().accessibility; }

bool isProcessTrusted(bool prompt) { return backend() && backend()->isProcessTrusted(prompt); }

Element systemWideElement() { return backend() ? backend()->systemWideElement() : Element(); }

Element applicationElement(std::int32_t pid) { return backend() ? backend()->applicationElement(pid) : Element(); }

// An empty element is refused here and never reaches the backend; errors the backend reports come
// back unchanged.
Result<Value> copyAttributeValue(const Element& element, std::string_view attribute) {
  if (!backend() || !element) return Result<Value>::failed(Error::illegalArgument);
  return backend()->copyAttributeValue(element, attribute);
}

Error setAttributeValue(const Element& element, std::string_view attribute, const Value& value) {
  if (!backend() || !element) return Error::illegalArgument;
  return backend()->setAttributeValue(element, attribute, value);
}

Result<bool> isAttributeSettable(const Element& element, std::string_view attribute) {
  if (!backend() || !element) return Result<bool>::failed(Error::illegalArgument);
  return backend()->isAttributeSettable(element, attribute);
}

Result<Value> copyParameterizedAttributeValue(const Element& element, std::string_view attribute,
                                              const Value& parameter) {
  if (!backend() || !element) return Result<Value>::failed(Error::illegalArgument);
  return backend()->copyParameterizedAttributeValue(element, attribute, parameter);
}

Result<std::vector<std::string>> copyActionNames(const Element& element) {
  if (!backend() || !element) return Result<std::vector<std::string>>::failed(Error::illegalArgument);
  return backend()->copyActionNames(element);
}

Error performAction(const Element& element, std::string_view action) {
  if (!backend() || !element) return Error::illegalArgument;
  return backend()->performAction(element, action);
}

Result<Element> copyElementAtPosition(const Element& element, float x, float y) {
  if (!backend() || !element) return Result<Element>::failed(Error::illegalArgument);
  return backend()->copyElementAtPosition(element, x, y);
}

Error setMessagingTimeout(const Element& element, float seconds) {
  // Negative time-outs are refused here as well; zero goes through to the backend.
  if (!backend() || !element || seconds < 0) return Error::illegalArgument;
  return backend()->setMessagingTimeout(element, seconds);
}

Result<std::int32_t> getPid(const Element& element) {
  if (!backend() || !element) return Result<std::int32_t>::failed(Error::illegalArgument);
  return backend()->getPid(element);
}

}  // namespace host::ax
