#pragma once

#include <cstddef>
#include <string>

#include "host/fs/Error.h"
#include "host/fs/Root.h"
#include "host/fs/URL.h"

namespace host::fs {

// An open file of the program's tree, for reading or for writing, closed when dropped. Any thread,
// one at a time.
class FileHandle {
 public:
  // Opens an existing regular file (links followed). ENOENT when there is none.
  static Result<FileHandle> forReading(const URL& url);
  static Result<FileHandle> forWriting(const URL& url);

  FileHandle(FileHandle&&) noexcept = default;
  FileHandle& operator=(FileHandle&&) noexcept = default;

  bool isOpen() const { return descriptor_.get() >= 0; }
  // Reads from the current position until the end of the file or `count` bytes, whichever comes
  // first; empty at the end.
  Result<std::string> read(std::size_t count);
  // Writes every byte at the current position.
  Status write(std::string_view bytes);
  // Closes it; closing one that is closed fails with EBADF.
  Status close();

  // For host facilities that hand the file to another process (host/process).
  int nativeDescriptor() const { return descriptor_.get(); }

 private:
  explicit FileHandle(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}
  Descriptor descriptor_;
};

}  // namespace host::fs
