/*
 * Reads and changes extended attributes through an open descriptor, so calls stay with the opened
 * item even if its path changes. Each attribute call first offers itself to the installed
 * substitute, then checks that the handle is open, then makes the system call. Failures come back
 * as errno values.
 */
#include "host/fs/AttributeHandle.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"

namespace host::fs {
namespace {

struct SubstituteState {
  std::shared_ptr<AttributeCallSubstitute> installed;
};
// Returned by reference, so the scoped installer can swap the pointer in place.
std::shared_ptr<AttributeCallSubstitute>& substitute() {
  return core::ProcessGlobals::state<SubstituteState>().installed;
}

// "com.apple.FinderInfo" is stored as "user.com.apple.FinderInfo".
std::string stored(const std::string& name) { return "user." + name; }

// A file system that keeps no user attributes has none to read.
Error readError() { return Error(errno == ENOTSUP ? ENODATA : errno); }

}  // namespace

Result<AttributeHandle> AttributeHandle::open(const URL& url) {
  if (!url.isFileURL() || url.path().empty() || url.path()[0] != '/') return Error(ENOENT);
  auto root = currentRoot();
  if (!root) return Error(ENOENT);
  auto opened = root->open(url.standardized().path(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (!opened) return opened.error();
  return AttributeHandle(std::move(*opened), url);
}

Result<std::size_t> AttributeHandle::attributeSize(const std::string& name) const {
  // Asked before the open check, so a substitute can answer even for a closed handle.
  if (auto& standIn = substitute())
    if (auto answer = standIn->attributeSize(url_, name)) return *answer;
  if (!isOpen()) return Error(EBADF);
  const auto size = ::fgetxattr(descriptor_.get(), stored(name).c_str(), nullptr, 0);
  if (size < 0) return readError();
  return static_cast<std::size_t>(size);
}

Result<std::string> AttributeHandle::readAttribute(const std::string& name, std::size_t capacity) const {
  if (auto& standIn = substitute())
    if (auto answer = standIn->readAttribute(url_, name, capacity)) return *answer;
  if (!isOpen()) return Error(EBADF);
  std::string bytes(capacity, '\0');
  // An empty buffer would be a size probe, which never fails with ERANGE.
  char spare = 0;
  const auto length = ::fgetxattr(descriptor_.get(), stored(name).c_str(), capacity ? bytes.data() : &spare, capacity);
  if (length < 0) return readError();
  // With capacity 0 the call returns the length: a 5-byte attribute becomes ERANGE here, while an
  // empty one reads as an empty string.
  if (capacity == 0 && length > 0) return Error(ERANGE);
  // Cuts the buffer to what was read: 5 bytes read into a capacity of 32 leave a 5-byte string.
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

Status AttributeHandle::writeAttribute(const std::string& name, std::string_view bytes) const {
  if (auto& standIn = substitute())
    if (auto answer = standIn->writeAttribute(url_, name, bytes)) return *answer;
  if (!isOpen()) return Error(EBADF);
  // Keeps ENOTSUP as it is, unlike reading and removing, so a caller learns that the value could
  // not be stored.
  if (::fsetxattr(descriptor_.get(), stored(name).c_str(), bytes.data(), bytes.size(), 0) != 0) return Error(errno);
  return {};
}

Status AttributeHandle::removeAttribute(const std::string& name) const {
  if (auto& standIn = substitute())
    if (auto answer = standIn->removeAttribute(url_, name)) return *answer;
  if (!isOpen()) return Error(EBADF);
  if (::fremovexattr(descriptor_.get(), stored(name).c_str()) != 0) return readError();
  return {};
}

Status AttributeHandle::close() {
  if (!isOpen()) return Error(EBADF);
  // Released first, so the handle counts as closed whatever `close` returns. Linux has freed the
  // descriptor even on EINTR; a retry could close an unrelated one that reused the number.
  if (::close(descriptor_.release()) != 0 && errno != EINTR) return Error(errno);
  return {};
}

// Nested installers must end in reverse order, since each puts back what it found.
ScopedAttributeCallSubstitute::ScopedAttributeCallSubstitute(std::shared_ptr<AttributeCallSubstitute> substitute)
    : previous_(std::exchange(host::fs::substitute(), std::move(substitute))) {}

ScopedAttributeCallSubstitute::~ScopedAttributeCallSubstitute() { substitute() = std::move(previous_); }

}  // namespace host::fs
