/*
 * Answers disk and Time Machine commands from tables, so that disk code can be tested without
 * touching a real disk. A test creates a CannedDisks, fills it with the add functions below or by
 * hand, and gives the result of tools() to the code under test. Each command is recorded and then
 * passed to answer(), which tries the overrides first and the tables after them. Devices,
 * listings, volume entries, mounted volumes and folders are separate views of one machine, so a
 * change to a disk must be made in each view that shows it.
 */
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/coding/PropertyList.h"
#include "host/fs/FileSystem.h"
#include "main/disks/DiskTools.h"
#include "support/TemporaryFolder.h"

namespace disk_testing {

using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;
using velmora::CommandResult;

inline std::string xml(const Value& value) {
  return host::coding::encodePropertyList(value, host::coding::PropertyListFormat::XML);
}

// A machine's disks as the disk utility and Time Machine utility would describe them, answered from
// tables: "info -plist" of an identifier, "/dev/" and an identifier, or a mount point; "list -plist"
// and "apfs list -plist" of a disk; "destinationinfo" with and without "-X". Every run is recorded.
// The program's tree is a folder of its own, so mount points and links can exist.
struct CannedDisks {
  // Keyed by the bare identifier, such as "disk4s2", without "/dev/".
  std::map<std::string, Dictionary> devices;
  // Also keyed by the bare identifier. A disk present in `devices` but absent here still fails
  // "list -plist".
  std::map<std::string, Value> listings;
  // Each container's volume entries, as "apfs list -plist" lists them.
  std::map<std::string, std::vector<Dictionary>> apfsVolumes;
  // Until a test replaces them, both forms fail with status 1, as on a machine with no backup
  // destination.
  CommandResult destinationInfo{1, "", "No destinations configured.\n"};
  CommandResult destinationInfoXML{1, "", "No destinations configured.\n"};
  // An erase succeeds by default but leaves the tables as they are; a changed disk has to come
  // from `afterErase`.
  CommandResult erase{0, "Finished erase\n", ""};
  // What runs after the erase: the tables as the erased disk describes itself.
  std::function<void(CannedDisks&)> afterErase;
  // Answers in place of the tables, for one exact command line.
  std::map<std::vector<std::string>, CommandResult> overrides;
  // Kept apart from the "MountPoint" entries in `devices`, so mounting or unmounting a volume in a
  // test means changing both.
  std::vector<host::fs::URL> mounted;
  // Grows together with `timeouts`: the same index in both describes the same run.
  std::vector<std::vector<std::string>> runs;
  std::vector<std::optional<double>> timeouts;
  // Sleeping is counted instead of done, so code that waits and asks again finishes at once.
  int sleeps = 0;
  // The destructor's body runs before members are destroyed, so the program's root is put back
  // while this folder still exists.
  testing_support::TemporaryFolder root{"velmora-disks"};

  // The root is set for the whole program, not for this object, so two of these alive at once
  // would replace each other's root.
  CannedDisks() { host::fs::setRoot(root.path()); }
  ~CannedDisks() { host::fs::setRoot(""); }
  // A copy's destructor would clear the root while the first object still needs it, and the
  // functions made by tools() would go on pointing at the first object.
  CannedDisks(const CannedDisks&) = delete;
  CannedDisks& operator=(const CannedDisks&) = delete;

  // The path starts with a slash and is appended as text. Joining it with the path operator "/"
  // would drop the root, because an absolute right-hand side replaces the left.
  void makeFolder(const std::string& path) { std::filesystem::create_directories(root.path() + path); }
  // The parent folders are made but not the link's own place, which must still be free or the call
  // throws. The target is stored as given, without the root in front.
  void makeLink(const std::string& path, const std::string& target) {
    std::filesystem::create_directories(std::filesystem::path(root.path() + path).parent_path());
    std::filesystem::create_directory_symlink(target, root.path() + path);
  }

  // The tool's path followed by its arguments: the form shared by the keys of `overrides` and the
  // entries of `runs`.
  std::vector<std::string> commandLine(const std::string& path, const std::vector<std::string>& arguments) const {
    std::vector<std::string> line{path};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
  }

  // Three kinds of failure stay distinct: an unknown tool gives -1, a known tool asked about an
  // unknown disk gives 1 with a "Could not find" text, and unknown arguments give 1 with "usage".
  // For example, "info -plist /dev/disk4s2" finds the entry "disk4s2" and returns its XML with
  // status 0.
  CommandResult answer(const std::string& path, const std::vector<std::string>& arguments) {
    const auto line = commandLine(path, arguments);
    // The match is on the exact words, so an override for "info -plist disk4" does not catch "info
    // -plist /dev/disk4".
    if (auto found = overrides.find(line); found != overrides.end()) return found->second;
    if (path == "/usr/bin/tmutil") {
      if (arguments == std::vector<std::string>{"destinationinfo"}) return destinationInfo;
      if (arguments == std::vector<std::string>{"destinationinfo", "-X"}) return destinationInfoXML;
      return {1, "", "usage\n"};
    }
    // -1 is the status of a tool that could not be started, as opposed to one that ran and failed.
    if (path != "/usr/sbin/diskutil") return {-1, "", "The file “" + path + "” doesn’t exist."};
    if (arguments.size() == 3 && arguments[0] == "info" && arguments[1] == "-plist") {
      if (const auto* device = deviceFor(arguments[2])) return {0, xml(*device), ""};
      return {1, "", "Could not find disk: " + arguments[2] + "\n"};
    }
    // Unlike "info", this accepts no mount point: the argument is looked up by identifier once
    // "/dev/" is removed.
    if (arguments.size() == 3 && arguments[0] == "list" && arguments[1] == "-plist") {
      if (auto found = listings.find(bare(arguments[2])); found != listings.end()) return {0, xml(found->second), ""};
      return {1, "", "Could not find disk: " + arguments[2] + "\n"};
    }
    // The container is looked up exactly as written, so "disk7" is found and "/dev/disk7" is not.
    if (arguments.size() == 4 && arguments[0] == "apfs" && arguments[1] == "list") {
      if (auto found = apfsVolumes.find(arguments[3]); found != apfsVolumes.end()) {
        List volumes(found->second.begin(), found->second.end());
        return {0,
                xml(Dictionary{
                    {"Containers", List{Dictionary{{"ContainerReference", found->first}, {"Volumes", volumes}}}}}),
                ""};
      }
      return {1, "", "Could not find APFS container: " + arguments[3] + "\n"};
    }
    // "eraseDisk" is expected as the first word and "eraseVolume" as the second, after a group
    // word. The size is checked before the second word is read.
    if (!arguments.empty() &&
        (arguments[0] == "eraseDisk" || (arguments.size() > 1 && arguments[1] == "eraseVolume"))) {
      // Runs before the answer is returned, so the caller's next "info" already sees the erased
      // disk. A failed erase leaves the tables untouched.
      if (erase.status == 0 && afterErase) afterErase(*this);
      return erase;
    }
    return {1, "", "usage\n"};
  }

  static std::string bare(std::string x) {
    if (x.rfind("/dev/", 0) == 0) x = x.substr(5);
    return x;
  }

  // Tries the identifier first and then the mount points, and returns null when neither matches.
  // The pointer leads into `devices`, so it is good only until that entry is removed.
  const Dictionary* deviceFor(const std::string& x) const {
    if (auto found = devices.find(bare(x)); found != devices.end()) return &found->second;
    // Trailing slashes are dropped, so "/Volumes/STICK/" finds "/Volumes/STICK". A lone "/" is
    // kept, or the start-up volume could not be found.
    std::string mountPoint = x;
    while (mountPoint.size() > 1 && mountPoint.back() == '/') mountPoint.pop_back();
    for (const auto& [identifier, info] : devices) {
      auto at = info.find("MountPoint");
      if (at != info.end() && at->second.asText() && *at->second.asText() == mountPoint) return &info;
    }
    return nullptr;
  }

  // The functions hold a pointer to this object, which must outlive the tools. A run is recorded
  // before it is answered, so failed and unknown commands are counted too, and `afterErase` can
  // already see its own erase in `runs`.
  velmora::DiskTools tools() {
    velmora::DiskTools tools;
    tools.run = [this](const std::string& path, const std::vector<std::string>& arguments,
                       std::optional<double> timeout) {
      runs.push_back(commandLine(path, arguments));
      timeouts.push_back(timeout);
      return answer(path, arguments);
    };
    // The argument is ignored, and an empty `mounted` is reported as an empty list, not as
    // nullopt.
    tools.mountedVolumes = [this](bool) { return std::optional(mounted); };
    tools.sleep = [this](double) { ++sleeps; };
    return tools;
  }

  // Both lists are cleared together to keep their indexes in step; `sleeps` keeps its count.
  void forgetRuns() {
    runs.clear();
    timeouts.clear();
  }

  // The runs of one tool with its first argument, for counting.
  int count(const std::vector<std::string>& prefix) const {
    int n = 0;
    // The length is compared first because std::equal reads as many words from the run as the
    // prefix has. An empty prefix counts every run.
    for (const auto& run : runs)
      if (run.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), run.begin())) ++n;
    return n;
  }
};

// The start-up disk: "/" on a sealed system volume of container disk3, whose store disk0s2 lies on the
// internal disk0.
inline void addStartupDisk(CannedDisks& disks) {
  // The way from "/" to the hardware goes from disk3s1s1 to its store disk0s2, and from there to
  // the parent disk0, the entry that says "Internal". disk3 has no entry of its own, so "info" on
  // it fails.
  disks.devices["disk0"] = {{"DeviceIdentifier", "disk0"},   {"WholeDisk", true},
                            {"ParentWholeDisk", "disk0"},    {"Internal", true},
                            {"BusProtocol", "Apple Fabric"}, {"VirtualOrPhysical", "Physical"}};
  disks.devices["disk0s2"] = {{"DeviceIdentifier", "disk0s2"},
                              {"WholeDisk", false},
                              {"ParentWholeDisk", "disk0"},
                              {"Content", "Apple_APFS"},
                              {"APFSContainerReference", "disk3"}};
  disks.devices["disk3s1s1"] = {{"DeviceIdentifier", "disk3s1s1"},
                                {"WholeDisk", false},
                                {"ParentWholeDisk", "disk3"},
                                {"APFSContainerReference", "disk3"},
                                {"APFSPhysicalStores", List{Dictionary{{"APFSPhysicalStore", "disk0s2"}}}},
                                {"FilesystemType", "apfs"},
                                {"VolumeName", "Macintosh HD"},
                                {"MountPoint", "/"},
                                {"VolumeUUID", "00000000-0000-4000-8000-000000000001"}};
  disks.makeLink("/Volumes/Macintosh HD", "/");
}

// A USB stick, disk4, with an EFI partition and one ExFAT volume "STICK" at /Volumes/STICK.
inline void addUSBStick(CannedDisks& disks) {
  // The sizes are written as 64-bit integers because 32010928128 does not fit in 32 bits.
  disks.devices["disk4"] = {{"DeviceIdentifier", "disk4"},
                            {"WholeDisk", true},
                            {"ParentWholeDisk", "disk4"},
                            {"Content", "GUID_partition_scheme"},
                            {"Internal", false},
                            {"BusProtocol", "USB"},
                            {"VirtualOrPhysical", "Physical"},
                            {"WritableMedia", true},
                            {"MediaName", "SanDisk Ultra"},
                            {"TotalSize", std::int64_t{32010928128}},
                            {"Size", std::int64_t{32010928128}}};
  // Has no "MountPoint", so it can be found by identifier but not by path.
  disks.devices["disk4s1"] = {{"DeviceIdentifier", "disk4s1"}, {"WholeDisk", false},
                              {"ParentWholeDisk", "disk4"},    {"Content", "EFI"},
                              {"FilesystemType", "msdos"},     {"VolumeName", "EFI"}};
  disks.devices["disk4s2"] = {{"DeviceIdentifier", "disk4s2"},
                              {"WholeDisk", false},
                              {"ParentWholeDisk", "disk4"},
                              {"Content", "Microsoft Basic Data"},
                              {"FilesystemType", "exfat"},
                              {"FilesystemName", "ExFAT"},
                              {"VolumeName", "STICK"},
                              {"MountPoint", "/Volumes/STICK"},
                              {"VolumeUUID", "5A1E0000-0000-4000-8000-000000000004"},
                              {"DiskUUID", "5A1E0000-0000-4000-8000-000000000005"}};
  // Repeats the partitions and the mount point from `devices` for "list -plist". A test that
  // renames or erases the stick has to change both.
  disks.listings["disk4"] = Dictionary{
      {"AllDisksAndPartitions", List{Dictionary{{"DeviceIdentifier", "disk4"},
                                                {"Partitions", List{Dictionary{{"DeviceIdentifier", "disk4s1"}},
                                                                    Dictionary{{"DeviceIdentifier", "disk4s2"},
                                                                               {"MountPoint", "/Volumes/STICK"}}}}}}}};
  // The folder and the mounted entry make the volume exist on disk and in the list of volumes,
  // matching its "MountPoint".
  disks.makeFolder("/Volumes/STICK");
  disks.mounted.push_back(host::fs::URL::fileURL("/Volumes/STICK"));
}

// A USB disk, disk6, whose store disk6s2 carries container disk7 with three volumes; disk7s1 "Work" is
// mounted at /Volumes/Work with no roles.
inline void addSharedAPFSDisk(CannedDisks& disks) {
  disks.devices["disk6"] = {{"DeviceIdentifier", "disk6"}, {"WholeDisk", true},
                            {"ParentWholeDisk", "disk6"},  {"Internal", false},
                            {"BusProtocol", "USB"},        {"VirtualOrPhysical", "Physical"},
                            {"MediaName", "Samsung T7"},   {"TotalSize", std::int64_t{1000204886016}}};
  disks.devices["disk6s2"] = {{"DeviceIdentifier", "disk6s2"},
                              {"WholeDisk", false},
                              {"ParentWholeDisk", "disk6"},
                              {"Content", "Apple_APFS"},
                              {"APFSContainerReference", "disk7"}};
  // The container is a virtual whole disk without a bus of its own. Following "ParentWholeDisk"
  // from disk7s1 stops here; the USB disk is reached through the store disk6s2, whose parent is
  // disk6.
  disks.devices["disk7"] = {{"DeviceIdentifier", "disk7"},
                            {"WholeDisk", true},
                            {"ParentWholeDisk", "disk7"},
                            {"VirtualOrPhysical", "Virtual"},
                            {"APFSPhysicalStores", List{Dictionary{{"APFSPhysicalStore", "disk6s2"}}}}};
  // Holds what the three volumes have in common. The same parent, container and store show that
  // they share one physical disk, so erasing disk6 would take all three.
  const auto volume = [](const std::string& device, const std::string& name) {
    return Dictionary{{"DeviceIdentifier", device},
                      {"WholeDisk", false},
                      {"ParentWholeDisk", "disk7"},
                      {"APFSContainerReference", "disk7"},
                      {"APFSPhysicalStores", List{Dictionary{{"APFSPhysicalStore", "disk6s2"}}}},
                      {"Content", "41504653-0000-11AA-AA11-00306543ECAC"},
                      {"FilesystemType", "apfs"},
                      {"FilesystemName", "APFS"},
                      {"VolumeName", name},
                      {"MountPoint", "/Volumes/" + name},
                      {"VolumeUUID", "00000000-0000-4000-8000-0000000007" + device.substr(6)},
                      {"Encrypted", false},
                      {"FileVault", false}};
  };
  disks.devices["disk7s1"] = volume("disk7s1", "Work");
  disks.devices["disk7s2"] = volume("disk7s2", "Other");
  disks.devices["disk7s3"] = volume("disk7s3", "Third");
  // The same volumes as the container listing describes them, with "Name" in place of "VolumeName"
  // and an empty list of roles. Names and mount points must agree with those from `volume`.
  const auto entry = [](const std::string& device, const std::string& name) {
    return Dictionary{
        {"DeviceIdentifier", device}, {"Name", name}, {"Roles", List{}}, {"MountPoint", "/Volumes/" + name}};
  };
  disks.apfsVolumes["disk7"] = {entry("disk7s1", "Work"), entry("disk7s2", "Other"), entry("disk7s3", "Third")};
  // These names also form the mount points above, so a name changed in one place must be changed
  // in all three.
  for (const char* name : {"Work", "Other", "Third"}) {
    disks.makeFolder(std::string("/Volumes/") + name);
    disks.mounted.push_back(host::fs::URL::fileURL(std::string("/Volumes/") + name));
  }
}

}  // namespace disk_testing
