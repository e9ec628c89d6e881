/*
 * Builds the session with its rows and passes the tap's questions on to the row that can answer
 * them. The context is made first, every row is built from it, and the selection step is added
 * last because it calls back into the session. The forwarding methods keep no state of their own.
 */
#include "main/menu/MenuSession.h"

#include "main/menu/DesktopNavigationRow.h"
#include "main/menu/MenuAdjuster.h"
#include "main/menu/QuickActionsRow.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {

MenuSession::MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate)
    : context_{ownerSettings, gate, *this}, rows_(context_) {
  // The callback holds the session by plain pointer, so it must not run after the session is gone.
  // It drops showMenu's answer.
  rows_.selection =
      std::make_shared<SelectionBeforeMenu>(context_, [this](std::int32_t pid, std::optional<DesktopAnchorSide> anchor,
                                                             host::gfx::Point point) { showMenu(pid, anchor, point); });
}

// The rows still exist while this body runs, as members are destroyed after it.
MenuSession::~MenuSession() { rows_.tags->stopWatching(); }

// Members are initialised in the order the struct declares them, and several take references to
// earlier ones, so the mirror and quick actions must stay declared before the rows that use them,
// and the adjuster after all five it takes. The selection stays null until the session's
// constructor sets it.
MenuRows::MenuRows(MenuRowContext& context)
    : mirror(std::make_shared<MenuMirror>(context)),
      customised(std::make_shared<CustomisedFolders>(context, *mirror)),
      quickActions(std::make_shared<QuickActions>(context)),
      desktopRow(std::make_shared<DesktopRow>(context, *quickActions)),
      tags(std::make_shared<FinderTagsRow>(context, *customised)),
      mailFlags(std::make_shared<MailFlagsRow>(context)),
      finderRow(std::make_shared<FinderRow>(context, *quickActions)),
      adjust(std::make_shared<MenuAdjuster>(context, *mirror, *quickActions, *tags, *mailFlags, *finderRow)) {}

MenuAdjustTarget MenuSession::findMenuAdjust(double x, double y) { return rows_.adjust->findMenuAdjust(x, y); }

void MenuSession::runMenuAdjust(const MenuAdjustTarget& target) { rows_.adjust->runMenuAdjust(target); }

bool MenuSession::isQuickActionUnderPointer(std::string_view toolTip) const {
  return rows_.quickActions->isQuickActionUnderPointer(toolTip);
}

void MenuSession::adjustOptionCopyUnderPointerToSavedCopies() {
  rows_.quickActions->adjustOptionCopyUnderPointerToSavedCopies();
}

bool MenuSession::isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const {
  return rows_.quickActions->isPointerInSavedCopiesPanel(pointer);
}

}  // namespace velmora
