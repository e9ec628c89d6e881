/*
 * Loads the menu's pins, folders and hidden button names from the defaults, changes them in memory
 * and hands each change to `save()`, which gathers the three lists into one write. The two
 * unreadable flags link loading to saving: they are set when stored data cannot be decoded and
 * decide whether a later save may replace it. Button names pass through `canonicalMenuButtonName`
 * before the hidden set is consulted or changed, so the titles of one button share one entry.
 * Visibility has two layers, the group switch in `isQuickActionShown` and the button's own state
 * in `isButtonShown`.
 */
#include "main/actions/MenuCustomisation.h"

#include <algorithm>
#include <utility>

#include "host/core/ProcessGlobals.h"
#include "host/core/UUID.h"
#include "main/settings/SettingsModel.h"

namespace velmora {
namespace {

using host::defaults::Data;
using host::defaults::Defaults;
using host::defaults::List;

constexpr const char* kDesktopNumberName = "Desktop number";

Data dataOf(const std::string& text) { return Data{{text.begin(), text.end()}}; }

// The list stored under the key; empty when absent. Stored data that is not such a list also
// reads as empty, and `unreadable` says so.
template <typename Record>
std::vector<Record> loadList(const Defaults& defaults, const char* key,
                             std::optional<std::vector<Record>> (*decode)(std::string_view), bool& unreadable) {
  auto stored = defaults.object(key);
  if (!stored) return {};
  if (auto data = stored->asData()) {
    // The view borrows the bytes held by `stored`, which therefore has to outlive the decoding.
    std::string_view text(reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size());
    if (auto decoded = decode(text)) return std::move(*decoded);
  }
  // Reached both when the value is not data and when decoding fails; an absent key returned
  // earlier and leaves the flag alone.
  unreadable = true;
  return {};
}

// An unreadable list was read as empty, so as long as it is still empty it has not changed and its
// stored data stays; the first change keeps that data aside before replacing it.
void stageList(const Defaults& defaults, const char* key, const char* unreadableKey, bool isEmpty, bool& unreadable,
               const std::string& json, host::defaults::Dictionary& changes) {
  if (unreadable) {
    if (isEmpty) return;
    // Copied into the same set of changes as the new list, so the old data is set aside in the
    // write that replaces it. Clearing the flag lets later saves write the list normally, even
    // once it is empty again.
    if (auto stored = defaults.object(key)) changes[unreadableKey] = *stored;
    unreadable = false;
  }
  changes[key] = dataOf(json);
}

// An absent key equals nothing, not even an empty text.
bool storedTextEquals(const Defaults& defaults, const char* key, std::string_view text) {
  auto stored = defaults.stringForKey(key);
  return stored && *stored == text;
}

}  // namespace

std::string canonicalMenuButtonName(std::string_view title) {
  // Several titles may share a name: "Move files here" and "Paste files" both become "Paste", so
  // hiding either hides both. The match is exact, including case.
  static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
      {"Cut files", "Cut"},
      {"Copy files", "Copy"},
      {"Paste files", "Paste"},
      {"Move files here", "Paste"},
      {"Screenshot Desktop", "Screenshot"},
      {"Screenshot Window", "Screenshot"},
      {"Move to Bin", "Trash"},
      {"Delete selected message(s)", "Mail Trash"},
  };
  for (const auto& [alias, name] : kAliases)
    if (title == alias) return std::string(name);
  return std::string(title);
}

std::shared_ptr<MenuCustomisation> MenuCustomisation::shared() {
  return host::core::ProcessGlobals::shared<MenuCustomisation>(
      [] { return std::make_shared<MenuCustomisation>(Defaults::standard()); });
}

MenuCustomisation::MenuCustomisation(std::shared_ptr<Defaults> store) : defaults(std::move(store)) {
  pins = loadList(*defaults, kCustomMenuPins, decodeMenuShortcuts, pinsUnreadable_);
  folders = loadList(*defaults, kCustomMenuFolders, decodeCustomMenuFolders, foldersUnreadable_);

  // These defaults hold only until a hidden list is stored; a stored list replaces them whole,
  // even when it is empty.
  std::vector<std::string> hidden{"Trash", "Screenshot"};
  // Any stored value, true or false, keeps the number out of the default list; `isButtonShown`
  // still hides it for false.
  if (!defaults->hasObject(kShowDesktopIdentifier)) hidden.push_back(kDesktopNumberName);
  // Taken as stored, without canonicalising.
  if (auto stored = defaults->stringArrayForKey(kDisabledMenuButtons)) hidden = std::move(*stored);
  disabled = {hidden.begin(), hidden.end()};

  // Has to come last: the call may save, and a save writes the pins, folders and hidden names
  // loaded above.
  if (defaults->stringForKey(kApplicationMenusFolder)) setApplicationMenusFolderEnabled(false);
}

const std::set<std::string>& MenuCustomisation::editingButtons() {
  static const std::set<std::string> buttons{"Undo", "Redo", "Select All", "Cut", "Copy", "Paste"};
  return buttons;
}

const std::set<std::string>& MenuCustomisation::utilityButtons() {
  static const std::set<std::string> buttons{"Get Info", "New Folder", "Screenshot", "Mail Trash", "Show View Options"};
  return buttons;
}

void MenuCustomisation::save() {
  // A list that is unreadable and still empty adds no entry. With unreadable pins, hiding a button
  // writes the folders and hidden names but leaves the stored pins untouched.
  host::defaults::Dictionary changes;
  stageList(*defaults, kCustomMenuPins, kCustomMenuPinsUnreadable, pins.empty(), pinsUnreadable_,
            encodeMenuShortcuts(pins), changes);
  stageList(*defaults, kCustomMenuFolders, kCustomMenuFoldersUnreadable, folders.empty(), foldersUnreadable_,
            encodeCustomMenuFolders(folders), changes);
  // The set iterates in ascending byte order, which is the stored order.
  changes[kDisabledMenuButtons] = List(disabled.begin(), disabled.end());
  // One write, so a save interrupted at any point leaves pins and folders that belong together.
  defaults->setValues(std::move(changes));
}

void MenuCustomisation::addPin(std::string_view bundleID, std::vector<MenuPathComponent> path) {
  // The folder is not compared, so a command already pinned inside a folder is not added a second
  // time outside it.
  for (const auto& pin : pins)
    if (pin.bundleID == bundleID && pin.path == path) return;
  pins.push_back(MenuShortcut{host::core::UUID::make().string(), std::string(bundleID), std::move(path), std::nullopt});
  save();
}

void MenuCustomisation::removePin(std::string_view id) {
  std::erase_if(pins, [&](const MenuShortcut& pin) { return pin.id == id; });
  save();
}

void MenuCustomisation::moveShortcut(std::string_view shortcutID, const std::optional<std::string>& folderID) {
  // Checked before the pin is touched, so an unknown folder leaves the pin where it was; no folder
  // at all is a valid destination.
  if (folderID &&
      std::none_of(folders.begin(), folders.end(), [&](const CustomMenuFolder& f) { return f.id == *folderID; }))
    return;
  auto pin = std::find_if(pins.begin(), pins.end(), [&](const MenuShortcut& p) { return p.id == shortcutID; });
  if (pin == pins.end()) return;
  pin->folderID = folderID;
  save();
}

void MenuCustomisation::deleteFolder(std::string_view folderID) {
  if (storedTextEquals(*defaults, kApplicationMenusFolder, folderID)) defaults->remove(kApplicationMenusFolder);
  if (storedTextEquals(*defaults, kAutomaticApplicationMenuFolder, folderID))
    defaults->remove(kAutomaticApplicationMenuFolder);
  std::erase_if(folders, [&](const CustomMenuFolder& folder) { return folder.id == folderID; });
  // Pins refer to folders by id, so each reference to the deleted one is cleared before saving.
  for (auto& pin : pins)
    if (pin.folderID == folderID) pin.folderID.reset();
  save();
}

void MenuCustomisation::setApplicationMenusFolderEnabled(bool enabled) {
  if (enabled) return;
  // Copied before the key is removed below, since afterwards the folder's id could no longer be
  // read. Without a current folder, the last one remembered stays.
  if (auto current = defaults->stringForKey(kApplicationMenusFolder))
    defaults->set(kLastApplicationMenusFolder, *current);
  defaults->remove(kApplicationMenusFolder);
  auto automatic = defaults->stringForKey(kAutomaticApplicationMenuFolder);
  // Without an automatic folder no pin changes, so there is nothing to save. Past this point
  // `automatic` holds a value, so pins outside any folder cannot match it.
  if (!automatic) return;
  for (auto& pin : pins)
    if (pin.folderID == automatic) pin.folderID.reset();
  save();
}

bool MenuCustomisation::isButtonShown(std::string_view name) const {
  const std::string canonical = canonicalMenuButtonName(name);
  // A stored true does not override `disabled`; a stored false hides the number regardless.
  if (canonical == kDesktopNumberName && defaults->hasObject(kShowDesktopIdentifier) &&
      !defaults->boolForKey(kShowDesktopIdentifier))
    return false;
  return !disabled.contains(canonical);
}

bool MenuCustomisation::isQuickSubgroupEnabled(std::string_view groupID) const {
  const char* key = groupID == "editing" ? kMenuQuickEditingEnabled : kMenuQuickUtilitiesEnabled;
  return readBoolSetting(*defaults, key, true);
}

bool MenuCustomisation::isQuickActionShown(std::string_view name) const {
  const std::string canonical = canonicalMenuButtonName(name);
  // The group switch wins over the button's own state: with editing off, "Copy files" becomes
  // "Copy" and is hidden even if it is not in `disabled`. A name in neither group, such as
  // "Trash", depends on `isButtonShown` alone.
  if (editingButtons().contains(canonical) && !isQuickSubgroupEnabled("editing")) return false;
  if (utilityButtons().contains(canonical) && !isQuickSubgroupEnabled("utilities")) return false;
  return isButtonShown(canonical);
}

void MenuCustomisation::setButtonShown(std::string_view name, bool shown) {
  const std::string canonical = canonicalMenuButtonName(name);
  if (shown)
    disabled.erase(canonical);
  else
    disabled.insert(canonical);
  // The number is also governed by its own key, so both are updated; a leftover false there would
  // keep it hidden after being switched on.
  if (canonical == kDesktopNumberName) defaults->set(kShowDesktopIdentifier, shown);
  save();
}

void MenuCustomisation::toggleButtonShown(std::string_view name) {
  // Taken once from the named button and given to both of a pair, so a mismatched pair ends up
  // equal: with "Previous Desktop" shown and "Next Desktop" hidden, toggling the first hides both.
  const bool shown = !isButtonShown(name);
  static constexpr std::pair<std::string_view, std::string_view> kPairs[] = {
      {"Previous Desktop", "Next Desktop"},
      {"Move Window to Previous Desktop", "Move Window to Next Desktop"},
  };
  for (const auto& [first, second] : kPairs) {
    if (name == first || name == second) {
      setButtonShown(first, shown);
      setButtonShown(second, shown);
      return;
    }
  }
  setButtonShown(name, shown);
}

}  // namespace velmora
