#pragma once

#include <optional>

namespace velmora {

// The kind of row a click lands on.
enum class LauncherRowKind { item, group, separator, manage };

// What a launcher's local click monitor sees of a mouse event.
struct LauncherLocalClick {
  enum class Type { leftMouseDown, rightMouseDown, rightMouseUp };
  Type type = Type::leftMouseDown;
  bool presented = true;
  // The volume action coordinator still owes a right-button release its swallowing.
  bool suppressRightMouseUp = false;
  // The event belongs to this launcher's popover window.
  bool inOwnWindow = true;
  bool isRoot = true;
  // A volume button lies under the current mouse location.
  bool onVolumeButton = false;
  // The row under the event; none outside the rows.
  std::optional<LauncherRowKind> row;
  // For another window: it is the popover window of a launcher below this one.
  bool windowBelowInChain = false;
  // For another window: the pointer lies in one of the disk tools' popovers.
  bool pointerInDiskPopover = false;
};

// What the click monitor does. Every action but `pass` and `closeThenPass` swallows the event.
enum class LauncherClickAction {
  pass,
  swallow,
  // Clears the coordinator's flag.
  clearSuppressionAndSwallow,
  // Sends the volume button's action as a right click on it.
  pressVolumeButton,
  // Closes the child and opens the group's child launcher.
  openGroup,
  // Opens the item, leaving every launcher open.
  openItem,
  // Closes the chain, then opens the item 0.1 s later.
  closeChainThenOpenItem,
  // Closes the chain, then runs the manage action 0.1 s later.
  closeChainThenManage,
  // Closes this launcher, then passes the event on.
  closeThenPass,
  nothing,
};

// The root lets its table take left clicks in its own window; a child handles them here; both handle
// right clicks here, which open a row and keep the chain open. A click in another window closes this
// launcher unless that window belongs further down the chain or the pointer is in a disk popover.
LauncherClickAction launcherLocalClickAction(const LauncherLocalClick& click);

// The table's action on the clicked (or selected) row.
LauncherClickAction launcherTableAction(LauncherRowKind row);

}  // namespace velmora
