#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/Error.h"
#include "host/system/LoginItem.h"

namespace sim {

// The status names of fixtures and prints: notRegistered, enabled, requiresApproval, notFound.
std::string_view loginItemStatusName(host::system::LoginItemStatus status);
std::optional<host::system::LoginItemStatus> loginItemStatusNamed(std::string_view name);

// The system's login-item service for the program: its status, a refusal waiting for the next
// change, and whether registering now needs the user's approval.
class LoginItemService {
 public:
  host::system::LoginItemStatus status = host::system::LoginItemStatus::notRegistered;
  std::optional<std::string> refusal;
  bool approvalRequired = false;

  // Registering ends enabled, or requiring approval while that is asked; unregistering ends not
  // registered and fails for an item that is not registered. A waiting refusal fails either
  // change, once, leaving the status as it was.
  std::optional<host::core::Error> registerItem();
  std::optional<host::core::Error> unregisterItem();
};

}  // namespace sim
