#include "host/fs/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::optional<std::vector<URL>> contentsOfDirectory(const URL& folder) {
  const auto resolvedFolder = resolvingSymlinksInPath(folder);
  auto host = folder.isFileURL() ? hostPath(resolvedFolder.path()) : std::nullopt;
  if (!host) return std::nullopt;
  DIR* dir = ::opendir(host->c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (auto entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  std::vector<URL> urls;
  for (const auto& name : names) urls.push_back(folder.appendingPathComponent(name));
  return urls;
}

namespace {

constexpr const char* kFinderInfo = "com.apple.FinderInfo";
constexpr unsigned char kExtensionHiddenBit = 0x10;  // in the low byte of the Finder flags (offset 9)

std::optional<std::string> hostItem(const URL& url) {
  if (!url.isFileURL()) return std::nullopt;
  return hostPath(resolvingSymlinksInPath(url).path());
}

}  // namespace

std::optional<std::string> extendedAttribute(const URL& url, const std::string& name) {
  auto host = hostItem(url);
  if (!host) return std::nullopt;
  const std::string stored = "user." + name;
  auto size = ::getxattr(host->c_str(), stored.c_str(), nullptr, 0);
  if (size < 0) return std::nullopt;
  std::string value(static_cast<std::size_t>(size), '\0');
  size = ::getxattr(host->c_str(), stored.c_str(), value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(size));
  return value;
}

bool setExtendedAttribute(const URL& url, const std::string& name, const std::string& value) {
  auto host = hostItem(url);
  return host && ::setxattr(host->c_str(), ("user." + name).c_str(), value.data(), value.size(), 0) == 0;
}

bool removeExtendedAttribute(const URL& url, const std::string& name) {
  auto host = hostItem(url);
  if (!host) return false;
  return ::removexattr(host->c_str(), ("user." + name).c_str()) == 0 || errno == ENODATA;
}

bool isExtensionHidden(const URL& url) {
  auto info = extendedAttribute(url, kFinderInfo);
  return info && info->size() >= 10 && (static_cast<unsigned char>((*info)[9]) & kExtensionHiddenBit) != 0;
}

bool setExtensionHidden(const URL& url, bool hidden) {
  std::string info = extendedAttribute(url, kFinderInfo).value_or(std::string());
  if (info.size() < 32) info.resize(32, '\0');
  auto flags = static_cast<unsigned char>(info[9]);
  flags = hidden ? (flags | kExtensionHiddenBit) : (flags & ~kExtensionHiddenBit);
  info[9] = static_cast<char>(flags);
  return setExtendedAttribute(url, kFinderInfo, info);
}

std::string displayName(const URL& url) {
  std::string name = url.lastPathComponent();
  if (isExtensionHidden(url) && !url.pathExtension().empty()) name = url.deletingPathExtension().lastPathComponent();
  std::replace(name.begin(), name.end(), ':', '/');
  return name;
}

}  // namespace host::fs
