#pragma once

#include <optional>

#include "host/core/Error.h"

namespace host::system {

// The statuses of a login item, as the platform's service-management interface reports them.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

// The login-item service of the main application: whether the program starts when the user signs
// in. Main thread.
class LoginItemService {
 public:
  static LoginItemService mainApp() { return {}; }

  // `notFound` when no service answers.
  LoginItemStatus status() const;
  // Nothing when the change was made; otherwise the service's error, with the status unchanged.
  std::optional<core::Error> registerItem();
  std::optional<core::Error> unregisterItem();
};

class LoginItemBackend {
 public:
  virtual ~LoginItemBackend() = default;
  virtual LoginItemStatus loginItemStatus() const = 0;
  virtual std::optional<core::Error> registerLoginItem() = 0;
  virtual std::optional<core::Error> unregisterLoginItem() = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
LoginItemBackend* loginItemBackend();

}  // namespace host::system
