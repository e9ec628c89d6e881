/*
 * Puts URL-based file operations on top of Root, which works on paths beneath the chosen host
 * folder. Most calls go the same way: target() checks the URL, takes a copy of the current root
 * and standardises the path, then a Root method does the work and its result becomes a Status, an
 * optional or a bool. setRoot must have succeeded first, or target() gives nothing. The root is
 * shared by all callers under one mutex, while the home folder lies in per-process state. Display
 * names also draw on the mount table and the extension-hidden flag.
 */
#include "host/fs/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <numeric>

#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"
#include "host/fs/Root.h"
#include "host/fs/StatusValues.h"
#include "host/fs/Volumes.h"

namespace host::fs {
namespace {

// Guards rootFolder. Operations copy the root out and let go, so file work does not run under this
// lock.
std::mutex rootMutex;
std::optional<Root> rootFolder;

// A URL of the program's tree: the root and the path, standardised by its text first as the
// platform's path functions do. Nothing for a web URL, a relative path or without a root.
struct Target {
  Root root;
  std::string path;
};

std::optional<Target> target(const URL& url) {
  if (!url.isFileURL() || url.path().empty() || url.path()[0] != '/') return std::nullopt;
  auto root = currentRoot();
  if (!root) return std::nullopt;
  // The operation keeps this copy to its end; a setRoot on another thread counts from the next
  // call on.
  return Target{std::move(*root), url.standardized().path()};
}

// The home folder belongs to the process the desktop started, and goes with it.
struct HomeState {
  std::mutex mutex;
  std::string path;
};
HomeState& home() { return core::ProcessGlobals::state<HomeState>(); }

// The effective group is compared by itself because POSIX leaves open whether getgroups lists it.
bool inGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // Fails when the process gained groups since the count was taken, and the answer is then no.
  // With fewer groups, only the first `listed` places are searched.
  const int listed = ::getgroups(count, groups.data());
  return listed > 0 && std::find(groups.begin(), groups.begin() + listed, group) != groups.begin() + listed;
}

}  // namespace

// The folder is opened before the lock is taken. One that cannot be opened still clears the
// earlier root, and answers false; an empty name clears it and answers true.
bool setRoot(const std::string& hostFolder) {
  std::optional<Root> opened;
  if (!hostFolder.empty())
    if (auto root = Root::open(hostFolder)) opened = std::move(*root);
  std::lock_guard lock(rootMutex);
  rootFolder = std::move(opened);
  return hostFolder.empty() || rootFolder.has_value();
}

std::string root() {
  std::lock_guard lock(rootMutex);
  return rootFolder ? rootFolder->hostFolder() : std::string();
}

std::optional<Root> currentRoot() {
  std::lock_guard lock(rootMutex);
  return rootFolder;
}

void setHomeDirectory(std::string path) {
  auto& state = home();
  std::lock_guard lock(state.mutex);
  state.path = std::move(path);
}

std::string homeDirectory() {
  auto& state = home();
  std::lock_guard lock(state.mutex);
  return state.path;
}

std::optional<URL> applicationSupportDirectory() {
  const auto folder = homeDirectory();
  if (folder.empty()) return std::nullopt;
  return URL::fileURL(folder).appendingPathComponent("Library").appendingPathComponent("Application Support");
}

URL resolvingSymlinksInPath(const URL& url) {
  auto item = target(url);
  if (!item) return url;
  auto resolved = item->root.resolvedPath(item->path);
  return URL::fileURL(resolved ? *resolved : item->path);
}

bool fileExists(const URL& url, bool* isDirectory) {
  auto item = target(url);
  auto info = item ? item->root.status(item->path) : Result<struct stat>(Error(ENOENT));
  if (!info) return false;
  // Left untouched when nothing exists, so a caller must look at the answer first or set the flag
  // beforehand.
  if (isDirectory) *isDirectory = S_ISDIR(info->st_mode);
  return true;
}

std::optional<bool> isRegularFile(const URL& url) {
  auto item = target(url);
  if (!item) return std::nullopt;
  // Asks for the type alone, so only the S_IFMT bits of the mode are looked at below.
  auto own = item->root.linkStatusExtended(item->path, STATX_TYPE);
  if (!own) return std::nullopt;
  return (own->stx_mode & S_IFMT) == S_IFREG;
}

bool isExecutableFile(const URL& url) {
  auto item = target(url);
  auto info = item ? item->root.status(item->path) : Result<struct stat>(Error(ENOENT));
  if (!info) return false;
  const auto mode = info->st_mode;
  if ((mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return false;
  // As root any execute bit will do, as the platform has it.
  const uid_t user = ::geteuid();
  if (user == 0) return true;
  // Only the first class that fits the user counts. An owner of a file with mode 0077 gets no,
  // although group and others may execute it.
  if (info->st_uid == user) return (mode & S_IXUSR) != 0;
  if (inGroup(info->st_gid)) return (mode & S_IXGRP) != 0;
  return (mode & S_IXOTH) != 0;
}

std::optional<std::vector<URL>> contentsOfDirectory(const URL& folder) {
  auto item = target(folder);
  if (!item) return std::nullopt;
  auto names = item->root.contentsOfDirectory(item->path);
  if (!names) return std::nullopt;
  std::vector<URL> urls;
  // Built on the folder as the caller wrote it, not on the standardised path that was listed.
  for (const auto& name : *names) urls.push_back(folder.appendingPathComponent(name));
  return urls;
}

bool isHiddenName(std::string_view name) { return !name.empty() && name[0] == '.'; }

Result<ItemValues> itemValues(const URL& url) {
  auto item = target(url);
  if (!item) return Error(ENOENT);
  // The root has no folder above it to look it up in.
  auto own = item->path == "/" ? item->root.status("/") : item->root.linkStatus(item->path);
  if (!own) return own.error();
  // The status above describes a link itself, so a second one follows it. A link that leads
  // nowhere keeps false here and is still a success.
  bool leadsToFolder = false;
  if (S_ISLNK(own->st_mode))
    if (auto target = item->root.status(item->path)) leadsToFolder = S_ISDIR(target->st_mode);
  return detail::itemValuesOf(own->st_mode & S_IFMT, leadsToFolder, URL::fileURL(item->path).lastPathComponent());
}

bool contentsOfDirectoryWithValues(const URL& folder, bool skipsHiddenFiles,
                                   const std::function<void(DirectoryListing)>& batch) {
  auto item = target(folder);
  if (!item) return false;
  // The wait comes before the folder is read, so the listing shows the folder as it is after the
  // delay.
  if (auto* backend = core::ProcessGlobals::backends().listings)
    if (const double delay = backend->listingDelay(item->path); delay > 0) core::sleepFor(delay);
  return item->root.entriesOfDirectory(item->path, skipsHiddenFiles, batch).ok();
}

std::optional<DirectoryListing> contentsOfDirectoryWithValues(const URL& folder, bool skipsHiddenFiles) {
  // When reading fails part way, the batches gathered so far are dropped: the caller gets the
  // whole listing or nothing.
  DirectoryListing listing;
  if (!contentsOfDirectoryWithValues(folder, skipsHiddenFiles,
                                     [&listing](DirectoryListing batch) { listing.append(batch); }))
    return std::nullopt;
  return listing;
}

Result<std::string> readFile(const URL& url) {
  auto item = target(url);
  if (!item) return Error(ENOENT);
  return item->root.readFile(item->path);
}

Status replaceFile(const URL& url, std::string_view bytes) {
  auto item = target(url);
  if (!item) return Error(ENOENT);
  return item->root.replaceFile(item->path, bytes);
}

Result<URL> moveAside(const URL& url) {
  auto item = target(url);
  if (!item) return Error(ENOENT);
  auto moved = item->root.moveAside(item->path);
  if (!moved) return moved.error();
  return URL::fileURL(*moved);
}

Status moveItem(const URL& from, const URL& to) {
  auto source = target(from);
  auto destination = target(to);
  if (!source || !destination) return Error(ENOENT);
  // Both paths are taken beneath the source's root; the destination's copy serves only to check
  // and standardise its URL.
  return source->root.moveItem(source->path, destination->path);
}

Status createDirectory(const URL& url) {
  auto item = target(url);
  if (!item) return Error(ENOENT);
  return item->root.createDirectory(item->path);
}

std::optional<std::string> extendedAttribute(const URL& url, const std::string& name) {
  auto item = target(url);
  if (!item) return std::nullopt;
  return item->root.extendedAttribute(item->path, name).optional();
}

bool setExtendedAttribute(const URL& url, const std::string& name, const std::string& value) {
  auto item = target(url);
  return item && item->root.setExtendedAttribute(item->path, name, value).ok();
}

bool removeExtendedAttribute(const URL& url, const std::string& name) {
  auto item = target(url);
  return item && item->root.removeExtendedAttribute(item->path, name).ok();
}

bool isExtensionHidden(const URL& url) {
  auto item = target(url);
  if (!item) return false;
  auto hidden = item->root.isExtensionHidden(item->path);
  // A flag that cannot be read counts as not hidden, so a missing item keeps its extension in the
  // name shown.
  return hidden && *hidden;
}

bool setExtensionHidden(const URL& url, bool hidden) {
  auto item = target(url);
  return item && item->root.setExtensionHidden(item->path, hidden).ok();
}

namespace {

// The last path component as the Finder shows it.
std::string shownName(const URL& url, bool extensionHidden) {
  std::string name = url.lastPathComponent();
  if (extensionHidden) name = url.deletingPathExtension().lastPathComponent();
  std::replace(name.begin(), name.end(), ':', '/');
  return name;
}

}  // namespace

std::string displayName(const URL& url) { return DisplayNames()(url); }

// When the mount table cannot be read, named_ stays empty and names come from the paths alone. A
// volume without a name is left out, so its mount point shows its last component.
DisplayNames::DisplayNames() {
  if (auto volumes = mountedVolumes())
    for (auto& volume : *volumes)
      if (!volume.name.empty()) named_.emplace_back(std::move(volume.mountPoint), std::move(volume.name));
}

// Compares the two pieces in place, so a listing need not join a path for each entry. "/Volumes/"
// and "Disk" match "/Volumes/Disk" by length, 9 + 4 = 13, then piece by piece. The first match in
// table order wins. The pointer leads into named_ and lasts only as long as that does.
const std::string* DisplayNames::volumeName(std::string_view path, std::string_view more) const {
  for (const auto& [mountPoint, name] : named_)
    if (mountPoint.size() == path.size() + more.size() && mountPoint.compare(0, path.size(), path) == 0 &&
        mountPoint.compare(path.size(), more.size(), more) == 0)
      return &name;
  return nullptr;
}

std::string DisplayNames::operator()(const URL& url) const {
  if (url.isFileURL() && !named_.empty())
    if (const auto* volume = volumeName(url.standardized().path())) return *volume;
  // The flag is read only for a name with an extension; for others it would cost a file access and
  // change nothing.
  return shownName(url, !url.pathExtension().empty() && isExtensionHidden(url));
}

std::optional<std::vector<DisplayNames::Entry>> DisplayNames::contentsOfDirectory(const URL& folder,
                                                                                  bool skipsHiddenFiles) const {
  auto item = target(folder);
  if (!item) return std::nullopt;
  DirectoryListing entries;
  // Goes straight to Root, so a ListingBackend's delay does not apply here.
  if (!item->root.entriesOfDirectory(item->path, skipsHiddenFiles,
                                     [&](DirectoryListing batch) { entries.append(batch); }))
    return std::nullopt;
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts indexes, as the listing's packed names cannot be reordered. Names compare byte by byte,
  // so "B" comes before "a".
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return entries.name(a) < entries.name(b); });
  // An entry's standardised path is the folder's with its name added, as its URL would standardise.
  const std::string prefix = item->path == "/" ? item->path : item->path + "/";
  // One open folder lets each flag be looked up by name alone. If it cannot be opened, the loop
  // falls back to whole paths.
  const auto opened = item->root.openFolder(item->path);
  std::vector<Entry> named;
  named.reserve(entries.size());
  for (const std::size_t index : order) {
    std::string name(entries.name(index));
    if (const auto* volume = volumeName(prefix, name)) {
      // volume points into named_, not into name, so moving name away first does it no harm.
      named.push_back({std::move(name), *volume});
      continue;
    }
    // Only the last component counts in the name shown, and an entry's name is one component.
    const auto url = URL::fileURL("/" + name);
    bool hidden = false;
    if (!url.pathExtension().empty()) {
      auto flag = opened ? opened->isExtensionHidden(name, static_cast<mode_t>(entries.type(index)))
                         : item->root.isExtensionHidden(prefix + name);
      hidden = flag && *flag;
    }
    named.push_back({std::move(name), shownName(url, hidden)});
  }
  return named;
}

}  // namespace host::fs

namespace host::fs {

Status createDirectory(const URL& url, unsigned permissions) {
  auto item = target(url);
  if (!item) return Error(ENOENT);
  // Keeps the twelve permission bits and drops any file type: 0040755 becomes 0755.
  return item->root.createSingleDirectory(item->path, static_cast<mode_t>(permissions & 07777));
}

Status createFile(const URL& url, std::string_view bytes, unsigned permissions) {
  auto item = target(url);
  if (!item) return Error(ENOENT);
  return item->root.createFile(item->path, bytes, static_cast<mode_t>(permissions & 07777));
}

Status removeItem(const URL& url) {
  auto item = target(url);
  if (!item) return Error(ENOENT);
  // Refused before anything is removed, since a recursive removal from here would empty the whole
  // tree.
  if (item->path == "/") return Error(EBUSY);
  return item->root.removeItemRecursively(item->path);
}

// Only builds the URL; whether the folder exists is not checked.
URL temporaryDirectory() { return URL::fileURL("/tmp"); }

// Names the file as it is on disk, unlike displayName: ":" stays and the extension is kept. The
// file itself is not touched.
std::string failedWriteDescription(const URL& url) {
  return "The file \"" + url.lastPathComponent() + "\" could not be written.";
}

std::string tooLargeToReadDescription(const URL& url) {
  return "The file \"" + url.lastPathComponent() + "\" is too large to read.";
}

}  // namespace host::fs
