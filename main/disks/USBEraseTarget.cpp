/*
 * Decides whether a USB volume may be erased, erases it through diskutil and finds the volume that
 * macOS mounts afterwards. The preflight and the full validation both build a USBEraseTarget,
 * whose scope is one APFS volume when its container holds at least two, and the whole disk
 * otherwise. performErase validates once more and takes its device names from that fresh result,
 * not from the caller's copy. A refusal in one step ends the chain and is handed back to the
 * caller.
 */
#include "main/disks/USBEraseTarget.h"

#include <set>

#include "host/coding/Text.h"
#include "main/disks/DiskText.h"
#include "main/disks/VolumePath.h"

namespace velmora {

namespace {

// A search that finds nothing pauses for about three seconds in all (30 times 0.1 s), plus the
// time its tool calls take.
constexpr int kRemountPasses = 30;
constexpr double kRemountPause = 0.1;

// When this is true, the key holds text, so callers may dereference plistText for the same key
// without another null check.
bool isWholeDiskText(const PlistDictionary& dictionary, const std::string& key) {
  const auto* text = plistText(dictionary, key);
  return text && host::coding::matchesWholeDiskIdentifier(*text);
}

// The whole disks the Mac starts from, as "/" leads to them.
SafetyResult<std::set<std::string>> startupDisks(const DiskTools& tools) {
  // On APFS, "/" lives on a synthesized disk, so each physical store behind it is resolved to its
  // own whole disk, for example disk0s2 to disk0.
  auto root = diskutilInfo(tools, "/");
  if (!root) return root.error();
  std::set<std::string> disks;
  if (const auto found = root->find("APFSPhysicalStores"); found != root->end() && found->second.asList()) {
    for (const auto& element : *found->second.asList()) {
      const auto* entry = element.asDictionary();
      const auto* store = entry ? plistText(*entry, "APFSPhysicalStore") : nullptr;
      if (!store) continue;
      auto value = runDiskutilPlist(tools, {"info", "-plist", *store});
      // A failed lookup ends the check instead of leaving the disk out, because the caller takes a
      // disk missing from the set for one the Mac doesn't start from.
      if (!value) return value.error();
      const auto* info = (*value).asDictionary();
      if (!info) return refusal("macOS could not identify this disk.");
      if (isWholeDiskText(*info, "ParentWholeDisk")) {
        disks.insert(*plistText(*info, "ParentWholeDisk"));
      } else if (plistBool(*info, "WholeDisk") == true && host::coding::matchesWholeDiskIdentifier(*store)) {
        // The store can itself be a whole disk without partitions; its own identifier is then the
        // answer.
        disks.insert(*store);
      }
    }
  }
  // Fallback for when no store gave a disk. The parent of "/" is followed through its APFS store
  // if it has one, so disk3 backed by disk0s2 gives disk0; without a store, the parent counts only
  // if it is a whole, internal disk. If neither works the set stays empty, which
  // validateEraseTarget refuses.
  if (disks.empty() && isWholeDiskText(*root, "ParentWholeDisk")) {
    const auto parent = *plistText(*root, "ParentWholeDisk");
    auto parentInfo = diskutilInfo(tools, parent);
    if (!parentInfo) return parentInfo.error();
    if (const auto store = apfsPhysicalStoreIdentifier(*parentInfo)) {
      auto storeInfo = diskutilInfo(tools, *store);
      if (!storeInfo) return storeInfo.error();
      if (isWholeDiskText(*storeInfo, "ParentWholeDisk")) disks.insert(*plistText(*storeInfo, "ParentWholeDisk"));
    } else if (plistBool(*parentInfo, "WholeDisk") == true && plistBool(*parentInfo, "Internal") == true) {
      disks.insert(parent);
    }
  }
  return disks;
}

// True for "/Volumes/Stick"; false for "/", "/Volumes" and "/Volumes/Stick/Folder".
bool isDirectlyInVolumes(const host::fs::URL& url) {
  return url.path() != "/" && url.deletingLastPathComponent().path() == "/Volumes";
}

}  // namespace

std::string caseName(USBEraseScope scope) { return scope == USBEraseScope::wholeDisk ? "wholeDisk" : "apfsVolume"; }

// These are command arguments, kept apart from the display texts of rawValue: "Mac OS Extended" is
// "JHFS+" here, and "MS-DOS (FAT)" is "MS-DOS".
std::string diskutilFormatName(USBEraseFormat format) {
  switch (format) {
    case USBEraseFormat::apfs:
      return "APFS";
    case USBEraseFormat::hfs:
      return "JHFS+";
    case USBEraseFormat::exfat:
      return "ExFAT";
    case USBEraseFormat::fat:
      return "MS-DOS";
  }
  return {};
}

// For a volume alone on its disk this skips the startup disk, protected volume and Time Machine
// checks made in validateEraseTarget, so its result is fit for showing to the user but not for
// erasing.
SafetyResult<USBEraseTarget> prepareEraseTarget(const DiskTools& tools, const host::fs::URL& volumeURL) {
  auto volume = validateUSBWholeDisk(tools, volumeURL);
  if (!volume) return volume.error();
  if (plistBool(volume->diskInfo, "WritableMedia") == false) return refusal("This USB disk is not writable.");
  auto entry = apfsVolumeEntry(tools, *volume);
  if (!entry) return entry.error();
  if (entry->entry && entry->volumeCount >= 2) return validateEraseTarget(tools, volumeURL);
  // A volume that has its disk to itself is checked in full right before the erase.
  return makeEraseTarget(tools, *volume, "Velmora could not establish a stable identity for this USB disk.");
}

SafetyResult<USBEraseTarget> validateEraseTarget(const DiskTools& tools, const host::fs::URL& volumeURL) {
  auto volume = validateUSBWholeDisk(tools, volumeURL);
  if (!volume) return volume.error();
  const auto& diskInfo = volume->diskInfo;
  if (plistBool(diskInfo, "OSInternalMedia") == true || plistBool(diskInfo, "SystemImage") == true)
    return refusal("System media cannot be erased from Velmora.");
  if (plistBool(diskInfo, "WritableMedia") == false) return refusal("This USB disk is not writable.");

  auto startup = startupDisks(tools);
  if (!startup) return startup.error();
  // An empty set means the startup disk is unknown, not that there is none; without this test the
  // lookup below would pass any disk.
  if (startup->empty())
    return refusal("Velmora could not safely identify the Mac startup disk, so erasing is blocked.");
  if (startup->count(volume->wholeDisk)) return refusal("The startup disk can never be erased from Velmora.");

  auto target = makeEraseTarget(
      tools, *volume, "Velmora could not establish a stable identity for this USB disk, so erasing is blocked.");
  if (!target) return target.error();
  // Erasing the whole disk also destroys its other volumes, so the disk is searched and not just
  // the selected volume. A shared APFS volume has already passed its own checks inside
  // makeEraseTarget.
  if (target->scope == USBEraseScope::wholeDisk) {
    auto protectedVolume = diskHasProtectedVolume(tools, target->wholeDisk);
    if (!protectedVolume) return protectedVolume.error();
    if (*protectedVolume)
      return refusal("This USB disk contains a protected macOS or Time Machine volume, so Velmora will not erase it.");
    auto destination = isTimeMachineDestinationDisk(tools, target->wholeDisk);
    if (!destination) return destination.error();
    if (*destination) return refusal("This USB disk is a Time Machine destination, so Velmora will not erase it.");
  }
  return target;
}

// Runs the shared-volume checks itself, so a target with the apfsVolume scope can't be made
// without passing them.
SafetyResult<USBEraseTarget> makeEraseTarget(const DiskTools& tools, const ValidatedUSBVolume& volume,
                                             const std::string& noIdentityRefusal) {
  const auto& info = volume.volumeInfo;
  const std::string* identity = nullptr;
  // The first key present decides: an empty volume UUID is not passed over for the disk's.
  for (const char* key : {"VolumeUUID", "DiskUUID", "MediaUUID"})
    if ((identity = plistText(info, key))) break;
  // revalidateEraseTarget later compares this identity to notice a swapped disk, so no target is
  // built without one.
  if (!identity || identity->empty()) return refusal(noIdentityRefusal);

  auto entry = apfsVolumeEntry(tools, volume);
  if (!entry) return entry.error();
  auto scope = USBEraseScope::wholeDisk;
  // With one volume in the container the whole disk is erased; from two on, only the selected
  // volume is, and its neighbours stay.
  if (entry->entry && entry->volumeCount >= 2) {
    if (auto refused = validateSharedAPFSVolume(tools, volume)) return *refused;
    scope = USBEraseScope::apfsVolume;
  }

  const auto* device = plistText(info, "DeviceIdentifier");
  if (!device || !host::coding::matchesDiskIdentifier(*device))
    return refusal("The selected volume identifier could not be verified.");

  USBEraseTarget target;
  target.volumeURL = volume.volumeURL;
  target.wholeDisk = volume.wholeDisk;
  target.volumeDevice = *device;
  // Left unset when the key is absent; findRemountedAPFSVolume accepts no volume without it.
  if (const auto* container = plistText(info, "APFSContainerReference")) target.apfsContainer = *container;
  target.scope = scope;
  target.originalName = plistTextOr(info, "VolumeName");
  // An unnamed volume takes the last part of its path, for example "Stick" from "/Volumes/Stick".
  if (target.originalName.empty()) target.originalName = volume.volumeURL.lastPathComponent();
  target.mediaName = plistTextOr(volume.diskInfo, "MediaName");
  if (target.mediaName.empty()) target.mediaName = "USB Disk";
  auto size = plistUInt64(volume.diskInfo, "TotalSize");
  if (!size) size = plistUInt64(volume.diskInfo, "Size");
  // Zero stands for a size that neither key gave.
  target.size = size.value_or(0);
  target.volumeIdentity = *identity;
  target.currentFormat = detectEraseFormat(info);
  return target;
}

// Works by exclusion: a value that is missing or of the wrong type blocks just as a forbidden one
// does, and only a volume that gets past every test reaches the empty result at the end.
SafetyRefusal validateSharedAPFSVolume(const DiskTools& tools, const ValidatedUSBVolume& volume) {
  const auto blocked =
      refusal("This APFS volume may be protected or part of a system/backup group. Erasing is blocked.");
  auto entry = apfsVolumeEntry(tools, volume);
  if (!entry) return entry.error();
  if (!entry->entry || entry->volumeCount < 2) return blocked;
  const auto& volumeEntry = *entry->entry;
  const auto* device = plistText(volume.volumeInfo, "DeviceIdentifier");
  if (!device) return blocked;
  const auto* mountPoint = plistText(volumeEntry, "MountPoint");
  // Ties the container's entry to the selected path, so that the roles and group tested below
  // belong to the volume the user chose.
  if (!mountPoint || normalisedVolumePath(*mountPoint) != volume.volumeURL.path()) return blocked;
  // The list of roles must be there and be empty. A missing key, an element that isn't text and a
  // list such as ["Backup"] are all blocked.
  const auto roles = volumeEntry.find("Roles");
  if (roles == volumeEntry.end() || !roles->second.asList()) return blocked;
  for (const auto& role : *roles->second.asList())
    if (!role.asText()) return blocked;
  if (!roles->second.asList()->empty()) return blocked;
  // The presence of either key is enough; its value isn't read.
  if (volumeEntry.count("APFSVolumeGroupUUID") || volumeEntry.count("APFSVolumeGroupID")) return blocked;
  if (!isSliceIdentifier(*device)) return blocked;
  if (plistBool(volume.volumeInfo, "FileVault") == true || plistBool(volume.volumeInfo, "Encrypted") == true)
    return blocked;
  auto destination = isTimeMachineDestinationVolume(tools, volume.volumeURL);
  if (!destination) return destination.error();
  if (*destination) return refusal("Time Machine volumes can only be erased using Disk Utility.");
  return std::nullopt;
}

// Compares the disk, device, identity and scope, but not the name, size or format. If another
// stick has taken over disk4 and the same mount path, the disk matches but the identity differs,
// and the erase is refused.
SafetyResult<USBEraseTarget> revalidateEraseTarget(const DiskTools& tools, const USBEraseTarget& shown) {
  auto fresh = validateEraseTarget(tools, shown.volumeURL);
  if (!fresh) return fresh.error();
  if (fresh->wholeDisk != shown.wholeDisk || fresh->volumeIdentity != shown.volumeIdentity ||
      fresh->volumeDevice != shown.volumeDevice || fresh->scope != shown.scope)
    return refusal("The USB disk changed after the erase menu was opened. Erasing has been cancelled.");
  return fresh;
}

SafetyResult<host::fs::URL> performErase(const DiskTools& tools, const USBEraseTarget& target, const std::string& name,
                                         USBEraseFormat format) {
  auto fresh = revalidateEraseTarget(tools, target);
  if (!fresh) return fresh.error();
  std::vector<std::string> arguments;
  if (fresh->scope == USBEraseScope::apfsVolume) {
    // The eraseVolume command below carries no format argument, so another choice couldn't be
    // honoured; it is refused before anything is erased.
    if (format != USBEraseFormat::apfs) return refusal("Shared APFS volumes must retain their APFS format.");
    arguments = {"apfs", "eraseVolume", fresh->volumeDevice, "-name", name};
  } else {
    // For example, FAT with the name STICK on disk4 runs "eraseDisk MS-DOS STICK GPT /dev/disk4".
    arguments = {"eraseDisk", diskutilFormatName(format), name, "GPT", "/dev/" + fresh->wholeDisk};
  }
  // The erase alone has no time-out: stopping it halfway would leave the disk unusable.
  const auto result = tools.run(kDiskutilPath, arguments, std::nullopt);
  if (result.status != 0) {
    // The tool's error text comes first, then its output, then a fixed sentence. Trimming makes
    // text of mere white space count as empty.
    auto message = host::coding::trimmingWhitespaceAndNewlines(host::coding::decodeUTF8(result.error));
    if (message.empty()) message = host::coding::trimmingWhitespaceAndNewlines(host::coding::decodeUTF8(result.output));
    if (message.empty()) message = "macOS could not erase the USB disk.";
    return refusal(std::move(message));
  }
  // A whole-disk erase makes new partitions, so the old volume device proves nothing and the
  // search goes by disk. An erased APFS volume is looked up by its device instead.
  const auto found = fresh->scope == USBEraseScope::apfsVolume ? findRemountedAPFSVolume(tools, *fresh, name)
                                                               : findRemountedDisk(tools, fresh->wholeDisk);
  // The erase has already succeeded here, so a caller must not take this refusal to mean that the
  // old contents are still there.
  if (!found) return refusal("Erasing completed, but Velmora could not identify the newly mounted volume.");
  return *found;
}

std::optional<host::fs::URL> findRemountedDisk(const DiskTools& tools, const std::string& wholeDisk) {
  for (int pass = 0; pass < kRemountPasses; ++pass) {
    // A failed listing counts as "not mounted yet" and leads to the next pass.
    if (const auto volumes = tools.mountedVolumes(true)) {
      for (const auto& volume : *volumes) {
        // The path test needs no tool, so it comes before the lookup of the physical disk.
        if (volume.deletingLastPathComponent().path() != "/Volumes") continue;
        const auto disk = resolvePhysicalWholeDisk(tools, volume.path());
        if (disk && *disk == wholeDisk) return volume;
      }
    }
    tools.sleep(kRemountPause);
  }
  return std::nullopt;
}

std::optional<host::fs::URL> findRemountedAPFSVolume(const DiskTools& tools, const USBEraseTarget& target,
                                                     const std::string& name) {
  for (int pass = 0; pass < kRemountPasses; ++pass) {
    // A failed query isn't an error, as the volume may still be on its way back; the next pass
    // asks again.
    if (auto value = runDiskutilPlist(tools, {"info", "-plist", "/dev/" + target.volumeDevice})) {
      if (const auto* info = (*value).asDictionary()) {
        const auto* mountPoint = plistText(*info, "MountPoint");
        const auto* container = plistText(*info, "APFSContainerReference");
        const auto* volumeName = plistText(*info, "VolumeName");
        // Device, new name and container must all agree, so a volume that still reports a
        // different old name, or a device now in another container, is not taken for the result.
        if (plistTextOr(*info, "DeviceIdentifier") == target.volumeDevice && volumeName && *volumeName == name &&
            mountPoint && container && target.apfsContainer && *container == *target.apfsContainer) {
          const auto url = host::fs::URL::fileURL(*mountPoint).standardized();
          if (isDirectlyInVolumes(url)) return url;
        }
      }
    }
    tools.sleep(kRemountPause);
  }
  return std::nullopt;
}

}  // namespace velmora
