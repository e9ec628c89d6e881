#include "host/ax/Trust.h"

#include "host/ax/Accessibility.h"
#include "host/ax/Backend.h"

namespace host::ax {
namespace {
Backend* currentBackend = nullptr;
}

void setBackend(Backend* b) { currentBackend = b; }
Backend* backend() { return currentBackend; }

bool isProcessTrusted(bool prompt) { return currentBackend && currentBackend->isProcessTrusted(prompt); }

Element systemWideElement() { return currentBackend ? currentBackend->systemWideElement() : Element(); }

Element applicationElement(std::int32_t pid) {
  return currentBackend ? currentBackend->applicationElement(pid) : Element();
}

Result<Value> copyAttributeValue(const Element& element, std::string_view attribute) {
  if (!currentBackend || !element) return Result<Value>::failed(Error::illegalArgument);
  return currentBackend->copyAttributeValue(element, attribute);
}

Error setAttributeValue(const Element& element, std::string_view attribute, const Value& value) {
  if (!currentBackend || !element) return Error::illegalArgument;
  return currentBackend->setAttributeValue(element, attribute, value);
}

Result<bool> isAttributeSettable(const Element& element, std::string_view attribute) {
  if (!currentBackend || !element) return Result<bool>::failed(Error::illegalArgument);
  return currentBackend->isAttributeSettable(element, attribute);
}

Result<Value> copyParameterizedAttributeValue(const Element& element, std::string_view attribute,
                                              const Value& parameter) {
  if (!currentBackend || !element) return Result<Value>::failed(Error::illegalArgument);
  return currentBackend->copyParameterizedAttributeValue(element, attribute, parameter);
}

Result<std::vector<std::string>> copyActionNames(const Element& element) {
  if (!currentBackend || !element) return Result<std::vector<std::string>>::failed(Error::illegalArgument);
  return currentBackend->copyActionNames(element);
}

Error performAction(const Element& element, std::string_view action) {
  if (!currentBackend || !element) return Error::illegalArgument;
  return currentBackend->performAction(element, action);
}

Result<Element> copyElementAtPosition(const Element& element, float x, float y) {
  if (!currentBackend || !element) return Result<Element>::failed(Error::illegalArgument);
  return currentBackend->copyElementAtPosition(element, x, y);
}

Error setMessagingTimeout(const Element& element, float seconds) {
  if (!currentBackend || !element || seconds < 0) return Error::illegalArgument;
  return currentBackend->setMessagingTimeout(element, seconds);
}

Result<std::int32_t> getPid(const Element& element) {
  if (!currentBackend || !element) return Result<std::int32_t>::failed(Error::illegalArgument);
  return currentBackend->getPid(element);
}

}  // namespace host::ax
