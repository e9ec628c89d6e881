// Adjust presses inside the open menu: they run what they land on in place and keep the menu open,
// then read the quick buttons' states again a few times while the application catches up.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/core/RunLoop.h"
#include "host/ui/Application.h"
#include "host/ui/Menu.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/finder/FinderTagAdjustSelecting.h"
#include "main/finder/MailFlagColourView.h"
#include "main/interception/MenuAdjustTarget.h"
#include "main/menu/FinderContextActionButton.h"
#include "main/menu/FinderRow.h"
#include "main/menu/FinderTagsMenu.h"
#include "main/menu/MailFlagsMenu.h"
#include "main/menu/MenuAdjuster.h"
#include "main/menu/MenuButtons.h"
#include "main/menu/MenuMirror.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/menu/PersistentMenu.h"
#include "main/menu/QuickActionsRow.h"

namespace velmora {
namespace {

using host::gfx::Point;
using host::ui::Menu;
using host::ui::MenuItem;

// The tag or flag view under the mouse, searching items in order and each submenu after its item.
bool findSelectingView(const std::shared_ptr<Menu>& menu, Point mouse, MenuAdjustTarget& found) {
  // The target is written to on a hit and otherwise left alone, so the caller can go on filling
  // the same one after a false answer.
  for (const auto& item : menu->itemArray()) {
    const auto& view = item->view;
    auto window = view ? view->window() : nullptr;
    // A view in a submenu that is not open has no visible window and is passed over, so a stale
    // position can't match the mouse.
    if (view && dynamic_cast<FinderTagAdjustSelecting*>(view.get()) && window && window->isVisible()) {
      // The point goes from screen to window and then to view coordinates, where a null source
      // view stands for the window. Bounds are in the view's own coordinates, so testing the
      // screen point would be wrong.
      const Point inView = view->convertPointFromView(window->convertPointFromScreen(mouse), nullptr);
      if (view->bounds().contains(inView)) {
        found.kind = MenuAdjust::menuViews;
        found.view = view;
        // This is the menu that directly holds the view, which may be a submenu of the one the
        // search began with.
        found.menu = menu;
        found.viewPoint = inView;
        return true;
      }
    }
    if (item->hasSubmenu() && findSelectingView(item->submenu(), mouse, found)) return true;
  }
  return false;
}

bool canSendAction(const host::ui::Button& button) { return button.isEnabled() && !button.action.empty(); }

// A submenu's parent is left out because pressing it opens a level rather than running a command.
bool isRunnable(const MenuItem& item) {
  return item.enabled && !item.isSeparatorItem() && !item.hasSubmenu() && !item.action.empty();
}

}  // namespace

// Compares the trimmed, lower-case title with whole words. " Undo Typing" becomes "undo typing",
// which begins with "undo ", and gives "Redo"; "Undoing" matches neither form and gives nothing.
std::optional<std::string> adjustCounterpart(const std::string& title) {
  auto text = icu::UnicodeString::fromUTF8(title);
  int32_t start = 0, end = text.length();
  while (start < end && u_isUWhiteSpace(text.char32At(start))) start = text.moveIndex32(start, 1);
  while (end > start && u_isUWhiteSpace(text.char32At(text.moveIndex32(end, -1)))) end = text.moveIndex32(end, -1);
  std::string lowered;
  text.tempSubStringBetween(start, end).toLower().toUTF8String(lowered);
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test. The added space keeps longer words from matching.
  auto is = [&](const std::string& word) { return lowered == word || lowered.rfind(word + " ", 0) == 0; };
  if (is("undo")) return "Redo";
  if (is("redo")) return "Undo";
  return std::nullopt;
}

MenuAdjuster::MenuAdjuster(MenuRowContext& context, MenuMirror& mirror, QuickActions& quickActions, FinderTagsRow& tags,
                           MailFlagsRow& mailFlags, FinderRow& finderRow)
    : context_(context),
      mirror_(mirror),
      quickActions_(quickActions),
      tags_(tags),
      mailFlags_(mailFlags),
      finderRow_(finderRow) {}

// The tests run from the most specific target to the least, and the first hit wins. Views and
// buttons come before menu items because they sit inside items, which would otherwise take the
// press. The views are tested against the current mouse location, while x and y serve the
// accessibility lookups.
MenuAdjustTarget MenuAdjuster::findMenuAdjust(double x, double y) {
  MenuAdjustTarget found;
  if (const auto currentMenu_ = context_.menu.currentMenu()) {
    const auto mouse = host::ui::mouseLocation();
    if (findSelectingView(currentMenu_, mouse, found)) return found;
    if (auto button = quickActionButtonUnderPointer(currentMenu_)) {
      found.kind = MenuAdjust::quickButton;
      found.quickButton = button;
      return found;
    }
    // A trash button that can't act is not taken as a target here, and the search goes on to the
    // tests below.
    if (auto button = trashButtonUnderPointer(currentMenu_); button && canSendAction(*button)) {
      found.kind = MenuAdjust::finderButton;
      found.finderButton = button;
      return found;
    }
    if (auto item = ownMenuItemForAdjust(x, y)) {
      found.kind = MenuAdjust::menuItem;
      found.item = item;
      return found;
    }
  }
  // Also asked when there is no current menu. The overMenu answer runs nothing in runMenuAdjust;
  // it tells the caller that the pointer is over the program's own menu.
  if (isPointerOverOwnMenu(x, y)) found.kind = MenuAdjust::overMenu;
  return found;
}

// The panel is asked first, as that needs no accessibility call. Otherwise the element at the
// point must belong to this process and be, or lie within, a menu or menu item.
bool MenuAdjuster::isPointerOverOwnMenu(double x, double y) const {
  if (const auto panel = context_.menu.panel(); panel && panel->containsPoint(host::ui::mouseLocation())) return true;
  auto found = axElementAtPoint(x, y);
  if (!found || found->second != host::workspace::currentProcessIdentifier()) return false;
  std::optional<host::ax::Element> element = found->first;
  // Looks at no more than eight elements, the one at the point included, so a deep or circular
  // chain of parents can't hold up the press.
  for (int i = 0; i < 8 && element; ++i) {
    const auto role = axStringAttribute(*element, "AXRole");
    if (role == "AXMenuItem" || role == "AXMenu") return true;
    auto parent = host::ax::copyAttributeValue(*element, "AXParent");
    auto next = parent.ok() ? parent.value->as<host::ax::Element>() : nullptr;
    element = next ? std::optional<host::ax::Element>(*next) : std::nullopt;
  }
  return false;
}

// Prefers the highlighted item and falls back on the accessibility element at the point, whose
// title is looked up in the open menu.
std::shared_ptr<MenuItem> MenuAdjuster::ownMenuItemForAdjust(double x, double y) const {
  const auto currentMenu_ = context_.menu.currentMenu();
  if (!currentMenu_) return nullptr;
  const auto panel_ = context_.menu.panel();
  auto item = panel_ && panel_->highlightedItem ? panel_->highlightedItem : deepestHighlightedItem(currentMenu_);
  // A highlighted command settles the answer: if it is disabled the result is null, and no other
  // item is tried in its place.
  if (item && !item->hasSubmenu() && !item->action.empty()) return isRunnable(*item) ? item : nullptr;
  // What gets past here is no highlighted item, a submenu's parent, or an enabled item without an
  // action. In those cases the highlight may lag behind the pointer, so the element at the point
  // is asked.
  if (item && (!item->enabled || item->isSeparatorItem())) return nullptr;
  auto found = axElementAtPoint(x, y);
  if (!found || found->second != host::workspace::currentProcessIdentifier()) return nullptr;
  std::optional<host::ax::Element> element = found->first;
  for (int i = 0; i < 8 && element; ++i) {
    if (axStringAttribute(*element, "AXRole") == "AXMenuItem") {
      const auto title = axStringAttribute(*element, "AXTitle").value_or("");
      // An empty title, or one the open menu doesn't have, sends the walk on to the parent. The
      // first title that matches ends it, with null if that item can't run.
      if (!title.empty())
        if (auto match = menuItemWithTitle(title, currentMenu_)) return isRunnable(*match) ? match : nullptr;
    }
    element = axElementAttribute(*element, "AXParent");
  }
  return nullptr;
}

// Relies on findMenuAdjust having filled the field that belongs to the kind; the other fields are
// not read.
void MenuAdjuster::runMenuAdjust(const MenuAdjustTarget& target) {
  switch (target.kind) {
    case MenuAdjust::menuViews:
      adjustPressMenuViews(target);
      break;
    case MenuAdjust::quickButton:
      adjustQuickActionButton(target.quickButton);
      break;
    case MenuAdjust::finderButton:
      adjustFinderActionButton(target.finderButton);
      break;
    case MenuAdjust::menuItem:
      adjustOwnMenuItem(target.item);
      break;
    case MenuAdjust::none:
    case MenuAdjust::overMenu:
      break;
  }
}

void MenuAdjuster::adjustPressMenuViews(const MenuAdjustTarget& target) {
  auto* selecting = dynamic_cast<FinderTagAdjustSelecting*>(target.view.get());
  if (!selecting) return;
  // This test must come before the general path below, which would choose the colour as soon as
  // the button goes down.
  if (auto mailView = std::dynamic_pointer_cast<MailFlagColourView>(target.view)) {
    // Mail takes the colour when the button comes up, as a click would give it.
    std::weak_ptr<MenuAdjuster> weakSelf = weak_from_this();
    std::weak_ptr<MailFlagColourView> weakView = mailView;
    // The closure holds the view weakly but the menu strongly, until the release is taken or the
    // row is reset. The generation noted here makes a release that arrives after another menu
    // build do nothing.
    mailFlags_.setPendingRelease([weakSelf, weakView, generation = context_.menu.buildGeneration(),
                                  point = target.viewPoint, menu = target.menu] {
      auto self = weakSelf.lock();
      if (!self || self->context_.menu.buildGeneration() != generation) return;
      if (auto view = weakView.lock()) view->chooseAtPoint(true, point);
      // Runs even if the view has gone. Without a title there is no counterpart to wait for, so
      // the probes just refresh the buttons.
      self->quickActions_.afterAdjustAction(menu, std::nullopt);
    });
    return;
  }
  // The first argument marks the choice as an Adjust one, which the flag view's handler takes as
  // the sign not to dismiss the menu.
  selecting->chooseAtPoint(true, target.viewPoint);
  quickActions_.afterAdjustAction(target.menu, std::nullopt);
}

void MenuAdjuster::adjustQuickActionButton(const std::shared_ptr<MenuQuickActionButton>& button) {
  if (!button || !canSendAction(*button)) return;
  // The press is noted before the action is sent, so code that the action runs can already find
  // it.
  quickActions_.noteQuickButtonPress(true, host::ui::mouseLocation());
  button->setHighlighted(true);
  std::weak_ptr<MenuQuickActionButton> weakButton = button;
  auto unhighlight = host::core::Timer::make(0.08, false, [weakButton](host::core::Timer&) {
    if (auto b = weakButton.lock()) b->setHighlighted(false);
  });
  // A menu that tracks the mouse runs the main loop in this mode, where a timer added for the
  // default mode would not fire until tracking ended.
  host::core::RunLoop::main().addTimer(unhighlight, host::core::RunLoopMode::EventTracking);
  host::ui::Application::shared().sendAction(button->action, button->target.lock(), button);
  // The current menu is read after the action, so an action that closed it passes null and no
  // probes start. The tool tip stands in for a title: "Undo" leads to watching the "Redo" button.
  quickActions_.afterAdjustAction(context_.menu.currentMenu(), button->toolTip);
}

// The action runs on a later turn of the main queue, after the handling of the press has returned.
// The menu and button are held weakly because either may be gone by then, and a null button ends
// in the same early return.
void MenuAdjuster::adjustFinderActionButton(const std::shared_ptr<FinderContextActionButton>& button) {
  std::weak_ptr<MenuAdjuster> weakSelf = weak_from_this();
  std::weak_ptr<Menu> weakMenu = context_.menu.currentMenu();
  std::weak_ptr<FinderContextActionButton> weakButton = button;
  host::core::DispatchQueue::main().async([weakSelf, weakMenu, weakButton] {
    auto self = weakSelf.lock();
    auto menu = weakMenu.lock();
    auto b = weakButton.lock();
    // The tests are made again here, since in the meantime another menu may have opened or the
    // button may have been disabled.
    if (!self || !menu || !b || self->context_.menu.currentMenu() != menu || !canSendAction(*b)) return;
    // The mark is set just for the length of the call, so the trash action can tell an Adjust
    // press from a click and later clicks are not mistaken for one.
    self->finderRow_.setInvokingTrashByAdjust(true);
    host::ui::Application::shared().sendAction(b->action, b->target.lock(), b);
    self->finderRow_.setInvokingTrashByAdjust(false);
  });
}

void MenuAdjuster::adjustOwnMenuItem(const std::shared_ptr<MenuItem>& item) {
  if (!item || !isRunnable(*item)) return;
  // A pinned tag command reads this mark while its action runs and then leaves the menu open.
  // Clearing it straight after keeps the next ordinary choice from doing the same.
  tags_.setPerformingCustomisedAdjust(true);
  host::ui::Application::shared().sendAction(item->action, item->target.lock(), item);
  tags_.setPerformingCustomisedAdjust(false);
  // The item may belong to no menu once its action has run. Otherwise the mirrored items are read
  // at once and again later, as the application may need time to show the change.
  if (auto menu = item->menu()) {
    mirror_.refreshMirroredItems(menu);
    mirror_.scheduleMirroredItemRefresh(menu);
  }
  // The probes work on the whole open menu, as the quick buttons may be at another level than the
  // pressed item.
  quickActions_.afterAdjustAction(context_.menu.currentMenu(), item->title);
}

void QuickActions::afterAdjustAction(const std::shared_ptr<Menu>& menu, const std::optional<std::string>& title) {
  // Renewed before the test for a menu, so probes left from an earlier press stop even when this
  // one closed the menu.
  renewProbeToken();
  // An action that closed the menu leaves nothing to read again.
  if (!menu) return;
  const auto token = probeToken_;
  const auto generation = context_.menu.buildGeneration();
  const auto counterpart = adjustCounterpart(title.value_or(""));
  // Notes whether the opposite button is greyed out before the first probe. After an Undo with
  // Redo still disabled this is true, and Redo becoming enabled is then the sign that the
  // application has caught up.
  bool wasDisabled = false;
  if (counterpart)
    if (auto button = quickActionButtonWithToolTip(*counterpart, menu)) wasDisabled = !button->isEnabled();
  std::weak_ptr<QuickActions> weakRow = weak_from_this();
  std::weak_ptr<Menu> weakMenu = menu;
  // The delays all count from now, so the probes come 0.05 to 0.6 seconds after the press rather
  // than one after another's end. Both run loop modes are needed for them to fire whether or not a
  // menu is tracking the mouse.
  for (double delay : {0.05, 0.15, 0.25, 0.4, 0.6}) {
    auto timer = host::core::Timer::make(
        delay, false, [weakRow, weakMenu, token, generation, wasDisabled, counterpart](host::core::Timer& t) {
          QuickActions::probeQuickActionStates(weakRow, weakMenu, token, generation, wasDisabled, counterpart, t);
        });
    host::core::RunLoop::main().addTimer(timer, host::core::Modes(host::core::RunLoopMode::Default) |
                                                    host::core::Modes(host::core::RunLoopMode::EventTracking));
  }
}

void QuickActions::probeQuickActionStates(const std::weak_ptr<QuickActions>& row, const std::weak_ptr<Menu>& weakMenu,
                                          const host::core::UUID& token, const host::core::UUID& generation,
                                          bool wasDisabled, const std::optional<std::string>& counterpart,
                                          host::core::Timer& timer) {
  // The timers may outlive both the row and the menu, so each probe first checks that the same
  // build of the same menu is still showing and that no newer press has renewed the token.
  auto self = row.lock();
  auto menu = weakMenu.lock();
  if (!self || !menu || !self->context_.menu.isShowingMenu() || self->context_.menu.currentMenu() != menu ||
      self->context_.menu.buildGeneration() != generation || self->probeToken_ != token) {
    timer.invalidate();
    return;
  }
  // Must come before the test below, which reads the button state that this call brings up to
  // date.
  refreshMenuButtonStates(menu);
  // A new token makes the remaining probes stop at the check above. If Redo is enabled at the 0.15
  // second probe, those at 0.25, 0.4 and 0.6 do nothing. When there is no counterpart, or it was
  // enabled from the start, the probes run to the end.
  if (wasDisabled && counterpart)
    if (auto button = quickActionButtonWithToolTip(*counterpart, menu); button && button->isEnabled())
      self->renewProbeToken();
}

}  // namespace velmora
