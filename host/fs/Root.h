#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/fs/DirectoryListing.h"
#include "host/fs/Error.h"

namespace host::fs {

// An open file descriptor of this machine, closed when dropped.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// How paths are resolved beneath a root. Both keep every path and every link inside it.
enum class Resolution {
  // The kernel's in-root resolution (openat2 with RESOLVE_IN_ROOT); the component-wise walk where
  // the kernel has no openat2.
  kernel,
  // One component at a time from the root's descriptor, links read and followed by hand.
  componentWise,
};

class OpenFolder;

// A folder of this machine opened as the "/" of a file tree. Every path given to it is an absolute
// path of that tree, resolved beneath the folder: a link's absolute target starts at the root, ".."
// stops at it, and more than 40 links on the way fail with ELOOP ("Too many levels of symbolic
// links"). Nothing outside the folder is read, written or named, and no raw path of this machine
// is ever handed on. A path, link target or attribute name holding a NUL fails with EINVAL, never
// cut short. Any thread; copies share the folder's descriptor.
class Root {
 public:
  // The most links followed while resolving one path: the kernel's own limit, so both resolutions
  // agree.
  static constexpr int kMaximumLinks = 40;
  // The largest file readFile reads (EFBIG beyond it).
  static constexpr std::size_t kMaximumFileSize = 64u << 20;

  // Opens the folder. Fails for what is not a folder, and for this machine's own "/".
  static Result<Root> open(const std::string& hostFolder, Resolution resolution = Resolution::kernel);

  const std::string& hostFolder() const { return hostFolder_; }

  // Opens the item at the path with open(2)'s flags (O_CLOEXEC always added). A link in the last
  // component is followed unless the flags hold O_NOFOLLOW. EINVAL for a path that is not absolute.
  Result<Descriptor> open(const std::string& path, int flags, mode_t mode = 0) const;
  // The path with every link on it resolved; the components past the first that does not exist, or
  // that is not a folder, are kept as written.
  Result<std::string> resolvedPath(const std::string& path) const;
  // The item's status, links followed.
  Result<struct stat> status(const std::string& path) const;
  // The names in a folder (a link to one followed), sorted by byte, without "." and "..".
  Result<std::vector<std::string>> contentsOfDirectory(const std::string& path) const;
  // The entries of a folder (a link to one followed), in the order the file system gives them,
  // without "." and "..", with the names beginning with "." left out when asked, handed over a batch
  // at a time: each batch is one large read of the folder. Types come with the listing where the file
  // system gives them, so only links (and entries of a file system that gives no type) are looked at
  // one by one. An error can come after some batches were handed over.
  Status entriesOfDirectory(const std::string& path, bool skipHidden,
                            const std::function<void(DirectoryListing)>& batch) const;

  // Makes the folder and each missing folder above it; links on the way are followed.
  Status createDirectory(const std::string& path) const;
  // Makes one folder, its parent being there, with exactly this mode; EEXIST when anything is at
  // the path.
  Status createSingleDirectory(const std::string& path, mode_t mode) const;
  // Removes the item: a file, a link (never what it names) or a folder with everything in it, never
  // following a link. Bounded as copyItem is: ELOOP past kMaximumCopyDepth levels, EFBIG past
  // kMaximumCopyEntries entries; what was removed before stays removed.
  Status removeItemRecursively(const std::string& path) const;
  // A link holding `target` as written; EEXIST when something is there already.
  Status createSymbolicLink(const std::string& path, const std::string& target) const;
  // A hard link at the path to the item at `existing` (a link there is linked itself); EEXIST when
  // something is at the path.
  Status createHardLink(const std::string& path, const std::string& existing) const;
  // Sets the item's modification (and access) time, in seconds since 1970; a link itself.
  Status setModificationTime(const std::string& path, double secondsSince1970) const;
  // Sets a regular file's length (links followed); new bytes read as zeros and take no room where
  // the file system allows.
  Status truncateFile(const std::string& path, std::uint64_t length) const;
  // Removes a file, a link (never what it names) or an empty folder.
  Status removeItem(const std::string& path) const;
  // Creates or truncates a file, links followed, and gives it the mode. Not durable: data files are
  // written with replaceFile.
  Status writeFile(const std::string& path, std::string_view bytes, mode_t mode = 0644) const;
  // The bytes of a regular file, links followed; EFBIG past kMaximumFileSize, EINVAL for a pipe, a
  // socket or a device, EISDIR for a folder.
  Result<std::string> readFile(const std::string& path) const;
  // The one durable replacement of a file: a temporary file in the same folder, written and
  // flushed, renamed over the old one, then the folder flushed. A link at the path is replaced,
  // never written through. The folder must exist.
  Status replaceFile(const std::string& path, std::string_view bytes) const;
  // The item's own status: a link in the last component is not followed.
  Result<struct stat> linkStatus(const std::string& path) const;
  // The same through statx with that mask (STATX_BTIME for the birth time); the root's own for "/".
  Result<struct statx> linkStatusExtended(const std::string& path, unsigned mask) const;
  // Makes a new file holding the bytes; EEXIST when anything, a link included, is at the path.
  Status createFile(const std::string& path, std::string_view bytes, mode_t mode = 0644) const;
  // Moves or renames the item (a link itself, never what it names). Never replaces anything: EEXIST
  // when the destination is taken, and a failure where the file system cannot promise that.
  Status moveItem(const std::string& from, const std::string& to) const;
  // Copies the item (a link itself, never what it names) to a path where nothing is: a file with its
  // bytes, permissions and extended attributes, a link as a link, a folder with what it holds (pipes,
  // sockets and devices are left out). Bounded: ELOOP past kMaximumCopyDepth levels of folders,
  // EFBIG past kMaximumCopyEntries entries. A copy that fails is removed again; nothing is replaced.
  Status copyItem(const std::string& from, const std::string& to) const;
  static constexpr int kMaximumCopyDepth = 256;
  static constexpr std::size_t kMaximumCopyEntries = 100000;
  // Renames the item (a link itself) to NAME.unreadable in its folder, or NAME.unreadable-2, -3 …
  // when that is taken; never replaces anything, and fails rather than replace where the file
  // system cannot promise that. The new path.
  Result<std::string> moveAside(const std::string& path) const;

  // Extended attributes by their platform names, stored as "user." followed by the name. The item
  // is opened read-only and non-blocking (a named pipe never blocks), links followed. ENODATA for
  // an absent attribute; removing one that is absent succeeds.
  Result<std::string> extendedAttribute(const std::string& path, const std::string& name) const;
  Status setExtendedAttribute(const std::string& path, const std::string& name, std::string_view value) const;
  Status removeExtendedAttribute(const std::string& path, const std::string& name) const;
  // The FinderInfo flag that hides a file's extension.
  Result<bool> isExtensionHidden(const std::string& path) const;
  Status setExtensionHidden(const std::string& path, bool hidden) const;
  // Holds the folder at the path open (a link to one followed), so that its entries are read
  // without resolving the folder's path again for each.
  Result<OpenFolder> openFolder(const std::string& path) const;

 private:
  Root(std::shared_ptr<const Descriptor> folder, std::string hostFolder, Resolution resolution)
      : folder_(std::move(folder)), hostFolder_(std::move(hostFolder)), resolution_(resolution) {}
  // The folder holding the path's last component (links followed), and that component.
  Result<std::pair<Descriptor, std::string>> parentOf(const std::string& path, int flags) const;

  std::shared_ptr<const Descriptor> folder_;
  std::string hostFolder_;
  Resolution resolution_ = Resolution::kernel;
};

// A folder of a root held open (Root::openFolder). Its entries are named by their names in it,
// never by paths. Any thread; one thread at a time.
class OpenFolder {
 public:
  // The entry's FinderInfo flag, as Root::isExtensionHidden answers for the folder's path followed
  // by the name. `type` is the entry's own file type as Root::entriesOfDirectory gives it (0 when
  // unknown): a link, an entry of unknown type, or a name that is not one plain component ("..",
  // "a/b") is followed through its path by the root's resolution; any other entry is read in the
  // folder itself, never following a link.
  Result<bool> isExtensionHidden(const std::string& name, mode_t type) const;

 private:
  friend class Root;
  OpenFolder(Root root, std::string path, Descriptor folder)
      : root_(std::move(root)), path_(std::move(path)), folder_(std::move(folder)) {}
  Root root_;
  std::string path_;
  Descriptor folder_;
  mutable bool readsInOneCall_ = true;  // until the kernel turns out to have no getxattrat
};

}  // namespace host::fs
