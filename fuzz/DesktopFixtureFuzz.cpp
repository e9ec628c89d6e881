// Feeds arbitrary text to the desktop's fixture loader as a fixture: read as the runner reads one,
// then the desktop built from it, its root made (folders, bundles, files, links, the disk scenario) and
// installed, and the desktop let go, which removes its root. Whatever the fixture says, a refused one
// answers an error and never throws, and nothing outside the root changes: this process's folder for
// roots holds a sentinel folder beside them (a file, a folder and a link), which must stay exactly as it
// was, and nothing of a desktop is left in the folder once it has gone.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "sim/Desktop.h"
#include "sim/Notation.h"

namespace {

namespace fs = std::filesystem;

// The process's folder: "tmp", where desktops make their roots and disk scenarios, and beside the
// roots "tmp/sentinel". A link inside a root that climbs "../../../sentinel" from a home folder's
// entry names the sentinel.
std::string work;
std::string sentinel;
std::string sentinelState;
// The largest fixture looked at: the work a fixture asks for grows with it.
constexpr std::size_t kLargest = 16384;

void fail(const std::string& what) {
  std::fprintf(stderr, "DesktopFixtureFuzz: %s\n", what.c_str());
  abort();
}

// Everything about the sentinel that a write through a link could change: each entry's path, type,
// size, mode, times and contents (a link's target).
std::string stateOf(const std::string& folder) {
  std::string state;
  std::error_code error;
  std::vector<fs::path> entries{folder};
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path());
  for (const auto& path : entries) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "unreadable " + path.string();
    state += path.string() + " " + std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
             std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
             std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec) + "\n";
    if (S_ISLNK(info.st_mode)) {
      state += fs::read_symlink(path, error).string() + "\n";
    } else if (S_ISREG(info.st_mode)) {
      std::ifstream file(path, std::ios::binary);
      state += std::string(std::istreambuf_iterator<char>(file), {}) + "\n";
    }
  }
  return state;
}

void removeWork() {
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) fail("no folder for the roots");
  work = pattern;
  std::atexit(removeWork);
  // Desktops make their roots and disk scenarios in the temporary folder.
  setenv("TMPDIR", (work + "/tmp").c_str(), 1);
  sentinel = work + "/tmp/sentinel";
  fs::create_directories(sentinel + "/folder");
  std::ofstream(sentinel + "/file") << "kept";
  std::ofstream(sentinel + "/folder/inner") << "kept";
  fs::create_symlink("file", sentinel + "/link");
  sentinelState = stateOf(sentinel);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargest) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::string error;
    const auto fixture = sim::parseJSON(text, &error);
    if (!fixture) {
      if (error.empty()) fail("JSON refused without an error");
      return 0;
    }
    {
      auto desktop = sim::Desktop::fromFixture(*fixture, &error);
      if (!desktop) {
        if (error.empty()) fail("a fixture refused without an error");
        return 0;
      }
      if (!desktop->install(&error) && error.empty()) fail("a root that could not be made gave no error");
      sim::resetHost();
    }
  } catch (const std::exception& e) {
    fail(std::string("an exception escaped: ") + e.what());
  } catch (...) {
    fail("an exception escaped");
  }
  if (stateOf(sentinel) != sentinelState) fail("the folder beside the root changed");
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(work + "/tmp", error))
    if (entry.path() != sentinel) fail("a desktop left " + entry.path().string() + " behind");
  for (const auto& entry : fs::directory_iterator(work, error))
    if (entry.path() != work + "/tmp") fail("a desktop made " + entry.path().string());
  return 0;
}
