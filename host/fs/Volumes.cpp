/*
 * Answers questions about mounted volumes from the installed backend's table, which is fetched
 * anew on each call; without a backend the answers are empty optionals.
 */
#include "host/fs/Volumes.h"

#include "host/core/ProcessGlobals.h"
#include "host/fs/FileSystem.h"

namespace host::fs {

VolumesBackend* volumesBackend() { return core::ProcessGlobals::backends().volumes; }

std::optional<std::vector<MountedVolume>> mountedVolumes() {
  auto* backend = volumesBackend();
  if (!backend) return std::nullopt;
  return backend->mountedVolumes();
}

std::optional<std::vector<URL>> mountedVolumeURLs(bool skipHiddenVolumes) {
  auto volumes = mountedVolumes();
  if (!volumes) return std::nullopt;
  std::vector<URL> urls;
  for (const auto& volume : *volumes)
    if (!skipHiddenVolumes || !volume.hidden) urls.push_back(URL::fileURL(volume.mountPoint));
  return urls;
}

std::optional<VolumeResourceValues> volumeResourceValues(const URL& url) {
  if (!url.isFileURL()) return std::nullopt;
  auto volumes = mountedVolumes();
  if (!volumes) return std::nullopt;
  const std::string path = resolvingSymlinksInPath(url.standardized()).path();
  const MountedVolume* holder = nullptr;
  for (const auto& volume : *volumes) {
    const std::string& mount = volume.mountPoint;
    // "/" needs its own test, as "//" would match no path. The added slash keeps "/Volumes/STICK2"
    // off "/Volumes/STICK".
    const bool holds = mount == "/" || path == mount || path.rfind(mount + "/", 0) == 0;
    // The longest mount point wins, so "/" holds only what no other volume does.
    if (holds && (!holder || mount.size() > holder->mountPoint.size())) holder = &volume;
  }
  if (!holder) return std::nullopt;
  // Filled by position: the order must match the struct's fields, since swapped flags would still
  // compile.
  return VolumeResourceValues{
      holder->isInternal, holder->isLocal,       holder->isRemovable,       holder->isEjectable,
      holder->isReadOnly, holder->totalCapacity, holder->availableCapacity, holder->localizedFormatDescription};
}

}  // namespace host::fs
