#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/ax/Element.h"
#include "host/core/RunLoop.h"
#include "host/core/UUID.h"
#include "host/events/EventTap.h"
#include "host/fs/URL.h"
#include "host/gfx/Geometry.h"
#include "main/finder/FinderTagStore.h"
#include "main/interception/TapMenu.h"
#include "main/menu/MenuRows.h"
#include "main/menu/OpenMenu.h"
#include "main/settings/PointerMenuSettings.h"
#include "main/settings/SettingsModel.h"
#include "main/spaces/DesktopSwitcher.h"
#include "main/spaces/SymbolicHotKeys.h"
#include "main/support/DesktopAnchorSide.h"

namespace host::core {
class RunLoopSource;
}
namespace host::ui {
class Button;
class Menu;
class MenuItem;
class View;
}  // namespace host::ui
namespace host::fs {
class FileWatcher;
}

namespace velmora {

class AXMenuActionTarget;
class DesktopSwitcher;
class KeystrokePoster;
class ClosureMenuActionTarget;
class ButtonClosureActionTarget;
class PersistentMenuSession;
class FinderContextActionButton;
class MailFlagColourView;
class MenuQuickActionButton;
struct DesktopShortcutRequest;
struct FinderColumnSelectionTarget;
struct MenuAdjustTarget;
struct MenuPathComponent;
struct NativeAdjustWindowDrag;
struct WindowAdjustPlan;

// The name a Saved Copy records for the application of the menu: the running application's name,
// else its bundle identifier, else "Application".
std::string savedCopySourceName(const std::string& bundleID);

// The Undo or Redo button whose state an action with this title changes: "Redo" after an undo, "Undo"
// after a redo (the title trimmed and compared without case, alone or followed by a space and more).
std::optional<std::string> adjustCounterpart(const std::string& title);

// The open menu's session: the menu on screen, its kept action targets, the build generation, the
// submenu pump, and the rows that fill it. It is the open menu as the tap sees it (`TapMenu`), as
// desktop switching sees it (`DesktopSwitchMenu`) and as its rows see it (`OpenMenu`). It reads the
// owner's settings and feature gate, and reaches the tap, the poster and desktop switching through
// its rows' context. Main thread only; deferred work holds it weakly.
class MenuSession final : public OpenMenu,
                          public TapMenu,
                          public DesktopSwitchMenu,
                          public std::enable_shared_from_this<MenuSession> {
 public:
  struct PendingAXSubmenuBuild {
    std::shared_ptr<host::ui::Menu> menu;
    host::ax::Element sourceMenuElement;
    int depth = 0;
  };

  // The settings and the gate belong to the owner, which outlives the session.
  MenuSession(const PointerMenuSettings& ownerSettings, const std::function<bool()>& gate);
  ~MenuSession() override;
  MenuSession(const MenuSession&) = delete;
  MenuSession& operator=(const MenuSession&) = delete;

  // What the rows are built with; the owner sets the tap, the poster and desktop switching in it.
  MenuRowContext& context() { return context_; }
  // The menu's rows.
  MenuRows& rows() { return rows_; }

  // The open menu.
  std::shared_ptr<host::ui::Menu> currentMenu() const override { return currentMenu_; }
  bool isShowingMenu() const override { return isShowingMenu_; }
  std::shared_ptr<PersistentMenuSession> panel() const override { return panel_; }
  const host::core::UUID& buildGeneration() const override { return menuBuildGeneration_; }
  MenuTargets& targets() override { return targets_; }
  const MenuOpenedFor& openedFor() const override { return openedFor_; }
  void setOpenedFor(MenuOpenedFor openedFor) { openedFor_ = std::move(openedFor); }
  // Takes a built menu as the one on screen, shown as the panel menu `panel` or else as a pop-up.
  void menuShown(std::shared_ptr<host::ui::Menu> menu, std::shared_ptr<PersistentMenuSession> panel);
  bool isPanelOpen() const override { return panel_ != nullptr; }
  bool panelContainsPoint(host::gfx::Point framework) const override;

  // Closes the open menu and clears the per-menu state and the kept action targets. Safe to call
  // with no menu open.
  void dismissMenu() override;
  // Forgets what the last menu build left pending and renews the build generation, so the earlier
  // menu's deferred work does nothing.
  void resetMenuBuildState();
  // When the tap stops: the swallowed press's release will not come, and deferred probes and builds
  // of the menu lose their turn.
  void interceptionStopped() override;
  // The release work of an Adjust press in the menu, handed over once.
  std::function<void()> takePendingMailFlagRelease() override;

  // How an open menu ended: dismissed by the program, or closed by itself (a panel after a chosen row,
  // a pop-up when its tracking returns).
  enum class MenuEnding { dismissed, panelClosed, popUpClosed };
  // The one path that lets go of an ended menu: its state, its kept targets and, unless it was a
  // pop-up, its build state. A menu that closed by itself after a newer one was shown changes nothing;
  // `menu` is not looked at when the program dismissed it.
  void menuEnded(MenuEnding ending, const std::shared_ptr<host::ui::Menu>& menu);

  // Desktop switching re-opens the menu under the button that switched.
  void reopenMenu(DesktopAnchorSide side, const std::optional<host::ax::Element>& window,
                  host::gfx::Point anchor) override;

  // Mirrored application menus: items made from accessibility menu elements, their submenus filled
  // later, one per turn of the main queue.
  void mirrorAXMenuChildren(const std::vector<host::ax::Element>& elements, const std::shared_ptr<host::ui::Menu>& menu,
                            int depth);
  void scheduleAXSubmenuPump();
  void runAXSubmenuPump(const host::core::UUID& generation);
  void buildPendingAXSubmenu(std::size_t index);
  void promotePendingAXSubmenu(const std::shared_ptr<host::ui::MenuItem>& item);
  // Re-reads enabled states, marks and child menus of the mirrored items, now and a little later.
  void refreshMirroredItems(const std::shared_ptr<host::ui::Menu>& menu);
  void scheduleMirroredItemRefresh(const std::shared_ptr<host::ui::Menu>& menu);

  // Builds the menu for the application and shows it: as the panel menu, or as a pop-up on a
  // desktop button after a desktop switch. Answers whether a menu was shown.
  bool showMenu(std::int32_t pid, std::optional<DesktopAnchorSide> anchor, host::gfx::Point point);

  // The customised section: the pinned commands and custom folders of the application, built in
  // place of the section's items at its hidden placeholder (at the end without one); the live item
  // a stored path names, filling submenus still waiting on the way; a copy of an item that shares
  // its target; and the Option-click that pins a command below the top level or unpins a copy,
  // answering whether it used the click.
  void buildCustomisedFolders(const std::shared_ptr<host::ui::Menu>& menu, const std::string& bundleID);
  std::shared_ptr<host::ui::MenuItem> resolvePinnedPath(const std::vector<MenuPathComponent>& path,
                                                        const std::shared_ptr<host::ui::Menu>& menu);
  std::shared_ptr<host::ui::MenuItem> copyMenuItem(const std::shared_ptr<host::ui::MenuItem>& item);
  bool toggleFavourite(const std::shared_ptr<host::ui::MenuItem>& item, bool isRootLevel,
                       const std::shared_ptr<host::ui::Menu>& rootMenu, const std::string& bundleID);

  // Presenting the own menu for the application under a point, in event coordinates; the native
  // context menu is the tap's.
  void presentMenuAtPoint(MenuPlacement placement, std::optional<host::ax::Element> element, bool afterHold, double x,
                          double y) override;

  // Selecting the item under the pointer before its menu: a Mail message row or a Finder item that
  // is not selected gets a plain left click, and the menu follows once the application reports it
  // selected. Answers whether a selection was queued in place of showing the menu now.
  bool queueSelectionBeforeMenu(const std::optional<std::string>& bundleID, std::int32_t pid, MenuPlacement placement,
                                double x, double y);
  bool mailRowNeedsSelection(std::int32_t pid, double x, double y);
  void selectMailRowThenShowMenu(std::int32_t pid, MenuPlacement placement, double x, double y);
  void waitForMailRowSelection(std::int32_t pid, MenuPlacement placement, double x, double y, int remaining);
  std::optional<FinderColumnSelectionTarget> finderSelectionTarget(std::int32_t pid, double x, double y);
  void selectFinderItemThenShowMenu(const std::optional<FinderColumnSelectionTarget>& target, std::int32_t pid,
                                    MenuPlacement placement, double x, double y);
  void waitForFinderItemSelection(std::int32_t pid, MenuPlacement placement, double x, double y, int remaining);
  bool isFinderColumnTargetSelected(const FinderColumnSelectionTarget& target);
  void confirmColumnSelectionThenShowMenu(std::int32_t pid, MenuPlacement placement, double x, double y,
                                          const FinderColumnSelectionTarget& target, int remaining);

  // Whether the pointer is over the open menu (the panel, or the program's own menu elements).
  bool isPointerOverOwnMenu(double x, double y);
  // The quick button under the pointer, its Option-press that copies to the Saved Copies shelf, and
  // the shelf: the quick actions row answers.
  bool isQuickActionUnderPointer(std::string_view toolTip) const override;
  void adjustOptionCopyUnderPointerToSavedCopies() override;
  bool isPointInSavedCopiesPanel(host::gfx::Point point) const override;
  bool isPointerInSavedCopiesPanel(const std::function<host::gfx::Point()>& pointer) const override;

  // Adjust presses inside the open menu. What a press at the event point lands on is found first (a tag
  // or flag view, a quick button, the Move to Trash button, an item, or just the menu); running it
  // keeps the menu open and reads the quick buttons' states again over the next 0.6 s.
  MenuAdjustTarget findMenuAdjust(double x, double y) override;
  std::shared_ptr<host::ui::MenuItem> ownMenuItemForAdjust(double x, double y);
  void runMenuAdjust(const MenuAdjustTarget& target) override;
  void adjustPressMenuViews(const MenuAdjustTarget& target);
  void adjustQuickActionButton(const std::shared_ptr<MenuQuickActionButton>& button);
  void adjustFinderActionButton(const std::shared_ptr<FinderContextActionButton>& button);
  void adjustOwnMenuItem(const std::shared_ptr<host::ui::MenuItem>& item);
  void afterAdjustAction(const std::shared_ptr<host::ui::Menu>& menu, const std::optional<std::string>& title);

  // How the quick button that started a desktop switch asked for the menu's re-opening, handed over
  // once: the quick actions row keeps it.
  std::pair<std::optional<bool>, std::optional<host::gfx::Point>> takeQuickButtonReopening() override;

  // Mail and Outlook. The button that presses the application's delete command for the selected
  // messages; the Flags item, its colours as one row or column, added to a menu (answers whether it
  // was); and the press of a chosen colour on a later turn, which then shows the new flag in the
  // views of the menu it was chosen in.
  std::shared_ptr<host::ui::Button> makeMailDeleteButton(const std::vector<host::ax::Element>& menuBarItems);
  bool addMailFlagsItem(const std::vector<host::ax::Element>& menuBarItems,
                        const std::shared_ptr<host::ui::Menu>& menu);
  void scheduleMailFlagCommand(const host::ax::Element& element, const std::string& title);
  static void pressMailFlagCommand(const host::ax::Element& element, const std::weak_ptr<MenuSession>& controller,
                                   const host::core::UUID& generation, const std::string& title);

  // Finder's Tags item for the selected item: its colours as one row or column, with a hidden "Tag …"
  // command per colour, appended to the menu (answers whether it was) and watched while the menu is
  // open. Toggling a colour closes the menu first unless `adjust`; a failure is logged with a beep,
  // and an open menu's tag views then show the item's tags as read again. An Option-press on a colour
  // pins its "Tag …" command.
  bool buildTagsSubmenu(const std::shared_ptr<host::ui::Menu>& menu, const std::optional<host::fs::URL>& url);
  void toggleFinderTag(int label, const host::fs::URL& url, bool adjust);
  void pinTagCommand(int label, const std::weak_ptr<host::ui::MenuItem>& tagsItem);
  void watchFinderTags(const host::fs::URL& url);
  void refreshTagViews(const std::shared_ptr<host::ui::Menu>& menu, const FinderTagState& state);

  // The Finder context row for the selected items (Open, Open With and the buttons their case
  // offers), appended with a separator; nothing for no items. Taken out of the open menu again after
  // a Move to Trash that left the menu open, which then shows its root level.
  void addFinderContextRow(const std::vector<host::ax::Element>& menuBarItems,
                           const std::shared_ptr<host::ui::Menu>& menu, const std::vector<host::fs::URL>& urls,
                           std::int32_t finderPid);
  void removeFinderContextRow();
  // The row's Open: closes the menu, then opens every item a moment later (folders in new Finder
  // windows). The "Open With" level of the applications for the first item, built once per menu and
  // shown beside the row.
  void openItems(const std::vector<host::fs::URL>& urls);
  void showOpenWithMenu(const std::vector<host::fs::URL>& urls, const std::shared_ptr<host::ui::View>& hostView);
  // The "Info" level: the compact facts of the selection (or of an external volume), built once per
  // menu, a folder's size filled in when it is known, and "More Info…", which presses Finder's Get Info.
  void showInfoMenu(const std::vector<host::fs::URL>& urls, const host::ax::Element& getInfo,
                    const std::shared_ptr<host::ui::View>& hostView);

 private:
  void showBuiltMenu(const std::shared_ptr<host::ui::Menu>& menu, std::int32_t pid,
                     std::optional<DesktopAnchorSide> anchor, bool fullScreen);
  // Shows the Open With or the Info level beside a control of the Finder row: as the panel menu's
  // next level, or in a pop-up as a pop-up at the control's top-right corner that takes the place of
  // the row's other level, as the panel menu's next level does.
  void showFinderRowChildMenu(const std::shared_ptr<host::ui::Menu>& menu,
                              const std::shared_ptr<host::ui::View>& hostView);

 public:
  std::shared_ptr<host::ui::Menu> finderOpenWithMenu;
  std::shared_ptr<host::ui::Menu> finderInfoMenu;
  std::vector<host::fs::URL> finderInfoURLs;
  // Menu building.
  std::vector<PendingAXSubmenuBuild> pendingAXSubmenuBuilds;
  std::weak_ptr<host::ui::Menu> axPriorityBranch;
  bool axSubmenuPumpScheduled = false;
  bool axSubmenuPumpMayRun = false;
  // An Adjust being sent.
  bool performingCustomisedAdjust = false;
  // What the release of an Adjust press in the menu runs, and a Move to Trash sent by such a press.
  std::function<void()> pendingMailFlagRelease;
  bool invokingFinderTrashByAdjust = false;
  // What the Quick Tags and Flags row keeps.
  std::shared_ptr<host::ui::Menu> retainedQuickTagsFlagsMenu;
  std::vector<std::shared_ptr<MailFlagColourView>> mailFlagViews;
  // What the Finder tags keep.
  std::shared_ptr<host::fs::FileWatcher> finderTagWatcher;
  // Where the tag store reads and writes Finder tags.
  FinderTagPlatform finderTagPlatform = FinderTagPlatform::platform();

 private:
  MenuRowContext context_;
  MenuRows rows_;
  // The open menu, its kept targets, what it was opened for, and its build generation.
  bool isShowingMenu_ = false;
  std::shared_ptr<host::ui::Menu> currentMenu_;
  std::shared_ptr<PersistentMenuSession> panel_;
  MenuTargets targets_;
  MenuOpenedFor openedFor_;
  host::core::UUID menuBuildGeneration_ = host::core::UUID::make();
};

}  // namespace velmora
