/*
 * Runs Finder's menu commands on the real file tree and works out how their menu items look.
 * placeOf picks the folder and the selection a command acts on, from the front folder window or
 * else the desktop. Selections are lists of file names, matched against the folder's listing
 * before use, so a name whose item is gone does nothing. The menu state and the command are
 * decided separately from the same title, so a change to one branch usually needs its counterpart
 * changed. Paste and New Folder probe numbered names until one is free.
 */
#include "sim/FinderApp.h"

#include <cerrno>
#include <set>

#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"
#include "sim/AccessibilityServer.h"
#include "sim/Desktop.h"
#include "sim/KeyCodes.h"

namespace sim {
namespace {

using host::fs::URL;

// Names tried before a paste or a new folder gives up; each costs one look at the folder.
constexpr int kMostAttempts = 10000;
constexpr std::uint64_t kOptionCommand = 0x180000;
constexpr std::uint16_t kKeyV = 9;

// Its front folder window; information windows show no folder.
WindowModel* frontFolderWindow(AppModel& finder) {
  // Desktop::addFrontWindow inserts at the beginning of this list, so the first window that passes
  // is taken as the front one. The pointer returned is into the vector and doesn't survive an
  // insertion.
  for (auto& window : finder.windows)
    if (!window.minimized && window.informationOn.empty()) return &window;
  return nullptr;
}

// The folder a window shows, standardised ("/" at the top).
std::string shownFolder(const Desktop& desktop, const WindowModel& window) {
  // An empty folder in a window stands for the home folder, here and wherever else a window's
  // folder is read.
  const auto path = URL::fileURL(window.folder.empty() ? desktop.homeFolder() : window.folder).standardized().path();
  return path.empty() ? "/" : path;
}

// Where Finder's commands act: its front window, or the desktop.
struct Place {
  std::string folder;
  // Points at the live selection of the window or the desktop, so writing through it changes the
  // model. placeOf sets it in both cases, which is why callers use it unchecked. Take a new Place
  // after windows are added, because that can move the vector it points into.
  std::vector<std::string>* selection = nullptr;
  WindowModel* window = nullptr;
};

Place placeOf(Desktop& desktop, AppModel& finder) {
  if (auto* window = frontFolderWindow(finder))
    return {window->folder.empty() ? desktop.homeFolder() : window->folder, &window->selection, window};
  return {desktop.homeFolder() + "/Desktop", &desktop.desktopSelection, nullptr};
}

std::shared_ptr<const FolderItems> listing(Desktop& desktop, const std::string& folder) {
  return desktop.accessibility().folderListings().items(folder);
}

// The selected items that are there, in display order.
std::vector<FolderItem> selectedItems(const FolderItems& items, const std::vector<std::string>& selection) {
  // Walking the listing rather than the selection gives display order, and a name selected twice
  // still yields one item. The items are copied, so the result outlives the temporary listing that
  // callers pass.
  const std::set<std::string> names(selection.begin(), selection.end());
  std::vector<FolderItem> selected;
  for (const auto& item : items.items)
    if (names.count(item.file)) selected.push_back(item);
  return selected;
}

// Gives one spelling to a folder reached by different paths, so that folders can be compared as
// strings.
std::string resolved(const std::string& path) {
  return host::fs::resolvingSymlinksInPath(URL::fileURL(path)).standardized().path();
}

// With nothing selected the pasteboard keeps what it had. Otherwise it gets the names as text, one
// to a line, and the paths as files: selecting a.txt and b.txt writes "a.txt\nb.txt" and two
// paths.
void copySelection(Desktop& desktop, AppModel& finder) {
  const auto place = placeOf(desktop, finder);
  std::string names;
  std::vector<std::string> files;
  for (const auto& item : selectedItems(*listing(desktop, place.folder), *place.selection)) {
    // The file is pushed after this line, so an empty list here means the first name, which takes
    // no line break before it.
    names += (files.empty() ? "" : "\n") + item.file;
    files.push_back(item.url.path());
  }
  if (!files.empty()) desktop.writePasteboard(finder, names, files);
}

// A moved item leaves the selections of the views that showed it.
void forgetMoved(Desktop& desktop, AppModel& finder, const std::string& fromFolder, const std::string& name) {
  // fromFolder must already have gone through resolved(), since it is compared with resolved
  // folders. That way a window showing the same folder through a link drops the name too.
  auto forget = [&name](std::vector<std::string>& selection) { std::erase(selection, name); };
  for (auto& window : finder.windows)
    if (resolved(window.folder.empty() ? desktop.homeFolder() : window.folder) == fromFolder) forget(window.selection);
  if (resolved(desktop.homeFolder() + "/Desktop") == fromFolder) forget(desktop.desktopSelection);
}

// Each source is handled by itself: one that can't be copied or moved is passed over and the rest
// still go ahead.
void pasteFiles(Desktop& desktop, AppModel& finder, bool move) {
  auto root = host::fs::currentRoot();
  if (!root) return;
  const std::string folder = placeOf(desktop, finder).folder;
  const std::string here = resolved(folder);
  // Copied first: a move changes nothing on the pasteboard, but the list must not change under us.
  const auto sources = desktop.clipboard.files;
  for (const auto& source : sources) {
    const auto url = URL::fileURL(source);
    const std::string name = url.lastPathComponent();
    // A file put on the pasteboard earlier may have gone since, and is then skipped.
    if (name.empty() || !root->linkStatus(source)) continue;
    // The parent folder is resolved, not the item, because resolving an item that is itself a link
    // would give the folder of its target.
    const std::string from = resolved(url.deletingLastPathComponent().path());
    // Moving an item into the folder it is in leaves it there.
    if (move && from == here) continue;
    // Attempt 0 is the plain name. If a.txt and "a copy.txt" are both there, the third look, for
    // "a copy 2.txt", finds a free name.
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
      const auto destination = URL::fileURL(folder).appendingPathComponent(finderCopyName(name, attempt)).path();
      // Only ENOENT means the name is free. Another error would come back for every further name,
      // so it ends the attempts for this source.
      if (auto taken = root->linkStatus(destination); taken || taken.error().code() != ENOENT) {
        if (taken) continue;
        break;  // the folder is gone or is no folder
      }
      auto done = move ? root->moveItem(source, destination) : root->copyItem(source, destination);
      // The name can be taken between the look and the copy, in which case the next one is tried.
      if (!done && done.error().code() == EEXIST) continue;
      if (done && move) forgetMoved(desktop, finder, from, name);
      break;
    }
  }
}

void newFolder(Desktop& desktop, AppModel& finder) {
  auto root = host::fs::currentRoot();
  if (!root) return;
  const std::string folder = placeOf(desktop, finder).folder;
  auto info = root->status(folder);
  // The place may have been removed or replaced by a file since the window was opened, and then no
  // folder is made.
  if (!info || !S_ISDIR(info->st_mode)) return;
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    const auto path = URL::fileURL(folder).appendingPathComponent(untitledFolderName(attempt)).path();
    if (auto taken = root->linkStatus(path); taken || taken.error().code() != ENOENT) {
      if (taken) continue;
      return;
    }
    // Success ends the command. A failure goes on to the next number, up to kMostAttempts.
    if (root->createDirectory(path)) return;
  }
}

}  // namespace

std::string finderCopyName(const std::string& name, int attempt) {
  if (attempt <= 0) return name;
  const auto url = URL::fileURL("/" + name);
  const std::string extension = url.pathExtension();
  // The extra 1 is the dot: for "report.txt", 10 - 3 - 1 leaves the 6 characters of "report".
  // Attempt 2 then gives "report copy 2.txt".
  const std::string stem = extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
  return stem + " copy" + (attempt > 1 ? " " + std::to_string(attempt) : "") +
         (extension.empty() ? "" : "." + extension);
}

std::string untitledFolderName(int attempt) {
  // Attempt 1 is numbered 2, so "untitled folder 1" is never produced.
  return "untitled folder" + (attempt > 0 ? " " + std::to_string(attempt + 1) : "");
}

std::string finderPasteTitle(std::size_t files) {
  if (files == 0) return "Paste";
  if (files == 1) return "Paste Item";
  return "Paste " + std::to_string(files) + " Items";
}

// `enabled` arrives with the caller's value, and the branches only narrow it, so an item disabled
// elsewhere stays disabled. A command without a branch keeps both its title and its state.
void finderMenuItemState(Desktop& desktop, AppModel& finder, const MenuItemModel& item, std::string& title,
                         bool& enabled) {
  // Branches go by the model's title, not the one shown, so Paste is still recognised while it
  // reads "Paste 2 Items".
  const std::string& command = item.title;
  if (command == "Undo" || command == "Redo" || command == "Cut") {
    enabled = false;
  } else if (command == "Copy") {
    // Select All stays enabled, an empty folder included.
    const auto place = placeOf(desktop, finder);
    enabled = enabled && !selectedItems(*listing(desktop, place.folder), *place.selection).empty();
  } else if (command == "Paste") {
    title = finderPasteTitle(desktop.clipboard.files.size());
    enabled = enabled && !desktop.clipboard.files.empty();
  } else if (command == "Show View Options" || command == "Hide View Options") {
    title = finder.viewOptionsShown ? "Hide View Options" : "Show View Options";
  } else if (command == "as Icons" || command == "as List" || command == "as Columns") {
    enabled = enabled && frontFolderWindow(finder) != nullptr;
  } else if (command == "Enclosing Folder") {
    // This asks for the main window, not the front folder window, so an information window in that
    // role disables the command.
    const auto* window = mainWindow(finder);
    enabled = enabled && window && window->informationOn.empty() && shownFolder(desktop, *window) != "/";
  } else if (command == "Get Info" || command == "Move to Bin") {
    const auto place = placeOf(desktop, finder);
    enabled = enabled && !selectedItems(*listing(desktop, place.folder), *place.selection).empty();
  }
}

// True means the command was recognised, even if it had nothing to do, such as Copy with no
// selection. A view or Enclosing Folder command without a suitable window gives false.
bool finderPerform(Desktop& desktop, AppModel& finder, const std::string& command) {
  if (command == "Copy") {
    copySelection(desktop, finder);
  } else if (command == "Paste") {
    pasteFiles(desktop, finder, false);
  } else if (command == "New Folder") {
    newFolder(desktop, finder);
  } else if (command == "Select All") {
    const auto place = placeOf(desktop, finder);
    place.selection->clear();
    for (const auto& item : listing(desktop, place.folder)->items) place.selection->push_back(item.file);
  } else if (command == "Show View Options" || command == "Hide View Options") {
    finder.viewOptionsShown = !finder.viewOptionsShown;
  } else if (command == "as Icons" || command == "as List" || command == "as Columns") {
    auto* window = frontFolderWindow(finder);
    if (!window) return false;
    window->view = command == "as Icons" ? "icon" : command == "as List" ? "list" : "column";
  } else if (command == "Get Info") {
    const auto place = placeOf(desktop, finder);
    std::vector<std::string> paths;
    // The paths are gathered before any window opens, since opening one inserts into
    // finder.windows and can leave place.selection dangling.
    for (const auto& item : selectedItems(*listing(desktop, place.folder), *place.selection))
      paths.push_back(item.url.path());
    desktop.openFinderInfoWindows(paths);
  } else if (command == "Move to Bin") {
    const auto place = placeOf(desktop, finder);
    std::vector<std::string> names;
    for (const auto& item : selectedItems(*listing(desktop, place.folder), *place.selection))
      names.push_back(item.file);
    desktop.moveToTrash(place.folder, names);
    // Resolved once for all the names, in the form forgetMoved compares with.
    const std::string from = resolved(place.folder);
    for (const auto& name : names) forgetMoved(desktop, finder, from, name);
  } else if (command == "Enclosing Folder") {
    auto* window = mainWindow(finder);
    if (!window || !window->informationOn.empty()) return false;
    const auto folder = shownFolder(desktop, *window);
    if (folder == "/") return false;
    window->folder = URL::fileURL(folder).deletingLastPathComponent().path();
    // Both hold names of items in the folder just left, which could match unrelated items in its
    // parent.
    window->selection.clear();
    window->editing.clear();
  } else {
    return false;
  }
  return true;
}

bool finderKey(Desktop& desktop, AppModel& finder, std::uint16_t keyCode, std::uint64_t flags) {
  // The masked flags must equal Option-Command exactly, so a further modifier within the mask,
  // such as Shift if the mask has it, lets the key through.
  if (keyCode != kKeyV || (flags & kModifierFlagsMask) != kOptionCommand) return false;
  // The key counts as taken even when there is nothing to move.
  if (!desktop.clipboard.files.empty()) pasteFiles(desktop, finder, true);
  return true;
}

}  // namespace sim
