// The quick actions row of the menu: its symbol buttons, what each is bound to, and the row that
// lays them out in up to two lines.
#include "main/menu/QuickActionsRow.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <functional>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/ui/Menu.h"
#include "host/ui/Screen.h"
#include "host/ui/StackView.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "main/actions/KeystrokePoster.h"
#include "main/actions/MenuCustomisation.h"
#include "main/actions/QuickActionsLayout.h"
#include "main/actions/QuickCommands.h"
#include "main/menu/ClosureMenuActionTarget.h"
#include "main/menu/MenuQuickActionButton.h"
#include "main/settings/PointerMenuSettings.h"
#include "main/support/KnownApplications.h"
#include "main/support/Text.h"

namespace velmora {

// Both hooks hold the row weakly, so a button that outlives it still works and merely skips these
// steps. The press is noted before the button's action, with the pointer position of that moment,
// and the dismissal follows the action.
void attachQuickButtonPressHooks(const std::shared_ptr<MenuQuickActionButton>& button,
                                 std::weak_ptr<QuickActions> quickActions) {
  button->beforeLeftAction = [quickActions] {
    if (auto row = quickActions.lock()) row->noteQuickButtonPress(false, host::ui::mouseLocation());
  };
  button->afterLeftAction = [quickActions] {
    if (auto row = quickActions.lock()) row->dismissAfterQuickAction();
  };
  // Without this, constraints made from the button's frame could conflict with the fixed size of
  // 28 by 28 set below.
  button->translatesAutoresizingMaskIntoConstraints = false;
  using host::ui::LayoutAttribute;
  using host::ui::LayoutConstraint;
  LayoutConstraint::activate({LayoutConstraint::make(button, LayoutAttribute::width, 28),
                              LayoutConstraint::make(button, LayoutAttribute::height, 28)});
}

namespace {

using host::ax::Element;
using host::ui::Button;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

// Both pointers refer to string literals, so a look can be copied freely and owns nothing.
struct ButtonLook {
  const char* symbol;
  const char* fallback;
};

// The symbol of each button by canonical name, and the glyph shown when the system lacks it.
ButtonLook lookFor(const std::string& canonicalName) {
  static const std::pair<const char*, ButtonLook> kButtonLooks[] = {
      {"Undo", {"arrow.uturn.backward", "\u21B6"}}, {"Redo", {"arrow.uturn.forward", "\u21B7"}},
      {"Select All", {"square.dashed", "\u25A7"}},  {"Cut", {"scissors", "\u2702\uFE0E"}},
      {"Copy", {"doc.on.doc", "\u29C9"}},           {"Paste", {"clipboard", "\u25A3"}},
      {"Screenshot", {"camera", "\u25C9"}},         {"New Folder", {"folder.badge.plus", "+"}},
      {"Show View Options", {"eye", "\u25C9"}},     {"Mail Trash", {"trash", "\u232B"}},
  };
  for (const auto& [name, look] : kButtonLooks)
    if (canonicalName == name) return look;
  // An unknown name yields empty strings and not null pointers, so the caller can pass both on
  // unchecked.
  return {"", ""};
}

// The items of the menu under the menu-bar item with that title (ignoring case); none without one.
std::vector<Element> barMenuItems(const std::vector<Element>& menuBarItems, const std::string& title) {
  for (const auto& item : menuBarItems) {
    // The first matching title decides: if that item has no menu, the result is empty and the
    // search does not go on to later items.
    if (!equalsIgnoringCase(axStringAttribute(item, "AXTitle").value_or(""), title)) continue;
    auto menu = firstAXMenuChild(item);
    return menu ? axChildren(*menu) : std::vector<Element>{};
  }
  return {};
}

// Undo and Redo may carry what they undo after their word.
std::optional<Element> findEditItem(const std::string& title, bool isUndoRedo, const std::vector<Element>& items) {
  // The exact title is tried first. The added space makes the prefix end at a word, so "Undo "
  // finds "Undo Typing" but not "Undone".
  auto found = findAXMenuItemByTitle(title, items);
  if (!found && isUndoRedo) found = findAXMenuItemByTitlePrefix(title + " ", items);
  return found;
}

// Finder's row draws its symbols a little differently; done once per button.
void applyFinderArtwork(MenuQuickActionButton& button) {
  if (button.finderArtwork) return;
  button.finderArtwork = true;
  const auto& name = button.symbolName;
  const double side = 20 + button.symbolSizeAdjustment();
  if (button.symbolWidth) button.symbolWidth->constant = side;
  if (button.symbolHeight) button.symbolHeight->constant = side;
  // Offsets for single symbols; a symbol not named here is set back to zero, so no earlier offset
  // survives.
  if (button.symbolCentreY)
    button.symbolCentreY->constant = name == "arrow.uturn.backward" ? -1.0
                                     : name == "clipboard"          ? 0.5
                                     : name == "eye"                ? 1.5
                                                                    : 0;
  button.symbolView->artworkLift = name == "eye" ? 0.5 : 0;
  if (button.symbolCentreX) button.symbolCentreX->constant = name == "folder.badge.plus" ? -1.5 : 0;
  // Comes last so that the symbol is restyled with the sizes and offsets just set.
  button.applySymbolStyle();
}

}  // namespace

QuickActions::QuickActions(MenuRowContext& context) : context_(context) {}

// Builds a borderless, image-only button around a closure. With a probe the button can renew its
// enabled state later; without one it keeps the state given here until something else sets it.
std::shared_ptr<MenuQuickActionButton> QuickActions::makeQuickButton(const std::string& toolTip, bool enabled,
                                                                     std::function<void()> command,
                                                                     std::function<bool()> probe) {
  auto button = std::make_shared<MenuQuickActionButton>();
  // A button the user has switched off is still made, only hidden; the line arrangement later
  // receives the hidden flag with its slot.
  button->setHidden(!MenuCustomisation::shared()->isQuickActionShown(toolTip));
  button->title.clear();
  button->toolTip = toolTip;
  auto target = ClosureMenuActionTarget::make(std::move(command));
  button->target = target;
  button->action = "invoke:";
  // The menu's target store keeps the closure's target, so its lifetime does not hang on the
  // button alone.
  context_.menu.targets().keep(target);
  button->bezelStyle = host::ui::BezelStyle::texturedRounded;
  button->isBordered = false;
  button->imagePosition = host::ui::ImagePosition::imageOnly;
  button->setEnabled(enabled);
  // The control's own dimming is off, which is why a refresh restyles the symbol after it changes
  // the enabled state.
  button->imageDimsWhenDisabled = false;
  // The look is found through the canonical name, so the tool tip can be worded differently
  // without losing its symbol.
  const auto look = lookFor(canonicalMenuButtonName(toolTip));
  button->configureSymbol(look.symbol, toolTip, look.fallback);
  std::weak_ptr<QuickActions> weakSelf = weak_from_this();
  if (probe) {
    // The button stores this closure itself, so a strong pointer to the button would form a cycle
    // and it would never be freed.
    std::weak_ptr<MenuQuickActionButton> weakButton = button;
    button->refreshState = [weakSelf, weakButton, probe] {
      if (auto self = weakSelf.lock()) self->refreshQuickButtonState(weakButton, probe);
    };
  }
  attachQuickButtonPressHooks(button, weakSelf);
  return button;
}

// Undo and Redo are looked up afresh in the application's Edit menu, because their titles change
// with what they would undo. If the menu bar cannot be read or holds no match, the item found when
// the button was made is used; other commands use that item from the start.
std::optional<Element> resolveEditMenuItem(const EditMenuCommandContext& context) {
  if (!context.isUndoRedo) return context.item;
  auto bar = host::ax::copyAttributeValue(context.application, "AXMenuBar");
  const auto* barElement = bar.ok() ? bar.value->as<Element>() : nullptr;
  if (barElement) {
    const auto items = barMenuItems(axChildren(*barElement), "Edit");
    if (auto found = findEditItem(context.title, true, items)) return found;
  }
  return context.item;
}

bool editMenuItemEnabled(const EditMenuCommandContext& context) {
  const auto item = resolveEditMenuItem(context);
  // Only an explicit false disables the command: an item that does not report the attribute counts
  // as enabled, while a missing item does not.
  return item && axBoolAttribute(*item, "AXEnabled") != false;
}

// Carries out one Edit command in one of two ways. Undo, Redo, Cut and Select All are sent as
// keystrokes and need the row for its poster, so they do nothing once it is gone; Copy and Paste
// press the menu item and work without it.
void performEditMenuCommand(const EditMenuCommandContext& context) {
  const auto row = context.quickActions.lock();
  const auto& title = context.title;
  // These three return before the menu item is looked at, so neither a missing nor a disabled item
  // stops the keystroke.
  if (title == "Undo" || title == "Redo" || title == "Cut") {
    if (!row) return;
    if (title == "Undo") row->poster()->postKeystroke(QuickKey::z, kCommand);
    if (title == "Redo") row->poster()->postKeystroke(QuickKey::z, kShiftCommand);
    if (title == "Cut") row->poster()->postKeystroke(QuickKey::x, kCommand);
    return;
  }
  const auto item = resolveEditMenuItem(context);
  if (!item || axBoolAttribute(*item, "AXEnabled") == false) return;
  // Select All is posted as a keystroke too, but only after its menu item was found and not
  // reported as disabled.
  if (title == "Select All") {
    if (row) row->poster()->postKeystroke(QuickKey::a, kCommand);
    return;
  }
  host::ax::performAction(*item, "AXPress");
}

// Tries the exact titles before the prefixes, so a plain Delete wins over a move command. The
// prefixes also accept titles that go on after the word Trash or Bin.
std::optional<Element> findMailDeleteCommand(const std::vector<Element>& menuBarItems) {
  auto found = findAXMenuItemByTitle("Delete", menuBarItems);
  if (!found) found = findAXMenuItemByTitle("Delete Message", menuBarItems);
  if (!found) found = findAXMenuItemByTitlePrefix("Move to Trash", menuBarItems);
  if (!found) found = findAXMenuItemByTitlePrefix("Move to Bin", menuBarItems);
  return found;
}

// The command is searched for once and the closure keeps the result. As no probe is passed, the
// button's look does not follow later changes, so the closure checks the enabled state again at
// the click.
std::shared_ptr<Button> QuickActions::makeMailDeleteButton(const std::vector<Element>& menuBarItems) {
  const auto command = findMailDeleteCommand(menuBarItems);
  const bool enabled = command && axBoolAttribute(*command, "AXEnabled") != false;
  return makeQuickButton("Delete selected message(s)", enabled, [command] {
    if (command && axBoolAttribute(*command, "AXEnabled") != false) host::ax::performAction(*command, "AXPress");
  });
}

void QuickActions::refreshQuickButtonState(const std::weak_ptr<MenuQuickActionButton>& button,
                                           const std::function<bool()>& probe) {
  auto shown = button.lock();
  // The button may be gone by the time a refresh arrives, and calling an empty function would
  // throw.
  if (!shown || !probe) return;
  shown->setEnabled(probe());
  shown->applySymbolStyle();
}

// Makes one button per title in a fixed order, even when the menu has no such item; the button is
// then disabled. A missing Undo or Redo can still become enabled on a refresh, since the probe
// reads the menu again, whereas the other titles stay with what was found here.
std::vector<std::shared_ptr<Button>> QuickActions::makeEditMenuQuickActions(const std::vector<Element>& menuBarItems,
                                                                            std::int32_t pid, bool withClipboard) {
  const auto items = barMenuItems(menuBarItems, "Edit");
  const auto application = host::ax::applicationElement(pid);
  std::vector<std::string> titles{"Undo", "Redo", "Select All"};
  if (withClipboard) titles.insert(titles.end(), {"Cut", "Copy", "Paste"});
  std::vector<std::shared_ptr<Button>> buttons;
  for (const auto& title : titles) {
    EditMenuCommandContext context;
    context.quickActions = weak_from_this();
    context.isUndoRedo = title == "Undo" || title == "Redo";
    context.title = title;
    context.application = application;
    context.item = findEditItem(title, context.isUndoRedo, items);
    const bool enabled = context.item && axBoolAttribute(*context.item, "AXEnabled") != false;
    // Each closure holds its own copy of the context, so neither depends on this loop or on the
    // other.
    buttons.push_back(makeQuickButton(
        title, enabled, [context] { performEditMenuCommand(context); },
        [context] { return editMenuItemEnabled(context); }));
  }
  return buttons;
}

// Automatic enabling needs an open window, except in Finder, where the whole desktop is the
// subject. The other two settings decide regardless of both.
std::shared_ptr<Button> QuickActions::makeScreenshotButton(const std::optional<std::string>& bundleID,
                                                           ScreenshotEnabling enabling) {
  const bool finder = bundleID == kFinderBundleID;
  const bool enabled = enabling == ScreenshotEnabling::on || (enabling == ScreenshotEnabling::automatic &&
                                                              (finder || context_.menu.openedFor().window.has_value()));
  std::weak_ptr<QuickActions> weakSelf = weak_from_this();
  return makeQuickButton(finder ? "Screenshot Desktop" : "Screenshot Window", enabled, [weakSelf, finder] {
    if (auto self = weakSelf.lock()) self->takeScreenshot(finder);
  });
}

void QuickActions::buildFinderQuickActions(const std::vector<Element>& menuBarItems,
                                           const std::shared_ptr<host::ui::Menu>& menu, std::int32_t pid,
                                           bool hasSelection, bool overEmptySpace) {
  // Without an Edit menu to read there is no row at all.
  if (barMenuItems(menuBarItems, "Edit").empty()) return;
  // Matched by prefix, so a Paste item whose title goes on to name what would be pasted is found
  // as well.
  const auto pasteItem = findAXMenuItemByTitlePrefix("Paste", barMenuItems(menuBarItems, "Edit"));
  std::weak_ptr<QuickActions> weakSelf = weak_from_this();
  auto buttons = makeEditMenuQuickActions(menuBarItems, pid, false);
  // Cut comes before Copy in the row. Both closures keep the selection state from the time the
  // menu was built, so a refresh gives the same answer for as long as the menu is open.
  for (const bool cut : {true, false})
    buttons.push_back(makeQuickButton(
        cut ? "Cut files" : "Copy files", hasSelection,
        [weakSelf, cut, hasSelection, pid] {
          if (auto self = weakSelf.lock()) self->scheduleFinderCutCopy(cut, hasSelection, pid);
        },
        [hasSelection] { return hasSelection; }));
  // The wording is fixed when the row is built: with a cut pending the paste button offers to move
  // the files, and a cut made later does not rename it.
  buttons.push_back(makeQuickButton(
      context_.poster->finderCutPending ? "Move files here" : "Paste files", pasteFilesEnabled(pasteItem, hasSelection),
      [weakSelf, hasSelection] {
        if (auto self = weakSelf.lock()) self->pasteFinderFiles(hasSelection);
      },
      [pasteItem, hasSelection] { return pasteFilesEnabled(pasteItem, hasSelection); }));
  // Here the selection decides outright: the button is on with nothing selected and off otherwise.
  buttons.push_back(
      makeScreenshotButton(kFinderBundleID, hasSelection ? ScreenshotEnabling::off : ScreenshotEnabling::on));
  if (overEmptySpace) {
    const auto viewItems = barMenuItems(menuBarItems, "View");
    auto item = findAXMenuItemByTitle("Show View Options", viewItems);
    if (!item) item = findAXMenuItemByTitle("Hide View Options", viewItems);
    // Whichever the item reads, the button is Show View Options and toggles the panel.
    if (item && viewOptionsItemEnabled(*item)) {
      // Copied out of the optional so that both closures own the element after this function has
      // returned.
      const Element found = *item;
      buttons.push_back(makeQuickButton(
          "Show View Options", true, [found] { pressViewOptionsItem(found); },
          [found] { return viewOptionsItemEnabled(found); }));
    }
  }
  // A click over empty space is also what makes New Folder available in the row.
  addQuickActionsRow(buttons, menu, overEmptySpace, true, hasSelection && context_.settings.showFileFolderActions);
}

// Arranges the buttons in up to two lines and adds them to the menu as one item with a custom
// view, followed by a separator.
void QuickActions::addQuickActionsRow(const std::vector<std::shared_ptr<Button>>& buttons,
                                      const std::shared_ptr<host::ui::Menu>& menu, bool offerNewFolder, bool finder,
                                      bool keepUndoRedoInFirstLine) {
  std::vector<std::shared_ptr<Button>> all;
  // Null entries are dropped before anything is numbered, so the code below can use each button
  // unchecked.
  for (const auto& button : buttons)
    if (button) all.push_back(button);
  if (finder && offerNewFolder && MenuCustomisation::shared()->isQuickActionShown("New Folder")) {
    std::weak_ptr<QuickActions> weakSelf = weak_from_this();
    // The window is captured now, so the folder command works with the one this menu was opened
    // for even if another comes to the front.
    all.push_back(makeQuickButton("New Folder", true, [weakSelf, window = context_.menu.openedFor().window] {
      if (auto self = weakSelf.lock()) self->createFinderFolder(true, window);
    }));
  }
  std::vector<QuickActionSlot> slots;
  // Slots and buttons run in parallel, and the lines hold indexes into them: with Undo, Redo and
  // Cut, index 2 means Cut. Adding, removing or reordering buttons after this point would make the
  // lines show the wrong ones.
  for (const auto& button : all)
    slots.push_back({quickActionCanonicalName(*button), button->isHidden(), button->isEnabled()});
  const auto lines = arrangeQuickActionLines(slots, finder, keepUndoRedoInFirstLine);
  // With nothing to show the menu gets neither the row nor its separator.
  if (lines.first.empty() && lines.second.empty()) return;

  auto container = std::make_shared<host::ui::StackView>();
  container->translatesAutoresizingMaskIntoConstraints = false;
  container->orientation = host::ui::LayoutOrientation::vertical;
  container->alignment = host::ui::StackViewAlignment::leading;
  container->distribution = host::ui::StackViewDistribution::fill;
  container->spacing = 2;
  container->edgeInsets = {2, 0, 2, 0};
  container->setContentHuggingPriority(250, host::ui::LayoutOrientation::horizontal);
  for (const auto* line : {&lines.first, &lines.second}) {
    // An empty line is skipped, so it adds no stack and no extra spacing to the height.
    if (line->empty()) continue;
    std::vector<std::shared_ptr<host::ui::View>> views;
    for (auto index : *line) {
      if (finder)
        if (auto quick = std::dynamic_pointer_cast<MenuQuickActionButton>(all[index])) applyFinderArtwork(*quick);
      views.push_back(all[index]);
    }
    auto stack = quickActionRowStack(views);
    container->addArrangedSubview(stack);
    // Ties each line to the container's width, so a short line spans as much as the long one.
    LayoutConstraint::make(stack, LayoutAttribute::width, container, LayoutAttribute::width, 0)->setActive(true);
  }
  // The width follows from the number of buttons in both lines. The height is measured, so this
  // has to come after the stacks are added or it would be that of an empty container.
  const double width = quickActionRowWidth(lines.first.size(), lines.second.size());
  container->setFrame({{0, 0}, {width, container->fittingSize().height}});

  auto item = host::ui::MenuItem::make();
  item->identifier = "VelmoraQuickActionsRow";
  item->view = container;
  // The width travels with the item, so code that has only the item can read it without laying out
  // the view again.
  item->representedObject = width;
  menu->addItem(item);
  menu->addItem(host::ui::MenuItem::separatorItem());
}

}  // namespace velmora
