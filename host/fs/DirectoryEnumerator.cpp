#include "host/fs/DirectoryEnumerator.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"
#include "host/fs/StatusValues.h"

namespace host::fs {

namespace {

// At most this many entries wait, read ahead, for the caller to take them.
constexpr std::size_t kReadAheadEntries = 200000;
constexpr unsigned kMostThreads = 4;

bool has(DirectoryEnumerator::Options options, DirectoryEnumerator::Options option) {
  return (static_cast<unsigned>(options) & static_cast<unsigned>(option)) != 0;
}

// A folder below the walk's top folder, opened by its relative path without ever following a link
// or leaving the top folder.
int openBeneath(int top, const std::string& relative) {
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const long fd = ::syscall(SYS_openat2, top, relative.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno != EAGAIN && errno != EINTR) break;
  }
  if (errno != ENOSYS) return -1;
  // Without openat2: one component at a time, none of them a link.
  Descriptor folder(::fcntl(top, F_DUPFD_CLOEXEC, 0));
  std::size_t start = 0;
  while (folder.get() >= 0 && start < relative.size()) {
    auto end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    folder = Descriptor(::openat(folder.get(), name.c_str(), how.flags));
    start = end + 1;
  }
  return folder.release();
}

}  // namespace

struct DirectoryEnumerator::Walk {
  // One folder's listing, read by a thread of the walk or by the caller, whichever comes first.
  struct Listing;
  struct Entry {
    std::string name;
    std::optional<ResourceValues> values;
    std::optional<Error> error;
    // A folder the walk enters: its listing, to be read; none for anything else.
    std::shared_ptr<Listing> inside;
    // A folder deeper than the walk goes.
    bool tooDeep = false;
  };
  struct Listing {
    explicit Listing(Walk& owner) : walk(owner) {}
    // Its entries stop waiting once the caller is done with it, or has skipped it.
    ~Listing() {
      if (counted > 0) walk.release(counted);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    enum class State { queued, reading, done };
    Walk& walk;
    std::size_t counted = 0;  // entries counted as waiting
    std::string relative;     // from the top folder; empty for the top folder itself
    int level = 0;
    State state = State::queued;
    std::vector<Entry> entries;
    std::optional<Error> error;
  };
  struct Frame {
    std::shared_ptr<Listing> listing;
    std::size_t next = 0;
  };

  explicit Walk(Root opened) : root(std::move(opened)) {}

  Root root;
  std::string topPath;  // the top folder's platform path, standardised
  URL topURL;
  Descriptor top;
  ResourceKeys keys;
  unsigned mask = STATX_TYPE;
  bool needsStatus = false;
  Options options;
  ErrorHandler errorHandler;

  std::mutex mutex;
  std::condition_variable work;    // a listing to read, room to read ahead, or the end
  std::condition_variable listed;  // a listing has been read
  // Listings to read; one whose folder the caller skipped has gone, and is passed over.
  std::deque<std::weak_ptr<Listing>> queue;
  std::size_t waitingEntries = 0;  // entries read ahead and not yet taken
  bool stopping = false;
  std::vector<std::thread> threads;

  std::vector<Frame> frames;
  // The folder last given, entered at the next call unless skipped.
  std::shared_ptr<Listing> toEnter;
  bool over = false;

  ~Walk() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    work.notify_all();
    for (auto& thread : threads) thread.join();
  }

  void read(Listing& listing) {
    Descriptor folder(listing.relative.empty() ? ::fcntl(top.get(), F_DUPFD_CLOEXEC, 0)
                                               : openBeneath(top.get(), listing.relative));
    if (folder.get() < 0) {
      listing.error = Error(errno);
      return;
    }
    DIR* stream = ::fdopendir(folder.get());
    if (!stream) {
      listing.error = Error(errno);
      return;
    }
    folder.release();
    const bool skipHidden = has(options, Options::skipsHiddenFiles);
    errno = 0;
    while (auto* found = ::readdir(stream)) {
      const char* name = found->d_name;
      if (name[0] == '.' && (skipHidden || name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
        errno = 0;
        continue;
      }
      Entry entry;
      entry.name = name;
      struct statx status {};
      bool known = false;
      if (!needsStatus && found->d_type != DT_UNKNOWN && found->d_type != DT_LNK) {
        status.stx_mode = static_cast<mode_t>(DTTOIF(found->d_type));
        status.stx_mask = STATX_TYPE;
        known = true;
      } else if (::statx(::dirfd(stream), name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &status) == 0) {
        known = true;
      } else {
        entry.error = Error(errno);
      }
      if (known) {
        const mode_t type = status.stx_mode & S_IFMT;
        bool leadsToFolder = false;
        // A link is followed only to tell is-directory, by the root's own resolution.
        if (type == S_IFLNK && contains(keys, ResourceKeys::isDirectory))
          if (auto target = root.status(pathOf(listing.relative, entry.name))) leadsToFolder = S_ISDIR(target->st_mode);
        entry.values = detail::valuesFromStatus(status, entry.name, leadsToFolder, keys);
        const bool isFolder = type == S_IFDIR;
        const bool isPackage = isFolder && detail::isPackageName(entry.name);
        if (isFolder && !(isPackage && has(options, Options::skipsPackageDescendants))) {
          if (listing.level + 1 >= kMaximumDepth) {
            entry.tooDeep = true;
          } else {
            entry.inside = std::make_shared<Listing>(*this);
            entry.inside->relative = listing.relative.empty() ? entry.name : listing.relative + "/" + entry.name;
            entry.inside->level = listing.level + 1;
          }
        }
      }
      listing.entries.push_back(std::move(entry));
      errno = 0;
    }
    if (errno != 0) listing.error = Error(errno);
    ::closedir(stream);
  }

  std::string pathOf(const std::string& relative, const std::string& name) const {
    std::string path = topPath == "/" ? "" : topPath;
    if (!relative.empty()) path += "/" + relative;
    return path + "/" + name;
  }

  // Reads a listing that this thread took, then queues the folders it holds.
  void complete(const std::shared_ptr<Listing>& listing) {
    read(*listing);
    std::lock_guard lock(mutex);
    listing->state = Listing::State::done;
    listing->counted = listing->entries.size();
    waitingEntries += listing->counted;
    for (auto& entry : listing->entries)
      if (entry.inside) queue.push_back(entry.inside);
    listed.notify_all();
    work.notify_all();
  }

  void serve() {
    for (;;) {
      std::shared_ptr<Listing> listing;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [&] {
          if (stopping) return true;
          if (waitingEntries >= kReadAheadEntries) return false;
          while (!queue.empty()) {
            // Locked here and let go only outside the lock: the last owner's drop takes the lock.
            listing = queue.front().lock();
            queue.pop_front();
            if (listing && listing->state == Listing::State::queued) return true;
            if (listing) {
              lock.unlock();
              listing.reset();
              lock.lock();
            }
          }
          return false;
        });
        if (stopping) return;
        listing->state = Listing::State::reading;
      }
      complete(listing);
      listing.reset();
    }
  }

  // The listing, read by this thread when no other has begun it.
  void await(const std::shared_ptr<Listing>& listing) {
    std::unique_lock lock(mutex);
    if (listing->state == Listing::State::queued) {
      listing->state = Listing::State::reading;
      lock.unlock();
      complete(listing);
      lock.lock();
    }
    listed.wait(lock, [&] { return listing->state == Listing::State::done; });
  }

  void release(std::size_t count) {
    {
      std::lock_guard lock(mutex);
      waitingEntries -= std::min(waitingEntries, count);
    }
    work.notify_all();
  }

  bool tell(const URL& url, const Error& error) { return !errorHandler || errorHandler(url, error); }

  URL urlOf(const Listing& listing, const std::string& name) const {
    return listing.relative.empty() ? topURL.appendingPathComponent(name)
                                    : topURL.appendingPathComponent(listing.relative + "/" + name);
  }

  // Enters a folder: its listing becomes the current frame, or its error goes to the handler.
  bool enter(const std::shared_ptr<Listing>& listing) {
    await(listing);
    if (listing->error && listing->entries.empty()) {
      const URL url = listing->relative.empty() ? topURL : topURL.appendingPathComponent(listing->relative);
      return tell(url, *listing->error);
    }
    frames.push_back({listing, 0});
    return true;
  }

  std::optional<Item> next() {
    if (over) return std::nullopt;
    if (toEnter) {
      auto listing = std::move(toEnter);
      toEnter.reset();
      if (!enter(listing)) return finish();
    }
    while (!frames.empty()) {
      auto& frame = frames.back();
      auto& listing = *frame.listing;
      if (frame.next == listing.entries.size()) {
        // A folder that failed part way is told once its entries have been given.
        const auto error = listing.error;
        const URL url = listing.relative.empty() ? topURL : topURL.appendingPathComponent(listing.relative);
        frames.pop_back();
        if (error && !tell(url, *error)) return finish();
        continue;
      }
      auto& entry = listing.entries[frame.next++];
      Item item{urlOf(listing, entry.name), std::move(entry.values), listing.level + 1};
      if (entry.error && !tell(item.url, *entry.error)) return finish();
      if (entry.tooDeep && !tell(item.url, Error(ELOOP))) return finish();
      toEnter = std::move(entry.inside);
      return item;
    }
    return finish();
  }

  std::optional<Item> finish() {
    over = true;
    toEnter.reset();
    frames.clear();
    return std::nullopt;
  }
};

std::optional<DirectoryEnumerator> DirectoryEnumerator::make(const URL& folder, ResourceKeys keys, Options options,
                                                             ErrorHandler errorHandler) {
  if (!folder.isFileURL() || folder.path().empty() || folder.path()[0] != '/') return std::nullopt;
  auto root = currentRoot();
  if (!root) return std::nullopt;
  const std::string path = folder.standardized().path();
  auto top = root->open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK);
  if (!top) return std::nullopt;
  auto walk = std::make_unique<Walk>(std::move(*root));
  walk->topPath = path;
  walk->topURL = folder;
  walk->top = std::move(*top);
  walk->keys = keys;
  walk->mask = detail::statusMask(keys);
  // Types alone come with the listing; anything more needs each entry looked at.
  walk->needsStatus = walk->mask != STATX_TYPE || contains(keys, ResourceKeys::fileResourceIdentifier);
  walk->options = options;
  walk->errorHandler = std::move(errorHandler);
  auto first = std::make_shared<Walk::Listing>(*walk);
  walk->toEnter = first;
  walk->queue.push_back(first);
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  for (unsigned i = 0; i < threads; ++i) walk->threads.emplace_back([w = walk.get()] { w->serve(); });
  return DirectoryEnumerator(std::move(walk));
}

DirectoryEnumerator::DirectoryEnumerator(std::unique_ptr<Walk> walk) : walk_(std::move(walk)) {}
DirectoryEnumerator::DirectoryEnumerator(DirectoryEnumerator&&) noexcept = default;
DirectoryEnumerator& DirectoryEnumerator::operator=(DirectoryEnumerator&&) noexcept = default;
DirectoryEnumerator::~DirectoryEnumerator() = default;

std::optional<DirectoryEnumerator::Item> DirectoryEnumerator::next() { return walk_ ? walk_->next() : std::nullopt; }

void DirectoryEnumerator::skipDescendants() {
  if (walk_) walk_->toEnter.reset();
}

}  // namespace host::fs
