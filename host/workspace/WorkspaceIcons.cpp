/*
 * Reduces a path to one kind name and asks for the icon of that kind; the image is requested by
 * kind alone, so two items of one kind make the same request.
 */
#include "host/workspace/WorkspaceIcons.h"

#include <algorithm>
#include <cctype>

#include "host/fs/FileSystem.h"
#include "host/fs/Volumes.h"

namespace host::workspace {
namespace {

bool isMountPoint(const std::string& path) {
  const auto volumes = fs::mountedVolumes();
  if (!volumes) return false;
  return std::any_of(volumes->begin(), volumes->end(),
                     [&](const fs::MountedVolume& volume) { return volume.mountPoint == path; });
}

std::string kindOfItem(const std::string& path) {
  if (path.empty() || path.front() != '/') return "document";
  const auto url = fs::resolvingSymlinksInPath(fs::URL::fileURL(path).standardized());
  // Without values, as for a path where nothing exists, the item counts as a document instead of
  // failing.
  const auto values = fs::itemValues(url);
  if (!values) return "document";
  // Packages are settled before the directory test, so a bundle is not reported as a folder;
  // "Foo.APP" lowers to "app" and gives "application".
  if (values->isPackage) {
    auto extension = url.pathExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "app" ? "application" : "package";
  }
  if (!values->isDirectory) return "document";
  return isMountPoint(url.path()) ? "volume" : "folder";
}

}  // namespace

gfx::Image iconForFile(const std::string& path) { return gfx::Image::workspaceIcon(kindOfItem(path)); }

}  // namespace host::workspace
