#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/defaults/Value.h"
#include "host/fs/URL.h"
#include "main/disks/DiskTools.h"
#include "main/disks/USBEraseFormat.h"
#include "main/disks/USBEraseSafetyError.h"

namespace velmora {

using PlistValue = host::defaults::Value;
using PlistDictionary = host::defaults::Dictionary;

// What the gate admits: a mounted volume in "/Volumes" on a physical, external, non-virtual USB
// whole disk, with what the disk utility said about both.
struct ValidatedUSBVolume {
  host::fs::URL volumeURL;
  PlistDictionary volumeInfo;
  std::string wholeDisk;
  PlistDictionary diskInfo;
};

// The volume's entry in its container's APFS listing, and how many volumes that container holds.
struct APFSVolumeEntry {
  std::optional<PlistDictionary> entry;
  std::size_t volumeCount = 0;
};

// The readers of the erase flow. Each runs its tools one after another on the calling thread (never
// the main thread) and answers a fact or the refusal to show; none changes anything on disk.

// "diskutil" with the arguments (15 s), its standard output read as a property list.
SafetyResult<PlistValue> runDiskutilPlist(const DiskTools& tools, const std::vector<std::string>& arguments);
// "diskutil info -plist" of a path or disk identifier, which must be a dictionary.
SafetyResult<PlistDictionary> diskutilInfo(const DiskTools& tools, const std::string& pathOrIdentifier);
// The first disk identifier found in the value: a store or device identifier before nested values.
std::optional<std::string> firstDiskIdentifier(const PlistValue& value);
// The APFS physical store an information dictionary names.
std::optional<std::string> apfsPhysicalStoreIdentifier(const PlistDictionary& info);
// The physical whole disk that carries a volume, through stores, virtual parents and containers.
SafetyResult<std::string> resolvePhysicalWholeDisk(const DiskTools& tools, const std::string& pathOrIdentifier);
// Adds every device and store identifier found in the value, at any depth.
void collectDiskIdentifiers(const PlistValue& value, std::set<std::string>& identifiers);
// Every text under a key whose lower-cased name contains "role", at any depth.
std::vector<std::string> collectRoleStrings(const PlistValue& value);
bool rolesContainProtectedKeyword(const PlistValue& value);
// Whether any volume of the whole disk is "/", holds "Backups.backupdb" or has a protected role.
SafetyResult<bool> diskHasProtectedVolume(const DiskTools& tools, const std::string& wholeDisk);
// Whether a Time Machine destination's mount point lies on the whole disk ("tmutil destinationinfo").
SafetyResult<bool> isTimeMachineDestinationDisk(const DiskTools& tools, const std::string& wholeDisk);
// Whether the volume is a Time Machine destination ("tmutil destinationinfo -X").
SafetyResult<bool> isTimeMachineDestinationVolume(const DiskTools& tools, const host::fs::URL& volumeURL);
// The gate every erase passes first.
SafetyResult<ValidatedUSBVolume> validateUSBWholeDisk(const DiskTools& tools, const host::fs::URL& volumeURL);
// For an APFS volume, its entry in its container's listing; (none, 0) for any other volume.
SafetyResult<APFSVolumeEntry> apfsVolumeEntry(const DiskTools& tools, const ValidatedUSBVolume& volume);

// A Boolean key: a Bool, or a number (non-zero is true); absent for anything else.
std::optional<bool> plistBool(const PlistDictionary& dictionary, const std::string& key);
// A size key: a non-negative integer, or a real truncated toward zero; absent for a negative number
// and anything else.
std::optional<std::uint64_t> plistUInt64(const PlistDictionary& dictionary, const std::string& key);
// The volume's present format, from its file-system type, name and content texts.
std::optional<USBEraseFormat> detectEraseFormat(const PlistDictionary& info);

// A text value of a dictionary; nothing when the key is missing or holds something else.
const std::string* plistText(const PlistDictionary& dictionary, const std::string& key);
// The same text, or `fallback` when there is none.
std::string plistTextOr(const PlistDictionary& dictionary, const std::string& key, std::string fallback = {});

}  // namespace velmora
