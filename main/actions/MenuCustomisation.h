#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/defaults/Defaults.h"
#include "host/ui/Object.h"
#include "main/actions/MenuShortcut.h"

namespace host::ui {
class StackView;
}

namespace velmora {

// Settings of the menu customisation, in the standard user-defaults domain.
inline constexpr const char* kCustomMenuPins = "CustomMenuPins";
inline constexpr const char* kCustomMenuFolders = "CustomMenuFolders";
inline constexpr const char* kDisabledMenuButtons = "DisabledMenuButtons";
inline constexpr const char* kShowDesktopIdentifier = "ShowDesktopIdentifier";
inline constexpr const char* kMenuQuickEditingEnabled = "MenuQuickEditingEnabled";
inline constexpr const char* kMenuQuickUtilitiesEnabled = "MenuQuickUtilitiesEnabled";
inline constexpr const char* kFavouritesInFolder = "FavouritesInFolder";
inline constexpr const char* kApplicationMenusFolder = "ApplicationMenusFolder";
inline constexpr const char* kLastApplicationMenusFolder = "LastApplicationMenusFolder";
inline constexpr const char* kAutomaticApplicationMenuFolder = "AutomaticApplicationMenuFolder";
// Where the stored pins or folders go when they could not be read and are about to be replaced.
inline constexpr const char* kCustomMenuPinsUnreadable = "CustomMenuPinsUnreadable";
inline constexpr const char* kCustomMenuFoldersUnreadable = "CustomMenuFoldersUnreadable";

// The name under which a button is hidden or shown: the titles some buttons take in some contexts
// ("Cut files", "Move to Bin") map to their button's name; every other title is its own name.
std::string canonicalMenuButtonName(std::string_view title);

// The shared model of what the user customised in the menu: pinned commands, custom folders and
// the hidden buttons (by canonical name). Loads once when created and writes every change at once.
// It also builds the customisation content into `content` and is the target of its controls.
// Main thread only.
class MenuCustomisation : public host::ui::ActionTarget, public std::enable_shared_from_this<MenuCustomisation> {
 public:
  // The one instance over the standard domain, created on first use and kept for the process.
  static std::shared_ptr<MenuCustomisation> shared();

  // Loads pins, folders and the hidden set from `defaults`, then switches the application-menus
  // folder off when one is stored.
  explicit MenuCustomisation(std::shared_ptr<host::defaults::Defaults> defaults);
  MenuCustomisation(const MenuCustomisation&) = delete;
  MenuCustomisation& operator=(const MenuCustomisation&) = delete;

  // "Undo", "Redo", "Select All", "Cut", "Copy", "Paste".
  static const std::set<std::string>& editingButtons();
  // "Get Info", "New Folder", "Screenshot", "Mail Trash", "Show View Options".
  static const std::set<std::string>& utilityButtons();

  // Writes the pins, the folders and the sorted hidden names, in one write. A pins or folders key whose stored
  // data could not be read is left alone until that list changes; the unreadable data is then
  // kept under its "…Unreadable" key before the key is overwritten.
  void save();

  // Appends a pin outside any folder unless the application already has one with an equal path;
  // saves only when it appends.
  void addPin(std::string_view bundleID, std::vector<MenuPathComponent> path);
  // Removes every pin with the id; saves even when none had it.
  void removePin(std::string_view id);
  // Puts the first pin with the id into the folder, or into none; nothing happens when either is
  // not there.
  void moveShortcut(std::string_view shortcutID, const std::optional<std::string>& folderID);
  // Removes the folder and clears the keys naming it; its pins stay, outside any folder.
  void deleteFolder(std::string_view folderID);
  // Switching off remembers the folder as the last one and takes the automatic folder's pins out
  // of it. There is no switching on: folders come only from the stored data, so `true` does
  // nothing.
  void setApplicationMenusFolderEnabled(bool enabled);

  // Whether a button is shown, whatever its group says.
  bool isButtonShown(std::string_view name) const;
  // "editing" reads `MenuQuickEditingEnabled`, any other group `MenuQuickUtilitiesEnabled`; on
  // when absent.
  bool isQuickSubgroupEnabled(std::string_view groupID) const;
  // Whether a button is shown, counting its group.
  bool isQuickActionShown(std::string_view name) const;
  void setButtonShown(std::string_view name, bool shown);
  // Flips a button; the two desktop switches and the two window moves flip as pairs.
  void toggleButtonShown(std::string_view name);

  const std::shared_ptr<host::defaults::Defaults> defaults;
  std::vector<MenuShortcut> pins;  // in creation order
  std::vector<CustomMenuFolder> folders;
  std::set<std::string> disabled;
  // The stack the settings window gives for the customisation content.
  std::shared_ptr<host::ui::StackView> content;

  // Replaces everything in `content` with the hint, the favourites checkbox, a row for each folder
  // and a row for each pin, read afresh; nothing while there is no `content`.
  void rebuildContent();
  // The content's actions. Each finds its folder or pin by the sender's user-interface identifier
  // and does nothing without one.
  // Asks for the folder's new name, then stores it and rebuilds.
  void renameFolder(const std::shared_ptr<host::ui::Object>& sender);
  void removeFolder(const std::shared_ptr<host::ui::Object>& sender);
  void removeShortcut(const std::shared_ptr<host::ui::Object>& sender);
  // Stores `FavouritesInFolder` as the checkbox shows it and rebuilds.
  void toggleFavouritesFolder(const std::shared_ptr<host::ui::Object>& sender);
  // Puts the pin into the pop-up's chosen folder (its first entry: none), without rebuilding.
  void changeFolder(const std::shared_ptr<host::ui::Object>& sender);

  bool respondsToAction(std::string_view action) const override;
  void performAction(std::string_view action, const std::shared_ptr<host::ui::Object>& sender) override;

 private:
  // Set while the list in memory was read as empty from stored data that could not be decoded.
  bool pinsUnreadable_ = false;
  bool foldersUnreadable_ = false;
};

// Asks for a folder's name in a modal alert, its field holding `initialName` at first. The name
// entered, without white space and line breaks at its ends; nothing when cancelled or when nothing
// is left.
std::optional<std::string> promptFolderName(const std::string& initialName);

}  // namespace velmora
