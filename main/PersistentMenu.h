#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Menu.h"
#include "host/ui/View.h"
#include "main/menu/PersistentMenuViews.h"

namespace velmora {

class PersistentMenuSession;

// One open level of the panel menu: its menu, its panel and the plain rows in menu order.
class PersistentMenuLevel {
 public:
  PersistentMenuLevel(std::shared_ptr<host::ui::Menu> shown, std::shared_ptr<PersistentMenuPanel> levelPanel,
                      host::gfx::Size size, std::weak_ptr<PersistentMenuSession> owner, int index)
      : menu(std::move(shown)),
        panel(std::move(levelPanel)),
        preferredSize(size),
        session(std::move(owner)),
        levelIndex(index) {}

  const std::shared_ptr<host::ui::Menu> menu;
  const std::shared_ptr<PersistentMenuPanel> panel;
  const host::gfx::Size preferredSize;
  std::weak_ptr<PersistentMenuSession> session;
  const int levelIndex;
  std::vector<std::shared_ptr<PersistentMenuRowView>> rows;
};

// The open panel menu: a cascade of level panels that stay open while the pointer moves between
// them, driven by the mouse alone. Made with std::make_shared, shown once, and closed for good by
// `dismiss`. Screen points and rectangles are in framework coordinates (origin bottom left). Main
// thread only.
class PersistentMenuSession : public std::enable_shared_from_this<PersistentMenuSession> {
 public:
  using ItemPointer = std::shared_ptr<host::ui::MenuItem>;

  PersistentMenuSession(std::shared_ptr<host::ui::Menu> rootMenu, host::gfx::Point rootTopLeft);
  ~PersistentMenuSession();
  PersistentMenuSession(const PersistentMenuSession&) = delete;
  PersistentMenuSession& operator=(const PersistentMenuSession&) = delete;

  // A row released with Option held; true when handled (the menu stays open, no action is sent).
  std::function<bool(const ItemPointer& item, bool isRootLevel)> onOptionClick;
  std::function<void()> onDismiss;
  // Items whose submenu another component shows.
  std::function<bool(const ItemPointer& item)> hasCustomSubmenu;
  // The highlighted item and its row in screen coordinates, or none and none when cleared.
  std::function<void(const ItemPointer& item, std::optional<host::gfx::Rect> rowRect)> onHighlightChanged;
  std::function<void(bool visible)> onOpenWithVisibilityChanged;
  const std::shared_ptr<host::ui::Menu> rootMenu;
  const host::gfx::Point rootTopLeft;
  std::vector<std::shared_ptr<PersistentMenuLevel>> levels;
  bool isDismissed = false;
  std::weak_ptr<host::ui::Menu> protectedOpenWithMenu;
  std::shared_ptr<host::core::WorkItem> pendingOpenWithDismiss;
  std::shared_ptr<host::core::WorkItem> pendingOpenWithRootHover;
  ItemPointer highlightedItem;

  void show();
  // `levelIndex` is at most the number of open levels; `parentRect` is the row or control the level
  // opens beside.
  void openLevel(const std::shared_ptr<host::ui::Menu>& menu, int levelIndex, host::gfx::Point topLeft,
                 std::optional<host::gfx::Rect> parentRect);
  void hoverItem(const ItemPointer& item, const std::shared_ptr<PersistentMenuRowView>& row, int levelIndex);
  void customRowHovered(int levelIndex);
  // Closes every level deeper than `levelIndex`.
  void closeLevels(int levelIndex);
  bool isOpenWithProtected() const;
  void cancelPendingOpenWith();
  // The zero rectangle for a view without a window.
  host::gfx::Rect rowScreenRect(const host::ui::View& view) const;
  void showChildMenu(const std::shared_ptr<host::ui::Menu>& menu, const std::shared_ptr<host::ui::View>& host);
  void scheduleOpenWithDismiss(const std::shared_ptr<host::ui::View>& host);
  void collapseToRoot();
  bool containsPoint(host::gfx::Point point) const;
  void dismiss();
  // Marks every row of every open level as needing display, so enabled states and marks that
  // changed underneath are drawn anew.
  void redisplayRows();

  // Whether `hasCustomSubmenu` is set and claims the item.
  bool claimsCustomSubmenu(const ItemPointer& item) const;

 private:
  void reportOpenWithHidden();
};

}  // namespace velmora
