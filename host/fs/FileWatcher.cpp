/*
 * Turns inotify records for one item into calls of a handler on the main run loop. watch finds the
 * item inside the current root, puts one watch on what it opened and registers the object as a
 * polled input. Each poll drains the instance, folds the records into one set of event bits and
 * posts a work item, which checks the watcher again before it calls the handler. A negative
 * notification descriptor is the shared mark of a cancelled watcher.
 */
#include "host/fs/FileWatcher.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "host/fs/FileSystem.h"

namespace host::fs {
namespace {

constexpr std::uint32_t kFolderWrite = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// A folder's content is its entries, so write on a folder also asks for entries made, removed or
// moved. Bits without a counterpart here add nothing, and a mask of 0 makes watch return null.
std::uint32_t watchMask(unsigned events, bool folder) {
  std::uint32_t mask = 0;
  if (events & FileWatcher::attribute) mask |= IN_ATTRIB;
  if (events & FileWatcher::write) mask |= IN_MODIFY | (folder ? kFolderWrite : 0);
  if (events & FileWatcher::rename) mask |= IN_MOVE_SELF;
  if (events & FileWatcher::deleted) mask |= IN_DELETE_SELF;
  return mask;
}

unsigned eventsOf(std::uint32_t mask) {
  unsigned events = 0;
  if (mask & IN_ATTRIB) events |= FileWatcher::attribute;
  if (mask & (IN_MODIFY | kFolderWrite)) events |= FileWatcher::write;
  if (mask & IN_MOVE_SELF) events |= FileWatcher::rename;
  if (mask & IN_DELETE_SELF) events |= FileWatcher::deleted;
  return events;
}

}  // namespace

std::shared_ptr<FileWatcher> FileWatcher::watch(const URL& url, unsigned events, Handler handler) {
  if (!url.isFileURL() || url.path().empty() || url.path()[0] != '/') return nullptr;
  auto root = currentRoot();
  if (!root) return nullptr;
  // The item is found inside the root; the watch is then made on what was opened, never on a path
  // of this machine.
  auto item = root->open(url.standardized().path(), O_PATH);
  if (!item) return nullptr;
  struct stat info {};
  if (::fstat(item->get(), &info) != 0) return nullptr;
  const auto mask = watchMask(events, S_ISDIR(info.st_mode));
  if (mask == 0) return nullptr;
  // Non-blocking, so that poll can read until nothing is left without stalling the run loop.
  Descriptor notifications(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (notifications.get() < 0) return nullptr;
  const std::string opened = "/proc/self/fd/" + std::to_string(item->get());
  if (::inotify_add_watch(notifications.get(), opened.c_str(), mask) < 0) return nullptr;
  auto watcher = std::shared_ptr<FileWatcher>(new FileWatcher(std::move(notifications), events, std::move(handler)));
  core::RunLoop::main().addPolledInput(watcher);
  return watcher;
}

FileWatcher::FileWatcher(Descriptor notifications, unsigned events, Handler handler)
    : notifications_(std::move(notifications)), events_(events), handler_(std::move(handler)) {}

FileWatcher::~FileWatcher() = default;

void FileWatcher::cancel() {
  // Closing the instance removes its watch.
  notifications_ = Descriptor();
  // The handler is destroyed on return, after both members are reset, so captures that call back
  // into the watcher find it cancelled.
  auto dropped = std::move(handler_);
  handler_ = nullptr;
}

bool FileWatcher::isCancelled() const { return notifications_.get() < 0; }

void FileWatcher::poll() {
  if (isCancelled()) return;
  unsigned happened = 0;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const auto length = ::read(notifications_.get(), buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) break;
    // Records vary in length: each is a fixed header followed by len bytes of name, so the next
    // one starts after both.
    for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(length);) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      happened |= eventsOf(event->mask);
      at += sizeof(inotify_event) + event->len;
    }
  }
  happened &= events_;
  if (happened == 0) return;
  // A weak reference lets the watcher be destroyed while a delivery is queued; the delivery then
  // does nothing.
  std::weak_ptr<FileWatcher> weak = weak_from_this();
  core::RunLoop::main().post(core::WorkItem::make([weak, happened] {
    auto watcher = weak.lock();
    if (!watcher || watcher->isCancelled() || !watcher->handler_) return;
    // The handler may cancel its own watcher: it runs from a copy.
    auto handler = watcher->handler_;
    handler(happened);
  }));
}

}  // namespace host::fs
