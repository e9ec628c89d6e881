// Mail's Flags item: the application's flag colour commands as one row (or column) of the menu, and
// their presses.
#include "main/menu/MailFlagsMenu.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <any>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/gfx/Symbols.h"
#include "host/ui/Application.h"
#include "host/ui/PopUpMenu.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "main/finder/ColourItems.h"
#include "main/finder/MailFlagColourView.h"
#include "main/menu/ClosureMenuActionTarget.h"
#include "main/settings/SettingsModel.h"
#include "main/support/Text.h"

namespace velmora {
namespace {

using host::ax::Element;
using host::ui::Menu;
using host::ui::MenuItem;

// Steps by whole code points, so a character outside the basic plane is not split into two halves.
// An empty string answers true, which lets an empty mark count as no mark.
bool isOnlyWhiteSpace(const std::string& text) {
  const auto unicode = icu::UnicodeString::fromUTF8(text);
  for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1))
    if (!u_isUWhiteSpace(unicode.char32At(i))) return false;
  return true;
}

// Where the flag command is looked for: the Message menu's items, or the whole menu bar when the
// application has no Message menu.
std::vector<Element> flagSearchScope(const std::vector<Element>& menuBarItems) {
  // The first item titled exactly "Message" decides. If it has no menu, the answer is an empty
  // list rather than the whole bar, and no flag command is then found.
  for (const auto& item : menuBarItems)
    if (axStringAttribute(item, "AXTitle") == "Message") {
      auto menu = firstAXMenuChild(item);
      return menu ? axChildren(*menu) : std::vector<Element>{};
    }
  // Reached when no title matched, so the search covers the menus of the whole bar.
  return menuBarItems;
}

// A title that names no system colour still gets a colour, grey, so its item can be drawn.
host::gfx::Color flagColour(const std::string& title) {
  return systemColourNamed(title).value_or(host::gfx::Color::systemGray());
}

// The flag symbol in the colour, as the menu item shows it.
std::shared_ptr<host::gfx::Image> itemImage(const std::string& title, const host::gfx::Color& colour) {
  auto symbol = host::gfx::Image::systemSymbol("flag.fill", title);
  if (!symbol) return nullptr;
  host::gfx::SymbolConfiguration configuration;
  configuration.paletteColors = {colour};
  auto image = symbol->withSymbolConfiguration(configuration);
  // A template image is drawn as a mask in the menu's own tint, which would lose the palette
  // colour set above.
  image.isTemplate = false;
  return std::make_shared<host::gfx::Image>(image);
}

// The flag tinted in the command's colour, as the row draws it; none without a colour.
std::optional<host::gfx::Image> rowImage(const MenuItem& command) {
  // The pointer form of any_cast gives null when the item holds something other than a colour,
  // where the reference form would throw.
  const auto* colour = std::any_cast<host::gfx::Color>(&command.representedObject);
  auto symbol = host::gfx::Image::systemSymbol("flag.fill", command.title);
  const auto* artwork = host::gfx::symbolArtwork("flag.fill");
  if (!colour || !symbol || !artwork) return std::nullopt;
  // The symbol is measured at 16 points, and the artwork below is scaled to that size. If it
  // measures 18 by 16, the artwork point (0.5, 0.25) lands at (9, 4).
  const auto size = symbol->withSymbolConfiguration({16, host::gfx::FontWeight::regular, {}}).size;
  std::vector<host::gfx::ImagePath> paths;
  for (const auto& part : *artwork) {
    auto path = part.path.mapped([&](host::gfx::Point p) {
      return host::gfx::Point{p.x * size.width, p.y * size.height};
    });
    // The stroke follows the shorter side, so it keeps one thickness although x and y are scaled
    // differently. A width of 0.1 in an 18 by 16 image becomes 1.6.
    path.lineWidth = part.path.lineWidth * std::min(size.width, size.height);
    paths.push_back({path, *colour, part.filled});
  }
  return host::gfx::Image::drawn(size, std::move(paths));
}

}  // namespace

// Both spellings of grey are listed because each title is looked up by itself among the
// application's commands; a title that is not found there gives no item.
const std::vector<std::string>& mailFlagColourTitles() {
  static const std::vector<std::string> titles{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray", "Grey"};
  return titles;
}

// A blank mark does not settle the matter, as the value is still asked for. An attribute that
// can't be read compares unequal to true, so the item then counts as unchecked.
bool isAXMenuItemChecked(const Element& element) {
  if (auto mark = axStringAttribute(element, "AXMenuItemMarkChar"); mark && !isOnlyWhiteSpace(*mark)) return true;
  return axBoolAttribute(element, "AXValue") == true;
}

// Works in two stages: it makes an ordinary menu item for each colour found, then moves those
// items out of the submenu and into one view that draws them. The given menu is touched last, so
// each early false leaves it as it was.
bool MailFlagsRow::addMailFlagsItem(const std::vector<Element>& menuBarItems, const std::shared_ptr<Menu>& menu) {
  const auto scope = flagSearchScope(menuBarItems);
  auto flag = findAXMenuItemByTitle("Flag", scope);
  if (!flag) flag = findAXMenuItemByTitle("Flagged", scope);
  if (!flag) return false;
  // The process identifier itself is not used further on; asking for it drops an element that can
  // no longer name its application.
  const auto pid = host::ax::getPid(*flag);
  if (!pid.ok()) return false;
  const auto colourMenu = firstAXMenuChild(*flag);
  const auto colourCommands = colourMenu ? axChildren(*colourMenu) : std::vector<Element>{};
  if (colourCommands.empty()) return false;

  auto flags = Menu::make("Flags");
  // The enabled states are copied from the application below, and a menu that enables its items
  // automatically could replace them.
  flags->autoenablesItems = false;
  std::weak_ptr<MailFlagsRow> weakSelf = weak_from_this();
  for (const auto& title : mailFlagColourTitles()) {
    const auto element = findAXMenuItemByTitle(title, colourCommands);
    if (!element) continue;
    bool taken = false;
    for (const auto& item : flags->itemArray()) taken = taken || equalsIgnoringCase(item->title, title);
    if (taken) continue;
    auto item = MenuItem::make(title, "invoke:", "");
    // The closure keeps its own copy of the application's element but holds the row weakly, so a
    // kept target does not keep the row alive.
    auto target = ClosureMenuActionTarget::make([weakSelf, command = *element, title] {
      if (auto self = weakSelf.lock()) self->scheduleMailFlagCommand(command, title);
    });
    // An item holds its target weakly, so without this the target would be gone at the end of the
    // loop turn and the command would do nothing.
    context_.menu.targets().keep(target);
    item->target = target;
    // Just an explicit false disables the command; an attribute that can't be read leaves it
    // enabled.
    item->enabled = axBoolAttribute(*element, "AXEnabled") != false;
    item->identifier = "mail-flag-colour";
    item->state = isAXMenuItemChecked(*element) ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
    const auto colour = flagColour(title);
    // rowImage reads the colour back from here, so an item without it would have no flag drawn in
    // the row.
    item->representedObject = colour;
    item->image = itemImage(title, colour);
    flags->addItem(item);
  }
  if (flags->numberOfItems() == 0) return false;

  std::vector<MailFlagColourView::Command> commands;
  // The place of the first colour is noted before the items are removed, since the row item is
  // later inserted at that index.
  int first = -1;
  for (const auto& item : flags->itemArray())
    if (item->identifier == "mail-flag-colour") {
      if (first < 0) first = flags->indexOfItem(item);
      commands.push_back(item);
    }
  // The items live on in the commands list after leaving the submenu. Looping over that list also
  // avoids changing the submenu's items while walking them.
  for (const auto& command : commands) flags->removeItem(command);
  std::vector<std::optional<host::gfx::Image>> images;
  // Images match commands by position, so a command without an image still adds an empty entry.
  for (const auto& command : commands) images.push_back(rowImage(*command));
  const bool row = readQuickTagsFlagsRowLayout();
  auto view = std::make_shared<MailFlagColourView>(commands, row, images);
  const double n = static_cast<double>(commands.size());
  // Seven colours give a row of 7 * 22 + 10 = 164 by 36, or a column of 126 by 7 * 24 + 16 = 184.
  view->setFrame({{0, 0}, row ? host::gfx::Size{n * 22 + 10, 36} : host::gfx::Size{126, n * 24 + 16}});
  view->autoresizingMask = host::ui::AutoresizingMask::widthSizable;
  // Sends the item's own action, which reaches the closure target and from there
  // scheduleMailFlagCommand. An ordinary choice dismisses the menu first, while an Adjust choice
  // skips that step.
  view->onChoose = [weakSelf](const MailFlagColourView::Command& command, bool adjust) {
    auto self = weakSelf.lock();
    if (!self || !command->enabled || command->action.empty()) return;
    // Dismissing lets go of the kept targets, the only strong holders of the command's target.
    const auto target = command->target.lock();
    const auto action = command->action;
    if (!adjust) self->context_.menu.dismissMenu();
    host::ui::Application::shared().sendAction(action, target, command);
  };
  // pressMailFlagCommand shows the new flag through this list, so a view left out of it would keep
  // its old mark.
  views_.push_back(view);
  auto rowItem = MenuItem::make("", "", "");
  rowItem->identifier = "mail-flags-row";
  rowItem->view = view;
  flags->insertItem(rowItem, first);

  auto flagsItem = MenuItem::make("Flags", "", "");
  flagsItem->setSubmenu(flags);
  menu->addItem(flagsItem);
  decorateColourItems(menu);
  return true;
}

void MailFlagsRow::scheduleMailFlagCommand(const Element& element, const std::string& title) {
  // A pop-up menu closes at once; the press follows on a later turn.
  if (const auto shown = context_.menu.currentMenu()) host::ui::cancelPopUpTracking(shown);
  // The generation is taken now, while the menu of the choice is still the last one built. The
  // later press compares it with the generation of that moment. The press itself goes ahead even
  // if the row is gone by then; just the update of the views is skipped.
  const auto generation = context_.menu.buildGeneration();
  std::weak_ptr<MailFlagsRow> weakSelf = weak_from_this();
  host::core::DispatchQueue::main().async(host::core::WorkItem::make(
      [element, weakSelf, generation, title] { pressMailFlagCommand(element, weakSelf, generation, title); }));
}

std::function<void()> MailFlagsRow::takePendingRelease() {
  auto release = std::move(pendingRelease_);
  // A moved-from function is left in an unspecified state, so it is cleared by hand to make a
  // second call answer an empty one. Callers must test the result before running it.
  pendingRelease_ = nullptr;
  return release;
}

// The menu kept by keepInlinedFrom stays, as it is replaced on its own schedule. Dropping the
// pending release also lets go of the menu that its closure holds.
void MailFlagsRow::reset() {
  pendingRelease_ = nullptr;
  views_.clear();
}

}  // namespace velmora
