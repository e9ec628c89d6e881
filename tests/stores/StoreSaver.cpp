// velmora-store-saver ROOT STORE FIRST: opens the root folder and saves the store's versions FIRST,
// FIRST + 1, … through the store's own code, writing "N\n" to standard output after save N, until it
// is killed. The crash-safety test kills it at random points.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/fs/FileSystem.h"
#include "stores/StoreVersions.h"

int main(int argc, char** argv) {
  if (argc != 4 || !host::fs::setRoot(argv[1])) {
    std::fprintf(stderr, "usage: velmora-store-saver ROOT STORE FIRST\n");
    return 2;
  }
  host::fs::setHomeDirectory(store_versions::kHome);
  store_versions::Saver saver(argv[2]);
  for (int version = std::stoi(argv[3]);; ++version) {
    if (!saver.save(version)) {
      std::fprintf(stderr, "save %d failed\n", version);
      return 1;
    }
    const std::string line = std::to_string(version) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  }
}
