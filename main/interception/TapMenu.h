#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "host/ax/Element.h"
#include "host/gfx/Geometry.h"
#include "main/interception/MenuAdjustTarget.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {

// What the pointer tap asks of the program's open menu, and all it may do with it: present one at a
// point, dismiss it, and ask whether a point lies in it, with the Adjust presses that land inside it
// and the Saved Copies shelf beside it. Points are in event coordinates unless a name says otherwise.
class TapMenu {
 public:
  virtual ~TapMenu() = default;

  // The own menu for the application under the point , placed as asked.
  virtual void presentMenuAtPoint(MenuPlacement placement, std::optional<host::ax::Element> element, bool afterHold,
                                  double x, double y) = 0;
  virtual void dismissMenu() = 0;
  virtual bool isShowingMenu() const = 0;
  virtual bool isPanelOpen() const = 0;
  // Whether the open panel holds the point, in framework coordinates.
  virtual bool panelContainsPoint(host::gfx::Point framework) const = 0;

  // Adjust presses inside the open menu: what a press at the point lands on, and running it.
  virtual MenuAdjustTarget findMenuAdjust(double x, double y) = 0;
  virtual void runMenuAdjust(const MenuAdjustTarget& target) = 0;
  // What the release of an Adjust press on a Mail flag runs, handed over once.
  virtual std::function<void()> takePendingMailFlagRelease() = 0;
  // The "Copy" quick button under the pointer, and its Option-press that copies to the shelf.
  virtual bool isQuickActionUnderPointer(std::string_view toolTip) const = 0;
  virtual void adjustOptionCopyUnderPointerToSavedCopies() = 0;
  // Whether the pointer lies in the visible Saved Copies shelf; its location, in framework
  // coordinates, is asked for only while the shelf is on screen.
  virtual bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const = 0;

  // Interception stopped: what the menu keeps for the tap is dropped and its deferred work made void.
  virtual void interceptionStopped() = 0;
};

}  // namespace velmora
