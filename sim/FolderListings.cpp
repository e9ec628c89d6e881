#include "sim/FolderListings.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"

namespace sim {
namespace {

// Folders kept at once; Finder windows seldom show more, and going past it only costs a new listing.
constexpr std::size_t kMostListings = 64;
// Entries looked at one by one after a change; past that, reading the folder again costs less.
constexpr std::size_t kMostTouched = 256;

constexpr std::uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool isShown(const std::string& file) { return !file.empty() && file[0] != '.'; }

// Whether an entry's shown name can change with nothing changing in its folder: a link follows its
// target, and a hard link's attributes can change through another of its names.
bool standsForMore(const struct stat& info) {
  return S_ISLNK(info.st_mode) || (!S_ISDIR(info.st_mode) && info.st_nlink > 1);
}

}  // namespace

std::optional<std::size_t> FolderItems::indexOf(std::string_view file) const {
  auto it = std::lower_bound(items.begin(), items.end(), file,
                             [](const FolderItem& item, std::string_view name) { return item.file < name; });
  if (it == items.end() || it->file != file) return std::nullopt;
  return static_cast<std::size_t>(it - items.begin());
}

FolderListings::~FolderListings() {
  if (notifier_ >= 0) ::close(notifier_);
}

std::shared_ptr<const FolderItems> FolderListings::items(const std::string& folder) {
  takeChanges();
  // The folder's place on this machine, its links already resolved inside the root, for the watch.
  std::optional<std::string> hostFolder;
  if (auto root = host::fs::currentRoot())
    hostFolder = root->hostFolder() + host::fs::resolvingSymlinksInPath(host::fs::URL::fileURL(folder)).path();
  struct stat info {};
  if (!hostFolder || ::stat(hostFolder->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    listings_.erase(folder);
    return read(folder, nullptr);
  }
  auto it = listings_.find(folder);
  if (it != listings_.end()) {
    auto& kept = it->second;
    if (!kept.changed && kept.watch >= 0 && kept.hostFolder == *hostFolder && kept.device == info.st_dev &&
        kept.inode == info.st_ino) {
      update(folder, kept);
      return kept.items;
    }
  } else if (listings_.size() >= kMostListings) {
    forgetAll();
  }
  Listing fresh;
  fresh.hostFolder = *hostFolder;
  fresh.device = info.st_dev;
  fresh.inode = info.st_ino;
  // Watched before it is read, so a change made while it is read is seen at the next use.
  fresh.watch = watch(*hostFolder);
  auto items = read(folder, &fresh);
  if (it != listings_.end()) {
    // The watch of a folder that was replaced goes unless another listing still uses it.
    const int old = it->second.watch;
    it->second = std::move(fresh);
    if (old >= 0 && old != it->second.watch &&
        std::none_of(listings_.begin(), listings_.end(), [old](const auto& kept) { return kept.second.watch == old; }))
      ::inotify_rm_watch(notifier_, old);
  } else {
    listings_.emplace(folder, std::move(fresh));
  }
  return items;
}

std::shared_ptr<FolderItems> FolderListings::read(const std::string& folder, Listing* into) {
  ++reads_;
  auto listed = std::make_shared<FolderItems>();
  const auto folderURL = host::fs::URL::fileURL(folder);
  if (auto entries = host::fs::DisplayNames().contentsOfDirectory(folderURL, true)) {
    listed->items.reserve(entries->size());
    for (auto& entry : *entries) {
      if (!isShown(entry.file)) continue;
      auto url = folderURL.appendingPathComponent(entry.file);
      listed->items.push_back({std::move(url), std::move(entry.file), std::move(entry.name)});
    }
  }
  const auto byFile = [](const FolderItem& a, const FolderItem& b) { return a.file < b.file; };
  // The listing comes in this order already; sorting it again is what a big folder would notice.
  if (!std::is_sorted(listed->items.begin(), listed->items.end(), byFile))
    std::stable_sort(listed->items.begin(), listed->items.end(), byFile);
  if (into) {
    const int hostFolder = ::open(into->hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const auto& item : listed->items) {
      struct stat info {};
      const bool looked = hostFolder >= 0 ? ::fstatat(hostFolder, item.file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
                                          : ::lstat((into->hostFolder + "/" + item.file).c_str(), &info) == 0;
      if (!looked || standsForMore(info)) into->linked.insert(item.file);
    }
    if (hostFolder >= 0) ::close(hostFolder);
    into->items = listed;
  }
  return listed;
}

void FolderListings::update(const std::string& folder, Listing& listing) {
  if (listing.touched.empty() && listing.linked.empty()) return;
  const host::fs::DisplayNames displayName;
  // The views of a call that is still running keep the entries they were made over.
  auto items = listing.items;
  if (items.use_count() > 2) items = std::make_shared<FolderItems>(*items);
  for (const auto& file : listing.touched) {
    if (!isShown(file)) continue;
    auto at = std::lower_bound(items->items.begin(), items->items.end(), file,
                               [](const FolderItem& item, const std::string& name) { return item.file < name; });
    const bool listed = at != items->items.end() && at->file == file;
    struct stat info {};
    const auto path = listing.hostFolder + "/" + file;
    listing.linked.erase(file);
    if (::lstat(path.c_str(), &info) != 0) {
      if (listed) items->items.erase(at);
      continue;
    }
    if (standsForMore(info)) listing.linked.insert(file);
    const auto url = host::fs::URL::fileURL(folder).appendingPathComponent(file);
    FolderItem item{url, file, displayName(url)};
    if (listed)
      *at = std::move(item);
    else
      items->items.insert(at, std::move(item));
  }
  listing.touched.clear();
  // A link's name follows its target, which may lie in a folder nobody watches.
  for (const auto& file : listing.linked) {
    auto index = items->indexOf(file);
    if (!index) continue;
    auto& item = items->items[*index];
    if (auto name = displayName(item.url); name != item.name) item.name = std::move(name);
  }
  listing.items = std::move(items);
}

int FolderListings::watch(const std::string& hostFolder) {
  if (!notifierTried_) {
    notifierTried_ = true;
    notifier_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  if (notifier_ < 0) return -1;
  return ::inotify_add_watch(notifier_, hostFolder.c_str(), kWatchedChanges);
}

void FolderListings::takeChanges() {
  if (notifier_ < 0) return;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const auto length = ::read(notifier_, buffer, sizeof buffer);
    if (length <= 0) return;
    for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(length);) {
      inotify_event event{};
      std::copy_n(buffer + at, sizeof event, reinterpret_cast<char*>(&event));
      const char* name = buffer + at + sizeof(inotify_event);
      at += sizeof(inotify_event) + event.len;
      if (at > static_cast<std::size_t>(length)) break;
      // The name is padded with zero bytes to its length.
      const std::string file = event.len > 0 ? std::string(name, ::strnlen(name, event.len)) : std::string();
      for (auto& [folder, listing] : listings_) {
        if (!(event.mask & IN_Q_OVERFLOW) && listing.watch != event.wd) continue;
        if (event.mask & IN_IGNORED) listing.watch = -1;
        const bool namesAnEntry = !file.empty() && !(event.mask & (IN_Q_OVERFLOW | IN_IGNORED));
        if (namesAnEntry && listing.touched.size() < kMostTouched)
          listing.touched.insert(file);
        else
          listing.changed = true;
      }
    }
  }
}

void FolderListings::forgetAll() {
  listings_.clear();
  if (notifier_ >= 0) ::close(notifier_);
  notifier_ = -1;
  notifierTried_ = false;
}

}  // namespace sim
