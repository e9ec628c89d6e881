#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace host::fs {

// One mounted volume as the system's mount table lists it.
struct MountedVolume {
  std::string mountPoint;  // a platform path: "/", "/Volumes/STICK"
  std::string name;
  bool hidden = false;
  // Each true, false or absent (unknown to the system).
  std::optional<bool> isInternal;
  std::optional<bool> isLocal;
  std::optional<bool> isRemovable;
  std::optional<bool> isEjectable;
  std::optional<bool> isReadOnly;
  // Bytes; absent when unknown.
  std::optional<std::int64_t> totalCapacity;
  std::optional<std::int64_t> availableCapacity;
  // "ExFAT", "MS-DOS (FAT32)", "Mac OS Extended (Journaled)", "APFS"; absent for a share.
  std::optional<std::string> localizedFormatDescription;
};

// The resource values of the volume that holds an item.
struct VolumeResourceValues {
  std::optional<bool> isInternal;
  std::optional<bool> isLocal;
  std::optional<bool> isRemovable;
  std::optional<bool> isEjectable;
  std::optional<bool> isReadOnly;
  std::optional<std::int64_t> totalCapacity;
  std::optional<std::int64_t> availableCapacity;
  std::optional<std::string> localizedFormatDescription;
};

// The mounted volumes' root URLs, in the mount table's order, read afresh at every call; hidden
// volumes are left out when asked. Nothing when the table cannot be read (no desktop). Any thread.
std::optional<std::vector<URL>> mountedVolumeURLs(bool skipHiddenVolumes = false);
// The mount table itself, read afresh. Any thread.
std::optional<std::vector<MountedVolume>> mountedVolumes();
// The values of the mounted volume holding the item at the URL (the one whose mount point is the
// longest prefix of the URL's path, links resolved); nothing for an item on no mounted volume.
std::optional<VolumeResourceValues> volumeResourceValues(const URL& url);

// Where the mount table comes from: the simulated desktop's disk scenario.
class VolumesBackend {
 public:
  virtual ~VolumesBackend() = default;
  virtual std::optional<std::vector<MountedVolume>> mountedVolumes() = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
VolumesBackend* volumesBackend();

}  // namespace host::fs
