// Building the menu at the pointer from the application's own menus and the user's sections, and
// showing it.
#include "main/menu/MenuBuilder.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "host/ax/Accessibility.h"
#include "host/defaults/Defaults.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/accessibility/FinderItemUnderPointer.h"
#include "main/actions/MenuCustomisation.h"
#include "main/finder/ColourItems.h"
#include "main/menu/DesktopNavigationRow.h"
#include "main/menu/MenuButtons.h"
#include "main/menu/MenuSession.h"
#include "main/menu/PersistentMenu.h"
#include "main/menu/QuickActionsRow.h"
#include "main/settings/AppClassification.h"
#include "main/support/Text.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::ax::Element;
using host::ui::Menu;
using host::ui::MenuItem;

bool sectionShown(const char* key) { return readBoolSetting(*host::defaults::Defaults::standard(), key, true); }

// The focused window is asked first and settles the answer when it is full screen; otherwise one
// full-screen window anywhere in the application's list is enough. Comparing with true makes a
// missing attribute count as not full screen.
bool applicationIsFullScreen(std::int32_t pid) {
  const auto app = host::ax::applicationElement(pid);
  if (auto focused = host::ax::copyAttributeValue(app, "AXFocusedWindow"); focused.ok())
    if (auto window = focused.value->as<Element>())
      if (axBoolAttribute(*window, "AXFullScreen") == true) return true;
  auto windows = host::ax::copyAttributeValue(app, "AXWindows");
  // When the window list cannot be read the answer is false, and an anchored pop-up then opens
  // without a carrier window.
  if (!windows.ok()) return false;
  if (auto list = windows.value->as<std::vector<Element>>())
    for (const auto& window : *list)
      if (axBoolAttribute(window, "AXFullScreen") == true) return true;
  return false;
}

// One shown command is enough. With none, showMenu leaves out both the desktop row and the
// separator before it.
bool anyDesktopCommandShown() {
  const auto customisation = MenuCustomisation::shared();
  for (const char* name :
       {kPreviousDesktop, kMoveWindowToPreviousDesktop, kDesktopNumber, kMoveWindowToNextDesktop, kNextDesktop})
    if (customisation->isQuickActionShown(name)) return true;
  return false;
}

}  // namespace

// Walks a copy of the item list, so removing from the menu does not disturb the loop. A removed
// separator never becomes lastVisible: separator, A, separator, separator, B, separator ends as A,
// separator, B. Because hidden items are skipped, two separators with only a hidden item between
// them count as doubled.
void tidySeparators(const std::shared_ptr<Menu>& menu) {
  const auto items = menu->itemArray();
  std::shared_ptr<MenuItem> lastVisible;
  for (const auto& item : items) {
    if (item->hidden) continue;
    if (item->isSeparatorItem() && (!lastVisible || lastVisible->isSeparatorItem())) {
      menu->removeItem(item);
      continue;
    }
    lastVisible = item;
  }
  // The loop has already dropped doubled separators, so at most one can be left at the end and a
  // single removal is enough.
  if (lastVisible && lastVisible->isSeparatorItem()) menu->removeItem(lastVisible);
}

bool inlineFirstSubmenu(const std::shared_ptr<Menu>& temporary, const std::shared_ptr<Menu>& menu) {
  std::shared_ptr<Menu> submenu;
  for (const auto& item : temporary->itemArray())
    if (item->hasSubmenu()) {
      submenu = item->submenu();
      break;
    }
  // Checked before the separator is added, so an answer of false leaves the menu as it was.
  if (!submenu || submenu->numberOfItems() == 0) return false;
  if (!lastIsSeparator(*menu)) menu->addItem(MenuItem::separatorItem());
  // Adding an item takes it out of the submenu.
  for (const auto& item : std::vector<std::shared_ptr<MenuItem>>(submenu->itemArray())) menu->addItem(item);
  return true;
}

// The y axis points up and the menu hangs down from the point, so the point is raised when there
// is too little room below. With a visible frame from 0 to 900 and a menu 300 high, y = 100
// becomes 304, while y = 500 stays.
host::gfx::Point clampPopUpLocation(const std::shared_ptr<MenuItem>& item, const Menu& menu, host::gfx::Point point) {
  if (item) return point;
  std::optional<host::ui::Screen> screen;
  for (const auto& s : host::ui::Screen::screens())
    if (s.frame.contains(point)) {
      screen = s;
      break;
    }
  // A point outside all the frames falls back to the main screen; with no screen at all it is
  // returned unchanged.
  if (!screen) screen = host::ui::Screen::main();
  if (!screen) return point;
  const double h = host::ui::menuSize(menu).height;
  // The 8 points are the 4-point margin at both ends. A menu too tall for that, or one that
  // measures zero, keeps its point.
  if (h > 0 && screen->visibleFrame.size.height >= h + 8)
    point.y = std::max(point.y, screen->visibleFrame.minY() + h + 4);
  return point;
}

// Reads the application's menu bar through accessibility, builds the menu section by section and
// passes it to showBuiltMenu. The refusals at the top come before dismissMenu, so they leave a
// menu that is already open alone. For an anchored pop-up the answer comes only after the menu has
// closed.
bool MenuSession::showMenu(std::int32_t pid, std::optional<DesktopAnchorSide> anchor, host::gfx::Point point) {
  if (!isMenuEnabledSetting()) return false;
  if (isIgnoredByOverride(applicationIdentity(pid))) return false;
  const bool fullScreen = applicationIsFullScreen(pid);
  auto barValue = host::ax::copyAttributeValue(host::ax::applicationElement(pid), "AXMenuBar");
  auto bar = barValue.ok() ? barValue.value->as<Element>() : nullptr;
  if (!bar) return false;
  auto barItems = axChildren(*bar);
  if (barItems.empty()) return false;
  std::optional<Element> appleMenu;
  // With two or more titles the first is taken as the Apple menu and always leaves the list, shown
  // or not, so that the front is then the application menu. A single title is kept as the
  // application menu.
  if (barItems.size() >= 2) {
    if (context_.settings.showAppleMenu) appleMenu = barItems.front();
    barItems.erase(barItems.begin());
  }
  // This can empty the list, for example when only the Apple and Help menus were there, so the
  // front is tested again before it is used below.
  if (context_.settings.hideHelp)
    std::erase_if(barItems, [](const Element& e) {
      return equalsIgnoringCase(axStringAttribute(e, "AXTitle").value_or(""), "Help");
    });

  const auto running = host::workspace::runningApplication(pid);
  const auto bundleID = running ? running->bundleIdentifier : std::nullopt;
  FinderSelection finder;
  if (bundleID == "com.apple.finder") finder = finderSelectionAtPoint(pid, point.x, point.y);

  // Showing a menu while another is open would leave the first with nothing able to close it.
  if (isShowingMenu_) dismissMenu();
  // Runs for every application, with an empty list outside Finder, and has to come before
  // infoURLs() is read for hasSelection.
  rows_.finderRow->startMenu(finder.urls.value_or(std::vector<host::fs::URL>{}));
  const bool hasSelection = !rows_.finderRow->infoURLs().empty();
  targets_.clear();

  auto menu = Menu::make(kVelmoraTitle);
  menu->autoenablesItems = false;
  // The reset reaches the mirror and the tag and flag rows, so it has to come before any of them
  // adds to the new menu.
  resetMenuBuildState();
  // Whatever sections are shown: a Saved Copy made from this menu is named after its application.
  openedFor_.bundleID = bundleID.value_or("");

  // The head: the Apple menu when wanted, then the application menu. When dropping the Apple and
  // Help menus left nothing there is no head.
  if (appleMenu) rows_.mirror->mirrorAXMenuChildren({*appleMenu}, menu, 0);
  // The menus after the application menu wait here until their section's turn in the user's order.
  std::vector<Element> otherMenus;
  if (!barItems.empty()) {
    rows_.mirror->mirrorAXMenuChildren({barItems.front()}, menu, 0);
    otherMenus.assign(barItems.begin() + 1, barItems.end());
  }

  // Each section after the first that added something gets a separator in advance, which is taken
  // back if the section adds nothing. If the second of three sections is empty, its separator goes
  // and the third brings its own.
  bool someSectionAdded = false;
  for (const auto section : context_.settings.menuSectionOrder) {
    std::shared_ptr<MenuItem> openingSeparator;
    if (someSectionAdded && !lastIsSeparator(*menu)) {
      openingSeparator = MenuItem::separatorItem();
      menu->addItem(openingSeparator);
    }
    // Counted after the opening separator, so that separator alone does not pass for content.
    const int before = menu->numberOfItems();
    switch (section) {
      case MenuSection::applicationMenus:
        if (sectionShown("ShowApplicationMenusSection")) {
          // Only items from this index on are marked: with 8 items already in the menu, marking
          // starts at index 8 and leaves the head alone.
          const int first = menu->numberOfItems();
          rows_.mirror->mirrorAXMenuChildren(otherMenus, menu, 0);
          for (int i = first; i < menu->numberOfItems(); ++i)
            if (!menu->itemArray()[static_cast<std::size_t>(i)]->isSeparatorItem())
              menu->itemArray()[static_cast<std::size_t>(i)]->identifier = "application-menu";
        }
        break;
      case MenuSection::customisedFolders: {
        // A hidden item holds this section's place in the order, while the folders themselves are
        // built after the loop. It counts as an item, so the section's opening separator stays;
        // tidySeparators later removes it if it ends up doubled or last.
        auto boundary = MenuItem::make("");
        boundary->hidden = true;
        boundary->identifier = "custom-boundary";
        menu->addItem(boundary);
        break;
      }
      case MenuSection::quickActions:
        if (!context_.settings.showQuickActions) break;
        if (bundleID == "com.apple.finder") {
          rows_.quickActions->buildFinderQuickActions(barItems, menu, pid, hasSelection, finder.overEmptySpace);
        } else {
          auto buttons = rows_.quickActions->makeEditMenuQuickActions(barItems, pid, true);
          // The order of this list matters: edit buttons first, then Mail's delete button, and the
          // screenshot button at the end.
          if (isMailApplication(bundleID)) buttons.push_back(rows_.quickActions->makeMailDeleteButton(barItems));
          buttons.push_back(rows_.quickActions->makeScreenshotButton(bundleID, ScreenshotEnabling::automatic));
          rows_.quickActions->addQuickActionsRow(buttons, menu, false, false, false);
        }
        break;
      case MenuSection::quickTagsFlags:
        if (context_.settings.showQuickTagsFlags && bundleID == "com.apple.finder") {
          // The row is built in a temporary menu and its first submenu moved into the real one.
          // The temporary is handed to keepInlinedFrom only when items were moved, because their
          // views are valid only while it is kept.
          auto temporary = Menu::make();
          if (rows_.tags->buildTagsSubmenu(temporary, finder.itemURL)) {
            decorateColourItems(temporary);
            if (inlineFirstSubmenu(temporary, menu)) rows_.tags->keepInlinedFrom(temporary);
          }
        } else if (context_.settings.showQuickTagsFlags && isMailApplication(bundleID)) {
          auto temporary = Menu::make();
          temporary->autoenablesItems = false;
          if (rows_.mailFlags->addMailFlagsItem(barItems, temporary) && inlineFirstSubmenu(temporary, menu))
            rows_.mailFlags->keepInlinedFrom(temporary);
        }
        break;
      case MenuSection::desktopControls:
        if (context_.settings.showDesktopControls && anyDesktopCommandShown()) {
          // Needed when this is the first section to add something: the loop has put no separator
          // before it, and the row would follow the head directly.
          if (!lastIsSeparator(*menu)) menu->addItem(MenuItem::separatorItem());
          rows_.desktopRow->addDesktopNavigationRow(menu);
        }
        break;
      case MenuSection::fileFolderActions:
        if (context_.settings.showFileFolderActions && bundleID == "com.apple.finder")
          rows_.finderRow->addFinderContextRow(barItems, menu, rows_.finderRow->infoURLs(), pid);
        break;
    }
    // Compares counts instead of asking the section, so a builder that decides to add nothing
    // needs no special handling here.
    if (menu->numberOfItems() > before) {
      someSectionAdded = true;
    } else if (openingSeparator && lastIsSeparator(*menu)) {
      menu->removeItem(menu->itemArray().back());
    }
  }

  if (sectionShown("ShowCustomisedFoldersSection"))
    rows_.customised->buildCustomisedFolders(menu, bundleID.value_or(""));
  // Has to follow the last step that adds items, since the sections and the hidden boundary can
  // leave separators doubled or at an end.
  tidySeparators(menu);
  // An earlier menu has already been dismissed by now, so this answer leaves no menu open.
  if (menu->numberOfItems() == 0) return false;
  showBuiltMenu(menu, pid, anchor, fullScreen);
  return true;
}

// Without an anchor the menu opens as a panel, and its end is reported later through onDismiss.
// With an anchor it opens as a pop-up, and menuEnded is called here once popUpMenu returns.
void MenuSession::showBuiltMenu(const std::shared_ptr<Menu>& menu, std::int32_t pid,
                                std::optional<DesktopAnchorSide> anchor, bool fullScreen) {
  rows_.mirror->letPumpRun();
  // Set before the menu opens, because the refresh timers act only if this menu is the current one
  // while it is on screen.
  isShowingMenu_ = true;
  currentMenu_ = menu;
  std::weak_ptr<MenuSession> weakSelf = weak_from_this();

  if (!anchor) {
    auto session = std::make_shared<PersistentMenuSession>(menu, host::ui::mouseLocation());
    // The application is asked for at the click: one that has quit by then pins nothing.
    session->onOptionClick = [weakCustomised = std::weak_ptr(rows_.customised), menu, pid](
                                 const PersistentMenuSession::ItemPointer& item, bool isRootLevel) {
      auto customised = weakCustomised.lock();
      if (!customised) return false;
      const auto running = host::workspace::runningApplication(pid);
      const auto bundleID = running ? running->bundleIdentifier.value_or("") : std::string();
      return customised->toggleFavourite(item, isRootLevel, menu, bundleID);
    };
    std::weak_ptr<Menu> weakMenu = menu;
    // The session is owned through panel_, so holding this object strongly here would make a
    // cycle. The menu is passed along so that menuEnded can ignore a late close of a menu that has
    // since been replaced.
    session->onDismiss = [weakSelf, weakMenu] {
      auto self = weakSelf.lock();
      auto shown = weakMenu.lock();
      if (self && shown) self->menuEnded(MenuEnding::panelClosed, shown);
    };
    session->onHighlightChanged = [weakMirror = std::weak_ptr(rows_.mirror)](
                                      const PersistentMenuSession::ItemPointer& item, std::optional<host::gfx::Rect>) {
      if (auto mirror = weakMirror.lock()) mirror->promotePendingAXSubmenu(item);
    };
    panel_ = session;
    session->show();
    rows_.mirror->scheduleAXSubmenuPump();
    return;
  }

  // A pop-up placed on a desktop button; it tracks until it closes, while its buttons' states are
  // refreshed a few times.
  std::weak_ptr<Menu> weakMenu = menu;
  // The timers run in the event tracking mode because the run loop is in that mode while a pop-up
  // is open. One that fires after the menu has closed, say at 0.65 s for a menu closed at 0.4 s,
  // finds it no longer current and does nothing.
  for (double delay : {0.05, 0.15, 0.35, 0.65, 1.0}) {
    auto timer = host::core::Timer::make(delay, false, [weakSelf, weakMenu](host::core::Timer&) {
      refreshQuickButtonsIfCurrentMenu(weakSelf, weakMenu);
    });
    host::core::RunLoop::main().addTimer(timer, host::core::RunLoopMode::EventTracking);
  }
  const auto mouse = host::ui::mouseLocation();
  // Scheduled before the pop-up opens, since popUpMenu does not return until it has closed.
  rows_.mirror->scheduleAXSubmenuPump();
  std::shared_ptr<MenuItem> row;
  for (const auto& item : menu->itemArray())
    if (item->identifier == "VelmoraDesktopNavigationRow") {
      row = item;
      break;
    }
  host::gfx::Point location;
  if (row) {
    // Raising the location by half the row's height centres the row on the pointer: a view 36 high
    // with the mouse at y = 400 gives 418, so the row spans 418 down to 382. Without a view the
    // half height is taken as 18.
    const double half = row->view ? row->view->fittingSize().height / 2 : 18;
    const double w = host::ui::menuSize(*menu).width;
    // The distance from the menu's left edge to the button that should lie under the pointer. In a
    // menu 260 wide the four sides give 22, 52, 208 and 238, so for the right side a mouse at x =
    // 500 puts the menu's edge at 262.
    double offset = 22;
    switch (*anchor) {
      case DesktopAnchorSide::left:
        offset = 22;
        break;
      case DesktopAnchorSide::moveLeft:
        offset = 52;
        break;
      case DesktopAnchorSide::moveRight:
        // The lower bound matters in a narrow menu: at a width of 60 the offset would be 8, and 52
        // is used instead.
        offset = std::max(w - 52, 52.0);
        break;
      case DesktopAnchorSide::right:
        offset = std::max(w - 22, 22.0);
        break;
    }
    location = clampPopUpLocation(row, *menu, {mouse.x - offset, mouse.y + half});
  } else {
    location = clampPopUpLocation(nullptr, *menu, mouse);
  }
  if (!fullScreen) {
    host::ui::popUpMenu(menu, row, location, nullptr);
  } else {
    // Over a full-screen application the pop-up needs a window of ours in that space to open from.
    auto carrier = std::make_shared<host::ui::Panel>(host::gfx::Rect{location, {2, 2}},
                                                     host::ui::WindowStyleMask::nonactivatingPanel,
                                                     host::ui::BackingStoreType::buffered, false);
    auto view = std::make_shared<host::ui::View>(host::gfx::Rect{{0, 0}, {2, 2}});
    carrier->setContentView(view);
    carrier->opaque = false;
    carrier->backgroundColor = host::gfx::Color::clear();
    carrier->hasShadow = false;
    // The carrier only gives the pop-up a place to open from, so it must not take clicks meant for
    // what lies below.
    carrier->ignoresMouseEvents = true;
    carrier->hidesOnDeactivate = false;
    carrier->level = kFloatingMenuPanelLevel;
    carrier->collectionBehavior = kFloatingMenuPanelCollectionBehavior;
    carrier->orderFrontRegardless();
    // The position is now relative to the carrier's view. The panel already stands at the computed
    // location, so the origin is the right point.
    host::ui::popUpMenu(menu, row, {0, 0}, view);
    // Tracking has ended when popUpMenu returns, so the carrier stays in place for as long as the
    // menu needs it.
    carrier->orderOut();
  }
  // If dismissMenu closed the pop-up, the current menu is already cleared and this call does
  // nothing.
  menuEnded(MenuEnding::popUpClosed, menu);
}

}  // namespace velmora
