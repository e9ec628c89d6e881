#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/fs/DirectoryListing.h"
#include "host/fs/Error.h"
#include "host/fs/URL.h"

namespace host::fs {

class Root;

// The folder on this machine that the program sees as "/". Every path the program uses is
// resolved beneath it (host/fs/Root.h), links included, and nothing outside it can be reached.
// False, and no root, for a folder that cannot be opened and for this machine's own "/"; an empty
// name sets none. Every operation below fails, or answers nothing, without a root.
bool setRoot(const std::string& hostFolder);
// The folder given to setRoot; empty without a root.
std::string root();
// The current root; nothing without one.
std::optional<Root> currentRoot();

// The current user's home folder in the program's tree ("/Users/NAME"), which the desktop behind the
// host sets after it installs itself; empty when none is set. Any thread.
void setHomeDirectory(std::string path);
std::string homeDirectory();
// The user's Application Support folder, "Library/Application Support" in the home folder, as the
// file manager reports the first of the user domain; nothing without a home folder. Any thread.
std::optional<URL> applicationSupportDirectory();

// The URL with symbolic links resolved, inside the program's tree (a link to "/x" means the
// tree's "/x"; ".." stops at its root). Components that do not exist are kept as written. A path
// whose links cannot be resolved (more than 40 of them on the way, a loop) comes back standardised
// as written; every operation on it fails.
URL resolvingSymlinksInPath(const URL& url);

// Whether something exists at the URL (links followed).
bool fileExists(const URL& url, bool* isDirectory = nullptr);
// Whether the item itself is a regular file (a link in the last component is not followed, so a link
// is never one); nothing when its resource values cannot be read (it does not exist, or is not a file
// URL).
std::optional<bool> isRegularFile(const URL& url);
// Whether the current user may execute the item.
bool isExecutableFile(const URL& url);

// The entries of a folder, in listing order (by name), links not followed, hidden entries
// included; nothing when the folder cannot be listed.
std::optional<std::vector<URL>> contentsOfDirectory(const URL& folder);

// Reads an item's is-directory, is-package and is-symbolic-link (ItemValues); fails (ENOENT) for a
// missing path, a web URL and without a root. Any thread.
Result<ItemValues> itemValues(const URL& url);
// The entries of a folder with their values prefetched, in the order the file system gives them (a
// caller that shows them sorts them), links not followed; hidden entries (a name beginning with
// ".") left out when asked. The folder is read in large batches and the listing keeps the names
// packed, so a folder of a million entries costs little more than its names. Nothing when the
// folder cannot be listed. A folder the desktop makes slow is read only after that delay of the
// host's clock (ListingBackend). Any thread.
std::optional<DirectoryListing> contentsOfDirectoryWithValues(const URL& folder, bool skipsHiddenFiles);
// The same entries handed over a batch at a time as the folder is read (a few thousand each), so
// that work on one batch can go on while the next is read. False when the folder cannot be listed,
// even after some batches were handed over. Any thread.
bool contentsOfDirectoryWithValues(const URL& folder, bool skipsHiddenFiles,
                                   const std::function<void(DirectoryListing)>& batch);
// Whether a name on disk is hidden: it begins with ".".
bool isHiddenName(std::string_view name);

// What delays the program's listings (contentsOfDirectoryWithValues): the simulated desktop's slow
// folders.
class ListingBackend {
 public:
  virtual ~ListingBackend() = default;
  // Seconds of the host's clock that a listing of the folder at this path (standardised) waits
  // before it reads the folder; 0 for none. Any thread.
  virtual double listingDelay(const std::string& path) = 0;
};

// The name as the Finder shows it: a mounted volume's mount point shows the volume's name ("/" the
// start-up volume's); anything else the last path component, with ":" shown as "/" and without its
// extension when the item's extension is hidden. A path that does not exist shows its last
// component. Reads the mount table at every call. Any thread.
std::string displayName(const URL& url);
// Names many items as displayName does, against one reading of the mount table taken when it is
// made: a listing is one query, however many items it names. Any thread.
class DisplayNames {
 public:
  DisplayNames();
  std::string operator()(const URL& url) const;
  // One entry of a folder: its name in the folder (its URL is the folder's URL with the name
  // appended) and the name it shows.
  struct Entry {
    std::string file;
    std::string name;
  };
  // The entries of a folder in the order contentsOfDirectory gives them (by name, links not
  // followed), hidden ones left out when asked, each with its display name; the folder is opened
  // once for all of them. Nothing when the folder cannot be listed.
  std::optional<std::vector<Entry>> contentsOfDirectory(const URL& folder, bool skipsHiddenFiles) const;

 private:
  // The name of the volume mounted at the standardised path (given in two pieces), if one is.
  const std::string* volumeName(std::string_view path, std::string_view more = {}) const;
  // The mount points of named volumes with their names, in the mount table's order.
  std::vector<std::pair<std::string, std::string>> named_;
};

// The bytes of a regular file, links followed (bounded: EFBIG past 64 MiB).
Result<std::string> readFile(const URL& url);
// The one way the program replaces a data file, atomically and durably: a temporary file in the
// same folder, written and flushed, renamed over the old file, then the folder flushed. The folder
// must exist. Any thread.
Status replaceFile(const URL& url, std::string_view bytes);
// Moves a file that could not be read out of the way of its first replacement, its bytes
// untouched: to NAME.unreadable in the same folder, or NAME.unreadable-2, -3 … when that is taken.
// The new URL.
Result<URL> moveAside(const URL& url);
// Moves or renames the item (a link itself, never what it names) and never replaces anything: EEXIST
// when something is at the destination, and a failure where the file system cannot promise that
// (renameat2 with RENAME_NOREPLACE). Any thread.
Status moveItem(const URL& from, const URL& to);
// Makes the folder and every missing folder above it.
Status createDirectory(const URL& url);
// Makes one folder with these POSIX permissions (exactly: the process's mask does not apply); its
// parent must exist. EEXIST when anything is at the URL.
Status createDirectory(const URL& url, unsigned permissions);
// Makes a new file holding the bytes, with these POSIX permissions (exactly). EEXIST when anything
// is at the URL.
Status createFile(const URL& url, std::string_view bytes, unsigned permissions);
// Removes the item: a file, a link (never what it names), or a folder with everything in it.
// Bounded: ELOOP past 256 levels of folders, EFBIG past 100,000 entries (what was removed stays
// removed).
Status removeItem(const URL& url);
// The user's temporary folder, inside the program's tree ("/tmp"). Any thread.
URL temporaryDirectory();

// The file manager's own wording for failures that name a file: one sentence each.
std::string failedWriteDescription(const URL& url);
std::string tooLargeToReadDescription(const URL& url);

// Extended attributes, by their platform names ("com.apple.FinderInfo"). Reading gives nothing
// when the item or the attribute is missing or the file system keeps no attributes.
std::optional<std::string> extendedAttribute(const URL& url, const std::string& name);
bool setExtendedAttribute(const URL& url, const std::string& name, const std::string& value);
bool removeExtendedAttribute(const URL& url, const std::string& name);
// The FinderInfo flag that hides a file's extension.
bool isExtensionHidden(const URL& url);
bool setExtensionHidden(const URL& url, bool hidden);

}  // namespace host::fs
