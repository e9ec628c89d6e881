/*
 * Chooses the response to a click from a snapshot of plain values and returns it as an action,
 * carrying nothing out itself. The monitor's tests run by priority: whether the launcher is
 * presented, a right release still to be swallowed, clicks in its own window, then clicks
 * elsewhere. Actions from the table go through a separate mapping by row kind.
 */
#include "main/launcher/LauncherClickRules.h"

namespace velmora {

namespace {

using Action = LauncherClickAction;
using Type = LauncherLocalClick::Type;

// A click on a row that opens it without closing anything: right clicks anywhere, left clicks on
// groups in a child.
Action keepOpenRowAction(std::optional<LauncherRowKind> row, Action onItem, Action elsewhere) {
  if (!row) return elsewhere;
  switch (*row) {
    case LauncherRowKind::group:
      return Action::openGroup;
    case LauncherRowKind::item:
      return onItem;
    case LauncherRowKind::separator:
    case LauncherRowKind::manage:
      return elsewhere;
  }
  return elsewhere;
}

}  // namespace

LauncherClickAction launcherLocalClickAction(const LauncherLocalClick& click) {
  if (!click.presented) return Action::pass;
  // This comes before the window test, so the owed release is swallowed whichever window it lands
  // in.
  if (click.type == Type::rightMouseUp && click.suppressRightMouseUp) return Action::clearSuppressionAndSwallow;
  if (click.inOwnWindow) {
    switch (click.type) {
      case Type::rightMouseDown:
        if (click.onVolumeButton) return Action::pressVolumeButton;
        return keepOpenRowAction(click.row, Action::openItem, Action::swallow);
      case Type::rightMouseUp:
        return Action::swallow;
      case Type::leftMouseDown:
        if (click.isRoot || click.onVolumeButton) return Action::pass;
        // In a child, separators, the manage row and the space outside rows fall through to
        // `pass`.
        return keepOpenRowAction(click.row, Action::closeChainThenOpenItem, Action::pass);
    }
    return Action::pass;
  }
  if (click.windowBelowInChain || click.pointerInDiskPopover) return Action::pass;
  return Action::closeThenPass;
}

LauncherClickAction launcherTableAction(LauncherRowKind row) {
  switch (row) {
    case LauncherRowKind::item:
      return Action::closeChainThenOpenItem;
    case LauncherRowKind::group:
      return Action::openGroup;
    case LauncherRowKind::separator:
      return Action::nothing;
    case LauncherRowKind::manage:
      return Action::closeChainThenManage;
  }
  return Action::nothing;
}

}  // namespace velmora
