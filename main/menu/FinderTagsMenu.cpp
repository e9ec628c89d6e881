// Finder's Tags item: the selected item's colour tags as a row or column of circles, the hidden "Tag …"
// commands that pins reach them by, the toggle behind both, and the watcher that keeps the circles in
// step with changes made elsewhere while the menu is open.
#include "main/menu/FinderTagsMenu.h"

#include "host/core/Log.h"
#include "host/fs/FileWatcher.h"
#include "host/ui/Beep.h"
#include "host/ui/Menu.h"
#include "main/actions/MenuCustomisation.h"
#include "main/finder/FinderTagColourColumnView.h"
#include "main/finder/FinderTagColourRowView.h"
#include "main/finder/FinderTagStore.h"
#include "main/menu/ClosureMenuActionTarget.h"
#include "main/menu/CustomisedFolders.h"
#include "main/menu/PersistentMenu.h"
#include "main/settings/SettingsModel.h"
#include "main/support/KnownApplications.h"

namespace velmora {
namespace {

using host::ui::Menu;
using host::ui::MenuItem;

// Menus the program builds are shallow; a deeper chain is not followed.
constexpr int kMenuDepthLimit = 16;

// The user's own name for a label comes first. If label 6 is named "Urgent" the title is "Urgent";
// without an entry it is the fallback, such as "Red".
std::string titleFor(const FinderTagState& state, int label, const std::string& otherwise) {
  const auto names = state.names.find(label);
  return names != state.names.end() ? names->second : otherwise;
}

// Walks the menu and its submenus and finds the tag views by their type, not their place, because
// the menu builder can move them out of the "Tags" submenu. The root has depth 0 and depth 16 is
// still visited, so up to 17 levels are covered.
void refreshViews(const std::shared_ptr<Menu>& menu, const FinderTagState& state, int depth) {
  if (!menu || depth > kMenuDepthLimit) return;
  for (const auto& item : menu->itemArray()) {
    if (auto row = std::dynamic_pointer_cast<FinderTagColourRowView>(item->view)) {
      row->selectedLabelNumbers = state.labels;
      row->setNeedsDisplay(true);
    } else if (auto column = std::dynamic_pointer_cast<FinderTagColourColumnView>(item->view)) {
      column->selectedLabelNumbers = state.labels;
      column->setNeedsDisplay(true);
      // The titles are worked out again as well, since a tag may have been renamed. A label
      // without a name of its own goes back to its colour name, and one without a known colour
      // keeps its present title.
      for (auto& entry : column->entries) {
        const auto colourName = finderLabelColourName(entry.label);
        entry.title = titleFor(state, entry.label, colourName ? std::string(*colourName) : entry.title);
      }
      column->setNeedsDisplay(true);
    }
    if (item->hasSubmenu()) refreshViews(item->submenu(), state, depth + 1);
  }
}

}  // namespace

// The vector's order is the order on screen, while the number is the label stored for the file:
// Red stands first but is label 6. The list is built once, so the returned reference stays valid.
const std::vector<FinderTagMenuEntry>& finderTagMenuEntries() {
  using host::gfx::Color;
  static const std::vector<FinderTagMenuEntry> entries{
      {"Red", 6, Color::systemRed()},     {"Orange", 7, Color::systemOrange()}, {"Yellow", 5, Color::systemYellow()},
      {"Green", 2, Color::systemGreen()}, {"Blue", 4, Color::systemBlue()},     {"Purple", 3, Color::systemPurple()},
      {"Grey", 1, Color::systemGray()}};
  return entries;
}

// Lowers only the letters A to Z, so the result doesn't depend on the locale: "Orange" becomes
// "orange" and gives the orange circle. "Gray" and "Grey" both give the white one, and an unknown
// name gives a plain black circle.
std::string tagCircleString(const std::string& colourName) {
  std::string lower;
  for (const char c : colourName) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "red") return "\U0001F534";
  if (lower == "orange") return "\U0001F7E0";
  if (lower == "yellow") return "\U0001F7E1";
  if (lower == "green") return "\U0001F7E2";
  if (lower == "blue") return "\U0001F535";
  if (lower == "purple") return "\U0001F7E3";
  if (lower == "gray" || lower == "grey") return "\u26AA\uFE0F";
  return "\u25CF";
}

FinderTagsRow::FinderTagsRow(MenuRowContext& context, CustomisedFolders& customised)
    : context_(context), customised_(customised) {}

// Returns false and leaves `menu` untouched when there is no file URL or the tags can't be read.
// The finished item is added last, so a half-built one is never seen in the menu.
bool FinderTagsRow::buildTagsSubmenu(const std::shared_ptr<Menu>& menu, const std::optional<host::fs::URL>& url) {
  if (!url || !url->isFileURL()) return false;
  auto tagsItem = MenuItem::make("Tags", "", "");
  auto submenu = Menu::make("Tags");
  submenu->autoenablesItems = false;
  const auto state = readFinderTags(platform_, *url);
  if (!state) return false;
  // Started only after the first read has succeeded.
  watchFinderTags(*url);

  std::weak_ptr<FinderTagsRow> weakSelf = weak_from_this();
  // Held weakly because the item owns the submenu, which owns the view, which owns the callback. A
  // strong reference would close that ring, and none of them would be freed.
  std::weak_ptr<MenuItem> weakTagsItem = tagsItem;
  auto onChooseMultiple = [weakSelf, url = *url](int label, bool, bool adjust) {
    if (auto self = weakSelf.lock()) self->toggleFinderTag(label, url, adjust);
  };
  auto onOptionChoose = [weakSelf, weakTagsItem](int label) {
    if (auto self = weakSelf.lock()) self->pinTagCommand(label, weakTagsItem);
  };

  std::shared_ptr<host::ui::View> view;
  // Both layouts take the same selected labels and callbacks. The row gets circle characters,
  // while the column gets titles, which can be the user's own tag names.
  if (readQuickTagsFlagsRowLayout()) {
    auto row = std::make_shared<FinderTagColourRowView>(host::gfx::Rect{{0, 0}, {126, 32}});
    for (const auto& entry : finderTagMenuEntries()) row->circleStrings.push_back(tagCircleString(entry.name));
    row->selectedLabelNumbers = state->labels;
    row->onChooseMultiple = onChooseMultiple;
    row->onOptionChoose = onOptionChoose;
    view = row;
  } else {
    auto column = std::make_shared<FinderTagColourColumnView>(host::gfx::Rect{{0, 0}, {126, 184}});
    for (const auto& entry : finderTagMenuEntries())
      column->entries.push_back({titleFor(*state, entry.label, entry.name), entry.label, entry.colour});
    column->selectedLabelNumbers = state->labels;
    column->onChooseMultiple = onChooseMultiple;
    column->onOptionChoose = onOptionChoose;
    view = column;
  }
  view->autoresizingMask = host::ui::AutoresizingMask::widthSizable;
  view->setNeedsDisplay(true);
  auto viewItem = MenuItem::make("", "", "");
  viewItem->view = view;
  submenu->addItem(viewItem);

  for (const auto& entry : finderTagMenuEntries()) {
    // Titled by the fixed colour name even if the user renamed the tag, because `pinTagCommand`
    // looks for exactly "Tag " and the colour name. A change here has to be made there too.
    auto item = MenuItem::make("Tag " + entry.name, "invoke:", "");
    auto target = ClosureMenuActionTarget::make([weakSelf, label = entry.label, url = *url] {
      // A menu command passes no adjust argument, so the flag is read from the row when the
      // command runs, not when it is built.
      if (auto self = weakSelf.lock()) self->toggleFinderTag(label, url, self->performingCustomisedAdjust_);
    });
    item->target = target;
    // The mark by which `pinTagCommand` knows these commands after they have been moved into the
    // menu itself.
    item->identifier = "finder-tag-command";
    item->hidden = true;
    context_.menu.targets().keep(target);
    submenu->addItem(item);
  }
  tagsItem->setSubmenu(submenu);
  menu->addItem(tagsItem);
  return true;
}

// Called by the circles and by the hidden commands. A plain press closes the menu before the tag
// is written; an adjust press leaves it open so that more tags can be changed.
void FinderTagsRow::toggleFinderTag(int label, const host::fs::URL& url, bool adjust) {
  // Dismissing lets go of the menu's targets and views; this call may be running inside one.
  auto keep = shared_from_this();
  if (!adjust) context_.menu.dismissMenu();
  if (auto toggled = toggleTagOnFile(platform_, label, url); !toggled) {
    host::core::Log::write("Velmora: Unable to update Finder tag: " + toggled.error().description());
    host::ui::beep();
  }
  // An item that cannot be read now (gone, renamed away, its tags malformed) keeps what it showed.
  const auto menu = context_.menu.currentMenu();
  if (!menu) return;
  // Runs after a failed toggle too, so the circles show what the file holds and not what was
  // pressed.
  if (const auto state = readFinderTags(platform_, url)) refreshTagViews(menu, *state);
}

// Pins the command for a label, which can stand in either of two places: still inside the "Tags"
// submenu, or moved into the menu. A label without a colour name, or no open menu, ends it.
void FinderTagsRow::pinTagCommand(int label, const std::weak_ptr<MenuItem>& weakTagsItem) {
  const auto colourName = finderLabelColourName(label);
  const auto menu = context_.menu.currentMenu();
  if (!colourName || !menu) return;
  const auto title = "Tag " + std::string(*colourName);
  auto tagsItem = weakTagsItem.lock();
  // The item counts only while it belongs to the menu now open; otherwise the command is looked
  // for in the menu itself.
  if (tagsItem && tagsItem->hasSubmenu() && tagsItem->menu() == menu) {
    for (const auto& item : tagsItem->submenu()->itemArray())
      if (item->title == title) {
        customised_.toggleFavourite(item, false, menu, kFinderBundleID);
        return;
      }
    return;
  }
  // The menu builder takes the tag row and its commands out of the "Tags" submenu into the menu
  // itself, where the pin is made as for any command found at its path.
  const auto& items = menu->itemArray();
  // The identifier is compared as well as the title, so another command that happens to be called
  // "Tag Red" isn't taken for ours.
  const bool standsInMenu = std::any_of(items.begin(), items.end(), [&](const std::shared_ptr<MenuItem>& item) {
    return item->identifier == "finder-tag-command" && item->title == title;
  });
  if (!standsInMenu) return;
  // The pin records the path under "Tags", as in Tags, Tag Red, although the command now stands in
  // the menu itself.
  MenuCustomisation::shared()->addPin(kFinderBundleID, {{"Tags", 0}, {title, 0}});
  // The folders are built again so that the new pin appears in the open menu, and a panel then
  // returns to its root level.
  customised_.buildCustomisedFolders(menu, kFinderBundleID);
  if (const auto panel = context_.menu.panel()) panel->collapseToRoot();
}

// Replaces any earlier watcher, so the row follows one file at a time.
void FinderTagsRow::watchFinderTags(const host::fs::URL& url) {
  stopWatching();
  std::weak_ptr<FinderTagsRow> weakSelf = weak_from_this();
  // The build number is captured now and compared at each event. If it was 4 and another menu has
  // since made it 5, the event is ignored and the old file's tags don't reach the new menu.
  const auto generation = context_.menu.buildGeneration();
  using host::fs::FileWatcher;
  // Finder keeps tags in an extended attribute, so a tag change arrives as an attribute event and
  // not as a write to the contents.
  const unsigned events = FileWatcher::attribute | FileWatcher::write | FileWatcher::rename | FileWatcher::deleted;
  watcher_ = FileWatcher::watch(url, events, [weakSelf, generation, url](unsigned) {
    auto self = weakSelf.lock();
    if (!self || self->context_.menu.buildGeneration() != generation) return;
    // A read that fails leaves the circles as they were.
    const auto state = readFinderTags(self->platform_, url);
    const auto menu = self->context_.menu.currentMenu();
    if (state && menu) self->refreshTagViews(menu, *state);
  });
}

// May be called when nothing is watched. Clearing the pointer after the cancel makes a second call
// do nothing.
void FinderTagsRow::stopWatching() {
  if (watcher_) watcher_->cancel();
  watcher_.reset();
}

void FinderTagsRow::refreshTagViews(const std::shared_ptr<Menu>& menu, const FinderTagState& state) {
  refreshViews(menu, state, 0);
}

}  // namespace velmora
