#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Control.h"
#include "host/ui/ImageView.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/StackView.h"
#include "host/ui/View.h"
#include "main/app/MenuSectionOrderRules.h"
#include "main/settings/SettingsModel.h"

namespace velmora {

class CustomisationIconButton;

// The section switches the layout editor stores itself (standard user defaults, Bool, on when
// absent); the menu builder reads them.
inline constexpr const char* kShowApplicationMenusSection = "ShowApplicationMenusSection";
inline constexpr const char* kShowCustomisedFoldersSection = "ShowCustomisedFoldersSection";

// A transparent view laid over a section card that turns every left press on the card into a short
// click or a drag of the whole card (`SectionPressTracker`). Its own press tracking runs a nested
// event-tracking loop inside `mouseDown`, so the drag callbacks run inside that loop. The click's
// point is in the surface's coordinates, the drag callbacks' points in the window's. Every callback
// is optional. Main thread only.
class MenuSectionInteractionSurface : public host::ui::View {
 public:
  using View::View;

  std::function<void(host::gfx::Point)> onShortClick;
  std::function<void(host::gfx::Point)> onDragBegan;
  std::function<void(host::gfx::Point)> onDragMoved;
  std::function<void(host::gfx::Point)> onDragEnded;
  // The rectangles (surface coordinates) where the arrow shows rather than the open hand.
  std::function<std::vector<host::gfx::Rect>()> checkboxCursorRects;

  bool mouseDownCanMoveWindow() const override { return false; }
  void mouseDown(const host::ui::Event& event) override;
  void resetCursorRects() override;
};

// The menu layout editor: one card per menu section in the user's order. A card is dragged to
// reorder the sections; its checkboxes, switch and icon buttons switch sections, quick-action
// subgroups and single buttons. It writes button visibility through `MenuCustomisation` and the
// keys `ShowApplicationMenusSection`, `ShowCustomisedFoldersSection`, `MenuQuickEditingEnabled` and
// `MenuQuickUtilitiesEnabled` itself; everything else it reports through the callbacks, which the
// settings window installs. The panel's coordinates are not flipped. Made only with `make`. Main
// thread only.
class MenuSectionOrderView : public host::ui::View, public host::ui::ActionTarget {
 public:
  static constexpr double width = 505;

  // The panel with its cards built for the order; `groupStates` is seeded from the two section keys
  // the editor stores, every other section on.
  static std::shared_ptr<MenuSectionOrderView> make(std::vector<MenuSection> order, bool appleMenuShown,
                                                    bool helpMenuHidden);
  MenuSectionOrderView(const MenuSectionOrderView&) = delete;
  MenuSectionOrderView& operator=(const MenuSectionOrderView&) = delete;

  // Discards every card and builds one per entry of `order`; nothing while a drag is under way. The
  // host calls it after it changed `order`, `appleMenuShown`, `helpMenuHidden` or
  // `isEditingEnabled`.
  void rebuildRows();
  // Stores a section's switch as the host reads it elsewhere and rebuilds the cards; nothing when it
  // already holds that value, and no rebuild for quickActions, whose card shows nothing of it.
  void setGroupState(MenuSection section, bool on);
  // Whether an icon group is on: the editing and utilities subgroups by `MenuCustomisation`, the
  // desktop group by the desktopControls switch.
  bool isIconGroupEnabled(IconGroup group) const;

  // Fields the host sets.
  std::vector<MenuSection> order;
  bool appleMenuShown = false;
  bool helpMenuHidden = false;
  // When false every control shows disabled and no click or drag is acted on.
  bool isEditingEnabled = true;
  std::function<void(bool shown)> onShowAppleMenuChanged;
  std::function<void(bool hidden)> onHideHelpChanged;
  std::function<void(bool rowLayout)> onQuickTagsFlagsStyleChanged;
  std::function<void(const std::vector<MenuSection>&)> onOrderChanged;
  std::function<void(MenuSection, bool on)> onGroupChanged;

  // Whether each section is switched on; a missing entry reads as on.
  std::map<MenuSection, bool> groupStates;

  // The panel's parts, read by tests and the host's pointer checks.
  const std::shared_ptr<host::ui::StackView> stack;
  // Set while a card is dragged: its section, the placeholder standing in the stack, the card taken
  // out of it, the placeholder's width tie and the floating picture of the card.
  std::optional<MenuSection> draggingSection;
  std::shared_ptr<host::ui::View> gap;
  std::shared_ptr<host::ui::View> heldSectionRow;
  std::shared_ptr<host::ui::LayoutConstraint> gapWidthConstraint;
  std::shared_ptr<host::ui::ImageView> preview;
  host::gfx::Point dragOrigin;
  double pointerOriginY = 0;

  // The card controls' actions; each takes the sending control.
  void groupPressed(const std::shared_ptr<host::ui::Object>& sender);
  void subgroupPressed(const std::shared_ptr<host::ui::Object>& sender);
  void iconPressed(const std::shared_ptr<host::ui::Object>& sender);
  void showAppleMenuPressed(const std::shared_ptr<host::ui::Object>& sender);
  void showHelpPressed(const std::shared_ptr<host::ui::Object>& sender);
  void quickTagsFlagsStylePressed(const std::shared_ptr<host::ui::Object>& sender);

  // What the cards' surfaces call: a short click at a point of the card's surface, and a drag of
  // the section's card with window points.
  void handleShortClick(const std::shared_ptr<host::ui::View>& card, host::gfx::Point surfacePoint);
  void beginSectionDrag(MenuSection section, host::gfx::Point windowPoint);
  void moveSectionDrag(host::gfx::Point windowPoint);
  void endSectionDrag(host::gfx::Point windowPoint);

  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  MenuSectionOrderView(Passkey, std::vector<MenuSection> initialOrder, bool initialAppleMenuShown,
                       bool initialHelpMenuHidden);

 private:
  std::shared_ptr<host::ui::View> makeRow(MenuSection section);
  std::shared_ptr<CustomisationIconButton> makeIconButton(const IconEntry& entry, IconGroup group);
  std::shared_ptr<host::ui::StackView> makeIconRow(IconGroup group);
  bool groupState(MenuSection section) const;
  void highlightRow(host::ui::View& card) const;
  // The card standing in the stack for a section; none when the stack holds no such card.
  std::shared_ptr<host::ui::View> cardFor(MenuSection section) const;
};

}  // namespace velmora
