#include "main/menu/MenuSession.h"

#include "main/menu/DesktopNavigationRow.h"
#include "main/menu/QuickActionsRow.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {

MenuSession::MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate)
    : context_{ownerSettings, gate, *this}, rows_(context_) {
  rows_.selection =
      std::make_shared<SelectionBeforeMenu>(context_, [this](std::int32_t pid, std::optional<DesktopAnchorSide> anchor,
                                                             host::gfx::Point point) { showMenu(pid, anchor, point); });
}

MenuSession::~MenuSession() { rows_.tags->stopWatching(); }

MenuRows::MenuRows(MenuRowContext& context)
    : mirror(std::make_shared<MenuMirror>(context)),
      customised(std::make_shared<CustomisedFolders>(context, *mirror)),
      tags(std::make_shared<FinderTagsRow>(context, *customised)),
      mailFlags(std::make_shared<MailFlagsRow>(context)),
      finderRow(std::make_shared<FinderRow>(context)),
      quickActions(std::make_shared<QuickActions>(context)),
      desktopRow(std::make_shared<DesktopRow>(context, *quickActions)) {}

bool MenuSession::isQuickActionUnderPointer(std::string_view toolTip) const {
  return rows_.quickActions->isQuickActionUnderPointer(toolTip);
}

void MenuSession::adjustOptionCopyUnderPointerToSavedCopies() {
  rows_.quickActions->adjustOptionCopyUnderPointerToSavedCopies();
}

bool MenuSession::isPointInSavedCopiesPanel(host::gfx::Point point) const {
  return rows_.quickActions->isPointInSavedCopiesPanel(point);
}

bool MenuSession::isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const {
  return rows_.quickActions->isPointerInSavedCopiesPanel(pointer);
}

std::pair<std::optional<bool>, std::optional<host::gfx::Point>> MenuSession::takeQuickButtonReopening() {
  return rows_.quickActions->takeQuickButtonReopening();
}

void MenuSession::reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                             host::gfx::Point anchor) {
  presentMenuAtPoint(MenuPlacement::underDesktopButton(side), window, false, anchor.x, anchor.y);
}

}  // namespace velmora
