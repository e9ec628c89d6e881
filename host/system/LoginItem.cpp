/*
 * Forwards login-item queries and changes to the installed backend, and gives fixed answers when
 * there is none.
 */
#include "host/system/LoginItem.h"

#include "host/core/ProcessGlobals.h"

namespace host::system {
namespace {

core::Error unavailable() { return {"SMAppServiceErrorDomain", 1, "The login-item service is not available."}; }

}  // namespace

LoginItemBackend* loginItemBackend() { return core::ProcessGlobals::backends().loginItems; }

LoginItemStatus LoginItemService::status() const {
  return loginItemBackend() ? loginItemBackend()->loginItemStatus() : LoginItemStatus::notFound;
}

std::optional<core::Error> LoginItemService::registerItem() {
  // Without a backend the error fills the optional, so the caller sees a failure and not the empty
  // result that means success.
  return loginItemBackend() ? loginItemBackend()->registerLoginItem() : unavailable();
}

std::optional<core::Error> LoginItemService::unregisterItem() {
  return loginItemBackend() ? loginItemBackend()->unregisterLoginItem() : unavailable();
}

}  // namespace host::system
