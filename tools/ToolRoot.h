// The file tree's "/" of a small command-line tool: a folder of this machine, never the machine's own
// "/", with an absolute path inside it.
#pragma once

#include <cerrno>
#include <optional>
#include <string>

#include "host/fs/FileSystem.h"
#include "host/fs/Root.h"

namespace tools {

// Roots host/fs at rootFolder; answers why it cannot, in one sentence, or nothing when it did.
inline std::optional<std::string> useToolRoot(const std::string& rootFolder, const std::string& path) {
  if (path.empty() || path[0] != '/') return "the path \"" + path + "\" is not absolute inside the root";
  auto root = host::fs::Root::open(rootFolder);
  if (!root) {
    if (root.error().code() == EPERM) return "the root folder \"" + rootFolder + "\" is this machine's own \"/\"";
    return "the root folder \"" + rootFolder + "\" cannot be opened: " + root.error().description();
  }
  if (!host::fs::setRoot(rootFolder)) return "the root folder \"" + rootFolder + "\" cannot be opened";
  return std::nullopt;
}

}  // namespace tools
