// The customisation content that the settings window shows: what `MenuCustomisation` builds into
// its `content` stack, and the actions of its controls.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "host/ui/Alert.h"
#include "host/ui/Control.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "main/actions/MenuCustomisation.h"
#include "main/settings/SettingsModel.h"
#include "main/support/Views.h"

namespace velmora {
namespace {

using host::ui::Button;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::PopUpButton;
using host::ui::TextField;

constexpr const char* kHint =
    "Option-click a submenu option to add it as a shortcut to the root menu.\n"
    "Option-click the copied shortcut to remove it.";
constexpr double kHintWidth = 430;
constexpr double kPinLabelWidth = 185;
constexpr double kPinLabelFontSize = 11;
constexpr double kPromptFieldWidth = 280;
constexpr double kPromptFieldHeight = 24;

// The text without Unicode white space (line breaks among it) at either end.
std::string trimmingWhiteSpaceAndLineBreaks(const std::string& text) {
  // ICU holds the text as UTF-16, so both ends move by code point with moveIndex32; a step of one
  // unit could stop inside a surrogate pair and test half a character. For " Work\n" start becomes
  // 1 and end becomes 5, which leaves "Work".
  const auto unicode = icu::UnicodeString::fromUTF8(text);
  int32_t start = 0, end = unicode.length();
  while (start < end && u_hasBinaryProperty(unicode.char32At(start), UCHAR_WHITE_SPACE))
    start = unicode.moveIndex32(start, 1);
  // Bounded by start, so text made only of white space ends with the two equal and gives an empty
  // string.
  while (end > start) {
    const int32_t last = unicode.moveIndex32(end, -1);
    if (!u_hasBinaryProperty(unicode.char32At(last), UCHAR_WHITE_SPACE)) break;
    end = last;
  }
  std::string out;
  unicode.tempSubStringBetween(start, end).toUTF8String(out);
  return out;
}

// "bundle.id", a line break, and the path's titles joined by " › ".
std::string pinText(const MenuShortcut& pin) {
  std::string text = pin.bundleID + "\n";
  // Titles File and Export give "File › Export". The occurrence is not shown, so two pins that
  // differ only there read the same.
  for (std::size_t i = 0; i < pin.path.size(); ++i) text += (i ? " \u203a " : "") + pin.path[i].title;
  return text;
}

// Places the views in the order given and leaves the stack's other settings at their defaults.
std::shared_ptr<host::ui::StackView> row(const std::vector<std::shared_ptr<host::ui::View>>& views) {
  auto stack = std::make_shared<host::ui::StackView>();
  for (const auto& view : views) stack->addArrangedSubview(view);
  return stack;
}

}  // namespace

// Empties the stack and builds it again from `pins`, `folders` and `defaults`. Controls that act
// on one folder or pin carry its id in `identifier`, because the actions find the record again by
// id and not by its position in the window.
void MenuCustomisation::rebuildContent() {
  auto stack = content;
  // Without a stack there is nothing to fill, so the actions can call this whether or not one is
  // set.
  if (!stack) return;
  for (const auto& view : stack->arrangedSubviews()) {
    stack->removeArrangedSubview(view);
    view->removeFromSuperview();
  }
  // Being weak, this lets the controls refer back here without keeping the object alive.
  // weak_from_this gives an empty pointer unless a shared_ptr owns the object, and the controls
  // would then have no target.
  const std::weak_ptr<host::ui::ActionTarget> target = weak_from_this();

  auto hint = TextField::wrappingLabelWithString(kHint);
  hint->font = host::gfx::Font::systemFont(host::gfx::Font::smallSystemFontSize());
  hint->textColor = host::gfx::Color::secondaryLabelColor();
  hint->preferredMaxLayoutWidth = kHintWidth;
  stack->addArrangedSubview(hint);

  if (pins.empty()) stack->addArrangedSubview(TextField::labelWithString("No shortcuts currently added."));

  // Read once for the whole rebuild, so the checkbox and the pin rows below agree.
  const bool favouritesInFolder = readBoolSetting(*defaults, kFavouritesInFolder, false);
  auto checkbox = Button::checkboxWithTitle("Organise favourites into a folder", target, "toggleFavouritesFolder:");
  checkbox->state = favouritesInFolder ? host::ui::ControlStateValue::on : host::ui::ControlStateValue::off;
  stack->addArrangedSubview(checkbox);

  const auto automatic = defaults->stringForKey(kAutomaticApplicationMenuFolder);
  // The automatic folder gets no Rename or Remove Folder row. It stays in `folders`, though, so
  // the pop-ups below still offer it and their item positions keep matching that vector.
  for (const auto& folder : folders) {
    if (automatic && *automatic == folder.id) continue;
    auto rename = Button::buttonWithTitle("Rename", target, "renameFolder:");
    rename->identifier = folder.id;
    auto remove = Button::buttonWithTitle("Remove Folder", target, "removeFolder:");
    remove->identifier = folder.id;
    // A long name is shortened rather than pushing the buttons out of the window.
    auto name = TextField::labelWithString(folder.name);
    name->style.lineBreakMode = host::gfx::LineBreakMode::truncatingTail;
    name->setContentCompressionResistancePriority(host::ui::LayoutPriorities::defaultLow,
                                                  host::ui::LayoutOrientation::horizontal);
    stack->addArrangedSubview(row({name, rename, remove}));
  }

  for (const auto& pin : pins) {
    auto label = TextField::labelWithString(pinText(pin));
    label->font = host::gfx::Font::systemFont(kPinLabelFontSize);
    label->style.lineBreakMode = host::gfx::LineBreakMode::truncatingMiddle;
    // One width for all pin labels; longer text loses its middle instead of widening the row.
    LayoutConstraint::make(label, LayoutAttribute::width, kPinLabelWidth)->setActive(true);

    auto remove = Button::buttonWithTitle("Remove", target, "removeShortcut:");
    remove->identifier = pin.id;
    // With one folder for all favourites there is nothing to choose, so the row has no pop-up. The
    // pin's own folderID is left as it is and is shown again once the setting is off.
    if (favouritesInFolder) {
      stack->addArrangedSubview(row({label, remove}));
      continue;
    }
    auto popUp = std::make_shared<PopUpButton>();
    popUp->addItemWithTitle("Root menu");
    int selected = 0;
    // Item 0 is the root menu and folder i is item i + 1, the mapping that changeFolder reverses.
    // With folders A and B and a pin in B, `selected` becomes 2. A pin with no folderID, or with
    // one that matches no folder, stays at 0. The test for 0 keeps the first match if an id occurs
    // twice.
    for (std::size_t i = 0; i < folders.size(); ++i) {
      popUp->addItemWithTitle(folders[i].name);
      if (selected == 0 && pin.folderID == folders[i].id) selected = static_cast<int>(i) + 1;
    }
    popUp->selectItemAtIndex(selected);
    popUp->identifier = pin.id;
    popUp->target = target;
    popUp->action = "changeFolder:";
    popUp->setFrame({{0, 0}, popUp->intrinsicContentSize()});
    // A long folder name shortens the pop-up's title; the Remove button stays in view.
    popUp->setContentCompressionResistancePriority(host::ui::LayoutPriorities::defaultLow,
                                                   host::ui::LayoutOrientation::horizontal);
    stack->addArrangedSubview(row({label, popUp, remove}));
  }
}

// Finds the folder by the sender's id, asks for a name, then saves and redraws. An unknown id, a
// cancelled prompt or a blank name leaves everything as it was.
void MenuCustomisation::renameFolder(const std::shared_ptr<host::ui::Object>& sender) {
  const auto id = identifierOf(sender);
  if (id.empty()) return;
  auto byID = [&id](const CustomMenuFolder& folder) { return folder.id == id; };
  auto folder = std::find_if(folders.begin(), folders.end(), byID);
  if (folder == folders.end()) return;
  const auto name = promptFolderName(folder->name);
  if (!name) return;
  // The prompt's modal loop may have run work that changed the folders.
  folder = std::find_if(folders.begin(), folders.end(), byID);
  if (folder == folders.end()) return;
  folder->name = *name;
  save();
  rebuildContent();
}

void MenuCustomisation::removeFolder(const std::shared_ptr<host::ui::Object>& sender) {
  const auto id = identifierOf(sender);
  // A sender that names no folder stops here and never reaches deleteFolder.
  if (id.empty()) return;
  deleteFolder(id);
  rebuildContent();
}

// Same course as removeFolder, with the id naming a pin. The id is held in a local, so it outlasts
// the row that the rebuild takes away.
void MenuCustomisation::removeShortcut(const std::shared_ptr<host::ui::Object>& sender) {
  const auto id = identifierOf(sender);
  if (id.empty()) return;
  removePin(id);
  rebuildContent();
}

void MenuCustomisation::toggleFavouritesFolder(const std::shared_ptr<host::ui::Object>& sender) {
  auto checkbox = std::dynamic_pointer_cast<Button>(sender);
  if (!checkbox) return;
  // The state is taken as the checkbox shows it when the action runs. It has to be stored before
  // the rebuild, which reads the setting back from `defaults`.
  defaults->set(kFavouritesInFolder, checkbox->state == host::ui::ControlStateValue::on);
  rebuildContent();
}

// Turns the pop-up's position back into a folder: 0 means no folder and n means folders[n - 1], so
// item 2 is folders[1]. Unlike the other actions it does not call rebuildContent itself.
void MenuCustomisation::changeFolder(const std::shared_ptr<host::ui::Object>& sender) {
  auto popUp = std::dynamic_pointer_cast<PopUpButton>(sender);
  if (!popUp || popUp->identifier.empty()) return;
  const auto pin =
      std::find_if(pins.begin(), pins.end(), [&](const MenuShortcut& p) { return p.id == popUp->identifier; });
  if (pin == pins.end()) return;
  const int index = popUp->indexOfSelectedItem();
  std::optional<std::string> folderID;
  if (index >= 1) {
    // The folders changed since the pop-up was made: its entries no longer say which is which.
    if (static_cast<std::size_t>(index) > folders.size()) return;
    folderID = folders[static_cast<std::size_t>(index) - 1].id;
  }
  moveShortcut(pin->id, folderID);
}

// These names have to match the actions that rebuildContent gives its controls and the branches of
// performAction; a new action must be added in all three places.
bool MenuCustomisation::respondsToAction(std::string_view action) const {
  return action == "renameFolder:" || action == "removeFolder:" || action == "removeShortcut:" ||
         action == "toggleFavouritesFolder:" || action == "changeFolder:";
}

void MenuCustomisation::performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) {
  // The action may rebuild the content and let go of its sender's row.
  auto keep = sender;
  if (action == "renameFolder:") renameFolder(keep);
  if (action == "removeFolder:") removeFolder(keep);
  if (action == "removeShortcut:") removeShortcut(keep);
  if (action == "toggleFavouritesFolder:") toggleFavouritesFolder(keep);
  if (action == "changeFolder:") changeFolder(keep);
}

// Runs a modal alert and returns the trimmed entry. Cancel and a name that is empty after trimming
// both give nothing, so callers have a single "no name" case to handle.
std::optional<std::string> promptFolderName(const std::string& initialName) {
  host::ui::Alert alert;
  alert.messageText = "Customised folder name";
  auto field = std::make_shared<TextField>(host::gfx::Rect{{0, 0}, {kPromptFieldWidth, kPromptFieldHeight}});
  field->stringValue = initialName;
  alert.accessoryView = field;
  // Save has to be added first: the test below takes firstButtonReturn to mean that the name was
  // accepted.
  alert.addButton("Save");
  alert.addButton("Cancel");
  if (alert.runModal() != host::ui::Alert::firstButtonReturn) return std::nullopt;
  auto name = trimmingWhiteSpaceAndLineBreaks(field->stringValue);
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace velmora
