/*
 * Keeps a simulated set of disks, volumes, network shares and backup destinations as one JSON
 * object and answers diskutil, tmutil and hdiutil command lines from it. A fixture is checked for
 * its shape first and completed with defaults second, so later methods can index keys without
 * testing for them. Plugging, ejecting, erasing and renaming alter that JSON together with the
 * mount folders under a root. Two counters in the same object, nextUUID and nextDisk, hand out
 * fresh UUIDs and container numbers. Building a scenario from a fixture makes no folders;
 * makeMountFolders does that as a separate step.
 */
#include "sim/disks/DiskScenario.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "host/coding/PropertyList.h"
#include "host/fs/URL.h"
#include "sim/Failure.h"

namespace sim::disks {
namespace {

using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;
using nlohmann::json;

constexpr const char* kAPFSContainerContent = "EF57347C-0000-11AA-AA11-00306543ECAC";
constexpr const char* kAPFSVolumeContent = "41504653-0000-11AA-AA11-00306543ECAC";
// Bounds on what a fixture or a plug may describe.
constexpr std::size_t kMaximumDisks = 256;
constexpr std::size_t kMaximumPartitions = 128;

// "disk12s3" → 12; nothing for what is not an identifier.
std::optional<long> diskNumber(const std::string& identifier) {
  if (identifier.rfind("disk", 0) != 0) return std::nullopt;
  std::size_t at = 4;
  long number = 0;
  // Reading stops once the number reaches 1000000, so the value stays below 10000000 and cannot
  // overflow: "disk12345678" gives 1234567.
  while (at < identifier.size() && identifier[at] >= '0' && identifier[at] <= '9' && number < 1000000)
    number = number * 10 + (identifier[at++] - '0');
  // No digit was read, as in "disk" or "diskette".
  if (at == 4) return std::nullopt;
  return number;
}

bool isIdentifier(const json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (!diskNumber(text)) return false;
  // disk, digits, then up to two "s" and digits.
  std::size_t at = 4;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  int slices = 0;
  while (at < text.size()) {
    // Two slices are the most, so "disk3s1s1" passes and "disk3s1s1s1" fails on its third "s"
    // after the number.
    if (text[at] != 's' || ++slices > 2) return false;
    const auto start = ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    // A slice needs at least one digit, so "disk4s" is refused.
    if (at == start) return false;
  }
  return true;
}

bool isWhole(const std::string& identifier) {
  // The search starts at 4 to pass over the "s" of "disk" itself; a later one means a partition or
  // a volume.
  return isIdentifier(identifier) && identifier.find('s', 4) == std::string::npos;
}

std::string uuidText(std::int64_t counter) {
  char text[64];
  // The remainder keeps the last group at twelve digits. Counter 1 gives
  // "00000000-0000-4000-8000-000000000001".
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012lld", static_cast<long long>(counter % 1000000000000));
  return text;
}

// Turns JSON into a property list value, calling itself for the elements of arrays and objects.
// Property lists have no null, so null elements and members are dropped. A null passed in directly
// comes out as an empty dictionary, which is why put and applyInfo test for null before they call
// this.
Value valueOf(const json& item) {
  if (item.is_boolean()) return Value(item.get<bool>());
  if (item.is_number_integer()) return Value(item.get<std::int64_t>());
  if (item.is_number_unsigned()) return Value(static_cast<std::int64_t>(item.get<std::uint64_t>()));
  if (item.is_number_float()) return Value(item.get<double>());
  if (item.is_string()) return Value(item.get<std::string>());
  if (item.is_array()) {
    List list;
    for (const auto& element : item)
      if (!element.is_null()) list.push_back(valueOf(element));
    return Value(std::move(list));
  }
  Dictionary dictionary;
  if (item.is_object())
    for (const auto& [key, element] : item.items())
      if (!element.is_null()) dictionary[key] = valueOf(element);
  return Value(std::move(dictionary));
}

std::string plist(const Dictionary& dictionary) {
  return host::coding::encodePropertyList(Value(dictionary), host::coding::PropertyListFormat::XML);
}

// Sets the key unless the scenario's value is null (or missing).
void put(Dictionary& d, const std::string& key, const json& value) {
  if (!value.is_null()) d[key] = valueOf(value);
}

// Lays a fixture's own keys over a dictionary that is already filled: null removes a key, and
// another value replaces or adds it. With {"MountPoint": null, "Size": 5} the mount point
// disappears and the size becomes 5. It has to run after the computed keys are set, or they would
// overwrite the fixture's.
void applyInfo(Dictionary& d, const json& info) {
  if (!info.is_object()) return;
  for (const auto& [key, value] : info.items()) {
    if (value.is_null())
      d.erase(key);
    else
      d[key] = valueOf(value);
  }
}

// Answers null for a missing key and for something that is not an object, so lookups can be
// chained, as in field(field(partition, "apfs"), "volumes"), and a loop over the result does
// nothing when a link is absent. What comes back refers into the argument, so the argument must
// outlive it.
const json& field(const json& object, const char* key) {
  static const json none;
  if (!object.is_object()) return none;
  auto found = object.find(key);
  return found == object.end() ? none : *found;
}

// Only a JSON true counts; null, a missing value, 1 and "true" all read as false.
bool truthy(const json& value) { return value.is_boolean() && value.get<bool>(); }

// Null, missing and non-string values read as the empty string, so a caller cannot tell them from
// a given "". Code that must know whether a mount point was set tests is_string as well.
std::string text(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// ---- Shapes

bool checkKeys(const json& object, const std::string& path, std::initializer_list<const char*> keys,
               std::string* error) {
  if (!object.is_object()) return fail(error, path + " must be an object");
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    // A misspelt key is refused rather than ignored, and the message holds its whole path, such as
    // "disks[0].partitions[1].nmae".
    if (!known) return fail(error, "unknown fixture key \"" + path + "." + key + "\"");
  }
  return true;
}

bool checkBool(const json& object, const char* key, const std::string& path, std::string* error) {
  const auto& value = field(object, key);
  if (value.is_null() || value.is_boolean()) return true;
  return fail(error, path + "." + key + " must be true, false or null");
}

bool checkString(const json& object, const char* key, const std::string& path, std::string* error) {
  const auto& value = field(object, key);
  if (value.is_null() || value.is_string()) return true;
  return fail(error, path + "." + key + " must be a string or null");
}

bool checkSize(const json& object, const char* key, const std::string& path, std::string* error) {
  const auto& value = field(object, key);
  // Parsed JSON text holds a number without a minus sign as unsigned, while one built in code may
  // be signed. Both are accepted as long as they are not negative.
  if (value.is_null() || value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0))
    return true;
  return fail(error, path + "." + key + " must be a number of bytes");
}

bool checkObject(const json& object, const char* key, const std::string& path, std::string* error) {
  const auto& value = field(object, key);
  if (value.is_null() || value.is_object()) return true;
  return fail(error, path + "." + key + " must be an object");
}

bool checkMountPoint(const json& object, const std::string& path, std::string* error) {
  const auto& value = field(object, "mountPoint");
  if (value.is_null()) return true;
  if (!value.is_string()) return fail(error, path + ".mountPoint must be an absolute path or null");
  const auto& mount = value.get_ref<const std::string&>();
  const auto standardized = host::fs::URL::fileURL(mount).standardized().path();
  // The path must equal its own standardised form, since find and mountPointsInUse later compare
  // mount points as plain strings. Two spellings of one folder would count as two places.
  if (mount.empty() || mount[0] != '/' || standardized != mount || mount.find('\0') != std::string::npos)
    return fail(error, path + ".mountPoint must be an absolute path without \"..\"");
  return true;
}

// The longest name a folder of the root, and so a volume's mount point, can have.
constexpr std::size_t kMaximumNameBytes = 255;

// Why a name cannot name a volume mounted at "/Volumes/" followed by it and nowhere else, as one
// path component that the file system can hold; nothing when it can.
std::optional<std::string> volumeNameProblem(const std::string& name) {
  if (name.empty()) return "must not be empty";
  if (name == "." || name == "..") return "must not be \".\" or \"..\"";
  if (name.find('/') != std::string::npos) return "must be a volume name without \"/\"";
  if (name.find('\0') != std::string::npos) return "must be a volume name without a NUL character";
  if (name.size() > kMaximumNameBytes) return "must be a volume name of at most 255 bytes";
  return std::nullopt;
}

bool isVolumeName(const std::string& name) { return !volumeNameProblem(name); }

bool checkName(const json& object, const std::string& path, std::string* error) {
  if (!checkString(object, "name", path, error)) return false;
  const auto name = text(field(object, "name"));
  // A missing or empty name passes here. A volume without one gets no default mount point, and
  // fromFixture refuses a share without one.
  if (name.empty()) return true;
  if (auto problem = volumeNameProblem(name)) return fail(error, path + ".name " + *problem);
  return true;
}

bool checkDevice(const json& object, const std::string& path, std::string* error) {
  if (!isIdentifier(field(object, "device")))
    return fail(error, path + ".device must be a disk identifier such as \"disk4s1\"");
  return true;
}

bool checkMountValues(const json& object, const std::string& path, std::string* error) {
  // Plain partitions and APFS volumes share these checks, because either can be mounted and
  // mountedVolumes reads the same keys from both.
  for (const char* key : {"internal", "local", "removable", "ejectable", "hidden", "busy"})
    if (!checkBool(object, key, path, error)) return false;
  return checkSize(object, "size", path, error) && checkSize(object, "free", path, error) &&
         checkObject(object, "info", path, error) && checkMountPoint(object, path, error);
}

bool checkVolume(const json& volume, const std::string& path, std::string* error) {
  if (!checkKeys(volume, path,
                 {"device", "name", "roles", "group", "encrypted", "fileVault", "mountPoint", "uuid", "hidden", "info",
                  "apfsEntry", "internal", "local", "removable", "ejectable", "busy", "size", "free"},
                 error) ||
      !checkDevice(volume, path, error) || !checkName(volume, path, error) || !checkMountValues(volume, path, error) ||
      !checkString(volume, "group", path, error) || !checkString(volume, "uuid", path, error) ||
      !checkBool(volume, "encrypted", path, error) || !checkBool(volume, "fileVault", path, error) ||
      !checkObject(volume, "apfsEntry", path, error))
    return false;
  const auto& roles = field(volume, "roles");
  if (!roles.is_null() &&
      !(roles.is_array() && std::all_of(roles.begin(), roles.end(), [](const json& r) { return r.is_string(); })))
    return fail(error, path + ".roles must be an array of strings or null");
  return true;
}

bool checkPartition(const json& partition, const std::string& path, std::string* error) {
  if (!checkKeys(partition, path,
                 {"device", "format", "name", "mountPoint", "uuid", "hidden", "internal", "local", "removable",
                  "ejectable", "info", "apfs", "busy", "size", "free"},
                 error) ||
      !checkDevice(partition, path, error) || !checkName(partition, path, error) ||
      !checkMountValues(partition, path, error) || !checkString(partition, "uuid", path, error))
    return false;
  const auto& format = field(partition, "format");
  if (!format.is_null()) {
    static const std::set<std::string> formats{"ExFAT", "MS-DOS", "HFS+", "EFI", "none"};
    if (!format.is_string() || !formats.count(format.get<std::string>()))
      return fail(error, path + ".format must be one of ExFAT, MS-DOS, HFS+, EFI and none");
  }
  const auto& apfs = field(partition, "apfs");
  // Without an APFS part the partition is itself the volume. Null means the same as a missing key,
  // and completeDisk later removes it.
  if (apfs.is_null()) return true;
  if (!checkKeys(apfs, path + ".apfs", {"container", "volumes"}, error)) return false;
  // The container acts as a disk of its own, so "disk5" fits and "disk5s1" does not.
  if (!isIdentifier(field(apfs, "container")) || !isWhole(text(field(apfs, "container"))))
    return fail(error, path + ".apfs.container must be a whole-disk identifier such as \"disk5\"");
  const auto& volumes = field(apfs, "volumes");
  if (!volumes.is_null() && !volumes.is_array()) return fail(error, path + ".apfs.volumes must be an array");
  // One bound serves for the partitions of a disk and for the volumes of a container.
  if (volumes.is_array() && volumes.size() > kMaximumPartitions)
    return fail(error, path + ".apfs.volumes holds too many volumes");
  for (std::size_t i = 0; volumes.is_array() && i < volumes.size(); ++i)
    if (!checkVolume(volumes[i], path + ".apfs.volumes[" + std::to_string(i) + "]", error)) return false;
  return true;
}

bool checkDisk(const json& disk, const std::string& path, std::string* error) {
  if (!checkKeys(disk, path,
                 {"device", "bus", "internal", "physical", "removable", "ejectable", "writable", "media", "size",
                  "image", "info", "partitions"},
                 error))
    return false;
  // A disk's own identifier is a whole disk's, so the example is one.
  if (!isWhole(text(field(disk, "device"))))
    return fail(error, path + ".device must be a whole-disk identifier such as \"disk4\"");
  for (const char* key : {"internal", "physical", "removable", "ejectable", "writable"})
    if (!checkBool(disk, key, path, error)) return false;
  for (const char* key : {"bus", "media", "image"})
    if (!checkString(disk, key, path, error)) return false;
  if (!checkSize(disk, "size", path, error) || !checkObject(disk, "info", path, error)) return false;
  const auto& partitions = field(disk, "partitions");
  if (!partitions.is_null() && !partitions.is_array()) return fail(error, path + ".partitions must be an array");
  if (partitions.is_array() && partitions.size() > kMaximumPartitions)
    return fail(error, path + ".partitions holds too many partitions");
  for (std::size_t i = 0; partitions.is_array() && i < partitions.size(); ++i)
    if (!checkPartition(partitions[i], path + ".partitions[" + std::to_string(i) + "]", error)) return false;
  return true;
}

// ---- Completion

json startupDisk() {
  // System and Data carry the same group, which appears as their volume group in the answers.
  // Recovery has an explicit null mount point, because a missing one would make completeVolume
  // mount it at "/Volumes/Recovery". The highest number here is disk3, which fromFixture counts on
  // when it numbers containers.
  return json::parse(R"({ "device": "disk0", "bus": "Apple Fabric", "internal": true, "media": "APPLE SSD AP0512Z",
  "size": 500277792768, "partitions": [ { "device": "disk0s2", "apfs": { "container": "disk3",
  "volumes": [ { "device": "disk3s1s1", "name": "Macintosh HD", "mountPoint": "/", "roles": ["System"],
  "group": "00000000-0000-4000-8000-0000000000A1" }, { "device": "disk3s5", "name": "Data",
  "mountPoint": "/System/Volumes/Data", "hidden": true, "roles": ["Data"],
  "group": "00000000-0000-4000-8000-0000000000A1" }, { "device": "disk3s2", "name": "Preboot",
  "mountPoint": "/System/Volumes/Preboot", "hidden": true, "roles": ["Preboot"] }, { "device": "disk3s3",
  "name": "Recovery", "mountPoint": null, "roles": ["Recovery"] }, { "device": "disk3s6", "name": "VM",
  "mountPoint": "/System/Volumes/VM", "hidden": true, "roles": ["VM"] } ] } } ] })");
}

// A key that is present stays as it is even when its value is null. That is how a fixture says
// "not mounted" as opposed to leaving the choice to completeVolume. The value argument is computed
// in either case.
void setDefault(json& object, const char* key, json value) {
  if (!object.contains(key)) object[key] = std::move(value);
}

template <typename Visit>
void forEachMountable(json& data, Visit visit) {
  for (auto& disk : data["disks"])
    for (auto& partition : disk["partitions"]) {
      if (partition.contains("apfs")) {
        for (auto& volume : partition["apfs"]["volumes"]) visit(disk, volume);
      } else {
        visit(disk, partition);
      }
    }
}

// Calls visit with the disk and the things on it that can be mounted: the volumes of a partition
// that has an "apfs" key, or else the partition itself. Missing lists count as empty through
// field, so it also works on disks that have not been completed. Unmounted volumes are visited
// too, so callers test the mount point. Shares are not visited; callers handle them separately.
template <typename Visit>
void forEachMountable(const json& data, Visit visit) {
  for (const auto& disk : field(data, "disks"))
    for (const auto& partition : field(disk, "partitions")) {
      if (partition.contains("apfs")) {
        for (const auto& volume : field(field(partition, "apfs"), "volumes")) visit(disk, volume);
      } else {
        visit(disk, partition);
      }
    }
}

std::set<std::string> mountPointsInUse(const json& data, const json* except = nullptr) {
  std::set<std::string> used;
  forEachMountable(data, [&](const json&, const json& volume) {
    // The exception is compared by address, so it must point to the element inside this same data;
    // a copy of the volume would not be recognised and its mount point would count as used.
    if (&volume != except && field(volume, "mountPoint").is_string()) used.insert(text(field(volume, "mountPoint")));
  });
  for (const auto& share : field(data, "shares"))
    if (field(share, "mountPoint").is_string()) used.insert(text(field(share, "mountPoint")));
  return used;
}

// The first of "/Volumes/NAME", "/Volumes/NAME 1" and so on that no volume uses and, with a root,
// that names nothing in it but perhaps one of the folders in `freed` (those an erase removes).
std::string firstFree(const std::string& name, const std::set<std::string>& used, const host::fs::Root* root = nullptr,
                      const std::set<std::string>& freed = {}) {
  // A path in freed skips only the look into the root. One in used is taken regardless, so callers
  // that reuse a volume's own place must keep it out of used as well.
  auto taken = [&](const std::string& path) {
    if (used.count(path)) return true;
    return root && !freed.count(path) && root->linkStatus(path).ok();
  };
  // With "/Volumes/Backup" and "/Volumes/Backup 1" taken, the name "Backup" gives "/Volumes/Backup
  // 2". The limit ends the search at 99999, and the last path tried is then returned whether it is
  // free or not.
  std::string path = "/Volumes/" + name;
  for (int n = 1; taken(path) && n < 100000; ++n) path = "/Volumes/" + name + " " + std::to_string(n);
  return path;
}

// Whether the folder of a mount point, with the number that tells it from a taken one, can be made.
bool mountFolderFits(const std::string& mountPoint) {
  const auto slash = mountPoint.rfind('/');
  // A name of 255 bytes passes volumeNameProblem but can still be too long here: with " 1" added
  // it has 257. An empty mount point has no slash and fits.
  return slash == std::string::npos || mountPoint.size() - slash - 1 <= kMaximumNameBytes;
}

std::string newUUID(json& data) {
  // The counter is part of the scenario's data, so a scenario restored by fromCompleted goes on
  // from where it stopped. The same steps in the same order give the same UUIDs, which makes runs
  // repeatable.
  auto counter = data["nextUUID"].get<std::int64_t>();
  data["nextUUID"] = counter + 1;
  return uuidText(counter);
}

void completeVolume(json& data, json& volume, bool apfs, std::set<std::string>& used) {
  // Only a plain partition gets a "format"; mountedVolumes takes the absence of that key as the
  // mark of an APFS volume.
  if (apfs) {
    setDefault(volume, "roles", json::array());
    setDefault(volume, "encrypted", false);
    setDefault(volume, "fileVault", false);
    setDefault(volume, "apfsEntry", json::object());
  } else {
    setDefault(volume, "format", "ExFAT");
    // An EFI partition gets this name and stays unmounted whatever the fixture says. This must
    // come before the mount point is chosen below, where the null counts as a given value; without
    // it the name "EFI" would earn the partition a folder.
    if (text(volume["format"]) == "EFI") {
      volume["name"] = "EFI";
      volume["mountPoint"] = nullptr;
    }
  }
  setDefault(volume, "hidden", false);
  setDefault(volume, "info", json::object());
  if (!volume.contains("uuid")) volume["uuid"] = newUUID(data);
  if (!volume.contains("mountPoint")) {
    const auto name = text(field(volume, "name"));
    const auto format = text(field(volume, "format"));
    // A nameless volume has nothing to build a path from, and a partition of format "none" is
    // reported without a file system, so both stay unmounted. A chosen path goes into used at
    // once: two volumes called "Untitled" get "/Volumes/Untitled" and "/Volumes/Untitled 1".
    if (!name.empty() && format != "none") {
      volume["mountPoint"] = firstFree(name, used);
      used.insert(text(volume["mountPoint"]));
    } else {
      volume["mountPoint"] = nullptr;
    }
  }
}

void completeDisk(json& data, json& disk, std::set<std::string>& used) {
  const bool image = disk.contains("image") && !disk["image"].is_null();
  setDefault(disk, "bus", image ? "Disk Image" : "USB");
  // This is settled before the removable and ejectable flags, which are derived from it. By
  // default an external disk without an image is both, an external image is only ejectable, and an
  // internal disk is neither.
  setDefault(disk, "internal", false);
  setDefault(disk, "physical", !image);
  setDefault(disk, "removable", !(truthy(disk["internal"]) || image));
  setDefault(disk, "ejectable", !truthy(disk["internal"]));
  setDefault(disk, "writable", true);
  setDefault(disk, "media", "Flash Disk");
  setDefault(disk, "size", 16000000000LL);
  setDefault(disk, "info", json::object());
  setDefault(disk, "partitions", json::array());
  for (auto& partition : disk["partitions"]) {
    if (partition.contains("apfs") && !partition["apfs"].is_null()) {
      setDefault(partition, "info", json::object());
      // The argument calls newUUID whether or not the partition has a UUID, so the counter moves
      // on either way. Making the call conditional would shift the UUIDs handed out after it.
      setDefault(partition, "uuid", newUUID(data));
      setDefault(partition["apfs"], "volumes", json::array());
      for (auto& volume : partition["apfs"]["volumes"]) completeVolume(data, volume, true, used);
    } else {
      // Dropping a null "apfs" lets other methods use contains("apfs") to tell a partition that
      // stores a container from a plain one.
      partition.erase("apfs");
      completeVolume(data, partition, false, used);
    }
  }
}

// Every identifier the scenario uses, and the highest disk number among them.
void identifiersOf(const json& disk, std::set<std::string>& ids, long& highest) {
  // The maximum is only raised, so several disks can be folded into one running value. Callers
  // start it at -1, which makes 0 the next free number when there are no disks.
  auto note = [&](const json& value) {
    if (!value.is_string()) return;
    ids.insert(value.get<std::string>());
    if (auto number = diskNumber(value.get<std::string>())) highest = std::max(highest, *number);
  };
  note(field(disk, "device"));
  for (const auto& partition : field(disk, "partitions")) {
    note(field(partition, "device"));
    const auto& apfs = field(partition, "apfs");
    note(field(apfs, "container"));
    for (const auto& volume : field(apfs, "volumes")) note(field(volume, "device"));
  }
}

// The `volumes` shorthand: one disk a volume.
bool expandShorthand(const json& volumes, json& disks, long& nextDisk, std::string* error) {
  if (!volumes.is_array()) return fail(error, "\"volumes\" must be an array");
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    const auto path = "volumes[" + std::to_string(i) + "]";
    const auto& v = volumes[i];
    if (!checkKeys(
            v, path,
            {"name", "mountPoint", "bus", "internal", "removable", "ejectable", "format", "size", "free", "device"},
            error) ||
        !checkDevice(v, path, error) || !checkName(v, path, error) || !checkMountPoint(v, path, error) ||
        !checkSize(v, "size", path, error) || !checkSize(v, "free", path, error) || !checkString(v, "bus", path, error))
      return false;
    for (const char* key : {"internal", "removable", "ejectable"})
      if (!checkBool(v, key, path, error)) return false;
    const auto device = text(v["device"]);
    // A volume on "disk4s1" becomes the disk "disk4" with that single partition. Two entries on
    // one disk, such as "disk4s1" and "disk4s2", would each make a "disk4", which fromFixture then
    // refuses as a repeated identifier.
    const auto whole = "disk" + std::to_string(*diskNumber(device));
    if (device == whole) return fail(error, path + ".device must name a partition such as \"disk4s1\"");
    json disk{{"device", whole}};
    for (const char* key : {"bus", "internal", "removable", "ejectable", "size"})
      if (v.contains(key)) disk[key] = v[key];
    json partition{{"device", device}};
    const auto format = text(field(v, "format"));
    // An APFS volume needs a container with a number of its own. With nextDisk at 5, an entry on
    // "disk4s1" makes "disk4s1" the store, "disk5" the container and "disk5s1" the volume, and the
    // next such entry gets 6. The name, mount point and free space go to the volume, not to the
    // store.
    if (format == "APFS") {
      json volume{{"device", "disk" + std::to_string(nextDisk) + "s1"}};
      for (const char* key : {"name", "mountPoint", "free"})
        if (v.contains(key)) volume[key] = v[key];
      partition["apfs"] = {{"container", "disk" + std::to_string(nextDisk)}, {"volumes", json::array({volume})}};
      ++nextDisk;
    } else {
      if (v.contains("format")) partition["format"] = v["format"];
      for (const char* key : {"name", "mountPoint", "free"})
        if (v.contains(key)) partition[key] = v[key];
      // The earlier checks let "format" through without looking at its value; an unknown one is
      // refused here.
      if (!checkPartition(partition, path, error)) return false;
    }
    disk["partitions"] = json::array({partition});
    disks.push_back(std::move(disk));
  }
  return true;
}

// Looks at raw disks as well as completed ones, since missing parts read as null. fromFixture uses
// it to decide whether a start-up disk must be added, and plug to refuse a disk that would bring a
// second one.
bool mountsRoot(const json& disks) {
  bool found = false;
  for (const auto& disk : disks)
    for (const auto& partition : field(disk, "partitions")) {
      if (text(field(partition, "mountPoint")) == "/") found = true;
      for (const auto& volume : field(field(partition, "apfs"), "volumes"))
        if (text(field(volume, "mountPoint")) == "/") found = true;
    }
  return found;
}

// ---- Finding devices

struct Ref {
  // The kind tells which indexes count: d for a disk, d and p for a container, partition or store,
  // and all three for a volume. They are positions in the JSON arrays, so a Ref goes stale once a
  // disk or partition before it is added or removed.
  enum Kind { none, disk, container, partition, store, volume } kind = none;
  std::size_t d = 0, p = 0, v = 0;
};

std::string stripDev(const std::string& x) { return x.rfind("/dev/", 0) == 0 ? x.substr(5) : x; }

Ref find(const json& data, const std::string& asked) {
  const auto& disks = field(data, "disks");
  // An argument that starts with "/" is a mount point unless it lies under "/dev/":
  // "/Volumes/Backup" is matched by path, and "/dev/disk4" as the device "disk4".
  const bool byPath = !asked.empty() && asked[0] == '/' && asked.rfind("/dev/", 0) != 0;
  std::string want = byPath ? asked : stripDev(asked);
  // One trailing slash is dropped, but "/" alone stays as it is, since it names the start-up
  // volume.
  if (byPath && want.size() > 1 && want.back() == '/') want.pop_back();
  for (std::size_t d = 0; d < disks.size(); ++d) {
    const auto& disk = disks[d];
    if (!byPath && text(field(disk, "device")) == want) return {Ref::disk, d};
    const auto& partitions = field(disk, "partitions");
    for (std::size_t p = 0; p < partitions.size(); ++p) {
      const auto& partition = partitions[p];
      const auto& apfs = field(partition, "apfs");
      // A partition that holds a container is answered as a store, which infoOf describes without
      // a file system or mount point; its volumes are searched further down.
      if (!byPath && text(field(partition, "device")) == want)
        return {apfs.is_null() ? Ref::partition : Ref::store, d, p};
      if (byPath && apfs.is_null() && text(field(partition, "mountPoint")) == want) return {Ref::partition, d, p};
      if (apfs.is_null()) continue;
      if (!byPath && text(field(apfs, "container")) == want) return {Ref::container, d, p};
      const auto& volumes = field(apfs, "volumes");
      for (std::size_t v = 0; v < volumes.size(); ++v) {
        const auto& volume = volumes[v];
        // An unmounted volume reads as an empty mount point, which cannot equal a searched path,
        // because that has at least its "/".
        if (byPath ? text(field(volume, "mountPoint")) == want : text(field(volume, "device")) == want)
          return {Ref::volume, d, p, v};
      }
    }
  }
  return {};
}

// Adds what a disk passes on to the things on it. Partitions and volumes thus report the size of
// the whole disk, unless their own info replaces it afterwards.
void diskKeys(Dictionary& d, const json& disk) {
  put(d, "BusProtocol", field(disk, "bus"));
  put(d, "Internal", field(disk, "internal"));
  if (!field(disk, "physical").is_null()) d["VirtualOrPhysical"] = truthy(disk["physical"]) ? "Physical" : "Virtual";
  put(d, "RemovableMedia", field(disk, "removable"));
  put(d, "Ejectable", field(disk, "ejectable"));
  put(d, "WritableMedia", field(disk, "writable"));
  put(d, "TotalSize", field(disk, "size"));
  put(d, "Size", field(disk, "size"));
}

std::string partitionContent(const json& partition) {
  // The APFS part is tested first, so it wins over a "format" that the fixture may give for the
  // same partition.
  if (!field(partition, "apfs").is_null()) return "Apple_APFS";
  const auto format = text(field(partition, "format"));
  if (format == "ExFAT" || format == "MS-DOS") return "Microsoft Basic Data";
  if (format == "HFS+") return "Apple_HFS";
  if (format == "EFI") return "EFI";
  return "";
}

// Builds the answer to "info" for what find returned; the kind must not be none, and the indexes
// must still fit the data. Each kind returns from its own block, with volumes last. Where a kind
// takes the fixture's info, it is applied at the end so that it can replace or remove computed
// keys; a container has none.
Dictionary infoOf(const json& data, const Ref& ref) {
  const auto& disk = data["disks"][ref.d];
  const std::string wholeDisk = text(disk["device"]);
  Dictionary d;
  if (ref.kind == Ref::disk) {
    d["DeviceIdentifier"] = wholeDisk;
    d["DeviceNode"] = "/dev/" + wholeDisk;
    d["WholeDisk"] = true;
    d["ParentWholeDisk"] = wholeDisk;
    d["Content"] = "GUID_partition_scheme";
    diskKeys(d, disk);
    put(d, "MediaName", field(disk, "media"));
    applyInfo(d, field(disk, "info"));
    return d;
  }
  const auto& partition = disk["partitions"][ref.p];
  const std::string store = text(partition["device"]);
  if (ref.kind == Ref::container) {
    const auto container = text(partition["apfs"]["container"]);
    d["DeviceIdentifier"] = container;
    d["DeviceNode"] = "/dev/" + container;
    d["WholeDisk"] = true;
    d["ParentWholeDisk"] = container;
    d["Content"] = kAPFSContainerContent;
    diskKeys(d, disk);
    // This must follow diskKeys, which has just set the value of the disk underneath. A container
    // is virtual even on a physical disk.
    d["VirtualOrPhysical"] = "Virtual";
    d["MediaName"] = "AppleAPFSMedia";
    d["APFSPhysicalStores"] = List{Value(Dictionary{{"APFSPhysicalStore", store}})};
    return d;
  }
  if (ref.kind == Ref::partition || ref.kind == Ref::store) {
    d["DeviceIdentifier"] = store;
    d["DeviceNode"] = "/dev/" + store;
    d["WholeDisk"] = false;
    d["ParentWholeDisk"] = wholeDisk;
    d["Content"] = partitionContent(partition);
    const auto format = text(field(partition, "format"));
    // Only a plain partition reports a file system, a name and a mount point; a store names its
    // container instead.
    if (ref.kind == Ref::partition) {
      if (format == "ExFAT") {
        d["FilesystemType"] = "exfat";
        d["FilesystemName"] = "ExFAT";
      } else if (format == "MS-DOS" || format == "EFI") {
        d["FilesystemType"] = "msdos";
        d["FilesystemName"] = "MS-DOS FAT32";
      } else if (format == "HFS+") {
        d["FilesystemType"] = "hfs";
        d["FilesystemName"] = "Mac OS Extended (Journaled)";
      }
      put(d, "VolumeName", field(partition, "name"));
      put(d, "MountPoint", field(partition, "mountPoint"));
    } else {
      d["APFSContainerReference"] = text(partition["apfs"]["container"]);
    }
    put(d, "VolumeUUID", field(partition, "uuid"));
    put(d, "DiskUUID", field(partition, "uuid"));
    diskKeys(d, disk);
    applyInfo(d, field(partition, "info"));
    return d;
  }
  const auto& volume = partition["apfs"]["volumes"][ref.v];
  const auto container = text(partition["apfs"]["container"]);
  const auto device = text(volume["device"]);
  d["DeviceIdentifier"] = device;
  d["DeviceNode"] = "/dev/" + device;
  d["WholeDisk"] = false;
  // The parent of a volume is its container, not the disk that holds the store. With the built-in
  // start-up disk, "disk3s5" has the parent "disk3", while "disk0s2" appears only as the physical
  // store.
  d["ParentWholeDisk"] = container;
  d["APFSContainerReference"] = container;
  d["APFSPhysicalStores"] = List{Value(Dictionary{{"APFSPhysicalStore", store}})};
  d["Content"] = kAPFSVolumeContent;
  d["FilesystemType"] = "apfs";
  d["FilesystemName"] = "APFS";
  put(d, "VolumeName", field(volume, "name"));
  put(d, "MountPoint", field(volume, "mountPoint"));
  put(d, "VolumeUUID", field(volume, "uuid"));
  put(d, "DiskUUID", field(volume, "uuid"));
  put(d, "Encrypted", field(volume, "encrypted"));
  put(d, "FileVault", field(volume, "fileVault"));
  put(d, "APFSVolumeGroupID", field(volume, "group"));
  diskKeys(d, disk);
  applyInfo(d, field(volume, "info"));
  return d;
}

DiskScenario::Output couldNotFind(const std::string& x) { return {1, "", "Could not find disk: " + x + "\n"}; }

Dictionary apfsContainerEntry(const json& disk, const json& partition) {
  const auto& apfs = partition["apfs"];
  List volumes;
  for (const auto& volume : apfs["volumes"]) {
    Dictionary v;
    v["DeviceIdentifier"] = text(volume["device"]);
    put(v, "Name", field(volume, "name"));
    put(v, "Roles", field(volume, "roles"));
    put(v, "APFSVolumeUUID", field(volume, "uuid"));
    put(v, "MountPoint", field(volume, "mountPoint"));
    put(v, "APFSVolumeGroupUUID", field(volume, "group"));
    put(v, "Encryption", field(volume, "encrypted"));
    put(v, "FileVault", field(volume, "fileVault"));
    // The entry in the container list has overrides of its own, apart from the info that infoOf
    // applies, so a fixture can make the two answers differ.
    applyInfo(v, field(volume, "apfsEntry"));
    volumes.emplace_back(std::move(v));
  }
  Dictionary c;
  c["ContainerReference"] = text(apfs["container"]);
  c["DesignatedPhysicalStore"] = text(partition["device"]);
  Dictionary store{{"DeviceIdentifier", text(partition["device"])}};
  put(store, "Size", field(disk, "size"));
  c["PhysicalStores"] = List{Value(std::move(store))};
  put(c, "CapacityCeiling", field(disk, "size"));
  c["Volumes"] = std::move(volumes);
  return c;
}

std::string lines(std::initializer_list<std::string> items) {
  std::string out;
  for (const auto& item : items) out += item + "\n";
  return out;
}

// Removes a mounted volume's folder with its contents; "/" and folders outside "/Volumes" that
// are the start-up disk's are never touched.
void removeFolder(const host::fs::Root& root, const json& volume) {
  const auto mount = text(field(volume, "mountPoint"));
  if (mount.empty() || mount == "/") return;
  (void)root.removeItemRecursively(mount);
}

bool makeFolder(const host::fs::Root& root, const std::string& mount, std::string* error) {
  // An unmounted volume needs no folder, and "/" is the root itself.
  if (mount.empty() || mount == "/") return true;
  if (auto made = root.createDirectory(mount); !made)
    return fail(error, "the folder of the volume at \"" + mount + "\" cannot be made: " + made.error().description());
  return true;
}

}  // namespace

// Checks the keys, types and ranges of one rule without applying it. The fixture's list and
// addFaultFirst both go through here, so rules stored by either have the same form. Apart from the
// tool, the parts may be missing or null.
bool validFaultRule(const json& rule, const std::string& path, std::string* error) {
  if (!checkKeys(rule, path,
                 {"tool", "args", "status", "stdout", "stderr", "stdoutBytes", "stderrBytes", "delay", "ignoreTerm",
                  "normal", "remount", "times"},
                 error))
    return false;
  static const std::set<std::string> tools{"diskutil", "tmutil", "hdiutil", "osascript"};
  if (!field(rule, "tool").is_string() || !tools.count(text(rule["tool"])))
    return fail(error, path + ".tool must be diskutil, tmutil, hdiutil or osascript");
  const auto& args = field(rule, "args");
  if (!args.is_null() &&
      !(args.is_array() && std::all_of(args.begin(), args.end(), [](const json& a) { return a.is_string(); })))
    return fail(error, path + ".args must be an array of strings");
  const auto& status = field(rule, "status");
  if (!status.is_null() &&
      !(status.is_number_integer() && status.get<std::int64_t>() >= 0 && status.get<std::int64_t>() <= 255))
    return fail(error, path + ".status must be an exit status from 0 to 255");
  for (const char* key : {"stdout", "stderr"}) {
    const auto& value = field(rule, key);
    if (value.is_null() || value.is_string()) continue;
    if (!(value.is_object() && value.size() == 1 && field(value, "$base64").is_string()))
      return fail(error, path + "." + key + " must be a string or {\"$base64\": \"…\"}");
  }
  for (const char* key : {"stdoutBytes", "stderrBytes"}) {
    const auto& value = field(rule, key);
    // The bound works out as 64 × 1048576 = 67108864 bytes, and that number itself is still
    // accepted.
    if (!value.is_null() && !(value.is_number_unsigned() && value.get<std::uint64_t>() <= (64u << 20)))
      return fail(error, path + "." + key + " must be a number of bytes up to 64 MiB");
  }
  const auto& delay = field(rule, "delay");
  if (!delay.is_null() && !(delay.is_number() && delay.get<double>() >= 0 && delay.get<double>() <= 86400) &&
      !(delay.is_string() && delay.get<std::string>() == "forever"))
    return fail(error, path + ".delay must be seconds (up to a day) or \"forever\"");
  for (const char* key : {"ignoreTerm", "normal", "remount"})
    if (!checkBool(rule, key, path, error)) return false;
  const auto& times = field(rule, "times");
  if (!times.is_null() && !(times.is_number_unsigned() && times.get<std::uint64_t>() >= 1))
    return fail(error, path + ".times must be a whole number from 1");
  return true;
}

std::optional<DiskScenario> DiskScenario::fromFixture(const json& parts, std::string* error) {
  // The counters have to exist before completeDisk runs, because newUUID reads nextUUID from this
  // object. nextDisk gets its real value once the disks are known.
  json data{
      {"disks", json::array()},      {"shares", json::array()}, {"timeMachine", {{"destinations", json::array()}}},
      {"toolFaults", json::array()}, {"nextUUID", 1},           {"nextDisk", 0}};
  json disks = json::array();
  if (parts.contains("disks")) {
    const auto& given = parts["disks"];
    if (!given.is_array()) return fail(error, "\"disks\" must be an array"), std::nullopt;
    for (std::size_t i = 0; i < given.size(); ++i) {
      if (!checkDisk(given[i], "disks[" + std::to_string(i) + "]", error)) return std::nullopt;
      disks.push_back(given[i]);
    }
  }
  std::set<std::string> ids;
  long highest = -1;
  for (const auto& disk : disks) identifiersOf(disk, ids, highest);
  if (parts.contains("volumes")) {
    // Their containers take numbers above everything the fixture names.
    for (const auto& v : parts["volumes"].is_array() ? parts["volumes"] : json::array())
      if (auto n = diskNumber(text(field(v, "device")))) highest = std::max(highest, *n);
    // When no disk mounts "/", the start-up disk may be added further down with the container
    // disk3, so numbering starts above 3. A lone APFS shorthand volume on "disk2s1" therefore gets
    // "disk4" as its container.
    if (!mountsRoot(disks)) highest = std::max(highest, 3L);
    long next = highest + 1;
    if (!expandShorthand(parts["volumes"], disks, next, error)) return std::nullopt;
  }
  // This is asked again because a shorthand volume may itself be mounted at "/", and then no
  // start-up disk is added.
  if (!mountsRoot(disks)) disks.insert(disks.begin(), startupDisk());
  // The bound is tested only now, so that it also covers the disks made from the shorthand and the
  // start-up disk.
  if (disks.size() > kMaximumDisks) return fail(error, "\"disks\" holds too many disks"), std::nullopt;
  // The identifiers are collected afresh, since the shorthand and the start-up disk brought in
  // some that the first pass did not see.
  ids.clear();
  highest = -1;
  for (const auto& disk : disks) {
    std::set<std::string> own;
    identifiersOf(disk, own, highest);
    for (const auto& id : own)
      if (!ids.insert(id).second) return fail(error, "the disk identifier \"" + id + "\" is used twice"), std::nullopt;
  }
  // eraseDisk takes the number of a new container from here. With the built-in start-up disk and a
  // plain "disk4" it is 5.
  data["nextDisk"] = highest + 1;

  if (parts.contains("shares")) {
    const auto& shares = parts["shares"];
    if (!shares.is_array()) return fail(error, "\"shares\" must be an array"), std::nullopt;
    for (std::size_t i = 0; i < shares.size(); ++i) {
      const auto path = "shares[" + std::to_string(i) + "]";
      if (!checkKeys(shares[i], path, {"name", "mountPoint"}, error) || !checkName(shares[i], path, error) ||
          !checkMountPoint(shares[i], path, error))
        return std::nullopt;
      json share = shares[i];
      // The default mount point is built from the name, so a share cannot do without one.
      if (text(field(share, "name")).empty()) return fail(error, path + " needs a \"name\""), std::nullopt;
      data["shares"].push_back(share);
    }
  }
  // Mount points the fixture gives are taken before defaults are made.
  std::set<std::string> used;
  forEachMountable(json{{"disks", disks}}, [&](const json&, const json& volume) {
    if (field(volume, "mountPoint").is_string()) used.insert(text(volume["mountPoint"]));
  });
  for (const auto& share : data["shares"]) {
    if (!share.contains("mountPoint")) continue;
    used.insert(text(share["mountPoint"]));
  }
  // Shares choose their places before the disks do. When a share and a volume are both called
  // "Media" and neither gives a mount point, the share gets "/Volumes/Media" and the volume
  // "/Volumes/Media 1".
  for (auto& share : data["shares"])
    if (!share.contains("mountPoint")) {
      share["mountPoint"] = firstFree(text(share["name"]), used);
      used.insert(text(share["mountPoint"]));
    }
  // The disks are still separate from data at this point; data is passed along for its UUID
  // counter.
  for (auto& disk : disks) completeDisk(data, disk, used);
  data["disks"] = std::move(disks);

  if (parts.contains("timeMachine")) {
    const auto& tm = parts["timeMachine"];
    if (!checkKeys(tm, "timeMachine", {"destinations"}, error)) return std::nullopt;
    const auto& destinations = field(tm, "destinations");
    if (!destinations.is_null() && !destinations.is_array())
      return fail(error, "timeMachine.destinations must be an array"), std::nullopt;
    for (std::size_t i = 0; destinations.is_array() && i < destinations.size(); ++i) {
      const auto path = "timeMachine.destinations[" + std::to_string(i) + "]";
      json destination = destinations[i];
      if (!checkKeys(destination, path, {"name", "mountPoint", "kind", "id"}, error) ||
          !checkString(destination, "name", path, error) || !checkString(destination, "kind", path, error) ||
          !checkString(destination, "id", path, error) || !checkString(destination, "mountPoint", path, error))
        return std::nullopt;
      setDefault(destination, "name", "Backups");
      setDefault(destination, "kind", "Local");
      // The identifier comes from the same counter as the volumes' UUIDs and follows on from them,
      // so moving this block ahead of the disks would change both.
      if (!destination.contains("id")) destination["id"] = newUUID(data);
      data["timeMachine"]["destinations"].push_back(std::move(destination));
    }
  }
  if (parts.contains("toolFaults")) {
    const auto& rules = parts["toolFaults"];
    if (!rules.is_array()) return fail(error, "\"toolFaults\" must be an array"), std::nullopt;
    for (std::size_t i = 0; i < rules.size(); ++i)
      if (!validFaultRule(rules[i], "toolFaults[" + std::to_string(i) + "]", error)) return std::nullopt;
    data["toolFaults"] = rules;
  }
  return DiskScenario(std::move(data));
}

std::optional<DiskScenario> DiskScenario::fromCompleted(const json& data) {
  // Only the presence and type of the top-level parts are tested. The disks inside must have been
  // completed before, since later methods read keys such as "partitions" without testing for them.
  if (!data.is_object() || !field(data, "disks").is_array() || !field(data, "shares").is_array() ||
      !field(data, "toolFaults").is_array() || !field(data, "nextUUID").is_number_integer() ||
      !field(data, "nextDisk").is_number_integer() || !field(field(data, "timeMachine"), "destinations").is_array())
    return std::nullopt;
  return DiskScenario(data);
}

std::vector<host::fs::MountedVolume> DiskScenario::mountedVolumes() const {
  std::vector<host::fs::MountedVolume> table;
  auto flag = [](const json& value) -> std::optional<bool> {
    if (value.is_boolean()) return value.get<bool>();
    return std::nullopt;
  };
  forEachMountable(data_, [&](const json& disk, const json& volume) {
    if (!field(volume, "mountPoint").is_string()) return;
    host::fs::MountedVolume entry;
    entry.mountPoint = text(volume["mountPoint"]);
    entry.name = text(field(volume, "name"));
    entry.hidden = truthy(field(volume, "hidden"));
    // A volume's own value when given (null: absent), else its disk's; local unless said.
    auto value = [&](const char* key, const json& fallback) {
      // There are three cases: a missing key falls back to the given value, true or false stands,
      // and null gives no value at all. A volume with "removable": null is thus unknown even when
      // its disk is removable.
      return volume.contains(key) ? flag(volume[key]) : flag(fallback);
    };
    entry.isInternal = value("internal", field(disk, "internal"));
    entry.isLocal = value("local", json(true));
    entry.isRemovable = value("removable", field(disk, "removable"));
    entry.isEjectable = value("ejectable", field(disk, "ejectable"));
    if (auto writable = flag(field(disk, "writable"))) entry.isReadOnly = !*writable;
    // Its own capacity when given (null: unknown), else its disk's; free space its `free`, else all
    // of it.
    const auto& size = volume.contains("size") ? field(volume, "size") : field(disk, "size");
    if (size.is_number_integer()) entry.totalCapacity = size.get<std::int64_t>();
    // Without a "free" key the volume counts as empty: on a default disk, all 16000000000 bytes
    // are available. A null sets nothing here.
    if (!volume.contains("free"))
      entry.availableCapacity = entry.totalCapacity;
    else if (field(volume, "free").is_number_integer())
      entry.availableCapacity = field(volume, "free").get<std::int64_t>();
    const auto format = text(field(volume, "format"));
    if (!volume.contains("format"))
      entry.localizedFormatDescription = "APFS";  // a volume of an APFS container
    else if (format == "ExFAT")
      entry.localizedFormatDescription = "ExFAT";
    else if (format == "MS-DOS")
      entry.localizedFormatDescription = "MS-DOS (FAT32)";
    else if (format == "HFS+")
      entry.localizedFormatDescription = "Mac OS Extended (Journaled)";
    table.push_back(std::move(entry));
  });
  for (const auto& share : data_["shares"]) {
    host::fs::MountedVolume entry;
    entry.mountPoint = text(field(share, "mountPoint"));
    entry.name = text(field(share, "name"));
    entry.isLocal = false;
    entry.isRemovable = false;
    entry.isEjectable = true;
    // A share with a null mount point belongs to the scenario but is not mounted, so it is left
    // out of the table.
    if (!entry.mountPoint.empty()) table.push_back(std::move(entry));
  }
  return table;
}

bool DiskScenario::makeMountFolders(const host::fs::Root& root, std::string* error) const {
  std::string startupName;
  bool ok = true;
  forEachMountable(data_, [&](const json&, const json& volume) {
    const auto mount = text(field(volume, "mountPoint"));
    if (mount == "/") startupName = text(field(volume, "name"));
    // After the first failure no more folders are made, so the message in error is that of the
    // first one.
    if (ok) ok = makeFolder(root, mount, error);
  });
  for (const auto& share : data_["shares"])
    if (ok) ok = makeFolder(root, text(field(share, "mountPoint")), error);
  if (!ok) return false;
  if (!startupName.empty()) {
    const auto link = "/Volumes/" + startupName;
    // A link that is already there is accepted rather than reported. When firstFree is given the
    // root it finds this path taken, so another volume renamed to the start-up volume's name gets
    // " 1" after it.
    if (auto made = root.createSymbolicLink(link, "/"); !made && made.error().code() != EEXIST)
      return fail(error, "the link \"" + link + "\" cannot be made: " + made.error().description());
  }
  return true;
}

bool DiskScenario::plug(const json& entry, const host::fs::Root& root, std::string* error) {
  if (!checkDisk(entry, "disk", error)) return false;
  if (data_["disks"].size() >= kMaximumDisks) return fail(error, "too many disks");
  std::set<std::string> ids, own;
  long highest = -1;
  for (const auto& disk : data_["disks"]) identifiersOf(disk, ids, highest);
  // Both uses raise the same maximum, so it covers the numbers of the present disks and of the new
  // one.
  identifiersOf(entry, own, highest);
  for (const auto& id : own)
    if (ids.count(id)) return fail(error, id + " exists");
  // find returns the first volume whose path matches, so a second one at "/" could not be reached
  // by its mount point.
  if (mountsRoot(json::array({entry}))) return fail(error, "a plugged disk cannot hold \"/\"");
  json disk = entry;
  // A mount point given that is taken moves aside, as a default one does.
  auto used = mountPointsInUse(data_);
  // The key is erased rather than set to null: completeVolume chooses a new place for a missing
  // mount point but leaves a null one unmounted.
  auto free = [&](json& volume) {
    if (volume.contains("mountPoint") && volume["mountPoint"].is_string() &&
        (used.count(text(volume["mountPoint"])) || root.linkStatus(text(volume["mountPoint"])).ok()))
      volume.erase("mountPoint");
  };
  if (disk.contains("partitions") && disk["partitions"].is_array())
    for (auto& partition : disk["partitions"]) {
      free(partition);
      if (partition.contains("apfs") && partition["apfs"].contains("volumes"))
        for (auto& volume : partition["apfs"]["volumes"]) free(volume);
    }
  for (const auto& volume : mountedVolumes()) used.insert(volume.mountPoint);
  // The new disk is completed against a copy, which replaces data_ only after the folders have
  // been made. A failed plug thus leaves the scenario and its UUID counter as they were, though
  // folders made before the failure stay in the root.
  json work = data_;
  completeDisk(work, disk, used);
  // The number does not go down. If erasing has brought nextDisk to 8, plugging "disk5" leaves it
  // at 8, while plugging "disk9" raises it to 10.
  work["nextDisk"] = std::max<std::int64_t>(work["nextDisk"].get<std::int64_t>(), highest + 1);
  bool ok = true;
  forEachMountable(json{{"disks", json::array({disk})}}, [&](const json&, const json& volume) {
    if (ok) ok = makeFolder(root, text(field(volume, "mountPoint")), error);
  });
  if (!ok) return false;
  work["disks"].push_back(std::move(disk));
  data_ = std::move(work);
  return true;
}

bool DiskScenario::unplug(const std::string& name, const host::fs::Root& root, std::string* error) {
  auto& disks = data_["disks"];
  for (std::size_t d = 0; d < disks.size(); ++d) {
    if (text(disks[d]["device"]) != name) continue;
    // The whole disk is looked over before the first folder is removed, so a refusal changes
    // nothing.
    bool holdsRoot = false;
    forEachMountable(json{{"disks", json::array({disks[d]})}}, [&](const json&, const json& volume) {
      holdsRoot = holdsRoot || text(field(volume, "mountPoint")) == "/";
    });
    if (holdsRoot) return fail(error, name + " holds \"/\"");
    // The folders go first, while the disk's entry still tells where they are.
    forEachMountable(json{{"disks", json::array({disks[d]})}},
                     [&](const json&, const json& volume) { removeFolder(root, volume); });
    // Erasing moves the later disks one position forward, so the loop must end here, and an index
    // found earlier no longer fits.
    disks.erase(disks.begin() + static_cast<std::ptrdiff_t>(d));
    return true;
  }
  return fail(error, "no disk " + name);
}

std::optional<host::core::Error> DiskScenario::eject(const std::string& mountPoint, const host::fs::Root& root) {
  // The platform's "no such volume" and "file busy".
  constexpr std::int64_t kNoSuchVolume = -35, kBusy = -47;
  const auto& names = data_["shares"];
  // Shares are searched first and removed on their own. A volume, by contrast, takes its whole
  // disk with it further down.
  for (std::size_t s = 0; s < names.size(); ++s) {
    if (text(field(names[s], "mountPoint")) != mountPoint || mountPoint.empty()) continue;
    removeFolder(root, names[s]);
    data_["shares"].erase(data_["shares"].begin() + static_cast<std::ptrdiff_t>(s));
    return std::nullopt;
  }
  // An empty path is kept away from find, which would take it for a device name rather than a
  // mount point.
  const auto ref = mountPoint.empty() ? Ref{} : find(data_, mountPoint);
  if (ref.kind != Ref::partition && ref.kind != Ref::volume)
    return host::core::Error{"NSOSStatusErrorDomain", kNoSuchVolume,
                             "There is no volume mounted at \u201c" + mountPoint + "\u201d."};
  auto& disk = data_["disks"][ref.d];
  std::optional<host::core::Error> refusal;
  // Ejecting unplugs the whole disk, so one busy volume on it is enough to refuse, even when a
  // different volume was asked for. The first one that stands in the way is the one the message
  // names.
  forEachMountable(json{{"disks", json::array({disk})}}, [&](const json&, const json& volume) {
    if (refusal || !field(volume, "mountPoint").is_string()) return;
    if (truthy(field(volume, "busy")) || text(volume["mountPoint"]) == "/")
      refusal = host::core::Error{
          "NSOSStatusErrorDomain", kBusy,
          "The volume \u201c" + text(field(volume, "name")) + "\u201d can\u2019t be ejected because it\u2019s in use."};
  });
  if (refusal) return refusal;
  std::string unplugged;
  // text returns a copy of the name, which matters because unplug erases the very element that
  // disk refers to.
  if (!unplug(text(disk["device"]), root, &unplugged))
    return host::core::Error{"NSOSStatusErrorDomain", kBusy, "The volume could not be ejected."};
  return std::nullopt;
}

std::vector<std::string> DiskScenario::mountedVolumeIdentities() const {
  std::vector<std::string> identities;
  forEachMountable(data_, [&](const json&, const json& volume) {
    if (!field(volume, "mountPoint").is_string()) return;
    // A volume whose UUID the fixture left out is known by where it is mounted.
    const auto uuid = text(field(volume, "uuid"));
    // The prefixes keep a path from being mistaken for a UUID, and a share from being mistaken for
    // a volume once mounted at the same place.
    identities.push_back(uuid.empty() ? "mount:" + text(volume["mountPoint"]) : uuid);
  });
  for (const auto& share : field(data_, "shares"))
    if (!text(field(share, "mountPoint")).empty()) identities.push_back("share:" + text(share["mountPoint"]));
  return identities;
}

bool DiskScenario::swap(const std::string& name, std::string* error) {
  for (auto& disk : data_["disks"]) {
    if (text(disk["device"]) != name) continue;
    for (auto& partition : disk["partitions"]) {
      // Identifiers, names and mount points stay while the UUIDs change, so
      // mountedVolumeIdentities tells the new medium from the old one although it looks the same
      // otherwise.
      partition["uuid"] = newUUID(data_);
      if (partition.contains("apfs"))
        for (auto& volume : partition["apfs"]["volumes"]) volume["uuid"] = newUUID(data_);
    }
    return true;
  }
  return fail(error, "no disk " + name);
}

bool DiskScenario::addFaultFirst(const json& rule, std::string* error) {
  if (!validFaultRule(rule, "rule", error)) return false;
  // The new rule goes in front of those already held; a refused one leaves the list as it was.
  data_["toolFaults"].insert(data_["toolFaults"].begin(), rule);
  return true;
}

bool DiskScenario::changesDisks(const std::string& tool, const std::vector<std::string>& a) {
  if (tool != "diskutil" || a.empty()) return false;
  // These are the verbs for which diskutil alters the scenario, so a new verb that does so belongs
  // here too. Only the verb is looked at: a call that diskutil goes on to refuse also counts. The
  // size is tested before the second argument is read, since "apfs" may stand alone.
  return a[0] == "eraseDisk" || a[0] == "renameVolume" || (a.size() > 1 && a[0] == "apfs" && a[1] == "eraseVolume");
}

// Picks a branch by the exact number and position of the arguments; a command line that fits none
// ends in the usage text with status 1. The verbs that erase or rename finish their tests before
// the first change, so an error answer leaves the scenario and the folders as they were. With
// remount false, an erased volume stays unmounted.
DiskScenario::Output DiskScenario::diskutil(const std::vector<std::string>& a, const host::fs::Root& root,
                                            bool remount) {
  auto usage = [] { return Output{1, "", "Usage: diskutil [quiet] <verb> <options>\n"}; };
  if (a.size() == 3 && a[0] == "info" && a[1] == "-plist") {
    const auto ref = find(data_, a[2]);
    if (ref.kind == Ref::none) return couldNotFind(a[2]);
    return {0, plist(infoOf(data_, ref)), ""};
  }
  if (a.size() == 3 && a[0] == "list" && a[1] == "-plist") {
    const auto ref = find(data_, stripDev(a[2]));
    // Only a whole disk or a container can be listed; a partition, a volume or a mount path gets
    // the same answer as an unknown name.
    if (ref.kind != Ref::disk && ref.kind != Ref::container) return couldNotFind(a[2]);
    const auto& disk = data_["disks"][ref.d];
    // The first list gathers the bare identifiers, the whole disk or container first, and the
    // second the names of the volumes that have one. Both are filled in the same loop that builds
    // the nested entries, so the order agrees.
    List all, volumesFromDisks;
    Dictionary entry;
    if (ref.kind == Ref::disk) {
      const auto device = text(disk["device"]);
      all.push_back(Value(device));
      entry["DeviceIdentifier"] = device;
      entry["Content"] = "GUID_partition_scheme";
      put(entry, "Size", field(disk, "size"));
      List partitions;
      for (const auto& partition : disk["partitions"]) {
        Dictionary p;
        p["DeviceIdentifier"] = text(partition["device"]);
        p["Content"] = partitionContent(partition);
        put(p, "Size", field(disk, "size"));
        put(p, "VolumeName", field(partition, "name"));
        put(p, "MountPoint", field(partition, "mountPoint"));
        if (field(partition, "name").is_string()) volumesFromDisks.push_back(Value(text(partition["name"])));
        all.push_back(Value(text(partition["device"])));
        partitions.push_back(Value(std::move(p)));
      }
      entry["Partitions"] = std::move(partitions);
      Dictionary top{{"AllDisks", all},
                     {"AllDisksAndPartitions", List{Value(std::move(entry))}},
                     {"WholeDisks", List{Value(device)}},
                     {"VolumesFromDisks", volumesFromDisks}};
      return {0, plist(top), ""};
    }
    // The reference to a container carries the index of the partition that stores it.
    const auto& partition = disk["partitions"][ref.p];
    const auto container = text(partition["apfs"]["container"]);
    all.push_back(Value(container));
    entry["DeviceIdentifier"] = container;
    entry["Content"] = kAPFSContainerContent;
    put(entry, "Size", field(disk, "size"));
    List volumes;
    for (const auto& volume : partition["apfs"]["volumes"]) {
      Dictionary v;
      v["DeviceIdentifier"] = text(volume["device"]);
      v["Content"] = kAPFSVolumeContent;
      put(v, "Size", field(disk, "size"));
      put(v, "VolumeName", field(volume, "name"));
      put(v, "MountPoint", field(volume, "mountPoint"));
      if (field(volume, "name").is_string()) volumesFromDisks.push_back(Value(text(volume["name"])));
      all.push_back(Value(text(volume["device"])));
      volumes.push_back(Value(std::move(v)));
    }
    entry["APFSVolumes"] = std::move(volumes);
    entry["APFSPhysicalStores"] = List{Value(Dictionary{{"DeviceIdentifier", text(partition["device"])}})};
    Dictionary top{{"AllDisks", all},
                   {"AllDisksAndPartitions", List{Value(std::move(entry))}},
                   {"WholeDisks", List{Value(container)}},
                   {"VolumesFromDisks", volumesFromDisks}};
    return {0, plist(top), ""};
  }
  if ((a.size() == 3 || a.size() == 4) && a[0] == "apfs" && a[1] == "list" && a[2] == "-plist") {
    List containers;
    // Without an argument an empty list is a valid answer; with one, the container must turn up.
    // This also means that the error below reads a[3] only when there is one.
    bool found = a.size() == 3;
    for (const auto& disk : data_["disks"])
      for (const auto& partition : disk["partitions"]) {
        if (!partition.contains("apfs")) continue;
        if (a.size() == 4 && text(partition["apfs"]["container"]) != stripDev(a[3])) continue;
        found = true;
        containers.push_back(Value(apfsContainerEntry(disk, partition)));
      }
    if (!found) return {1, "", "Error: " + a[3] + " is not an APFS Container\n"};
    return {0, plist(Dictionary{{"Containers", std::move(containers)}}), ""};
  }
  if (a.size() == 5 && a[0] == "eraseDisk") {
    // Maps the tool's format names to those the scenario stores. Only "JHFS+" differs, being kept
    // as "HFS+".
    static const std::map<std::string, std::string> formats{
        {"APFS", "APFS"}, {"JHFS+", "HFS+"}, {"ExFAT", "ExFAT"}, {"MS-DOS", "MS-DOS"}};
    const auto& [verb, format, name, scheme, asked] = std::tie(a[0], a[1], a[2], a[3], a[4]);
    const auto ref = find(data_, stripDev(asked));
    // A disk made from an image is not physical by default, so it is refused in the same words as
    // an unknown disk.
    if (ref.kind != Ref::disk || !truthy(field(data_["disks"][ref.d], "physical")))
      return {1, "", "Could not find disk: " + asked + "\n"};
    if (!formats.count(format)) return {1, "", "Unrecognized file system: " + format + "\n"};
    if (scheme != "GPT") return {1, "", "Unrecognized partition scheme: " + scheme + "\n"};
    if (!isVolumeName(name)) return {1, "", "Invalid volume name\n"};
    auto& disk = data_["disks"][ref.d];
    bool holdsRoot = false;
    std::set<std::string> own;
    forEachMountable(json{{"disks", json::array({disk})}}, [&](const json&, const json& volume) {
      holdsRoot = holdsRoot || text(field(volume, "mountPoint")) == "/";
      if (field(volume, "mountPoint").is_string()) own.insert(text(volume["mountPoint"]));
    });
    const auto d = text(disk["device"]);
    if (holdsRoot) return {1, "", "Could not unmount disk: " + d + " holds the startup volume\n"};
    // The disk's own mount points are about to be freed, so they are taken out of the used ones
    // and also passed as freed. Erasing a disk mounted at "/Volumes/Backup" under the name
    // "Backup" then gives the same path and not "/Volumes/Backup 1".
    auto used = mountPointsInUse(data_);
    for (const auto& mountPoint : own) used.erase(mountPoint);
    const auto mountPoint = firstFree(name, used, &root, own);
    // This is tested while nothing has been removed yet. Without remounting no folder is made, so
    // its length does not matter.
    if (remount && !mountFolderFits(mountPoint)) return {1, "", "Invalid volume name\n"};
    // The folders must go before the partitions are emptied, since those hold the paths to remove.
    forEachMountable(json{{"disks", json::array({disk})}},
                     [&](const json&, const json& volume) { removeFolder(root, volume); });
    disk["partitions"] = json::array();
    // The null is stored as a given value, so completeVolume leaves the volume unmounted instead
    // of choosing a place for it.
    const auto mount = remount ? json(mountPoint) : json(nullptr);
    json efi{{"device", d + "s1"}, {"format", "EFI"}};
    json fresh{{"device", d + "s2"}};
    if (format == "APFS") {
      // With nextDisk at 5 the container becomes "disk5" and its volume "disk5s1". The counter
      // moves on, so erasing again gives "disk6" and the old number is not used a second time.
      const auto container = "disk" + std::to_string(data_["nextDisk"].get<std::int64_t>());
      data_["nextDisk"] = data_["nextDisk"].get<std::int64_t>() + 1;
      fresh["apfs"] = {
          {"container", container},
          {"volumes", json::array({json{{"device", container + "s1"}, {"name", name}, {"mountPoint", mount}}})}};
    } else {
      fresh["format"] = formats.at(format);
      fresh["name"] = name;
      fresh["mountPoint"] = mount;
    }
    disk["partitions"] = json::array({efi, fresh});
    // An empty set is enough, because no place is chosen here: the new volume already has a mount
    // point or null, and an EFI partition stays unmounted. The disk keeps its bus, size and other
    // attributes, as completeDisk fills in only what is missing, while the new partitions get
    // fresh UUIDs.
    std::set<std::string> none;
    completeDisk(data_, disk, none);
    if (mount.is_string()) (void)makeFolder(root, mount.get<std::string>(), nullptr);
    return {0,
            lines({"Started erase on " + d, "Unmounting disk", "Creating the partition map",
                   "Waiting for partitions to activate", "Formatting " + d + "s2 as " + format + " with name " + name,
                   "Mounting disk", "Finished erase on " + d}),
            ""};
  }
  if (a.size() == 5 && a[0] == "apfs" && a[1] == "eraseVolume" && a[3] == "-name") {
    const auto ref = find(data_, stripDev(a[2]));
    if (ref.kind != Ref::volume) return couldNotFind(a[2]);
    const auto& name = a[4];
    if (!isVolumeName(name)) return {1, "", "Invalid volume name\n"};
    auto& volume = data_["disks"][ref.d]["partitions"][ref.p]["apfs"]["volumes"][ref.v];
    if (text(field(volume, "mountPoint")) == "/") return {1, "", "Could not unmount the startup volume\n"};
    std::set<std::string> own;
    if (field(volume, "mountPoint").is_string()) own.insert(text(volume["mountPoint"]));
    // The volume itself is left out of the used places and its folder counts as freed, so a volume
    // at "/Volumes/Work" erased under the name "Work" keeps its path.
    const auto mountPoint = firstFree(name, mountPointsInUse(data_, &volume), &root, own);
    if (remount && !mountFolderFits(mountPoint)) return {1, "", "Invalid volume name\n"};
    // removeFolder reads the mount point from the volume, so it must run before the next line
    // clears it.
    removeFolder(root, volume);
    volume["mountPoint"] = nullptr;
    // The erased volume loses its roles and its group, and the new UUID gives it a new identity,
    // while its device identifier stays the same.
    volume["roles"] = json::array();
    volume["group"] = nullptr;
    volume["uuid"] = newUUID(data_);
    volume["name"] = name;
    if (remount) {
      volume["mountPoint"] = mountPoint;
      (void)makeFolder(root, mountPoint, nullptr);
    }
    const auto device = text(volume["device"]);
    return {0, lines({"Started APFS operation", "Erasing APFS Volume " + device, "Finished APFS operation"}), ""};
  }
  if (a.size() == 3 && a[0] == "renameVolume") {
    const auto ref = find(data_, a[1]);
    if (ref.kind != Ref::volume && ref.kind != Ref::partition) return couldNotFind(a[1]);
    const auto& name = a[2];
    if (!isVolumeName(name)) return {1, "", "Invalid volume name\n"};
    auto& partition = data_["disks"][ref.d]["partitions"][ref.p];
    auto& volume = ref.kind == Ref::volume ? partition["apfs"]["volumes"][ref.v] : partition;
    const auto old = text(field(volume, "mountPoint"));
    // An unmounted volume and the start-up volume change only their name; there is no folder to
    // move.
    const bool moves = !old.empty() && old != "/";
    const auto mount = moves ? firstFree(name, mountPointsInUse(data_, &volume), &root) : old;
    if (!mountFolderFits(mount)) return {1, "", "Invalid volume name\n"};
    volume["name"] = name;
    if (moves) {
      if (mount != old) {
        // The new path lies directly in "/Volumes" even when the old one was elsewhere, so its
        // parent is made before the folder is moved there with its contents. The UUID is not
        // touched, so unlike an erased volume a renamed one keeps its identity.
        if (auto made = root.createDirectory(host::fs::URL::fileURL(mount).deletingLastPathComponent().path()); made)
          (void)root.moveItem(old, mount);
        volume["mountPoint"] = mount;
      }
    }
    return {0, "Volume on " + text(volume["device"]) + " renamed to " + name + "\n", ""};
  }
  return usage();
}

DiskScenario::Output DiskScenario::tmutil(const std::vector<std::string>& a) const {
  const auto& destinations = data_["timeMachine"]["destinations"];
  const bool plistForm = a.size() == 2 && a[0] == "destinationinfo" && a[1] == "-X";
  if (!(a.size() == 1 && a[0] == "destinationinfo") && !plistForm)
    return {1, "", "Usage: tmutil destinationinfo [-X]\n"};
  // This comes before the form is chosen, so "-X" gets the message and status 1 too, and not an
  // empty property list.
  if (destinations.empty()) return {1, "", "No destinations configured.\n"};
  if (plistForm) {
    List list;
    for (const auto& destination : destinations) {
      Dictionary d;
      put(d, "Name", field(destination, "name"));
      put(d, "Kind", field(destination, "kind"));
      put(d, "MountPoint", field(destination, "mountPoint"));
      put(d, "ID", field(destination, "id"));
      list.push_back(Value(std::move(d)));
    }
    return {0, plist(Dictionary{{"Destinations", std::move(list)}}), ""};
  }
  std::string out;
  for (const auto& destination : destinations) {
    out += "====================================================\n";
    out += "Name          : " + text(field(destination, "name")) + "\n";
    out += "Kind          : " + text(field(destination, "kind")) + "\n";
    // Without a mount point the whole line is left out, just as put leaves out the key in the
    // property list form.
    if (field(destination, "mountPoint").is_string())
      out += "Mount Point   : " + text(destination["mountPoint"]) + "\n";
    out += "ID            : " + text(field(destination, "id")) + "\n";
  }
  return {0, out, ""};
}

DiskScenario::Output DiskScenario::hdiutil(const std::vector<std::string>& a) const {
  if (!(a.size() == 2 && a[0] == "info" && a[1] == "-plist")) return {1, "", "Usage: hdiutil info -plist\n"};
  List images;
  for (const auto& disk : data_["disks"]) {
    // A disk whose image is missing or null does not come from an image file, so it is passed
    // over. When no disk has one, the answer is still a success with an empty list.
    if (!field(disk, "image").is_string()) continue;
    List entities;
    entities.push_back(
        Value(Dictionary{{"dev-entry", "/dev/" + text(disk["device"])}, {"content-hint", "GUID_partition_scheme"}}));
    for (const auto& partition : disk["partitions"]) {
      // The disk, its partitions and their volumes go into one flat list, the volumes right after
      // the partition that stores them. The container gets no entry of its own, and an unmounted
      // item has no "mount-point" key.
      auto entity = [&](const json& item, const std::string& hint) {
        Dictionary e{{"dev-entry", "/dev/" + text(item["device"])}, {"content-hint", hint}};
        put(e, "mount-point", field(item, "mountPoint"));
        entities.push_back(Value(std::move(e)));
      };
      entity(partition, partitionContent(partition));
      if (partition.contains("apfs"))
        for (const auto& volume : partition["apfs"]["volumes"]) entity(volume, kAPFSVolumeContent);
    }
    images.push_back(Value(Dictionary{{"image-path", text(disk["image"])}, {"system-entities", std::move(entities)}}));
  }
  return {0, plist(Dictionary{{"framework", "700"}, {"images", std::move(images)}}), ""};
}

}  // namespace sim::disks
