#pragma once

#include <memory>

#include "main/menu/CustomisedFolders.h"
#include "main/menu/FinderRow.h"
#include "main/menu/FinderTagsMenu.h"
#include "main/menu/MailFlagsMenu.h"
#include "main/menu/MenuMirror.h"
#include "main/menu/OpenMenu.h"
#include "main/menu/SelectionBeforeMenu.h"

namespace velmora {

class DesktopRow;
class MenuAdjuster;
class QuickActions;

// The rows and parts of the open menu, each an object of its own that owns its state, built from the
// session's row context. Each is held here alone, so deferred work holds it weakly and does nothing
// once the session is gone.
struct MenuRows {
  explicit MenuRows(MenuRowContext& context);

  std::shared_ptr<MenuMirror> mirror;
  std::shared_ptr<CustomisedFolders> customised;
  std::shared_ptr<QuickActions> quickActions;
  std::shared_ptr<DesktopRow> desktopRow;
  std::shared_ptr<FinderTagsRow> tags;
  std::shared_ptr<MailFlagsRow> mailFlags;
  std::shared_ptr<FinderRow> finderRow;
  // Adjust presses inside the open menu, which land on the rows above.
  std::shared_ptr<MenuAdjuster> adjust;

  // Selecting the item under the pointer before the menu; made by the session, which shows the menu.
  std::shared_ptr<SelectionBeforeMenu> selection;
};

}  // namespace velmora
