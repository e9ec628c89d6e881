/*
 * Turns a file URL into a mount point from the current mount table and hands that string to the
 * installed backend, which does the unmounting. A non-file URL, a missing backend, an unreadable
 * table and an unmatched path end in the same error code, with the URL or path in the sentence.
 */
#include "host/workspace/WorkspaceVolumes.h"

#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Volumes.h"

namespace host::workspace {
namespace {

// The platform's "no such volume".
constexpr std::int64_t kNoSuchVolume = -35;

core::Error noVolumeAt(const std::string& path) {
  return {"NSOSStatusErrorDomain", kNoSuchVolume, "There is no volume mounted at \u201c" + path + "\u201d."};
}

// The mount point the URL names: its standardised path as written, else with links resolved.
std::optional<std::string> mountPointOf(const fs::URL& url) {
  const auto volumes = fs::mountedVolumes();
  if (!volumes) return std::nullopt;
  auto find = [&](const std::string& path) -> std::optional<std::string> {
    for (const auto& volume : *volumes)
      if (volume.mountPoint == path) return volume.mountPoint;
    return std::nullopt;
  };
  const auto standard = url.standardized();
  // Links are resolved only when the path as written matches no mount point.
  if (auto found = find(standard.path())) return found;
  return find(fs::resolvingSymlinksInPath(standard).path());
}

}  // namespace

core::NotificationCenter& notificationCenter() {
  static core::NotificationCenter center;
  return center;
}

VolumeBackend* volumeBackend() { return core::ProcessGlobals::backends().workspaceVolumes; }

std::optional<core::Error> unmountAndEjectDevice(const fs::URL& url) {
  if (!url.isFileURL()) return noVolumeAt(url.absoluteString());
  auto* backend = volumeBackend();
  // Without a backend the mount table is not read, and the empty mount point returns before the
  // backend is dereferenced.
  const auto mountPoint = backend ? mountPointOf(url) : std::nullopt;
  if (!mountPoint) return noVolumeAt(url.standardized().path());
  return backend->unmountAndEject(*mountPoint);
}

}  // namespace host::workspace
