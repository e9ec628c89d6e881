#pragma once

#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

// A folder of this machine with a unique name (mkdtemp), removed with everything in it when
// dropped.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix = "velmora-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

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
};

}  // namespace testing_support
