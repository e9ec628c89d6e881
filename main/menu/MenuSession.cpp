#include "main/menu/MenuSession.h"

#include "main/support/DesktopAnchorSide.h"

namespace velmora {

MenuSession::MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate)
    : context_{ownerSettings, gate, *this}, rows_(context_) {}

MenuSession::~MenuSession() { rows_.tags->stopWatching(); }

MenuRows::MenuRows(MenuRowContext& context)
    : tags(std::make_shared<FinderTagsRow>(context)), mailFlags(std::make_shared<MailFlagsRow>(context)) {}

void MenuSession::reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                             host::gfx::Point anchor) {
  presentMenuAtPoint(MenuPlacement::underDesktopButton(side), window, false, anchor.x, anchor.y);
}

}  // namespace velmora
