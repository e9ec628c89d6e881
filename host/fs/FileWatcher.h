#pragma once

#include <functional>
#include <memory>

#include "host/core/RunLoop.h"
#include "host/fs/Root.h"
#include "host/fs/URL.h"

namespace host::fs {

// Watches one item of the program's tree for changes (the platform's event-only open with a vnode
// source): one inotify watch of its path. Events are delivered on the main queue, in every run-loop
// mode; the run loop reads pending events without blocking each time it runs, so a change made by a
// script line or by the program itself is delivered in the settling that follows. Events that
// arrive together are delivered as one call. Main thread.
class FileWatcher : public core::PolledInput, public std::enable_shared_from_this<FileWatcher> {
 public:
  // The events, as the platform's vnode events.
  enum Event : unsigned {
    // The attributes changed (extended attributes, permissions, times, links).
    attribute = 0x08,
    // The content changed; for a folder, an entry was made, removed or moved in or out.
    write = 0x02,
    // The item was renamed or moved.
    rename = 0x20,
    // The item was removed.
    deleted = 0x01,
  };
  // Called with the events that happened, those asked for only.
  using Handler = std::function<void(unsigned events)>;

  // Starts watching the item at the URL (a link in the path followed, as opening it would) for these
  // events. Nothing, and nothing held, when the item cannot be opened or the watch cannot be made.
  static std::shared_ptr<FileWatcher> watch(const URL& url, unsigned events, Handler handler);

  ~FileWatcher() override;
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Removes the watch and lets go of the handler: no event is delivered after it, not even one
  // already read. Cancelling twice does nothing.
  void cancel();
  bool isCancelled() const;

  // Reads the pending events without blocking and queues their delivery. The run loop calls it.
  void poll() override;

 private:
  FileWatcher(Descriptor notifications, unsigned events, Handler handler);
  Descriptor notifications_;
  unsigned events_;
  Handler handler_;
};

}  // namespace host::fs
