#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/fs/URL.h"
#include "main/disks/DiskReaders.h"
#include "main/disks/DiskTools.h"
#include "main/disks/USBEraseFormat.h"
#include "main/disks/USBEraseSafetyError.h"

namespace velmora {

// What an erase replaces: the whole physical disk, or one volume of an APFS container that holds
// other volumes too.
enum class USBEraseScope { wholeDisk, apfsVolume };
std::string caseName(USBEraseScope scope);

// Exactly what an erase will replace, as the checks found it.
struct USBEraseTarget {
  host::fs::URL volumeURL;
  std::string wholeDisk;
  std::string volumeDevice;
  std::optional<std::string> apfsContainer;
  USBEraseScope scope = USBEraseScope::wholeDisk;
  std::string originalName;
  std::string mediaName;
  std::uint64_t size = 0;
  std::string volumeIdentity;
  std::optional<USBEraseFormat> currentFormat;
  bool operator==(const USBEraseTarget&) const = default;
};

// The erase's checks and the erase itself. Each blocks the calling thread (never the main thread)
// for as long as its tools run, and keeps nothing between calls.

// The preflight, when the user asks to erase.
SafetyResult<USBEraseTarget> prepareEraseTarget(const DiskTools& tools, const host::fs::URL& volumeURL);
// The full validation.
SafetyResult<USBEraseTarget> validateEraseTarget(const DiskTools& tools, const host::fs::URL& volumeURL);
// The full validation again, right before erasing; refuses when the disk is no longer the one shown.
SafetyResult<USBEraseTarget> revalidateEraseTarget(const DiskTools& tools, const USBEraseTarget& shown);
SafetyResult<USBEraseTarget> makeEraseTarget(const DiskTools& tools, const ValidatedUSBVolume& volume,
                                             const std::string& noIdentityRefusal);
// The rules a volume of a shared APFS container must meet to be erased alone.
SafetyRefusal validateSharedAPFSVolume(const DiskTools& tools, const ValidatedUSBVolume& volume);
// Revalidates the target, erases it and finds the new volume: its URL, or why it failed.
SafetyResult<host::fs::URL> performErase(const DiskTools& tools, const USBEraseTarget& target, const std::string& name,
                                         USBEraseFormat format);
// The first mounted volume in "/Volumes" on the whole disk, looked for 30 times, 0.1 s apart.
std::optional<host::fs::URL> findRemountedDisk(const DiskTools& tools, const std::string& wholeDisk);
// The erased APFS volume under its new name, looked for 30 times, 0.1 s apart.
std::optional<host::fs::URL> findRemountedAPFSVolume(const DiskTools& tools, const USBEraseTarget& target,
                                                     const std::string& name);

// The disk utility's name of a format for "eraseDisk".
std::string diskutilFormatName(USBEraseFormat format);

}  // namespace velmora
