#pragma once
// The simulated root of one fuzzing process: a new folder under $TMPDIR (or /tmp), with the home
// folder /Users/fuzz, removed when the process ends normally. Empty when no folder could be made.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/fs/FileSystem.h"

namespace fuzzing {

inline std::string& fuzzRootFolder() {
  static std::string folder;
  return folder;
}

inline std::string makeFuzzRoot() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  fuzzRootFolder() = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(fuzzRootFolder(), ignored);
  });
  host::fs::setRoot(pattern);
  host::fs::setHomeDirectory("/Users/fuzz");
  return pattern;
}

}  // namespace fuzzing
