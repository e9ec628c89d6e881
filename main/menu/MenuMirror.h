#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/ax/Element.h"
#include "host/core/UUID.h"
#include "main/menu/OpenMenu.h"

namespace host::ui {
class Menu;
class MenuItem;
}  // namespace host::ui

namespace velmora {

// The mirrored application menus: items made from accessibility menu elements, whose submenus wait
// in a queue and are filled later by a pump, one per turn of the main queue, the highlighted branch
// and the shallowest first. It keeps the queue and the pump's state for the open menu's build; the
// pump runs only once the built menu is shown, and not for an earlier build. Main thread only.
class MenuMirror final : public std::enable_shared_from_this<MenuMirror> {
 public:
  struct PendingAXSubmenuBuild {
    std::shared_ptr<host::ui::Menu> menu;
    host::ax::Element sourceMenuElement;
    int depth = 0;
  };

  explicit MenuMirror(MenuRowContext& context) : context_(context) {}

  // Adds items for the elements to the menu, queueing their submenus at `depth` + 1.
  void mirrorAXMenuChildren(const std::vector<host::ax::Element>& elements, const std::shared_ptr<host::ui::Menu>& menu,
                            int depth);
  // Lets the pump run for the built menu, which is about to show.
  void letPumpRun() { axSubmenuPumpMayRun_ = true; }
  void scheduleAXSubmenuPump();
  // One step of the pump; nothing for another build than `generation`.
  void runAXSubmenuPump(const host::core::UUID& generation);
  // The highlighted item's branch goes first; its own submenu, when waiting, is filled now.
  void promotePendingAXSubmenu(const std::shared_ptr<host::ui::MenuItem>& item);
  // Re-reads enabled states, marks and child menus of the mirrored items, now and a little later.
  void refreshMirroredItems(const std::shared_ptr<host::ui::Menu>& menu);
  void scheduleMirroredItemRefresh(const std::shared_ptr<host::ui::Menu>& menu);
  // Forgets the queue and stops the pump until the next menu is shown.
  void reset();

  // The submenus waiting to be filled, in the order queued; the customised section fills those on a
  // pinned path and queues its copies' submenus here.
  std::vector<PendingAXSubmenuBuild>& pendingAXSubmenuBuilds() { return pendingAXSubmenuBuilds_; }
  std::shared_ptr<host::ui::Menu> axPriorityBranch() const { return axPriorityBranch_.lock(); }
  bool axSubmenuPumpScheduled() const { return axSubmenuPumpScheduled_; }
  bool axSubmenuPumpMayRun() const { return axSubmenuPumpMayRun_; }

 private:
  void buildPendingAXSubmenu(std::size_t index);

  MenuRowContext& context_;
  std::vector<PendingAXSubmenuBuild> pendingAXSubmenuBuilds_;
  std::weak_ptr<host::ui::Menu> axPriorityBranch_;
  bool axSubmenuPumpScheduled_ = false;
  bool axSubmenuPumpMayRun_ = false;
};

}  // namespace velmora
