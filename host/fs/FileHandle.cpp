/*
 * Opens regular files beneath the current root and moves bytes through the raw descriptor. Both
 * openers check the kind of file on the open descriptor, not on the path, so the answer is about
 * the very file the handle will use. Reads and writes carry on after interruptions and short
 * transfers.
 */
#include "host/fs/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/fs/FileSystem.h"

namespace host::fs {
Result<FileHandle> FileHandle::forReading(const URL& url) {
  if (!url.isFileURL()) return Error(ENOENT);
  auto root = currentRoot();
  if (!root) return Error(ENOENT);
  // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer; the check below
  // then turns the pipe away with EINVAL.
  auto opened = root->open(url.standardized().path(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (!opened) return opened.error();
  struct stat info {};
  if (::fstat(opened->get(), &info) != 0) return Error(errno);
  if (S_ISDIR(info.st_mode)) return Error(EISDIR);
  if (!S_ISREG(info.st_mode)) return Error(EINVAL);
  return FileHandle(std::move(*opened));
}

Result<FileHandle> FileHandle::forWriting(const URL& url) {
  if (!url.isFileURL()) return Error(ENOENT);
  auto root = currentRoot();
  if (!root) return Error(ENOENT);
  // Neither O_CREAT nor O_TRUNC: the file must exist, and writing starts at offset 0 over the
  // bytes it holds.
  auto opened = root->open(url.standardized().path(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (!opened) return opened.error();
  struct stat info {};
  if (::fstat(opened->get(), &info) != 0) return Error(errno);
  if (!S_ISREG(info.st_mode)) return Error(EINVAL);
  // Writes block as a file's do.
  ::fcntl(opened->get(), F_SETFL, ::fcntl(opened->get(), F_GETFL) & ~O_NONBLOCK);
  return FileHandle(std::move(*opened));
}

Result<std::string> FileHandle::read(std::size_t count) {
  if (!isOpen()) return Error(EBADF);
  std::string bytes;
  constexpr std::size_t kChunk = 1 << 16;
  // Grows by at most 64 KiB a turn, so a huge count costs nothing up front. Asked for 100,000
  // bytes of a 70,000-byte file, it can read 65,536, then 4,464, then 0 and stop.
  while (bytes.size() < count) {
    const std::size_t want = std::min(kChunk, count - bytes.size());
    const std::size_t had = bytes.size();
    bytes.resize(had + want);
    const ssize_t got = ::read(descriptor_.get(), bytes.data() + had, want);
    if (got < 0) {
      if (errno == EINTR) {
        bytes.resize(had);
        continue;
      }
      return Error(errno);
    }
    bytes.resize(had + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  return bytes;
}

Status FileHandle::write(std::string_view bytes) {
  if (!isOpen()) return Error(EBADF);
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor_.get(), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return Error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

Status FileHandle::close() {
  if (!isOpen()) return Error(EBADF);
  // The descriptor is given up before the result is known, since its number may be reused at once.
  // Linux frees it even on EINTR, which therefore counts as success.
  if (::close(descriptor_.release()) != 0 && errno != EINTR) return Error(errno);
  return {};
}

}  // namespace host::fs
