#pragma once

#include <memory>

#include "main/menu/OpenMenu.h"

namespace velmora {

class DesktopRow;
class QuickActions;

// The rows and parts of the open menu, each an object of its own that owns its state, built from the
// session's row context. Each is held here alone, so deferred work holds it weakly and does nothing
// once the session is gone.
struct MenuRows {
  explicit MenuRows(MenuRowContext& context);

  std::shared_ptr<QuickActions> quickActions;
  std::shared_ptr<DesktopRow> desktopRow;
};

}  // namespace velmora
