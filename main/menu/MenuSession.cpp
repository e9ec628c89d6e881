#include "main/menu/MenuSession.h"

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
      finderRow(std::make_shared<FinderRow>(context)) {}

void MenuSession::reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                             host::gfx::Point anchor) {
  presentMenuAtPoint(MenuPlacement::underDesktopButton(side), window, false, anchor.x, anchor.y);
}

}  // namespace velmora
