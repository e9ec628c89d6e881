#pragma once

#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

// A folder of its own for a test that writes files: made with a unique name (mkdtemp) under the
// temporary folder, so runs of the suite side by side never meet, and removed with everything in it
// when dropped.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix = "velmora-test") {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder like " + pattern);
    path_ = pattern;
  }
  ~TemporaryFolder() {
    if (keep_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  // Leaves the folder behind, for what a failing test wants looked at.
  void keep() { keep_ = true; }

  // Everything in the folder, as text: each entry's path, kind, link target or bytes, and its
  // extended attributes, so two snapshots differ when anything in it changed.
  std::string snapshot() const {
    std::ostringstream text;
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
      text << std::filesystem::relative(entry, path_).string();
      if (std::filesystem::is_symlink(entry)) {
        text << " -> " << std::filesystem::read_symlink(entry).string();
      } else if (std::filesystem::is_directory(entry)) {
        text << "/";
      } else {
        std::ifstream file(entry, std::ios::binary);
        text << " = " << std::string(std::istreambuf_iterator<char>(file), {});
      }
      char names[4096];
      const auto length = ::llistxattr(entry.c_str(), names, sizeof names);
      for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1)
        text << " [" << (names + at) << "]";
      text << "\n";
    }
    return text.str();
  }

 private:
  std::string path_;
  bool keep_ = false;
};

}  // namespace testing_support
