#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testing_support {

// Makes `levels` folders named `name`, each inside the one before, in the folder at `top` (which must
// exist), each holding a file "f" of `fileBytes` bytes when that is not negative. Folder by folder,
// each beneath the last, so the chain may be longer than any path the kernel takes whole. False when
// a step fails.
inline bool makeFolderChain(const std::string& top, int levels, const std::string& name = "d", int fileBytes = -1) {
  int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; folder >= 0 && level < levels; ++level) {
    int next = -1;
    if (::mkdirat(folder, name.c_str(), 0755) == 0)
      next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next >= 0 && fileBytes >= 0) {
      const int file = ::openat(next, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      const std::string bytes(static_cast<std::size_t>(fileBytes), 'x');
      const bool written = file >= 0 && ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      if (file >= 0) ::close(file);
      if (!written) {
        ::close(next);
        next = -1;
      }
    }
    ::close(folder);
    folder = next;
  }
  if (folder < 0) return false;
  ::close(folder);
  return true;
}

// Removes such a chain from the folder at `top`, a level at a time: the folder below the first is
// moved up into its place, so no path grows long and few folders are open.
inline void removeFolderChain(const std::string& top, const std::string& name = "d") {
  const int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  const std::string aside = name + ".below";
  for (;;) {
    const int first = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (first < 0) break;
    ::unlinkat(first, "f", 0);
    const bool more = ::renameat(first, name.c_str(), folder, aside.c_str()) == 0;
    ::close(first);
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 || !more) break;
    if (::renameat(folder, aside.c_str(), folder, name.c_str()) != 0) break;
  }
  ::close(folder);
}

}  // namespace testing_support
