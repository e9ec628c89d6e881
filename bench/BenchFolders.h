// The folders the file-system benchmarks and scripts/compare measure, made the same way everywhere.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace bench {

// Makes the folder and `count` entries f0.dat… in it, numbered on from `n` (which it advances): every
// tenth file holds up to 64 KiB, and about every 97th entry is a hard link to the one before it in the
// folder. False when anything could not be made.
inline bool fillFolder(const std::string& folder, int count, long& n) {
  static const std::string bytes(64 * 1024, 'x');
  if (::mkdir(folder.c_str(), 0755) != 0) return false;
  for (int i = 0; i < count; ++i, ++n) {
    const std::string path = folder + "/f" + std::to_string(i) + ".dat";
    if (i > 0 && n % 97 == 96) {
      const std::string neighbour = folder + "/f" + std::to_string(i - 1) + ".dat";
      if (::link(neighbour.c_str(), path.c_str()) != 0) return false;
      continue;
    }
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) return false;
    const std::size_t size = n % 10 == 0 ? (static_cast<std::size_t>(n) * 2654435761u) % (bytes.size() + 1) : 0;
    const bool written = size == 0 || ::write(file, bytes.data(), size) == static_cast<ssize_t>(size);
    ::close(file);
    if (!written) return false;
  }
  return true;
}

// Makes the folder and `count` empty entries "file 000000 name.txt"… in it, every 50th a folder: names
// longer than a short string holds, alike in their first dozen bytes. False when any could not be made.
inline bool fillFolderWithLongNames(const std::string& folder, int count) {
  if (::mkdir(folder.c_str(), 0755) != 0) return false;
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "/file %06d name.txt", i);
    const std::string path = folder + name;
    if (i % 50 == 0 ? ::mkdir(path.c_str(), 0755) != 0 : ::mknod(path.c_str(), S_IFREG | 0644, 0) != 0) return false;
  }
  return true;
}

}  // namespace bench
