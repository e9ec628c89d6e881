#include "host/fs/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace host::fs {
namespace {

std::string rootFolder;

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

void setRoot(std::string hostFolder) {
  while (hostFolder.size() > 1 && hostFolder.back() == '/') hostFolder.pop_back();
  rootFolder = std::move(hostFolder);
}

const std::string& root() { return rootFolder; }

std::optional<std::string> hostPath(const std::string& path) {
  if (rootFolder.empty() || path.empty() || path[0] != '/') return std::nullopt;
  // Lexically standardised first, so ".." can never climb out of the root.
  return rootFolder + URL::fileURL(path).standardized().path();
}

URL resolvingSymlinksInPath(const URL& url) {
  if (!url.isFileURL() || rootFolder.empty()) return url;
  std::vector<std::string> pending = components(url.standardized().path());
  std::vector<std::string> resolved;
  int hops = 0;
  std::size_t index = 0;
  while (index < pending.size()) {
    const std::string part = pending[index++];
    if (part == ".") continue;
    if (part == "..") {
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
    std::string host = rootFolder;
    for (const auto& r : resolved) host += "/" + r;
    struct stat info {};
    if (::lstat(host.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) continue;
    if (++hops > 32) break;  // a loop of links: keep what we have
    char target[PATH_MAX];
    const auto length = ::readlink(host.c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    const std::string link(target, static_cast<std::size_t>(length));
    resolved.pop_back();
    if (!link.empty() && link[0] == '/') resolved.clear();
    std::vector<std::string> rest = components(link);
    rest.insert(rest.end(), pending.begin() + static_cast<std::ptrdiff_t>(index), pending.end());
    pending = std::move(rest);
    index = 0;
  }
  std::string path;
  for (const auto& r : resolved) path += "/" + r;
  return URL::fileURL(path.empty() ? "/" : path);
}

bool fileExists(const URL& url, bool* isDirectory) {
  auto host = url.isFileURL() ? hostPath(resolvingSymlinksInPath(url).path()) : std::nullopt;
  struct stat info {};
  if (!host || ::stat(host->c_str(), &info) != 0) return false;
  if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
  return true;
}

std::optional<bool> isRegularFile(const URL& url) {
  auto host = url.isFileURL() ? hostPath(resolvingSymlinksInPath(url).path()) : std::nullopt;
  struct stat info {};
  if (!host || ::stat(host->c_str(), &info) != 0) return std::nullopt;
  return S_ISREG(info.st_mode);
}

bool isExecutableFile(const URL& url) {
  auto host = url.isFileURL() ? hostPath(resolvingSymlinksInPath(url).path()) : std::nullopt;
  struct stat info {};
  if (!host || ::stat(host->c_str(), &info) != 0) return false;
  // As root, access() grants execution to any file; ask for an execute bit as the platform does.
  return (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 && ::access(host->c_str(), X_OK) == 0;
}

}  // namespace host::fs
