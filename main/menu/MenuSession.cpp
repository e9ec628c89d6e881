#include "main/menu/MenuSession.h"

#include "host/fs/FileWatcher.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {

MenuSession::MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate)
    : context_{ownerSettings, gate, *this}, rows_(context_) {}

MenuSession::~MenuSession() {
  if (finderTagWatcher) finderTagWatcher->cancel();
}

MenuRows::MenuRows(MenuRowContext& context) : finderRow(std::make_shared<FinderRow>(context)) {}

void MenuSession::reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                             host::gfx::Point anchor) {
  presentMenuAtPoint(MenuPlacement::underDesktopButton(side), window, false, anchor.x, anchor.y);
}

}  // namespace velmora
