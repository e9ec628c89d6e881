#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/fs/URL.h"
#include "main/launcher/LauncherPopoverItem.h"

namespace velmora {

// The list edits and decisions behind a launcher's volume rows, as values in and values out.

// Eject and Rename for a disk image and for a volume that is, or may yet turn out to be, a Time
// Machine backup; Eject, Rename and Erase for any other. `diskImagePaths` are normalised mount points.
int launcherVolumeButtonCount(const host::fs::URL& volume, const std::set<std::string>& diskImagePaths,
                              std::optional<bool> isBackupVolume);

// The rows with every item row of the volume at `oldPath` (a standardized path) made a row of
// `newURL` titled `newTitle`, inside groups too; every other row stays as it was.
std::vector<LauncherPopoverItem> replacingVolumeRows(const std::vector<LauncherPopoverItem>& items,
                                                     const std::string& oldPath, const host::fs::URL& newURL,
                                                     const std::string& newTitle);

// The rows without the item rows of the volume at `path` (a standardized path). Groups, separators
// and the manage row stay, and rows inside groups are not touched.
std::vector<LauncherPopoverItem> removingVolumeRows(std::vector<LauncherPopoverItem> items, const std::string& path);

struct LauncherVolumeSection {
  std::vector<LauncherPopoverItem> items;
  int dynamicVolumeCount = 0;
  bool operator==(const LauncherVolumeSection&) const = default;
};
// The root's rows with its volumes section, the `dynamicVolumeCount` rows before a final separator
// and manage row, made again from `volumeRows` (none when mounted drives are not shown). The manage
// row, when there was one, stays last; a separator goes before each part that follows other rows.
LauncherVolumeSection rebuildingVolumeSection(std::vector<LauncherPopoverItem> items, int dynamicVolumeCount,
                                              const std::vector<LauncherPopoverItem>& volumeRows);

// Where a renamed volume is mounted, for the rows of a launcher that stays open. `computed` is the
// old URL's parent with the new name; when another volume held that mount point before the rename
// (`mountPointsBefore`, standardized paths), the system mounted the renamed one elsewhere, and it is
// the one volume of `mountedAfter` whose mount point was not among them. None when there is no
// single such volume.
std::optional<host::fs::URL> renamedVolumeURL(const host::fs::URL& oldURL, const std::string& newName,
                                              const std::set<std::string>& mountPointsBefore,
                                              const std::vector<host::fs::URL>& mountedAfter);

}  // namespace velmora
