#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Element.h"
#include "host/gfx/Geometry.h"
#include "main/menu/OpenMenu.h"
#include "main/support/DesktopAnchorSide.h"

namespace velmora {

// How many times the selection of a Mail row or an ordinary Finder item is checked again after its
// click, one main-queue turn apart; and a Finder column-view row's timed checks.
inline constexpr int kSelectionTurnChecks = 96;
inline constexpr int kColumnSelectionChecks = 12;
inline constexpr double kColumnSelectionInterval = 0.012;

// What Mail's message list says of the row under the pointer: whether it must be selected before
// the menu. `rowSelected` is the row's "AXSelected" (none when unreadable); the lists are the
// list's "AXSelectedRows" and "AXSelectedChildren" (empty when unreadable).
bool mailListRowNeedsSelection(std::optional<bool> rowSelected, const std::vector<host::ax::Element>& selectedRows,
                               const std::vector<host::ax::Element>& selectedChildren, const host::ax::Element& row);

struct FinderColumnSelectionTarget;

// Selecting the item under the pointer before its menu: a Mail message row or a Finder item that is
// not selected gets a plain left click, and the menu follows once the application reports it
// selected (a Finder column-view row's selection only while the tap runs and the features may be
// used). Main thread only; its checks hold it weakly.
class SelectionBeforeMenu final : public std::enable_shared_from_this<SelectionBeforeMenu> {
 public:
  // Shows the menu for the application at a point, placed under a desktop button or as the panel.
  using ShowMenu = std::function<void(std::int32_t pid, std::optional<DesktopAnchorSide> anchor, host::gfx::Point)>;
  SelectionBeforeMenu(MenuRowContext& context, ShowMenu showMenu);

  // Answers whether a selection was queued in place of showing the menu now.
  bool queueSelectionBeforeMenu(const std::optional<std::string>& bundleID, std::int32_t pid, MenuPlacement placement,
                                double x, double y);
  // Whether the Mail message row at the point must be selected first.
  bool mailRowNeedsSelection(std::int32_t pid, double x, double y);

 private:
  void selectMailRowThenShowMenu(std::int32_t pid, MenuPlacement placement, double x, double y);
  void waitForMailRowSelection(std::int32_t pid, MenuPlacement placement, double x, double y, int remaining);
  std::optional<FinderColumnSelectionTarget> finderSelectionTarget(std::int32_t pid, double x, double y);
  void selectFinderItemThenShowMenu(const std::optional<FinderColumnSelectionTarget>& target, std::int32_t pid,
                                    MenuPlacement placement, double x, double y);
  void waitForFinderItemSelection(std::int32_t pid, MenuPlacement placement, double x, double y, int remaining);
  static bool isFinderColumnTargetSelected(const FinderColumnSelectionTarget& target);
  void confirmColumnSelectionThenShowMenu(std::int32_t pid, MenuPlacement placement, double x, double y,
                                          const FinderColumnSelectionTarget& target, int remaining);
  void show(std::int32_t pid, MenuPlacement placement, double x, double y);

  MenuRowContext& context_;
  ShowMenu showMenu_;
};

}  // namespace velmora
