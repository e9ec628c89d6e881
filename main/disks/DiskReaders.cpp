/*
 * Questions `diskutil` and `tmutil` and turns their answers into decisions for erasing: which
 * physical disk a volume lies on, whether that is an external USB disk, and whether it holds
 * protected volumes or serves Time Machine. The tools are run through `DiskTools`, and small typed
 * readers pick values out of their property lists, treating a missing key and a wrong type alike.
 * The checks hand back either an answer or a refusal with a sentence to show.
 * `validateUSBWholeDisk` makes the volume record that `apfsVolumeEntry` works from.
 */
#include "main/disks/DiskReaders.h"

#include <cmath>

#include "host/coding/PropertyList.h"
#include "host/coding/Text.h"
#include "host/fs/FileSystem.h"
#include "main/disks/DiskText.h"
#include "main/disks/VolumePath.h"

namespace velmora {

namespace {

constexpr double kInspectionTimeout = 15;
constexpr const char* kNoDestinationsPhrase = "no destinations configured";
constexpr int kResolveStepBudget = 10;

const host::defaults::List* listAt(const PlistDictionary& dictionary, const std::string& key) {
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : found->second.asList();
}

// The dictionaries of a list that holds nothing else; nothing when any element is something else.
std::optional<std::vector<const PlistDictionary*>> dictionariesOf(const host::defaults::List* list) {
  // A missing list gives nothing but an empty one gives an empty vector, so callers can tell
  // broken data from a list without entries.
  if (!list) return std::nullopt;
  std::vector<const PlistDictionary*> dictionaries;
  for (const auto& element : *list) {
    const auto* dictionary = element.asDictionary();
    if (!dictionary) return std::nullopt;
    dictionaries.push_back(dictionary);
  }
  return dictionaries;
}

bool containsNoDestinationsPhrase(const std::string& text) {
  return lowercased(text).find(kNoDestinationsPhrase) != std::string::npos;
}

}  // namespace

const std::string* plistText(const PlistDictionary& dictionary, const std::string& key) {
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : found->second.asText();
}

std::string plistTextOr(const PlistDictionary& dictionary, const std::string& key, std::string fallback) {
  const auto* text = plistText(dictionary, key);
  return text ? *text : fallback;
}

// There are three answers, as a missing or unreadable value is not the same as false. Callers
// compare with `== true` or `!= false` to choose which side an unknown value falls on.
std::optional<bool> plistBool(const PlistDictionary& dictionary, const std::string& key) {
  const auto found = dictionary.find(key);
  if (found == dictionary.end()) return std::nullopt;
  const auto& value = found->second;
  if (const auto* flag = value.asBool()) return *flag;
  if (const auto* integer = value.asInteger()) return *integer != 0;
  if (const auto* real = value.asReal()) return *real != 0;
  return std::nullopt;
}

std::optional<std::uint64_t> plistUInt64(const PlistDictionary& dictionary, const std::string& key) {
  const auto found = dictionary.find(key);
  if (found == dictionary.end()) return std::nullopt;
  const auto& value = found->second;
  if (const auto* integer = value.asInteger()) {
    if (*integer < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*integer);
  }
  if (const auto* real = value.asReal()) {
    // 2^64 is the first real that no longer fits.
    if (std::isnan(*real) || *real < 0 || *real >= 18446744073709551616.0) return std::nullopt;
    // Fractions are dropped, so 1023.9 gives 1023. The range test has to come first, because
    // converting a real that does not fit the integer type is undefined.
    return static_cast<std::uint64_t>(std::trunc(*real));
  }
  return std::nullopt;
}

std::optional<USBEraseFormat> detectEraseFormat(const PlistDictionary& info) {
  std::string joined;
  for (const char* key : {"FilesystemType", "FilesystemName", "Content"}) {
    const auto* text = plistText(info, key);
    if (!text) continue;
    if (!joined.empty()) joined += ' ';
    joined += *text;
  }
  // The descriptions are searched as one lower-case text, so any of the three keys may give the
  // format away: "msdos" with "DOS_FAT_32" becomes "msdos dos_fat_32" and is FAT by its first
  // word.
  const auto text = lowercased(joined);
  const auto has = [&](const char* word) { return text.find(word) != std::string::npos; };
  if (has("apfs")) return USBEraseFormat::apfs;
  if (has("exfat")) return USBEraseFormat::exfat;
  if (has("hfs") || has("journaled")) return USBEraseFormat::hfs;
  if (has("msdos") || has("fat32")) return USBEraseFormat::fat;
  // Accepted only as the whole text; within a longer one, "fat" may be part of another word.
  if (text == "fat") return USBEraseFormat::fat;
  return std::nullopt;
}

SafetyResult<PlistValue> runDiskutilPlist(const DiskTools& tools, const std::vector<std::string>& arguments) {
  // The output is parsed only after status 0. A failure of the runner arrives as -1, so its
  // message, such as the one for a time-out, is passed on just like the tool's own error text.
  const auto result = tools.run(kDiskutilPath, arguments, kInspectionTimeout);
  if (result.status != 0) {
    auto message = host::coding::trimmingWhitespaceAndNewlines(host::coding::decodeUTF8(result.error));
    if (message.empty()) message = "macOS could not inspect this disk.";
    return refusal(std::move(message));
  }
  const auto parsed = host::coding::decodePropertyList(result.output);
  if (parsed) return SafetyResult<PlistValue>(*parsed);
  return refusal("macOS returned invalid disk information.");
}

SafetyResult<PlistDictionary> diskutilInfo(const DiskTools& tools, const std::string& pathOrIdentifier) {
  auto value = runDiskutilPlist(tools, {"info", "-plist", pathOrIdentifier});
  if (!value) return value.error();
  if (const auto* dictionary = (*value).asDictionary()) return PlistDictionary(*dictionary);
  return refusal("macOS could not identify this disk.");
}

// Searches depth first through texts, dictionaries and lists: a list holding {"APFSPhysicalStore":
// "disk4s2"} gives "disk4s2". In a dictionary the two named keys are tried before the walk through
// its entries, which could otherwise meet some other nested identifier first.
std::optional<std::string> firstDiskIdentifier(const PlistValue& value) {
  if (const auto* text = value.asText()) {
    if (host::coding::matchesDiskIdentifier(*text)) return *text;
    return std::nullopt;
  }
  if (const auto* dictionary = value.asDictionary()) {
    for (const char* key : {"APFSPhysicalStore", "DeviceIdentifier"}) {
      const auto* text = plistText(*dictionary, key);
      if (text && host::coding::matchesDiskIdentifier(*text)) return *text;
    }
    for (const auto& [key, element] : *dictionary)
      if (auto found = firstDiskIdentifier(element)) return found;
    return std::nullopt;
  }
  if (const auto* list = value.asList()) {
    for (const auto& element : *list)
      if (auto found = firstDiskIdentifier(element)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> apfsPhysicalStoreIdentifier(const PlistDictionary& info) {
  for (const char* key : {"APFSPhysicalStores", "APFSPhysicalStore"}) {
    const auto found = info.find(key);
    if (found == info.end()) continue;
    // A plural key without a usable identifier does not end the search; the singular one still
    // gets its turn.
    if (auto identifier = firstDiskIdentifier(found->second)) return identifier;
  }
  return std::nullopt;
}

SafetyResult<std::string> resolvePhysicalWholeDisk(const DiskTools& tools, const std::string& pathOrIdentifier) {
  const auto unresolved = refusal("Velmora could not resolve this volume to a physical disk.");
  auto first = diskutilInfo(tools, pathOrIdentifier);
  if (!first) return first.error();
  PlistDictionary current = std::move(*first);
  std::set<std::string> visited;
  int budget = kResolveStepBudget;
  // Each turn moves one step nearer to the hardware, trying the APFS physical store, then the
  // parent whole disk, then the APFS container. Take a volume disk5s1 whose store is disk4s2, a
  // part of disk4: the first turn moves to disk4s2, and the second asks about disk4, finds neither
  // a store nor "virtual", and answers disk4.
  while (true) {
    const auto identifier = plistTextOr(current, "DeviceIdentifier");
    // An identifier met before means that the descriptions lead in a circle. One that is absent
    // cannot be compared, so there only the step budget ends the walk.
    if (!identifier.empty() && !visited.insert(identifier).second) return unresolved;

    std::optional<PlistDictionary> next;
    if (const auto store = apfsPhysicalStoreIdentifier(current)) {
      auto info = diskutilInfo(tools, *store);
      if (!info) return info.error();
      next = std::move(*info);
    } else if (const auto* parent = plistText(current, "ParentWholeDisk");
               parent && host::coding::matchesWholeDiskIdentifier(*parent) && *parent != identifier) {
      auto info = diskutilInfo(tools, *parent);
      if (!info) return info.error();
      // A parent that has a physical store of its own, or calls itself virtual, is not the
      // hardware yet, so the walk goes on from it.
      if (!apfsPhysicalStoreIdentifier(*info) && lowercased(plistTextOr(*info, "VirtualOrPhysical")) != "virtual")
        return std::string(*parent);
      next = std::move(*info);
    } else if (const auto* container = plistText(current, "APFSContainerReference");
               container && host::coding::matchesDiskIdentifier(*container) && *container != identifier) {
      auto info = diskutilInfo(tools, *container);
      if (!info) return info.error();
      next = std::move(*info);
    } else {
      // With nothing left to follow, the current disk must itself say that it is whole and have an
      // identifier of that form.
      if (plistBool(current, "WholeDisk") == true && host::coding::matchesWholeDiskIdentifier(identifier))
        return identifier;
      return unresolved;
    }
    current = std::move(*next);
    // The tenth move without an answer ends in a refusal, which bounds the number of tool runs.
    if (--budget == 0) return unresolved;
  }
}

void collectDiskIdentifiers(const PlistValue& value, std::set<std::string>& identifiers) {
  if (const auto* dictionary = value.asDictionary()) {
    for (const auto& [key, element] : *dictionary) {
      // Identifiers under other keys, such as "ParentWholeDisk", are not taken. The set keeps each
      // one once, so `diskHasProtectedVolume` inspects none twice.
      if (key == "DeviceIdentifier" || key == "APFSPhysicalStore") {
        const auto* text = element.asText();
        if (text && host::coding::matchesDiskIdentifier(*text)) identifiers.insert(*text);
      }
      collectDiskIdentifiers(element, identifiers);
    }
  } else if (const auto* list = value.asList()) {
    for (const auto& element : *list) collectDiskIdentifiers(element, identifiers);
  }
}

std::vector<std::string> collectRoleStrings(const PlistValue& value) {
  std::vector<std::string> roles;
  if (const auto* dictionary = value.asDictionary()) {
    for (const auto& [key, element] : *dictionary) {
      if (lowercased(key).find("role") == std::string::npos) continue;
      if (const auto* text = element.asText()) {
        roles.push_back(*text);
      } else if (const auto* list = element.asList()) {
        // Only a list that holds texts alone is a list of roles.
        std::vector<std::string> texts;
        bool allTexts = true;
        for (const auto& item : *list) {
          if (const auto* itemText = item.asText()) {
            texts.push_back(*itemText);
          } else {
            allTexts = false;
            break;
          }
        }
        if (allTexts) roles.insert(roles.end(), texts.begin(), texts.end());
      }
    }
    // This second pass finds roles nested at any depth. It visits the role entries again without
    // adding them twice, because a plain text, or a list of texts, yields nothing by itself.
    for (const auto& [key, element] : *dictionary) {
      auto nested = collectRoleStrings(element);
      roles.insert(roles.end(), nested.begin(), nested.end());
    }
  } else if (const auto* list = value.asList()) {
    for (const auto& element : *list) {
      auto nested = collectRoleStrings(element);
      roles.insert(roles.end(), nested.begin(), nested.end());
    }
  }
  return roles;
}

bool rolesContainProtectedKeyword(const PlistValue& value) {
  static constexpr const char* kProtected[] = {"backup",   "time machine", "system",    "data",   "preboot",
                                               "recovery", "vm",           "installer", "update", "sidecar"};
  for (const auto& role : collectRoleStrings(value)) {
    const auto text = lowercased(role);
    // The word may stand anywhere in the role, so "Recovery" matches, and so would "Database"
    // through "data": a doubtful role counts as protected.
    for (const char* word : kProtected)
      if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

SafetyResult<bool> diskHasProtectedVolume(const DiskTools& tools, const std::string& wholeDisk) {
  // The listing supplies the identifiers, each is inspected in turn, and one that names an APFS
  // container has that container's volumes read too. The first sign of protection answers true,
  // while a query that fails gives a refusal and not false.
  auto listing = runDiskutilPlist(tools, {"list", "-plist", "/dev/" + wholeDisk});
  if (!listing) return listing.error();
  std::set<std::string> identifiers;
  collectDiskIdentifiers(*listing, identifiers);
  // With no identifiers the loop would not run and the disk would come out as unprotected.
  if (identifiers.empty()) return refusal("Disk protection information is incomplete. Erasing is blocked.");

  for (const auto& identifier : identifiers) {
    auto value = runDiskutilPlist(tools, {"info", "-plist", identifier});
    if (!value) return value.error();
    const auto* info = (*value).asDictionary();
    // The answer must describe the very disk asked about, or the checks below would judge another
    // one.
    if (!info || plistTextOr(*info, "DeviceIdentifier") != identifier)
      return refusal("Disk protection information is invalid. Erasing is blocked.");

    const auto mountPoint = plistTextOr(*info, "MountPoint");
    if (mountPoint == "/") return true;
    // Time Machine keeps its backups in a folder of this name on HFS+ volumes, so finding it marks
    // a backup disk whatever the roles say.
    if (!mountPoint.empty() &&
        host::fs::fileExists(host::fs::URL::fileURL(mountPoint).appendingPathComponent("Backups.backupdb")))
      return true;
    if (rolesContainProtectedKeyword(*value)) return true;

    const auto* container = plistText(*info, "APFSContainerReference");
    if (!container || !host::coding::matchesDiskIdentifier(*container)) continue;
    auto apfs = runDiskutilPlist(tools, {"apfs", "list", "-plist", *container});
    if (!apfs) return apfs.error();
    const auto invalid = refusal("APFS protection information is invalid. Erasing is blocked.");
    const auto* root = (*apfs).asDictionary();
    if (!root) return invalid;
    const auto containers = dictionariesOf(listAt(*root, "Containers"));
    if (!containers) return invalid;
    const host::defaults::List* volumes = nullptr;
    for (const auto* candidate : *containers) {
      // Only the container asked for counts, and an entry for it without a volume list is passed
      // over.
      if (plistTextOr(*candidate, "ContainerReference") != *container) continue;
      volumes = listAt(*candidate, "Volumes");
      if (volumes) break;
    }
    if (!volumes) return invalid;
    // Looks at all volumes of the container, since they share its storage: a protected sibling is
    // enough to answer true.
    if (rolesContainProtectedKeyword(PlistValue(*volumes))) return true;
  }
  return false;
}

SafetyResult<bool> isTimeMachineDestinationDisk(const DiskTools& tools, const std::string& wholeDisk) {
  const auto result = tools.run(kTmutilPath, {"destinationinfo"}, kInspectionTimeout);
  if (result.status != 0) {
    // The tool fails when no destination is set up, so this phrase in either stream means a plain
    // no; any other failure leaves the status unknown and is refused.
    if (containsNoDestinationsPhrase(host::coding::decodeUTF8(result.output) + "\n" +
                                     host::coding::decodeUTF8(result.error)))
      return false;
    return refusal("Velmora could not verify Time Machine status, so erasing is blocked.");
  }
  for (const auto& rawLine : linesOf(host::coding::decodeUTF8(result.output))) {
    const auto line = host::coding::trimmingWhitespaceAndNewlines(rawLine);
    if (lowercased(line).rfind("mount point", 0) != 0) continue;
    // From a line such as "Mount Point : /Volumes/Backup" the path is everything after the first
    // colon, trimmed; colons further on stay part of it.
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto path = host::coding::trimmingWhitespaceAndNewlines(std::string_view(line).substr(colon + 1));
    if (path.empty() || !host::fs::fileExists(host::fs::URL::fileURL(path))) continue;
    // The destination is traced to its physical disk, so one on a different volume of the same
    // disk matches too.
    const auto disk = resolvePhysicalWholeDisk(tools, path);
    if (disk && *disk == wholeDisk) return true;
  }
  return false;
}

SafetyResult<bool> isTimeMachineDestinationVolume(const DiskTools& tools, const host::fs::URL& volumeURL) {
  // Unlike the check for a whole disk, this one reads the property-list form and compares mount
  // paths, so a destination on a neighbouring volume does not count.
  const auto result = tools.run(kTmutilPath, {"destinationinfo", "-X"}, kInspectionTimeout);
  if (result.status != 0) {
    if (containsNoDestinationsPhrase(host::coding::decodeUTF8(result.output) + host::coding::decodeUTF8(result.error)))
      return false;
    return refusal("Time Machine status could not be verified. Erasing is blocked.");
  }
  const auto incomplete = refusal("Time Machine returned incomplete destination information. Erasing is blocked.");
  const auto parsed = host::coding::decodePropertyList(result.output);
  const auto* root = parsed ? parsed->asDictionary() : nullptr;
  if (!root) return incomplete;
  const auto destinations = dictionariesOf(listAt(*root, "Destinations"));
  if (!destinations) return incomplete;
  const auto volumePath = normalisedVolumePath(volumeURL);
  for (const auto* destination : *destinations) {
    // A destination that names no mount point is no volume at all.
    const auto* mountPoint = plistText(*destination, "MountPoint");
    if (mountPoint && normalisedVolumePath(*mountPoint) == volumePath) return true;
  }
  return false;
}

SafetyResult<ValidatedUSBVolume> validateUSBWholeDisk(const DiskTools& tools, const host::fs::URL& volumeURL) {
  const auto url = host::fs::resolvingSymlinksInPath(volumeURL.standardized()).standardized();
  // Links are resolved by now, so a link in /Volumes that leads to "/" is judged by its target.
  // "/Volumes/STICK" passes; "/Volumes/STICK/Folder" does not, as its parent is not /Volumes
  // itself.
  if (url.path() == "/" || url.deletingLastPathComponent().path() != "/Volumes")
    return refusal("Only mounted USB volumes in /Volumes can be erased.");

  auto volumeInfo = diskutilInfo(tools, url.path());
  if (!volumeInfo) return volumeInfo.error();
  auto wholeDisk = resolvePhysicalWholeDisk(tools, url.path());
  if (!wholeDisk) return wholeDisk.error();
  if (!host::coding::matchesWholeDiskIdentifier(*wholeDisk))
    return refusal("Velmora could not identify a safe physical USB disk.");
  auto diskInfo = diskutilInfo(tools, "/dev/" + *wholeDisk);
  if (!diskInfo) return diskInfo.error();

  if (plistBool(*diskInfo, "WholeDisk") != true) return refusal("The selected device is not a whole physical disk.");
  // Comparing with `!= false` refuses a missing value as well: a disk that does not say whether it
  // is internal is treated as internal.
  if (plistBool(*diskInfo, "Internal") != false) return refusal("Internal disks can never be erased from Velmora.");
  if (lowercased(plistTextOr(*diskInfo, "BusProtocol")) != "usb")
    return refusal("Only physical USB disks can be erased from Velmora.");
  if (lowercased(plistTextOr(*diskInfo, "VirtualOrPhysical")) == "virtual")
    return refusal("Virtual disks cannot be erased from Velmora.");
  return ValidatedUSBVolume{url, std::move(*volumeInfo), std::move(*wholeDisk), std::move(*diskInfo)};
}

SafetyResult<APFSVolumeEntry> apfsVolumeEntry(const DiskTools& tools, const ValidatedUSBVolume& volume) {
  // A volume of another format has no APFS entry to find, so the empty entry is a success and not
  // a refusal.
  if (detectEraseFormat(volume.volumeInfo) != USBEraseFormat::apfs) return APFSVolumeEntry{};
  const auto incomplete = refusal("APFS volume information is incomplete. Erasing is blocked.");
  const auto* container = plistText(volume.volumeInfo, "APFSContainerReference");
  const auto* device = plistText(volume.volumeInfo, "DeviceIdentifier");
  if (!container || !host::coding::matchesWholeDiskIdentifier(*container) || !device ||
      !host::coding::matchesDiskIdentifier(*device))
    return incomplete;

  auto listing = runDiskutilPlist(tools, {"apfs", "list", "-plist", *container});
  if (!listing) return listing.error();
  const auto* root = (*listing).asDictionary();
  const auto containers = root ? dictionariesOf(listAt(*root, "Containers")) : std::nullopt;
  if (!containers) return incomplete;
  for (const auto* candidate : *containers) {
    if (plistTextOr(*candidate, "ContainerReference") != *container) continue;
    const auto volumes = dictionariesOf(listAt(*candidate, "Volumes"));
    if (!volumes) return incomplete;
    for (const auto* entry : *volumes)
      if (plistTextOr(*entry, "DeviceIdentifier") == *device) return APFSVolumeEntry{*entry, volumes->size()};
    // The first container with the right reference decides. If the volume is not in its list, the
    // two answers of the tool contradict each other and erasing is refused.
    return incomplete;
  }
  return incomplete;
}

}  // namespace velmora
