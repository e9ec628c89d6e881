#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/gfx/Font.h"
#include "host/gfx/Geometry.h"
#include "host/ui/Menu.h"
#include "host/ui/MenuScrolling.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace velmora {

// The program's own floating panels (menu levels, tool tips, the carrier of a pop-up over a full-screen
// application) float at the pop-up menu level on every desktop, out of the window cycle and beside
// full-screen windows.
inline constexpr int kFloatingMenuPanelLevel = host::ui::WindowLevel::popUpMenu;
inline constexpr unsigned kFloatingMenuPanelCollectionBehavior =
    host::ui::WindowCollectionBehavior::canJoinAllSpaces | host::ui::WindowCollectionBehavior::ignoresCycle |
    host::ui::WindowCollectionBehavior::fullScreenAuxiliary;

// Menu levels and tool tips are also see-through with a shadow, and stay when the program deactivates.
void applyFloatingMenuPanelStyle(host::ui::Panel& panel);

class PersistentMenuSession;

// The layout numbers a plain row is measured and drawn with, so that a row always has room for its
// title at its measured width.
namespace PersistentMenuRowMetrics {
constexpr double rowHeight = 24;
constexpr double markedLead = 27;  // content start with a state mark
constexpr double plainLead = 14;   // content start without one
constexpr double titleGap = 4;
constexpr double imageSide = 16;
constexpr double imageAdvance = 22;
constexpr double arrowTrail = 24;  // trailing space that holds the submenu arrow
constexpr double plainTrail = 10;
}  // namespace PersistentMenuRowMetrics

// The text font of the rows: the menu font at the system font size.
inline host::gfx::Font persistentMenuFont() { return host::gfx::Font::menuFont(host::gfx::Font::systemFontSize()); }

// One level of the panel menu: a borderless, non-activating panel that never becomes key or main.
class PersistentMenuPanel : public host::ui::Panel {
 public:
  using Panel::Panel;
  bool canBecomeKeyWindow() const override { return false; }
  bool canBecomeMainWindow() const override { return false; }
};

// The translucent, flipped content of a level panel.
class PersistentMenuContentView : public host::ui::VisualEffectView {
 public:
  using VisualEffectView::VisualEffectView;
  bool isFlipped() const override { return true; }
  // The material redraws itself for the new appearance; the layer must stay without a background.
  void viewDidChangeEffectiveAppearance() override;
};

// A separator line across the level.
class PersistentMenuSeparatorView : public host::ui::View {
 public:
  using View::View;
  void drawRect(host::gfx::Rect dirtyRect) override;
};

// Hosts the view of a custom item; entering it clears the level's highlight.
class PersistentMenuCustomRowHolder : public host::ui::View {
 public:
  PersistentMenuCustomRowHolder(std::weak_ptr<PersistentMenuSession> session, int levelIndex, host::gfx::Rect frame);
  // Gives a hosted view that still has the frame this holder gave it its own size back.
  ~PersistentMenuCustomRowHolder() override;
  // The frame a hosted view gets: the holder's bounds inset by 2 points across and 1 down.
  host::gfx::Rect hostedFrame() const { return bounds().insetBy(2, 1); }

  std::weak_ptr<PersistentMenuSession> session;
  const int levelIndex;
  std::shared_ptr<host::ui::TrackingArea> trackingAreaRef;
  // The hosted view's size before the holder fitted it in, which a level opened again measures.
  host::gfx::Size hostedViewSize;

  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
};

// A plain row: draws its item and reports hover and clicks to the panel menu.
class PersistentMenuRowView : public host::ui::View {
 public:
  PersistentMenuRowView(std::shared_ptr<host::ui::MenuItem> item, std::weak_ptr<PersistentMenuSession> session,
                        int levelIndex, host::gfx::Rect frame);

  const std::shared_ptr<host::ui::MenuItem> item;
  std::weak_ptr<PersistentMenuSession> session;
  const int levelIndex;
  std::shared_ptr<host::ui::TrackingArea> area;
  // Written only by the panel menu's hover handling.
  bool highlighted = false;

  bool acceptsFirstMouse(const host::ui::Event& event) override;
  void updateTrackingAreas() override;
  void mouseEntered(const host::ui::Event& event) override;
  void mouseDown(const host::ui::Event& event) override;
  void mouseUp(const host::ui::Event& event) override;
  void drawRect(host::gfx::Rect dirtyRect) override;
  // The title as the row shows it: whole, or shortened in its middle with an ellipsis when it is wider
  // than its room (a level is at most 420 points wide).
  std::string displayedTitle() const;

 private:
  // The rectangle the title is drawn in.
  host::gfx::Rect titleRect() const;
};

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

  // The scrolling of a level taller than the visible frame; none for a level that fits.
  std::shared_ptr<host::ui::MenuScroller> scroller;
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
  // A plain row's rectangle on the screen, or none while its scrolling level shows it scrolled out of
  // sight (or the row is in no open level).
  std::optional<host::gfx::Rect> shownRowRect(const PersistentMenuRowView& row) const;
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
