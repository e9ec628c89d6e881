/*
 * Translates login-item statuses to and from names, and plays register and unregister requests
 * against a stored status. Both requests use up a waiting refusal first, before looking at or
 * changing the status, and return nothing on success.
 */
#include "sim/SystemServices.h"

#include <utility>

namespace sim {
namespace {

using host::system::LoginItemStatus;

constexpr const char* kDomain = "SMAppServiceErrorDomain";

}  // namespace

std::string_view loginItemStatusName(LoginItemStatus status) {
  switch (status) {
    case LoginItemStatus::notRegistered:
      return "notRegistered";
    case LoginItemStatus::enabled:
      return "enabled";
    case LoginItemStatus::requiresApproval:
      return "requiresApproval";
    case LoginItemStatus::notFound:
      return "notFound";
  }
  return "notFound";
}

std::optional<LoginItemStatus> loginItemStatusNamed(std::string_view name) {
  // Searching through loginItemStatusName keeps the spellings in one place; a new status must be
  // added to this list as well to be found by name.
  for (auto status : {LoginItemStatus::notRegistered, LoginItemStatus::enabled, LoginItemStatus::requiresApproval,
                      LoginItemStatus::notFound})
    if (loginItemStatusName(status) == name) return status;
  return std::nullopt;
}

std::optional<host::core::Error> LoginItemService::registerItem() {
  if (refusal) return host::core::Error{kDomain, 1, *std::exchange(refusal, std::nullopt)};
  status = approvalRequired ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
  return std::nullopt;
}

std::optional<host::core::Error> LoginItemService::unregisterItem() {
  if (refusal) return host::core::Error{kDomain, 1, *std::exchange(refusal, std::nullopt)};
  // An item still waiting for approval counts as registered here and can be removed.
  if (status == LoginItemStatus::notRegistered || status == LoginItemStatus::notFound)
    return host::core::Error{kDomain, 3, "The login item is not registered."};
  status = LoginItemStatus::notRegistered;
  return std::nullopt;
}

}  // namespace sim
