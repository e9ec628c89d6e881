/*
 * Carries out file operations on paths confined to one host folder, held open as a descriptor.
 * Opening goes through openat2 with the folder as its root, or through Walk, which resolves one
 * component at a time and follows links itself. Operations on an entry rather than its content use
 * parentOf, which opens the containing folder and leaves the last name for an *at call, so a link
 * there is acted on itself. The recursive copy and removal work from open folder descriptors and
 * share bounds on depth and entries. Failures come back as errno values.
 */
#include "host/fs/Root.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>

namespace host::fs {

std::string Error::description() const {
  char buffer[256];
  // The GNU strerror_r answers with its own text or one it wrote into the buffer.
  return ::strerror_r(code_, buffer, sizeof buffer);
}

// The descriptor held before is closed first, and the source is left at -1 so that only one object
// closes the number. The self check keeps an object from closing what it is about to keep.
Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

Error lastError() { return Error(errno); }

// Empty components vanish, so "//a//b/" gives "a" and "b", and "/" gives nothing. The loop ends
// because start moves one past the end after the last piece.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The components with "." dropped and ".." applied by their text alone, as a URL standardises.
std::vector<std::string> lexicalComponents(std::string_view path) {
  std::vector<std::string> parts;
  for (auto& part : components(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // At the top there is nothing to drop, so "/../a" is "/a". "/a/./b/../c" becomes "a", "c",
      // without asking whether b is a link.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

// The reverse of components: no parts give "/", and a result has no trailing slash otherwise.
std::string joined(const std::vector<std::string>& parts) {
  std::string path;
  for (const auto& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

// A NUL would end a path or a name early where the system reads it, so one holding a NUL names
// nothing.
bool holdsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// An absolute path of the tree.
bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/' && !holdsNul(path); }

Result<std::string> readLink(int folder, const char* name) {
  char target[PATH_MAX];
  const auto length = ::readlinkat(folder, name, target, sizeof target);
  if (length < 0) return lastError();
  // readlinkat cuts a long target silently, so a full buffer is taken as a cut one. The result is
  // also not NUL-terminated, hence the explicit length.
  if (static_cast<std::size_t>(length) >= sizeof target) return Error(ENAMETOOLONG);
  return std::string(target, static_cast<std::size_t>(length));
}

// A walk down the tree from the root, one component at a time. It holds a descriptor of every
// folder it is in, so ".." goes back up by dropping one and never reaches above the root.
class Walk {
 public:
  // The root descriptor is borrowed and must outlive the walk; the folders entered below it are
  // owned.
  Walk(int root, std::string_view path) : root_(root) {
    for (auto& part : components(path)) pending_.push_back(std::move(part));
  }

  int folder() const { return folders_.empty() ? root_ : folders_.back().get(); }
  const std::vector<std::string>& names() const { return names_; }
  bool done() const { return pending_.empty(); }

  std::optional<std::string> take() {
    if (pending_.empty()) return std::nullopt;
    std::string name = std::move(pending_.front());
    pending_.pop_front();
    return name;
  }

  // At the root this does nothing, which is what keeps any number of ".." inside the tree. Folders
  // and names are dropped together, since names must spell the path of the folders held.
  void climb() {
    if (folders_.empty()) return;
    folders_.pop_back();
    names_.pop_back();
  }

  void enter(Descriptor folder, std::string name) {
    folders_.push_back(std::move(folder));
    names_.push_back(std::move(name));
  }

  // Goes on with the link's target in place of the link: from the root when it is absolute, from
  // the link's folder otherwise.
  Status follow(const std::string& target) {
    // The count covers the whole walk, not one component, so two links naming each other end in
    // ELOOP instead of looping.
    if (++links_ > Root::kMaximumLinks) return Error(ELOOP);
    if (target.empty()) return Error(ENOENT);
    if (target[0] == '/') {
      // An absolute target starts again at the tree's root, not at the machine's: the descriptors
      // go and folder() falls back to root_.
      folders_.clear();
      names_.clear();
    }
    auto parts = components(target);
    // The target's parts go in front of what is still pending. With "b" left and a target "x/y",
    // the walk goes on with x, y, b.
    pending_.insert(pending_.begin(), parts.begin(), parts.end());
    return {};
  }

  // Enters the folder `name` names in the current folder, following it when it is a link.
  Status descend(const std::string& name) {
    // O_PATH with O_NOFOLLOW opens a link itself, so the type check and the reading of the target
    // concern the same item even if the name is replaced meanwhile.
    Descriptor item(::openat(folder(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (item.get() < 0) return lastError();
    struct stat info {};
    if (::fstat(item.get(), &info) != 0) return lastError();
    if (S_ISLNK(info.st_mode)) {
      auto target = readLink(item.get(), "");
      if (!target) return target.error();
      return follow(*target);
    }
    if (!S_ISDIR(info.st_mode)) return Error(ENOTDIR);
    enter(std::move(item), name);
    return {};
  }

 private:
  int root_;
  std::vector<Descriptor> folders_;
  std::vector<std::string> names_;
  std::deque<std::string> pending_;
  int links_ = 0;
};

// Does by hand what openInKernel leaves to the system. Every component but the last must be a
// folder or lead to one; the last is opened with the caller's flags, and a link there is put back
// into the walk until something else is reached.
Result<Descriptor> openWalking(int root, const std::string& path, int flags, mode_t mode) {
  // As open(2) has it: O_CREAT with O_EXCL never follows a link in the last component.
  const bool followLast = (flags & O_NOFOLLOW) == 0 && (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL);
  Walk walk(root, path);
  for (;;) {
    auto name = walk.take();
    if (!name) {
      // The path ends in the folder the walk is in ("/", "a/.." or a link to a folder).
      Descriptor here(::openat(walk.folder(), ".", flags | O_CLOEXEC, mode));
      if (here.get() < 0) return lastError();
      return here;
    }
    if (*name == ".") continue;
    if (*name == "..") {
      walk.climb();
      continue;
    }
    // A name with more behind it, even just ".", has to be a folder, so it is entered instead of
    // being opened with the caller's flags.
    if (!walk.done()) {
      if (auto entered = walk.descend(*name); !entered) return entered.error();
      continue;
    }
    // O_NOFOLLOW is added even when links are to be followed, because the system would resolve the
    // target against the machine's root. Following is left to the walk.
    Descriptor item(::openat(walk.folder(), name->c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!followLast) {
      if (item.get() < 0) return lastError();
      return item;
    }
    if (item.get() >= 0) {
      struct stat info {};
      if ((flags & O_PATH) == 0) return item;  // only O_PATH opens a link itself
      if (::fstat(item.get(), &info) != 0) return lastError();
      if (!S_ISLNK(info.st_mode)) return item;
    } else {
      // Saved before fstatat can overwrite it. The code for a refused link depends on the flags
      // (ELOOP, or ENOTDIR with O_DIRECTORY), so the entry's type decides; for anything but a link
      // the first error is the answer.
      const int error = errno;
      struct stat info {};
      if (::fstatat(walk.folder(), name->c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode))
        return Error(error);
    }
    auto target = readLink(walk.folder(), name->c_str());
    if (!target) return target.error();
    // The loop then opens the target's last name with the same flags, so O_CREAT through a link to
    // a missing file makes the file the link names.
    if (auto followed = walk.follow(*target); !followed) return followed.error();
  }
}

Result<Descriptor> openInKernel(int root, const std::string& path, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  // openat2 refuses a mode without a creating flag with EINVAL, where openat ignores it.
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  // The folder acts as "/" for absolute paths, absolute links and "..". Links of the /proc/self/fd
  // kind are refused, since they jump to an item without walking a path.
  how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
  // A rename elsewhere in the tree during the walk makes the kernel ask for another try.
  for (int attempt = 0;; ++attempt) {
    const long fd = ::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
    if (fd >= 0) return Descriptor(static_cast<int>(fd));
    // The retries are bounded, so constant renaming elsewhere ends in the error after 17 calls and
    // not in an endless loop.
    if ((errno == EAGAIN || errno == EINTR) && attempt < 16) continue;
    return lastError();
  }
}

Status writeAll(int fd, std::string_view bytes) {
  // write may take fewer bytes than offered, so the rest is offered again. Empty input succeeds
  // without a call.
  while (!bytes.empty()) {
    const auto written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Makes six characters out of 62 for a temporary name. Uniqueness is not promised: the caller
// creates the file exclusively and tries again with the next attempt number.
std::string randomSuffix(int attempt) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  // When random bytes are not ready, the attempt number stands in, so that a retry still gets
  // another name: attempt 0 gives the values 0, 7, 14, 21, 28, 35, which spell "ahovCJ".
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes))
    for (auto& b : bytes) b = static_cast<unsigned char>(attempt * 31 + (&b - bytes) * 7);
  std::string suffix;
  for (auto b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

// Probes the size, then reads; an attribute that grows in between gives ERANGE.
Result<std::string> readAttribute(int fd, const std::string& stored) {
  auto size = ::fgetxattr(fd, stored.c_str(), nullptr, 0);
  if (size < 0) return lastError();
  std::string value(static_cast<std::size_t>(size), '\0');
  size = ::fgetxattr(fd, stored.c_str(), value.data(), value.size());
  if (size < 0) return lastError();
  // An attribute that shrank between the two calls is cut to the length really read.
  value.resize(static_cast<std::size_t>(size));
  return value;
}

// The names in an open folder, without "." and "..", sorted by byte.
Result<std::vector<std::string>> namesIn(int folder) {
  // closedir closes the descriptor its listing was made from, so the listing gets a duplicate and
  // the caller's folder stays open.
  const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return lastError();
  DIR* listing = ::fdopendir(copy);
  if (!listing) {
    const int error = errno;
    ::close(copy);
    return Error(error);
  }
  // A duplicate shares its position with the original: start from the beginning.
  ::rewinddir(listing);
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only errno tells them apart, so it has to
  // be zero beforehand.
  errno = 0;
  while (auto entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Kept before closedir, which may change errno.
  const int error = errno;
  ::closedir(listing);
  if (error != 0) return Error(error);
  std::sort(names.begin(), names.end());
  return names;
}

// Copies from the current positions until the source reports its end, so a file that changes
// length meanwhile is copied as far as it reads.
Status copyBytes(int from, int to) {
  char buffer[65536];
  for (;;) {
    const auto count = ::read(from, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (count == 0) return {};
    if (auto written = writeAll(to, std::string_view(buffer, static_cast<std::size_t>(count))); !written)
      return written;
  }
}

// The user attributes of one open item given to another. A file system that keeps none has none to
// give or take.
Status copyAttributes(int from, int to) {
  const auto size = ::flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? Status() : lastError();
  std::string names(static_cast<std::size_t>(size), '\0');
  const auto length = ::flistxattr(from, names.data(), names.size());
  if (length < 0) return lastError();
  // The list is a run of NUL-terminated names. "user.a" takes 6 bytes and its NUL, so the next
  // name starts at 7.
  for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    // Other namespaces, such as security or system, belong to the system and are not carried over.
    if (name.rfind("user.", 0) != 0) continue;
    auto value = readAttribute(from, name);
    if (!value) {
      if (value.error().code() == ENODATA) continue;  // removed meanwhile
      return value.error();
    }
    if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return lastError();
  }
  return {};
}

// Copies what `fromName` names in one open folder to `toName` in another (see Root::copyItem);
// `madeTop` tells whether the top entry was made, so a failed copy removes only its own work.
Status copyEntry(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName, int depth,
                 std::size_t& entries, bool* madeTop) {
  // One counter runs through the whole recursion, so the bound applies to the tree and not to each
  // folder. Everything looked at counts, also entries that are then left out.
  if (++entries > Root::kMaximumCopyEntries) return Error(EFBIG);
  struct stat info {};
  if (::fstatat(fromFolder, fromName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return lastError();
  // Only the nine permission bits are kept; set-user-ID, set-group-ID and sticky bits do not reach
  // the copy.
  const mode_t permissions = info.st_mode & 0777;
  if (S_ISLNK(info.st_mode)) {
    // The link is copied as text, neither resolved nor adjusted, so a relative target is read from
    // the copy's own folder afterwards.
    auto target = readLink(fromFolder, fromName.c_str());
    if (!target) return target.error();
    if (::symlinkat(target->c_str(), toFolder, toName.c_str()) != 0) return lastError();
    if (madeTop) *madeTop = true;
    return {};
  }
  if (S_ISREG(info.st_mode)) {
    // The name may have turned into a link or a pipe since the status was read: O_NOFOLLOW refuses
    // the one and O_NONBLOCK keeps the open from waiting on the other.
    Descriptor from(::openat(fromFolder, fromName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (from.get() < 0) return lastError();
    // It may have been replaced since it was looked at.
    if (::fstat(from.get(), &info) != 0) return lastError();
    if (!S_ISREG(info.st_mode)) return {};
    // O_EXCL makes an existing destination an error instead of overwriting it. The copy stays
    // private to its owner until the content is in.
    Descriptor to(::openat(toFolder, toName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (to.get() < 0) return lastError();
    if (madeTop) *madeTop = true;
    if (auto copied = copyBytes(from.get(), to.get()); !copied) return copied;
    if (auto copied = copyAttributes(from.get(), to.get()); !copied) return copied;
    // Permissions come last: a copy of a read-only file must be writable by its owner while its
    // attributes are set.
    if (::fchmod(to.get(), permissions) != 0) return lastError();
    return {};
  }
  if (!S_ISDIR(info.st_mode)) return {};  // pipes, sockets and devices are left out
  // The top entry has depth 0. A folder at the limit is refused before anything is made for it.
  if (depth >= Root::kMaximumCopyDepth) return Error(ELOOP);
  Descriptor from(::openat(fromFolder, fromName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (from.get() < 0) return lastError();
  // Listed before the copy is made, so a folder copied into itself is copied as it was.
  auto names = namesIn(from.get());
  if (!names) return names.error();
  // The owner needs write and search permission to fill the folder, which the source's own mode
  // may lack; that mode is set once the entries are in.
  if (::mkdirat(toFolder, toName.c_str(), 0700) != 0) return lastError();
  if (madeTop) *madeTop = true;
  Descriptor to(::openat(toFolder, toName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (to.get() < 0) return lastError();
  // Nested calls pass no madeTop, because undoing the top entry takes everything below with it.
  // The first failure ends the whole copy.
  for (const auto& name : *names)
    if (auto copied = copyEntry(from.get(), name, to.get(), name, depth + 1, entries, nullptr); !copied) return copied;
  if (auto copied = copyAttributes(from.get(), to.get()); !copied) return copied;
  if (::fchmod(to.get(), permissions) != 0) return lastError();
  return {};
}

// Removes what `name` names in an open folder, a folder with what it holds, never following a link.
void removeTree(int folder, const std::string& name, int depth) {
  // Linux answers EISDIR when a folder is unlinked as a file, so the attempt itself tells folders
  // from the rest without a separate status call. A link is removed as the link it is.
  if (::unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR) return;
  if (depth < Root::kMaximumCopyDepth) {
    Descriptor inside(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (inside.get() >= 0)
      if (auto names = namesIn(inside.get()))
        for (const auto& entry : *names) removeTree(inside.get(), entry, depth + 1);
  }
  ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

// Removes what `name` names in an open folder as removeTree does, reporting the first failure and
// keeping to the copy's bounds.
Status removeEntry(int folder, const std::string& name, int depth, std::size_t& entries) {
  if (++entries > Root::kMaximumCopyEntries) return Error(EFBIG);
  if (::unlinkat(folder, name.c_str(), 0) == 0) return {};
  // Anything but EISDIR is a real failure, such as a missing entry or a lack of permission.
  if (errno != EISDIR) return lastError();
  if (depth >= Root::kMaximumCopyDepth) return Error(ELOOP);
  Descriptor inside(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (inside.get() < 0) return lastError();
  auto names = namesIn(inside.get());
  if (!names) return names.error();
  // A folder can be removed only when empty, so its entries go first. What was removed before a
  // failure stays removed.
  for (const auto& entry : *names)
    if (auto removed = removeEntry(inside.get(), entry, depth + 1, entries); !removed) return removed;
  if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) return lastError();
  return {};
}

constexpr const char* kFinderInfo = "com.apple.FinderInfo";
constexpr std::size_t kFinderInfoSize = 32;
// Byte 9 is the low half of a two-byte field at 8 and 9, stored high byte first; the bit 0x10 is
// tested there.
constexpr std::size_t kFinderFlagsLowByte = 9;
constexpr unsigned char kExtensionHiddenBit = 0x10;

// The flag as read from the FinderInfo attribute: an absent attribute hides nothing.
Result<bool> extensionHiddenIn(const Result<std::string>& info) {
  if (!info) return info.error().code() == ENODATA ? Result<bool>(false) : Result<bool>(info.error());
  // The length is checked before the byte is read, so a value of 9 bytes or fewer counts as not
  // hidden.
  return info->size() > kFinderFlagsLowByte &&
         (static_cast<unsigned char>((*info)[kFinderFlagsLowByte]) & kExtensionHiddenBit) != 0;
}

// getxattrat (Linux 6.13) reads an attribute of an entry named in an open folder in one call, where
// opening the entry, reading and closing it take three; the C library may not name it yet.
#ifdef SYS_getxattrat
constexpr long kGetxattrat = SYS_getxattrat;
#else
constexpr long kGetxattrat = 464;
#endif
// Laid out as the kernel expects its argument: an address of 8 bytes, then two numbers of 4, 16
// bytes in all. Its size is passed along with each call.
struct AttributeArguments {
  std::uint64_t value = 0;
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
};

// An attribute of the entry itself (a link is not followed), as readAttribute reads it; ENOSYS where
// the kernel has no getxattrat.
Result<std::string> readAttributeAt(int folder, const std::string& name, const std::string& stored) {
  // A size of 0 asks only for the attribute's length; the second call passes the buffer and reads
  // into it.
  AttributeArguments arguments;
  auto size =
      ::syscall(kGetxattrat, folder, name.c_str(), AT_SYMLINK_NOFOLLOW, stored.c_str(), &arguments, sizeof arguments);
  if (size < 0) return lastError();
  std::string value(static_cast<std::size_t>(size), '\0');
  arguments.value = reinterpret_cast<std::uintptr_t>(value.data());
  arguments.size = static_cast<std::uint32_t>(value.size());
  size =
      ::syscall(kGetxattrat, folder, name.c_str(), AT_SYMLINK_NOFOLLOW, stored.c_str(), &arguments, sizeof arguments);
  if (size < 0) return lastError();
  value.resize(static_cast<std::size_t>(size));
  return value;
}

}  // namespace

// Holds the folder by descriptor, so later operations reach the same folder even if its host path
// is renamed. The descriptor is shared by pointer and not opened again.
Result<Root> Root::open(const std::string& hostFolder, Resolution resolution) {
  if (hostFolder.empty()) return Error(ENOENT);
  auto folder = std::make_shared<Descriptor>(::open(hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder->get() < 0) return lastError();
  struct stat info {
  }, machineRoot{};
  if (::fstat(folder->get(), &info) != 0 || ::stat("/", &machineRoot) != 0) return lastError();
  // Device and inode are compared instead of the text, so "/", "//", "/tmp/.." and a link to "/"
  // are all refused with EPERM.
  if (info.st_dev == machineRoot.st_dev && info.st_ino == machineRoot.st_ino) return Error(EPERM);
  std::string name = hostFolder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return Root(std::move(folder), std::move(name), resolution);
}

// The other operations reach the tree through here, directly or by parentOf, apart from those that
// walk or use the root's own descriptor. A path that is relative, empty or holds a NUL gives
// EINVAL.
Result<Descriptor> Root::open(const std::string& path, int flags, mode_t mode) const {
  if (!isAbsolute(path)) return Error(EINVAL);
  if (resolution_ == Resolution::kernel) {
    auto opened = openInKernel(folder_->get(), path, flags, mode);
    // Only a kernel without openat2 leads on to the walk. Any other error is the answer, since a
    // second attempt could not improve on it.
    if (opened || opened.error().code() != ENOSYS) return opened;
  }
  return openWalking(folder_->get(), path, flags, mode);
}

// Spells a path with its links resolved, as far as the tree has it. If "/a/l" leads to "/b" and
// "/b" has no "new", then "/a/l/new/x" gives "/b/new/x". Unlike open, it does not fail when the
// last part is missing.
Result<std::string> Root::resolvedPath(const std::string& path) const {
  if (!isAbsolute(path)) return Error(EINVAL);
  Walk walk(folder_->get(), path);
  // Past a component that does not exist (or is not a folder) the rest is only text.
  std::vector<std::string> unresolved;
  while (auto name = walk.take()) {
    if (*name == ".") continue;
    if (*name == "..") {
      // Text that was never entered is undone first. Once it is used up, following names are
      // looked up in the tree again.
      if (!unresolved.empty())
        unresolved.pop_back();
      else
        walk.climb();
      continue;
    }
    if (!unresolved.empty()) {
      unresolved.push_back(*name);
      continue;
    }
    Descriptor item(::openat(walk.folder(), name->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (item.get() < 0) {
      // Only a missing entry turns the rest into text; a refusal for lack of permission, for
      // example, is reported.
      if (errno != ENOENT) return lastError();
      unresolved.push_back(*name);
      continue;
    }
    struct stat info {};
    if (::fstat(item.get(), &info) != 0) return lastError();
    if (S_ISLNK(info.st_mode)) {
      auto target = readLink(item.get(), "");
      if (!target) return target.error();
      if (auto followed = walk.follow(*target); !followed) return followed.error();
    } else if (S_ISDIR(info.st_mode)) {
      walk.enter(std::move(item), *name);
    } else {
      unresolved.push_back(*name);
    }
  }
  // The names entered have their links already replaced, so joining them with the textual rest
  // gives the resolved path.
  auto parts = walk.names();
  parts.insert(parts.end(), unresolved.begin(), unresolved.end());
  return joined(parts);
}

Result<struct stat> Root::status(const std::string& path) const {
  // Follows a link in the last component. O_PATH needs no read permission on the item and does not
  // start up a device or wait on a pipe.
  auto item = open(path, O_PATH);
  if (!item) return item.error();
  struct stat info {};
  if (::fstat(item->get(), &info) != 0) return lastError();
  return info;
}

Result<std::vector<std::string>> Root::contentsOfDirectory(const std::string& path) const {
  auto folder = open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
  if (!folder) return folder.error();
  return namesIn(folder->get());
}

// Hands entries over in the order the system gives them, one batch per read, whereas
// contentsOfDirectory sorts the whole folder. If a later read fails, the batches already handed
// over are not taken back.
Status Root::entriesOfDirectory(const std::string& path, bool skipHidden,
                                const std::function<void(DirectoryListing)>& batch) const {
  auto folder = open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
  if (!folder) return folder.error();
  // A few large reads instead of one per 32 KiB: a folder of 100,000 entries takes a dozen.
  constexpr std::size_t kBatch = 256 * 1024;
  const std::unique_ptr<char[]> records(new char[kBatch]);
  // A link is followed by the root's own resolution, never by the machine's.
  const std::string prefix = path.back() == '/' ? path : path + "/";
  for (;;) {
    const ssize_t read = ::getdents64(folder->get(), records.get(), kBatch);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return lastError();
    if (read == 0) return {};
    DirectoryListing listing;
    // A record takes at least 24 bytes, its name and more.
    listing.reserve(static_cast<std::size_t>(read) / 24, static_cast<std::size_t>(read));
    for (ssize_t at = 0; at < read;) {
      const auto* found = reinterpret_cast<const struct dirent64*>(records.get() + at);
      // Records differ in length, so each one's own d_reclen leads to the next.
      at += found->d_reclen;
      const char* name = found->d_name;
      // "." and ".." are dropped in either mode; skipHidden drops every other name with a leading
      // dot too.
      if (name[0] == '.' && (skipHidden || name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      unsigned type = 0;
      switch (found->d_type) {
        case DT_DIR:
        case DT_REG:
        case DT_LNK:
        case DT_FIFO:
        case DT_SOCK:
        case DT_CHR:
        case DT_BLK:
          // Shifts the directory type into the form of a file mode, so DT_DIR, 4, becomes S_IFDIR,
          // octal 40000.
          type = DTTOIF(found->d_type);
          break;
        default:
          break;
      }
      // Some file systems do not record types in their folders, so the entry itself is asked. If
      // that fails too, the entry is still listed with type 0.
      if (type == 0) {
        struct stat info {};
        if (::fstatat(folder->get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0) type = info.st_mode & S_IFMT;
      }
      listing.add(name, type);
    }
    // Links are resolved only after the batch is read, and one whose target cannot be reached is
    // left unmarked.
    for (std::size_t index = 0; index < listing.size(); ++index)
      if (listing.type(index) == S_IFLNK)
        if (auto target = status(prefix + std::string(listing.name(index))); target && S_ISDIR(target->st_mode))
          listing.setLeadsToFolder(index);
    // A read may hold nothing but skipped names; the callback is spared an empty listing.
    if (!listing.empty()) batch(std::move(listing));
  }
}

// Opens the folder that holds the last name and hands back both, so that the caller acts on the
// entry itself. "/a/b/../c" opens "/a" and gives "c". Links among the parent's components are
// still followed; whether the entry exists is left to the caller.
Result<std::pair<Descriptor, std::string>> Root::parentOf(const std::string& path, int flags) const {
  if (!isAbsolute(path)) return Error(EINVAL);
  auto parts = lexicalComponents(path);
  if (parts.empty()) return Error(EBUSY);  // the root itself
  std::string name = std::move(parts.back());
  parts.pop_back();
  auto folder = open(joined(parts), flags | O_DIRECTORY);
  if (!folder) return folder.error();
  return std::make_pair(std::move(*folder), std::move(name));
}

// Makes each missing folder from the top down: "/a/b/c" looks at "/a", then "/a/b", then "/a/b/c".
// Existing folders, or links to them, are passed over, so the call succeeds when the whole path is
// there already. An existing file on the way ends it with an error.
Status Root::createDirectory(const std::string& path) const {
  if (!isAbsolute(path)) return Error(EINVAL);
  std::vector<std::string> made;
  for (const auto& part : lexicalComponents(path)) {
    const std::string parent = joined(made);
    made.push_back(part);
    const std::string folder = joined(made);
    auto existing = open(folder, O_PATH | O_DIRECTORY);
    if (existing) continue;
    if (existing.error().code() != ENOENT) return existing.error();
    auto above = open(parent, O_PATH | O_DIRECTORY);
    if (!above) return above.error();
    // EEXIST is let through because another process may have made the folder since it was looked
    // for; opening it afterwards decides.
    if (::mkdirat(above->get(), part.c_str(), 0755) != 0 && errno != EEXIST) return lastError();
    // A link to nothing stays where it is: the folder it names is still missing, and ENOENT says so.
    if (auto opened = open(folder, O_PATH | O_DIRECTORY); !opened) return opened.error();
  }
  return {};
}

// Makes the last folder only: a missing parent or an existing entry is an error.
Status Root::createSingleDirectory(const std::string& path, mode_t mode) const {
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  if (::mkdirat(parent->first.get(), parent->second.c_str(), mode) != 0) return lastError();
  // The process's mask does not apply.
  if (::fchmodat(parent->first.get(), parent->second.c_str(), mode, 0) != 0) return lastError();
  return {};
}

// A link at the path is removed without touching its target, and the tree's own root is refused
// with EBUSY by parentOf.
Status Root::removeItemRecursively(const std::string& path) const {
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  std::size_t entries = 0;
  return removeEntry(parent->first.get(), parent->second, 0, entries);
}

// The target is stored as given and need not exist. Being resolved by the root later, an absolute
// target means a path of the tree.
Status Root::createSymbolicLink(const std::string& path, const std::string& target) const {
  if (holdsNul(target)) return Error(EINVAL);
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  if (::symlinkat(target.c_str(), parent->first.get(), parent->second.c_str()) != 0) return lastError();
  return {};
}

Status Root::createHardLink(const std::string& path, const std::string& existing) const {
  auto source = parentOf(existing, O_PATH);
  if (!source) return source.error();
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  // With flags 0 a link at the existing path gets a second name itself, instead of the file it
  // leads to. An entry already at the new path gives EEXIST.
  if (::linkat(source->first.get(), source->second.c_str(), parent->first.get(), parent->second.c_str(), 0) != 0)
    return lastError();
  return {};
}

Status Root::setModificationTime(const std::string& path, double secondsSince1970) const {
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  // Rounds down and not towards zero, because the nanoseconds must not be negative: -1.25 becomes
  // -2 seconds and 750000000 ns.
  const double whole = std::floor(secondsSince1970);
  timespec time{static_cast<time_t>(whole), static_cast<long>((secondsSince1970 - whole) * 1e9)};
  // Both the access and the modification time are set to this value.
  const timespec times[2] = {time, time};
  if (::utimensat(parent->first.get(), parent->second.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return lastError();
  return {};
}

Status Root::truncateFile(const std::string& path, std::uint64_t length) const {
  // Checked before the conversion to the signed off_t, where a larger length would turn negative.
  if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return Error(EFBIG);
  // O_NONBLOCK keeps the open from waiting when the path names a pipe; the type check then lets
  // only regular files through. A missing file is not created.
  auto file = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (!file) return file.error();
  struct stat info {};
  if (::fstat(file->get(), &info) != 0) return lastError();
  if (!S_ISREG(info.st_mode)) return Error(EINVAL);
  // Growing a file this way fills the new part with zero bytes.
  if (::ftruncate(file->get(), static_cast<off_t>(length)) != 0) return lastError();
  return {};
}

// Removes a single entry: unlike removeItemRecursively, it fails on a folder that still holds
// something.
Status Root::removeItem(const std::string& path) const {
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  const int folder = parent->first.get();
  const char* name = parent->second.c_str();
  if (::unlinkat(folder, name, 0) == 0) return {};
  if (errno != EISDIR) return lastError();
  if (::unlinkat(folder, name, AT_REMOVEDIR) != 0) return lastError();
  return {};
}

// Writes into the file in place, following a link, so its identity and hard links remain. The old
// content is gone from the moment of opening, and a failed write leaves what was written so far.
Status Root::writeFile(const std::string& path, std::string_view bytes, mode_t mode) const {
  auto file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK, mode);
  if (!file) return file.error();
  if (auto written = writeAll(file->get(), bytes); !written) return written;
  // The mode given to open counts only for a new file and is cut by the process's mask; this sets
  // it in full for an existing one too.
  if (::fchmod(file->get(), mode) != 0) return lastError();
  return {};
}

Result<std::string> Root::readFile(const std::string& path) const {
  auto file = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (!file) return file.error();
  struct stat info {};
  if (::fstat(file->get(), &info) != 0) return lastError();
  // Opening a folder for reading succeeds, so it has to be told apart here.
  if (S_ISDIR(info.st_mode)) return Error(EISDIR);
  if (!S_ISREG(info.st_mode)) return Error(EINVAL);
  if (static_cast<std::uint64_t>(info.st_size) > kMaximumFileSize) return Error(EFBIG);
  std::string bytes;
  char buffer[65536];
  // Reads up to the end and not up to the size seen before, which may be out of date.
  for (;;) {
    const auto count = ::read(file->get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (count == 0) break;
    // The file may have grown since its size was read.
    if (bytes.size() + static_cast<std::size_t>(count) > kMaximumFileSize) return Error(EFBIG);
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

// Writes the new content beside the target and renames it over the old one, so a reader finds
// either the whole old file or the whole new one. A link at the path is replaced itself, and the
// new file has the temporary's mode, not the old file's.
Status Root::replaceFile(const std::string& path, std::string_view bytes) const {
  // Opened for reading because fsync on the folder, needed at the end, does not work on an O_PATH
  // descriptor.
  auto parent = parentOf(path, O_RDONLY);
  if (!parent) return parent.error();
  const int folder = parent->first.get();
  const std::string& name = parent->second;
  std::string temporary;
  Descriptor file;
  for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
    // Hidden, and short enough for any name the target may have.
    temporary = "." + name.substr(0, 200) + "." + randomSuffix(attempt);
    // The temporary lies in the target's own folder, since a rename cannot cross file systems.
    // O_EXCL keeps it from taking over a file that is there.
    file = Descriptor(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0 && errno != EEXIST) return lastError();
  }
  if (file.get() < 0) return Error(EEXIST);
  Status written = writeAll(file.get(), bytes);
  // The content has to reach the disk before the rename does, or a crash could leave the name on
  // an incomplete file.
  if (written && ::fsync(file.get()) != 0) written = lastError();
  // release gives up ownership first, so the destructor does not close the number again. Closing
  // by hand is what lets a late write error be seen.
  if (::close(file.release()) != 0 && written) written = lastError();
  if (written && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) written = lastError();
  if (!written) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return written;
  }
  // Without this the rename itself may not survive a crash. Some file systems cannot flush a
  // folder (EINVAL); the file is in place all the same.
  if (::fsync(folder) != 0 && errno != EINVAL) return lastError();
  return {};
}

// Renames an entry within its folder to the first free name and returns its new path: "data"
// becomes "data.unreadable", then "data.unreadable-2", up to "-1000".
Result<std::string> Root::moveAside(const std::string& path) const {
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  const int folder = parent->first.get();
  const std::string& name = parent->second;
  auto parts = lexicalComponents(path);
  // There is a last part to drop, because parentOf has already refused a path that names the root.
  parts.pop_back();
  for (int number = 1; number <= 1000; ++number) {
    const std::string aside = name + ".unreadable" + (number > 1 ? "-" + std::to_string(number) : "");
    // The kernel checks for an existing name and renames in one step, so no file set aside earlier
    // is overwritten.
    if (::renameat2(folder, name.c_str(), folder, aside.c_str(), RENAME_NOREPLACE) == 0) {
      parts.push_back(aside);
      return joined(parts);
    }
    if (errno != EEXIST) return lastError();
  }
  return Error(EEXIST);
}

// Describes a link itself, where status describes what it leads to. The root has no parent to look
// it up in, so "/" gives EBUSY here.
Result<struct stat> Root::linkStatus(const std::string& path) const {
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  struct stat info {};
  if (::fstatat(parent->first.get(), parent->second.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return lastError();
  return info;
}

// The mask is a request: the caller has to look at stx_mask to see which fields were filled.
Result<struct statx> Root::linkStatusExtended(const std::string& path, unsigned mask) const {
  struct statx info {};
  if (!isAbsolute(path)) return Error(EINVAL);
  if (lexicalComponents(path).empty()) {
    // The root has no name in a parent folder, so its own descriptor is asked through an empty
    // name.
    if (::statx(folder_->get(), "", AT_EMPTY_PATH, mask, &info) != 0) return lastError();
    return info;
  }
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  if (::statx(parent->first.get(), parent->second.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &info) != 0)
    return lastError();
  return info;
}

Status Root::createFile(const std::string& path, std::string_view bytes, mode_t mode) const {
  auto parent = parentOf(path, O_PATH);
  if (!parent) return parent.error();
  // Fails with EEXIST if the name is taken, even by a link to nothing. When writing fails later,
  // the file made here stays behind.
  Descriptor file(::openat(parent->first.get(), parent->second.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (file.get() < 0) return lastError();
  if (auto written = writeAll(file.get(), bytes); !written) return written;
  if (::fchmod(file.get(), mode) != 0) return lastError();
  return {};
}

Status Root::moveItem(const std::string& from, const std::string& to) const {
  auto source = parentOf(from, O_PATH);
  if (!source) return source.error();
  auto destination = parentOf(to, O_PATH);
  if (!destination) return destination.error();
  // An existing destination gives EEXIST and is not replaced. Moving between file systems fails
  // with EXDEV; the item is not copied instead.
  if (::renameat2(source->first.get(), source->second.c_str(), destination->first.get(), destination->second.c_str(),
                  RENAME_NOREPLACE) != 0)
    return lastError();
  return {};
}

Status Root::copyItem(const std::string& from, const std::string& to) const {
  auto source = parentOf(from, O_PATH);
  if (!source) return source.error();
  auto destination = parentOf(to, O_PATH);
  if (!destination) return destination.error();
  std::size_t entries = 0;
  // Set only once this call has made the destination, so a copy refused because the name was taken
  // does not remove what was there.
  bool made = false;
  auto copied =
      copyEntry(source->first.get(), source->second, destination->first.get(), destination->second, 0, entries, &made);
  if (!copied && made) removeTree(destination->first.get(), destination->second, 0);
  return copied;
}

// Attributes are kept under Linux's "user." prefix, which callers leave out. The item is opened
// for reading, as fgetxattr does not accept an O_PATH descriptor, and a link is followed.
Result<std::string> Root::extendedAttribute(const std::string& path, const std::string& name) const {
  if (holdsNul(name)) return Error(EINVAL);
  auto item = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!item) return item.error();
  return readAttribute(item->get(), "user." + name);
}

Status Root::setExtendedAttribute(const std::string& path, const std::string& name, std::string_view value) const {
  if (holdsNul(name)) return Error(EINVAL);
  auto item = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!item) return item.error();
  // Flags of 0 mean create or replace, so an earlier value does not matter.
  if (::fsetxattr(item->get(), ("user." + name).c_str(), value.data(), value.size(), 0) != 0) return lastError();
  return {};
}

Status Root::removeExtendedAttribute(const std::string& path, const std::string& name) const {
  if (holdsNul(name)) return Error(EINVAL);
  auto item = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!item) return item.error();
  // An attribute that is already absent counts as removed.
  if (::fremovexattr(item->get(), ("user." + name).c_str()) != 0 && errno != ENODATA) return lastError();
  return {};
}

Result<bool> Root::isExtensionHidden(const std::string& path) const {
  return extensionHiddenIn(extendedAttribute(path, kFinderInfo));
}

// Gives an object that answers for many entries of one folder without walking the path each time.
Result<OpenFolder> Root::openFolder(const std::string& path) const {
  auto folder = open(path, O_PATH | O_DIRECTORY);
  if (!folder) return folder.error();
  return OpenFolder(*this, path, std::move(*folder));
}

// Gives the answer of Root::isExtensionHidden for an entry by the shortest way open to it: one
// call by name, else opening the entry in the held folder, else the full path.
Result<bool> OpenFolder::isExtensionHidden(const std::string& name, mode_t type) const {
  const auto path = [&] { return (path_.back() == '/' ? path_ : path_ + "/") + name; };
  // Only a name of one component is looked up in the folder itself: ".." or "a/b" would leave it.
  const bool oneComponent = !name.empty() && name != "." && name != ".." &&
                            name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
  // Links, and entries of unknown type that might be links, go by their path, so that the root
  // resolves the target inside the tree.
  if (!oneComponent || type == 0 || S_ISLNK(type)) return root_.isExtensionHidden(path());
  const std::string stored = std::string("user.") + kFinderInfo;
  if (readsInOneCall_) {
    auto info = readAttributeAt(folder_.get(), name, stored);
    // Both a value and its absence are answers. Any other error goes on to the opening below,
    // which gives the final word.
    if (info || info.error().code() == ENODATA) return extensionHiddenIn(info);
    // Remembered in the object, so the following entries skip a call this kernel does not have.
    if (info.error().code() == ENOSYS) readsInOneCall_ = false;
  }
  // Opened as Root::extendedAttribute opens an item; an entry that became a link meanwhile is
  // followed through its path.
  Descriptor item(::openat(folder_.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
  if (item.get() < 0) return errno == ELOOP ? root_.isExtensionHidden(path()) : Result<bool>(lastError());
  return extensionHiddenIn(readAttribute(item.get(), stored));
}

Status Root::setExtensionHidden(const std::string& path, bool hidden) const {
  // Read and written through one descriptor, so both touch the same item.
  auto item = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!item) return item.error();
  const std::string stored = std::string("user.") + kFinderInfo;
  auto current = readAttribute(item->get(), stored);
  if (!current && current.error().code() != ENODATA) return current.error();
  // The existing bytes are kept and only one bit changes, because the attribute holds other
  // information as well. A short value is filled with zeros to 32 bytes; a longer one keeps its
  // length.
  std::string info = current ? *current : std::string();
  if (info.size() < kFinderInfoSize) info.resize(kFinderInfoSize, '\0');
  auto flags = static_cast<unsigned char>(info[kFinderFlagsLowByte]);
  // With flags 0x40, hiding gives 0x50 and showing gives 0x40 again. Showing writes the attribute
  // too, even where there was none.
  flags = hidden ? (flags | kExtensionHiddenBit) : (flags & ~kExtensionHiddenBit);
  info[kFinderFlagsLowByte] = static_cast<char>(flags);
  if (::fsetxattr(item->get(), stored.c_str(), info.data(), info.size(), 0) != 0) return lastError();
  return {};
}

}  // namespace host::fs
