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
// At most this many folders are kept open for the folders in them still to be read; the others'
// folders are opened by their path from the top.
constexpr int kMostOpenFolders = 64;
// A path opened in one go stays this short, well inside the kernel's limit; a deeper one is opened a
// piece at a time.
constexpr std::size_t kLongestPathPiece = 2048;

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

// The folder at a relative path below `from`, as openBeneath opens it, however long the path: its
// components are opened in pieces, each beneath the folder the last one opened.
int openBeneathInPieces(int from, const std::vector<std::string_view>& names) {
  Descriptor folder;
  std::size_t next = 0;
  while (next < names.size()) {
    std::string piece(names[next++]);
    while (next < names.size() && piece.size() + 1 + names[next].size() <= kLongestPathPiece) {
      piece += '/';
      piece += names[next++];
    }
    folder = Descriptor(openBeneath(folder.get() >= 0 ? folder.get() : from, piece));
    if (folder.get() < 0) return -1;
  }
  return folder.release();
}

}  // namespace

struct DirectoryEnumerator::Walk {
  // Where a folder lies: its name in the folder above. The chain of them is the folder's path from
  // the top folder, which has no place; kept once per folder, not as a whole path per level, so the
  // walk goes as deep as folders nest.
  struct Place {
    Place(std::shared_ptr<Place> outer, std::string folderName)
        : above(std::move(outer)), name(std::move(folderName)) {}
    // Lets go of the places above one at a time, never each inside the last: a chain may be far
    // deeper than the stack.
    ~Place() {
      auto next = std::move(above);
      while (next && next.use_count() == 1) next = std::move(next->above);
    }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    std::shared_ptr<Place> above;
    const std::string name;
  };
  // A folder kept open while folders in it are still to be read, which then open beneath it.
  struct OpenFolder {
    OpenFolder(Walk& owner, int fd) : walk(owner), folder(fd) {}
    ~OpenFolder() { walk.openFolders.fetch_sub(1); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    Walk& walk;
    Descriptor folder;
  };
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
    // Its entries stop waiting once the caller is done with it, or has skipped it. The listings read
    // ahead below it go one at a time, never each inside the last: they may nest far deeper than the
    // stack. One that another thread still holds is left to that thread.
    ~Listing() {
      std::vector<std::shared_ptr<Listing>> below;
      for (auto& entry : entries)
        if (entry.inside) below.push_back(std::move(entry.inside));
      while (!below.empty()) {
        auto next = std::move(below.back());
        below.pop_back();
        bool onlyHere;
        {
          // A listing that is read and held nowhere else gains no holder and no entries meanwhile.
          std::lock_guard lock(walk.mutex);
          onlyHere = next.use_count() == 1 && next->state == State::done;
        }
        if (onlyHere)
          for (auto& entry : next->entries)
            if (entry.inside) below.push_back(std::move(entry.inside));
      }
      if (counted > 0) walk.release(counted);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    enum class State { queued, reading, done };
    Walk& walk;
    std::size_t counted = 0;       // entries counted as waiting
    std::shared_ptr<Place> place;  // none for the top folder itself
    // The folder it lies in, when that was kept open; let go once this one is open.
    std::shared_ptr<OpenFolder> above;
    int level = 0;
    State state = State::queued;
    std::vector<Entry> entries;
    std::optional<Error> error;
  };
  struct Frame {
    std::shared_ptr<Listing> listing;
    std::size_t next = 0;
    // The length of `framePath` before this frame's folder was added to it.
    std::size_t pathBefore = 0;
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
  std::optional<int> maximumDepth;

  std::atomic<int> openFolders{0};
  std::mutex mutex;
  std::condition_variable work;    // a listing to read, room to read ahead, or the end
  std::condition_variable listed;  // a listing has been read
  // Listings to read; one whose folder the caller skipped has gone, and is passed over.
  std::deque<std::weak_ptr<Listing>> queue;
  std::size_t waitingEntries = 0;  // entries read ahead and not yet taken
  bool stopping = false;
  std::vector<std::thread> threads;

  std::vector<Frame> frames;
  // The innermost frame's folder from the top folder ("a/b"), grown and cut back as frames come and
  // go; empty at the top.
  std::string framePath;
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

  // The names from the top folder to the place, outermost first.
  static std::vector<std::string_view> namesTo(const Place* place) {
    std::vector<std::string_view> names;
    for (; place; place = place->above.get()) names.push_back(place->name);
    std::reverse(names.begin(), names.end());
    return names;
  }

  static std::string relativePathOf(const Place* place) {
    std::string path;
    for (const auto name : namesTo(place)) {
      if (!path.empty()) path += '/';
      path += name;
    }
    return path;
  }

  // The listing's folder: beneath the open folder above it, else by its path from the top.
  int open(Listing& listing) {
    if (!listing.place) return ::fcntl(top.get(), F_DUPFD_CLOEXEC, 0);
    const auto above = std::move(listing.above);
    if (above) return openBeneath(above->folder.get(), listing.place->name);
    return openBeneathInPieces(top.get(), namesTo(listing.place.get()));
  }

  // The folder kept open for the folders in it, while few others are; none otherwise.
  std::shared_ptr<OpenFolder> keepOpen(int fd) {
    if (openFolders.fetch_add(1) >= kMostOpenFolders) {
      openFolders.fetch_sub(1);
      return nullptr;
    }
    const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
      openFolders.fetch_sub(1);
      return nullptr;
    }
    return std::make_shared<OpenFolder>(*this, kept);
  }

  void read(Listing& listing) {
    Descriptor folder(open(listing));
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
    std::shared_ptr<OpenFolder> keptOpen;
    bool triedKeepingOpen = false;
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
          if (auto target = root.status(pathOf(relativePathOf(listing.place.get()), entry.name)))
            leadsToFolder = S_ISDIR(target->st_mode);
        entry.values = detail::valuesFromStatus(status, entry.name, leadsToFolder, keys);
        const bool isFolder = type == S_IFDIR;
        const bool isPackage = isFolder && detail::isPackageName(entry.name);
        const bool entered = isFolder && !(isPackage && has(options, Options::skipsPackageDescendants));
        if (entered && maximumDepth && listing.level + 1 >= *maximumDepth) {
          entry.tooDeep = true;
        } else if (entered) {
          if (!triedKeepingOpen) {
            triedKeepingOpen = true;
            keptOpen = keepOpen(::dirfd(stream));
          }
          entry.inside = std::make_shared<Listing>(*this);
          entry.inside->place = std::make_shared<Place>(listing.place, entry.name);
          entry.inside->above = keptOpen;
          entry.inside->level = listing.level + 1;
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
          // The lock is let go below, so a stop can come in meanwhile: it is looked at again.
          while (!stopping && !queue.empty()) {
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
          return stopping;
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

  // An item of the innermost frame's folder.
  URL urlOf(const std::string& name) const {
    return framePath.empty() ? topURL.appendingPathComponent(name)
                             : topURL.appendingPathComponent(framePath + "/" + name);
  }

  // Enters a folder, one of the innermost frame's (or the top folder): its listing becomes the
  // current frame, or its error goes to the handler.
  bool enter(const std::shared_ptr<Listing>& listing) {
    await(listing);
    if (listing->error && listing->entries.empty())
      return tell(listing->place ? urlOf(listing->place->name) : topURL, *listing->error);
    frames.push_back({listing, 0, framePath.size()});
    if (listing->place) {
      if (!framePath.empty()) framePath += '/';
      framePath += listing->place->name;
    }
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
        const URL url = framePath.empty() ? topURL : topURL.appendingPathComponent(framePath);
        framePath.resize(frame.pathBefore);
        frames.pop_back();
        if (error && !tell(url, *error)) return finish();
        continue;
      }
      auto& entry = listing.entries[frame.next++];
      Item item{urlOf(entry.name), std::move(entry.values), listing.level + 1};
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
    framePath.clear();
    return std::nullopt;
  }
};

std::optional<DirectoryEnumerator> DirectoryEnumerator::make(const URL& folder, ResourceKeys keys, Options options,
                                                             ErrorHandler errorHandler,
                                                             std::optional<int> maximumDepth) {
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
  walk->maximumDepth = maximumDepth;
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
