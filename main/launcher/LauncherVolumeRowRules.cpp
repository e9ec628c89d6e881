/*
 * Holds the rules for volume rows in a launcher's item list: how many buttons a row gets, and how
 * the rows change when volumes are renamed, ejected or mounted. The functions keep no state and
 * work on the lists and paths passed in, returning new values for the caller to put in place. Rows
 * are matched to a volume by standardized path.
 */
#include "main/launcher/LauncherVolumeRowRules.h"

#include <algorithm>

#include "main/disks/VolumePath.h"
#include "main/launcher/LauncherStore.h"

namespace velmora {

using host::fs::URL;

namespace {

// Only file URLs name volumes: a web address whose path is a mount point is no volume row.
bool isRowOfVolume(const LauncherPopoverItem& row, const std::string& path) {
  return row.isItem() && row.url.isFileURL() && launcherStandardizedPath(row.url) == path;
}

}  // namespace

int launcherVolumeButtonCount(const URL& volume, const std::set<std::string>& diskImagePaths,
                              std::optional<bool> isBackupVolume) {
  // A volume from a disk image has two buttons whatever the classifier says. Otherwise the third
  // needs a definite false; an unknown answer gives two.
  if (diskImagePaths.contains(normalisedVolumePath(volume))) return 2;
  return isBackupVolume == false ? 3 : 2;
}

// Goes into groups as well, rebuilding each with its kind kept, so a volume listed inside a group
// is renamed too.
std::vector<LauncherPopoverItem> replacingVolumeRows(const std::vector<LauncherPopoverItem>& items,
                                                     const std::string& oldPath, const URL& newURL,
                                                     const std::string& newTitle) {
  std::vector<LauncherPopoverItem> replaced;
  replaced.reserve(items.size());
  for (const auto& row : items) {
    if (isRowOfVolume(row, oldPath))
      replaced.push_back(LauncherPopoverItem::item(newTitle, newURL));
    else if (row.isGroup())
      replaced.push_back(
          LauncherPopoverItem::group(row.kind, replacingVolumeRows(row.rows, oldPath, newURL, newTitle)));
    else
      replaced.push_back(row);
  }
  return replaced;
}

// Removes matching rows at the top level only; rows inside groups stay.
std::vector<LauncherPopoverItem> removingVolumeRows(std::vector<LauncherPopoverItem> items, const std::string& path) {
  std::erase_if(items, [&](const LauncherPopoverItem& row) { return isRowOfVolume(row, path); });
  return items;
}

// Takes the end of the list apart and rebuilds it. With A, separator, V1, V2, separator, manage
// and a count of 2, all but A is removed; new rows of V1 alone then give A, separator, V1,
// separator, manage and a count of 1.
LauncherVolumeSection rebuildingVolumeSection(std::vector<LauncherPopoverItem> items, int dynamicVolumeCount,
                                              const std::vector<LauncherPopoverItem>& volumeRows) {
  bool hadManageRow = false;
  if (!items.empty() && items.back().isManage()) {
    items.pop_back();
    if (!items.empty() && items.back().isSeparator()) items.pop_back();
    hadManageRow = true;
  }
  // The count is taken as it stands, even after rows of the section went (an eject that kept the
  // launcher open): the section's own leading separator then goes with the last of them.
  if (dynamicVolumeCount > 0 && !items.empty()) {
    const auto count = std::min(static_cast<std::size_t>(dynamicVolumeCount), items.size());
    items.erase(items.end() - static_cast<std::ptrdiff_t>(count), items.end());
    if (!items.empty() && items.back().isSeparator()) items.pop_back();
  }
  LauncherVolumeSection section{std::move(items), 0};
  if (!volumeRows.empty()) {
    // No separator is added when nothing stands above the section, so the list never begins with
    // one.
    if (!section.items.empty()) section.items.push_back(LauncherPopoverItem::separator());
    section.items.insert(section.items.end(), volumeRows.begin(), volumeRows.end());
    section.dynamicVolumeCount = static_cast<int>(volumeRows.size());
  }
  if (hadManageRow) {
    if (!section.items.empty()) section.items.push_back(LauncherPopoverItem::separator());
    section.items.push_back(LauncherPopoverItem::manage());
  }
  return section;
}

std::optional<URL> renamedVolumeURL(const URL& oldURL, const std::string& newName,
                                    const std::set<std::string>& mountPointsBefore,
                                    const std::vector<URL>& mountedAfter) {
  URL computed = oldURL.deletingLastPathComponent().appendingPathComponent(newName).standardized();
  // Renaming /Volumes/Old to New gives /Volumes/New, which is accepted if nothing was mounted
  // there before. If that path was taken, the volume must have come up elsewhere, so the new mount
  // points are searched.
  if (!mountPointsBefore.contains(computed.path())) return computed;
  std::optional<URL> moved;
  for (const auto& volume : mountedAfter) {
    if (mountPointsBefore.contains(volume.standardized().path())) continue;
    // Two new mount points leave it open which one is the renamed volume, so the answer is none,
    // as it is when there is no new one.
    if (moved) return std::nullopt;
    moved = volume.standardized();
  }
  return moved;
}

}  // namespace velmora
