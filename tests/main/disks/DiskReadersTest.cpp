/*
 * Checks the functions that read the output of the disk and Time Machine tools and decide whether
 * a disk may be erased. A test fills a CannedDisks with devices, listings or whole command
 * results, takes its tools and passes them to the readers, so no real disk is touched. Tests often
 * change the canned data after taking the tools, and later calls see the change, so the
 * CannedDisks must outlive them. The cases climb from single values, identifiers and roles to
 * walks between devices, validation and protection checks. Refusals are compared by their exact
 * message, which makes the wording part of what is tested.
 */
#include <gtest/gtest.h>

#include "main/disks/CannedDisks.h"
#include "main/disks/DiskReaders.h"

namespace disk_readers_test {

using namespace velmora;
using namespace disk_testing;
using host::fs::URL;

namespace {

// Turns success and failure into one string, so that a table needs a single column for both. The
// error is read only when the result holds no value.
std::string refusalOf(const auto& result) { return result ? std::string("(passed)") : result.error().message; }

TEST(PlistReadings, BooleansAndSizes) {
  const Dictionary d{{"yes", true},
                     {"no", false},
                     {"one", 1},
                     {"zero", 0},
                     {"half", 0.5},
                     {"text", "true"},
                     {"big", std::int64_t{32010928128}},
                     {"negative", -1},
                     {"real", 12.9},
                     {"negativeReal", -0.5},
                     {"huge", 1e30},
                     {"list", List{}}};
  // Numbers count as booleans and anything but zero is true, even 0.5, which a cast to an integer
  // would turn into false. Text is not interpreted, so "true" gives no value, just like a missing
  // key.
  EXPECT_EQ(plistBool(d, "yes"), true);
  EXPECT_EQ(plistBool(d, "no"), false);
  EXPECT_EQ(plistBool(d, "one"), true);
  EXPECT_EQ(plistBool(d, "zero"), false);
  EXPECT_EQ(plistBool(d, "half"), true);
  EXPECT_EQ(plistBool(d, "text"), std::nullopt);
  EXPECT_EQ(plistBool(d, "missing"), std::nullopt);

  // Fractions are cut off, so 12.9 becomes 12. The sign counts before the cut: -0.5 is refused
  // although cutting it would give 0. 1e30 is refused because it lies far above the 64-bit limit
  // of about 1.8e19, and a boolean is not taken for a number.
  EXPECT_EQ(plistUInt64(d, "big"), 32010928128u);
  EXPECT_EQ(plistUInt64(d, "zero"), 0u);
  EXPECT_EQ(plistUInt64(d, "real"), 12u);
  EXPECT_EQ(plistUInt64(d, "negative"), std::nullopt);
  EXPECT_EQ(plistUInt64(d, "negativeReal"), std::nullopt);
  EXPECT_EQ(plistUInt64(d, "huge"), std::nullopt);
  EXPECT_EQ(plistUInt64(d, "yes"), std::nullopt);
  EXPECT_EQ(plistUInt64(d, "text"), std::nullopt);
}

TEST(DetectEraseFormat, FirstMatchWins) {
  struct Case {
    Dictionary info;
    std::optional<USBEraseFormat> format;
  };
  // The rows with two clues fix the precedence: apfs as the type beats ExFAT as the name, and
  // exfat beats Apple_HFS as the content. A bare "FAT" is accepted alone but no longer once a
  // content of "x" stands beside it. A type that is not text, such as 7, is passed over without
  // failing.
  const Case cases[] = {
      {{{"FilesystemType", "apfs"}, {"FilesystemName", "ExFAT"}}, USBEraseFormat::apfs},
      {{{"FilesystemName", "EXFAT"}}, USBEraseFormat::exfat},
      {{{"FilesystemType", "exfat"}, {"Content", "Apple_HFS"}}, USBEraseFormat::exfat},
      {{{"FilesystemName", "Mac OS Extended (Journaled)"}}, USBEraseFormat::hfs},
      {{{"Content", "Apple_HFS"}}, USBEraseFormat::hfs},
      {{{"FilesystemType", "msdos"}, {"FilesystemName", "MS-DOS FAT32"}}, USBEraseFormat::fat},
      {{{"FilesystemName", "FAT32"}}, USBEraseFormat::fat},
      {{{"FilesystemName", "FAT"}}, USBEraseFormat::fat},
      {{{"FilesystemName", "FAT"}, {"Content", "x"}}, std::nullopt},
      {{{"FilesystemType", 7}, {"Content", "Microsoft Basic Data"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(detectEraseFormat(c.info), c.format) << xml(c.info);
}

TEST(DiskIdentifiers, FirstIdentifierPrefersStoreThenDeviceThenNested) {
  // An identifier may have up to two slice parts: disk4s1s2 passes, a third part does not. The
  // whole text must fit, so a device path is refused even though it ends in a good identifier.
  EXPECT_EQ(firstDiskIdentifier(Value("disk4s1s2")), "disk4s1s2");
  EXPECT_EQ(firstDiskIdentifier(Value("disk4s1s2s3")), std::nullopt);
  EXPECT_EQ(firstDiskIdentifier(Value("/dev/disk4")), std::nullopt);
  EXPECT_EQ(firstDiskIdentifier(Dictionary{{"APFSPhysicalStore", "disk6s2"}, {"DeviceIdentifier", "disk7s1"}}),
            "disk6s2");
  // A store that is present but malformed does not end the search; the device identifier is tried
  // next.
  EXPECT_EQ(firstDiskIdentifier(Dictionary{{"APFSPhysicalStore", "bad"}, {"DeviceIdentifier", "disk7s1"}}), "disk7s1");
  // With neither known key present, nested lists and dictionaries are searched, and there any key
  // will do, as "X" shows.
  EXPECT_EQ(firstDiskIdentifier(List{Dictionary{{"Other", 1}}, List{Dictionary{{"X", "disk9"}}}}), "disk9");
  EXPECT_EQ(firstDiskIdentifier(Value(4)), std::nullopt);

  EXPECT_EQ(apfsPhysicalStoreIdentifier({{"APFSPhysicalStores", List{Dictionary{{"APFSPhysicalStore", "disk6s2"}}}}}),
            "disk6s2");
  // An empty list of stores falls back to the single store key. A device identifier alone is no
  // answer, since a device must not pass for its own store.
  EXPECT_EQ(apfsPhysicalStoreIdentifier({{"APFSPhysicalStores", List{}}, {"APFSPhysicalStore", "disk2s1"}}), "disk2s1");
  EXPECT_EQ(apfsPhysicalStoreIdentifier({{"DeviceIdentifier", "disk2s1"}}), std::nullopt);

  std::set<std::string> identifiers;
  // Collecting goes through every level and takes both devices and stores. The malformed "nope" is
  // dropped without failing the rest, and the set keeps an identifier once however often it
  // occurs.
  collectDiskIdentifiers(
      Dictionary{{"AllDisksAndPartitions",
                  List{Dictionary{{"DeviceIdentifier", "disk4"},
                                  {"Partitions", List{Dictionary{{"DeviceIdentifier", "disk4s1"}},
                                                      Dictionary{{"DeviceIdentifier", "nope"}}}},
                                  {"APFSPhysicalStores", List{Dictionary{{"APFSPhysicalStore", "disk4s2"}}}}}}}},
      identifiers);
  EXPECT_EQ(identifiers, (std::set<std::string>{"disk4", "disk4s1", "disk4s2"}));
}

TEST(Roles, CollectedAtAnyDepthAndMatchedAsSubstrings) {
  // The key decides what is a role: "Roles" and "OSRole" are read at different depths, while
  // "roleList" adds nothing, so "a" is missing from the result.
  const Value volumes = List{Dictionary{{"Roles", List{"Data"}}},
                             Dictionary{{"Inner", Dictionary{{"OSRole", "x"}, {"roleList", List{"a", 3}}}}}};
  EXPECT_EQ(collectRoleStrings(volumes), (std::vector<std::string>{"Data", "x"}));
  struct Case {
    Value value;
    bool isProtected;
  };
  // Protected words match inside longer text, as in "xSystemx". The last row holds a protected
  // word under a key that is not a role, so a volume merely named System stays unprotected.
  const Case cases[] = {
      {Dictionary{{"Roles", List{"BACKUP"}}}, true},
      {Dictionary{{"Role", "Time Machine"}}, true},
      {Dictionary{{"APFSRoles", List{"xSystemx"}}}, true},
      {Dictionary{{"Roles", List{"VM"}}}, true},
      {Dictionary{{"Roles", List{"Sidecar"}}}, true},
      {Dictionary{{"Roles", List{"User"}}}, false},
      {Dictionary{{"Roles", List{}}}, false},
      {Dictionary{{"Name", "System"}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(rolesContainProtectedKeyword(c.value), c.isProtected) << xml(c.value);
}

TEST(RunDiskutilPlist, RefusalsCarryTheToolsOwnWords) {
  struct Case {
    CommandResult result;
    std::string refusal;
  };
  // The tool's error text is used only if something is left after trimming, and trimming covers
  // the wide space U+2003 as well. The byte 0xff can't occur in UTF-8, so that text gives way to
  // the general sentence. Standard output is never quoted, as "ignored" shows. A run that exits
  // with 0 but prints no property list gets a sentence of its own.
  const Case cases[] = {
      {{1, "", ""}, "macOS could not inspect this disk."},
      {{1, "ignored", " \n\t"}, "macOS could not inspect this disk."},
      {{1, "", "\u2003Could not find disk: disk9\n"}, "Could not find disk: disk9"},
      {{1, "", "bad \xff bytes"}, "macOS could not inspect this disk."},
      {{-1, "", "The disk inspection timed out. Please try again."},
       "The disk inspection timed out. Please try again."},
      {{0, "not a property list", ""}, "macOS returned invalid disk information."},
      {{0, "", ""}, "macOS returned invalid disk information."},
  };
  for (const auto& c : cases) {
    CannedDisks disks;
    // The key is the full command line, tool path included. Each row has its own CannedDisks, so
    // the list of timeouts checked below holds exactly one entry, from one run.
    disks.overrides[{"/usr/sbin/diskutil", "info", "-plist", "disk9"}] = c.result;
    EXPECT_EQ(refusalOf(runDiskutilPlist(disks.tools(), {"info", "-plist", "disk9"})), c.refusal);
    EXPECT_EQ(disks.timeouts, std::vector<std::optional<double>>{15.0});
  }
  CannedDisks disks;
  // A list is a valid property list, so the parsing step passes it; the info reader refuses it
  // because it needs a dictionary.
  disks.overrides[{"/usr/sbin/diskutil", "info", "-plist", "disk9"}] = {0, xml(List{"disk9"}), ""};
  EXPECT_EQ(refusalOf(diskutilInfo(disks.tools(), "disk9")), "macOS could not identify this disk.");
}

TEST(ResolvePhysicalWholeDisk, WalksStoresParentsAndContainers) {
  CannedDisks disks;
  addUSBStick(disks);
  addSharedAPFSDisk(disks);
  const auto tools = disks.tools();
  EXPECT_EQ(*resolvePhysicalWholeDisk(tools, "/Volumes/STICK"), "disk4");
  // A volume reaches its physical disk through its container's store.
  EXPECT_EQ(*resolvePhysicalWholeDisk(tools, "/Volumes/Work"), "disk6");
  EXPECT_EQ(*resolvePhysicalWholeDisk(tools, "disk7"), "disk6");
  EXPECT_EQ(*resolvePhysicalWholeDisk(tools, "disk4"), "disk4");

  // A partition of a virtual whole disk goes on from that disk; a container reference is followed.
  disks.devices["disk8"] = {{"DeviceIdentifier", "disk8"},
                            {"WholeDisk", true},
                            {"VirtualOrPhysical", "VIRTUAL"},
                            {"APFSContainerReference", "disk9"}};
  disks.devices["disk8s1"] = {{"DeviceIdentifier", "disk8s1"}, {"ParentWholeDisk", "disk8"}};
  disks.devices["disk9"] = {{"DeviceIdentifier", "disk9"}, {"WholeDisk", true}};
  // The walk goes from disk8s1 to its parent disk8. That is a whole disk but a virtual one, so the
  // walk doesn't stop there and follows the container reference to disk9, a whole disk that points
  // nowhere else.
  EXPECT_EQ(*resolvePhysicalWholeDisk(tools, "disk8s1"), "disk9");

  // The last dictionary must be a whole disk.
  disks.devices["disk9"] = {{"DeviceIdentifier", "disk9"}, {"WholeDisk", false}};
  EXPECT_EQ(refusalOf(resolvePhysicalWholeDisk(tools, "disk8s1")),
            "Velmora could not resolve this volume to a physical disk.");
  // Errors of the disk utility pass up unchanged.
  EXPECT_EQ(refusalOf(resolvePhysicalWholeDisk(tools, "disk40")), "Could not find disk: disk40");
}

TEST(ResolvePhysicalWholeDisk, LoopsAndLongWalksFail) {
  CannedDisks disks;
  // These two devices point at each other, one by container and one by store, so a walk without a
  // guard would never end.
  disks.devices["disk10s1"] = {{"DeviceIdentifier", "disk10s1"}, {"APFSContainerReference", "disk11"}};
  disks.devices["disk11"] = {{"DeviceIdentifier", "disk11"}, {"APFSPhysicalStore", "disk10s1"}};
  EXPECT_EQ(refusalOf(resolvePhysicalWholeDisk(disks.tools(), "disk10s1")),
            "Velmora could not resolve this volume to a physical disk.");

  // A chain of containers: nine moves reach the end, a tenth fails.
  const auto chain = [](CannedDisks& d, int length) {
    // Builds devices from disk20 upwards, each pointing to the next, with a whole disk at the end.
    // A length of 9 links disk20 to disk28 and ends at disk29. Clearing first removes the loop
    // above and the end of an earlier chain.
    d.devices.clear();
    for (int i = 20; i < 20 + length; ++i)
      d.devices["disk" + std::to_string(i)] = {{"DeviceIdentifier", "disk" + std::to_string(i)},
                                               {"APFSContainerReference", "disk" + std::to_string(i + 1)}};
    const auto last = "disk" + std::to_string(20 + length);
    d.devices[last] = {{"DeviceIdentifier", last}, {"WholeDisk", true}};
  };
  chain(disks, 9);
  EXPECT_EQ(*resolvePhysicalWholeDisk(disks.tools(), "disk20"), "disk29");
  chain(disks, 10);
  // Forgets the runs of the walks before, so the count below belongs to this walk alone.
  disks.forgetRuns();
  EXPECT_EQ(refusalOf(resolvePhysicalWholeDisk(disks.tools(), "disk20")),
            "Velmora could not resolve this volume to a physical disk.");
  // Eleven runs match one look-up for each device from disk20 to disk30. The bound is therefore on
  // the moves: a tenth one is refused even though a proper whole disk waits at the end.
  EXPECT_EQ(disks.runs.size(), 11u);
}

TEST(ValidateUSBWholeDisk, AdmitsAMountedUSBVolume) {
  CannedDisks disks;
  addUSBStick(disks);
  disks.makeLink("/Volumes/Link", "/Volumes/STICK");
  // The link and its trailing slash are resolved before anything is compared, so the result names
  // the real mount point and not the path that was passed in.
  const auto volume = validateUSBWholeDisk(disks.tools(), URL::fileURL("/Volumes/Link/"));
  ASSERT_TRUE(volume) << volume.error().message;
  EXPECT_EQ(volume->volumeURL.path(), "/Volumes/STICK");
  EXPECT_EQ(volume->wholeDisk, "disk4");
  // The result carries two dictionaries: the media name comes from that of the whole disk, the
  // volume name from that of the mounted volume.
  EXPECT_EQ(*volume->diskInfo.at("MediaName").asText(), "SanDisk Ultra");
  EXPECT_EQ(*volume->volumeInfo.at("VolumeName").asText(), "STICK");
}

TEST(ValidateUSBWholeDisk, PathsOutsideVolumesRunNoTool) {
  CannedDisks disks;
  addStartupDisk(disks);
  addUSBStick(disks);
  disks.makeFolder("/Volumes/STICK/inner");
  for (const char* path :
       {"/", "/Volumes", "/Volumes/STICK/inner", "/Volumes/Macintosh HD", "/Users/alex", "/Volumes/STICK/inner/.."}) {
    const auto result = validateUSBWholeDisk(disks.tools(), URL::fileURL(path));
    // This path lies below a volume as written but comes down to /Volumes/STICK once ".." is
    // resolved, so it is the one path in the list that is admitted.
    if (std::string(path) == "/Volumes/STICK/inner/..") {
      EXPECT_TRUE(result) << path;
      continue;
    }
    EXPECT_EQ(refusalOf(result), "Only mounted USB volumes in /Volumes can be erased.") << path;
  }
  // The count covers the whole loop. All four runs belong to the admitted path, which means the
  // other five were refused before any disk tool started.
  EXPECT_EQ(disks.count({"/usr/sbin/diskutil"}), 4);
}

TEST(ValidateUSBWholeDisk, RefusesWhatIsNoExternalPhysicalUSBDisk) {
  struct Case {
    const char* key;
    Value value;  // a Bool false for "remove the key"
    bool remove;
    std::string refusal;
  };
  // Missing keys are not treated alike. Without "Internal" the disk counts as internal and is
  // refused, and a missing bus is refused too, but a missing "VirtualOrPhysical" passes. A numeric
  // 0 reads as not internal, and the bus name is compared without regard to case, so "uSb" passes.
  const Case cases[] = {
      {"WholeDisk", false, false, "The selected device is not a whole physical disk."},
      {"Internal", true, false, "Internal disks can never be erased from Velmora."},
      {"Internal", false, true, "Internal disks can never be erased from Velmora."},
      {"Internal", 0, false, "(passed)"},
      {"BusProtocol", "SATA", false, "Only physical USB disks can be erased from Velmora."},
      {"BusProtocol", "Disk Image", false, "Only physical USB disks can be erased from Velmora."},
      {"BusProtocol", false, true, "Only physical USB disks can be erased from Velmora."},
      {"BusProtocol", "uSb", false, "(passed)"},
      {"VirtualOrPhysical", "Virtual", false, "Virtual disks cannot be erased from Velmora."},
      {"VirtualOrPhysical", false, true, "(passed)"},
  };
  for (const auto& c : cases) {
    // Each row starts from a new stick, since a key changed or removed in one row would decide the
    // next.
    CannedDisks disks;
    addUSBStick(disks);
    if (c.remove) {
      disks.devices["disk4"].erase(c.key);
    } else {
      disks.devices["disk4"][c.key] = c.value;
    }
    EXPECT_EQ(refusalOf(validateUSBWholeDisk(disks.tools(), URL::fileURL("/Volumes/STICK"))), c.refusal)
        << c.key << " " << c.remove;
  }
}

TEST(DiskHasProtectedVolume, FindsTheRootBackupsRolesAndContainerRoles) {
  CannedDisks disks;
  addUSBStick(disks);
  addSharedAPFSDisk(disks);
  disks.listings["disk6"] = Dictionary{
      {"AllDisksAndPartitions", List{Dictionary{{"DeviceIdentifier", "disk6"},
                                                {"Partitions", List{Dictionary{{"DeviceIdentifier", "disk6s2"}}}}}}}};
  const auto tools = disks.tools();
  // Both disks start out unprotected, so each later true can be traced to the one change made
  // before it.
  EXPECT_EQ(*diskHasProtectedVolume(tools, "disk4"), false);
  EXPECT_EQ(*diskHasProtectedVolume(tools, "disk6"), false);

  disks.makeFolder("/Volumes/STICK/Backups.backupdb");
  EXPECT_EQ(*diskHasProtectedVolume(tools, "disk4"), true);
  // The backup folder has to go before the next check, or it would keep the answer true and hide
  // whether the root mount point is noticed.
  std::filesystem::remove(disks.root / "Volumes/STICK/Backups.backupdb");

  disks.devices["disk4s2"]["MountPoint"] = "/";
  EXPECT_EQ(*diskHasProtectedVolume(tools, "disk4"), true);
  disks.devices["disk4s2"]["MountPoint"] = "/Volumes/STICK";
  // The role sits on disk4s1, not on the mounted volume disk4s2: one protected partition is enough
  // to protect the whole disk.
  disks.devices["disk4s1"]["Roles"] = List{"Recovery"};
  EXPECT_EQ(*diskHasProtectedVolume(tools, "disk4"), true);

  // This role is set on a volume of the container disk7, while the question is about disk6, which
  // stores it. The check must go from a physical disk to the volumes of its containers.
  disks.apfsVolumes["disk7"][2]["Roles"] = List{"Backup"};
  EXPECT_EQ(*diskHasProtectedVolume(tools, "disk6"), true);
}

TEST(DiskHasProtectedVolume, IncompleteOrInvalidInformationBlocks) {
  CannedDisks disks;
  addUSBStick(disks);
  addSharedAPFSDisk(disks);
  disks.listings["disk6"] = Dictionary{{"DeviceIdentifier", "disk6s2"}};
  const auto tools = disks.tools();

  // A listing without a usable identifier is refused. Answering false here would let a disk pass
  // as unprotected just because nothing was found on it.
  disks.listings["disk4"] = Dictionary{{"AllDisks", List{"not an identifier"}}};
  EXPECT_EQ(refusalOf(diskHasProtectedVolume(tools, "disk4")),
            "Disk protection information is incomplete. Erasing is blocked.");
  disks.listings["disk4"] = Dictionary{{"DeviceIdentifier", "disk4s2"}};
  // The device asked for is disk4s2 but the answer describes disk4s3, so the information can't be
  // relied on and is refused.
  disks.devices["disk4s2"]["DeviceIdentifier"] = "disk4s3";
  EXPECT_EQ(refusalOf(diskHasProtectedVolume(tools, "disk4")),
            "Disk protection information is invalid. Erasing is blocked.");
  disks.devices.erase("disk4s2");
  EXPECT_EQ(refusalOf(diskHasProtectedVolume(tools, "disk4")), "Could not find disk: disk4s2");

  disks.apfsVolumes.clear();
  EXPECT_EQ(refusalOf(diskHasProtectedVolume(tools, "disk6")), "Could not find APFS container: disk7");
  // The override answers for disk7 with a container called disk8. An empty volume list would
  // otherwise look harmless, so the reference has to match the container asked for.
  disks.overrides[{"/usr/sbin/diskutil", "apfs", "list", "-plist", "disk7"}] = {
      0, xml(Dictionary{{"Containers", List{Dictionary{{"ContainerReference", "disk8"}, {"Volumes", List{}}}}}}), ""};
  EXPECT_EQ(refusalOf(diskHasProtectedVolume(tools, "disk6")),
            "APFS protection information is invalid. Erasing is blocked.");
}

TEST(TimeMachineDestinationDisk, ReadsMountPointLines) {
  CannedDisks disks;
  addUSBStick(disks);
  addSharedAPFSDisk(disks);
  const auto tools = disks.tools();
  EXPECT_EQ(*isTimeMachineDestinationDisk(tools, "disk4"), false);

  struct Case {
    CommandResult result;
    std::string answer;
  };
  const std::string stick = "Name          : TM\nKind          : Local\nMount Point   : /Volumes/STICK\n";
  // Exit code 1 means "no" only if one stream holds the whole phrase, in any case; split over both
  // streams it is refused. Label case, spaces around the path and a carriage return don't matter,
  // but the colon must be there. /Volumes/Gone can't be resolved and is skipped, so the stick on
  // the following lines is still found.
  const Case cases[] = {
      {{1, "NO DESTINATIONS CONFIGURED", ""}, "false"},
      {{1, "", "tmutil: No Destinations Configured.\n"}, "false"},
      {{1, "No destinations", " configured"}, "(refused)"},
      {{1, "", "tmutil: something else\n"}, "(refused)"},
      {{-1, "", "The disk inspection timed out. Please try again."}, "(refused)"},
      {{0, stick, ""}, "true"},
      {{0, "  mount point:/Volumes/STICK  \r\n", ""}, "true"},
      {{0, "Mount Point   : /Volumes/Work\n", ""}, "false"},
      {{0, "Mount Point   : /Volumes/Gone\n" + stick, ""}, "true"},
      {{0, "Mount Point /Volumes/STICK\n", ""}, "false"},
      {{0, "Mount Point   : /Volumes/STICK\xff\n", ""}, "false"},
  };
  for (const auto& c : cases) {
    // The tools were taken once before the loop, and each row replaces only the answer they give.
    disks.destinationInfo = c.result;
    const auto answer = isTimeMachineDestinationDisk(tools, "disk4");
    const std::string got = answer ? (*answer ? "true" : "false") : "(refused)";
    EXPECT_EQ(got, c.answer) << c.result.output << c.result.error;
    // Whatever went wrong, the caller sees the same sentence, and the tool's own error text is not
    // passed on.
    if (!answer) {
      EXPECT_EQ(answer.error().message, "Velmora could not verify Time Machine status, so erasing is blocked.");
    }
  }
}

TEST(TimeMachineDestinationVolume, ComparesNormalisedMountPoints) {
  CannedDisks disks;
  disks.makeFolder("/Volumes/TM");
  disks.makeLink("/Volumes/Alias", "/Volumes/TM");
  const auto tools = disks.tools();
  struct Case {
    CommandResult result;
    std::string answer;
  };
  const auto destinations = [](List list) { return xml(Dictionary{{"Destinations", std::move(list)}}); };
  // Here the two streams are read as one text: "no destinations " followed by "CONFIGURED" gives
  // the phrase, while a line break between the words spoils it. A destination without a mount
  // point, such as a network one, is skipped. An entry that is not a dictionary, or a missing
  // list, is refused, since a destination could be hidden behind it.
  const Case cases[] = {
      {{1, "", "No destinations configured.\n"}, "false"},
      {{1, "no destinations ", "CONFIGURED"}, "false"},
      {{1, "no destinations", "\nconfigured"}, "Time Machine status could not be verified. Erasing is blocked."},
      {{0, destinations(List{Dictionary{{"MountPoint", "/Volumes/Alias/"}}}), ""}, "true"},
      {{0, destinations(List{Dictionary{{"Name", "Network"}}, Dictionary{{"MountPoint", "/Volumes/TM"}}}), ""}, "true"},
      {{0, destinations(List{Dictionary{{"Name", "Network"}}}), ""}, "false"},
      {{0, destinations(List{}), ""}, "false"},
      {{0, destinations(List{"x"}), ""},
       "Time Machine returned incomplete destination information. Erasing is blocked."},
      {{0, xml(Dictionary{{"Other", 1}}), ""},
       "Time Machine returned incomplete destination information. Erasing is blocked."},
      {{0, "garbage", ""}, "Time Machine returned incomplete destination information. Erasing is blocked."},
  };
  for (const auto& c : cases) {
    disks.destinationInfoXML = c.result;
    const auto answer = isTimeMachineDestinationVolume(tools, URL::fileURL("/Volumes/TM"));
    const std::string got = answer ? (*answer ? "true" : "false") : answer.error().message;
    EXPECT_EQ(got, c.answer) << c.result.output << c.result.error;
  }
}

TEST(APFSVolumeEntry, CountsTheContainersVolumes) {
  CannedDisks disks;
  addUSBStick(disks);
  addSharedAPFSDisk(disks);
  const auto tools = disks.tools();
  auto stick = validateUSBWholeDisk(tools, URL::fileURL("/Volumes/STICK"));
  ASSERT_TRUE(stick);
  // Validation has already run the tools, so its runs are forgotten first. The check for no runs
  // then speaks for the entry look-up alone, which needs no tool for this stick.
  disks.forgetRuns();
  const auto none = apfsVolumeEntry(tools, *stick);
  EXPECT_FALSE(none->entry);
  EXPECT_EQ(none->volumeCount, 0u);
  EXPECT_TRUE(disks.runs.empty());

  auto work = validateUSBWholeDisk(tools, URL::fileURL("/Volumes/Work"));
  ASSERT_TRUE(work);
  const auto entry = apfsVolumeEntry(tools, *work);
  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry->entry->at("Name").asText(), "Work");
  // The count covers all volumes of the container, the one asked about included, so a caller can
  // tell whether others share the disk.
  EXPECT_EQ(entry->volumeCount, 3u);

  const std::string incomplete = "APFS volume information is incomplete. Erasing is blocked.";
  // Copies are changed, so the validated volume stays intact for the later checks. The identifier
  // disk7s9 is not in the container's list, and that is refused instead of being reported as no
  // entry.
  auto missing = *work;
  missing.volumeInfo["DeviceIdentifier"] = "disk7s9";
  EXPECT_EQ(refusalOf(apfsVolumeEntry(tools, missing)), incomplete);
  auto slice = *work;
  // The container reference must name a whole disk; disk7s1 is a slice and is refused.
  slice.volumeInfo["APFSContainerReference"] = "disk7s1";
  EXPECT_EQ(refusalOf(apfsVolumeEntry(tools, slice)), incomplete);
  disks.apfsVolumes.clear();
  EXPECT_EQ(refusalOf(apfsVolumeEntry(tools, *work)), "Could not find APFS container: disk7");
  // The override answers although the container table was just cleared. Its volume list mixes a
  // dictionary with plain text and is refused as incomplete.
  disks.overrides[{"/usr/sbin/diskutil", "apfs", "list", "-plist", "disk7"}] = {
      0,
      xml(Dictionary{
          {"Containers", List{Dictionary{{"ContainerReference", "disk7"},
                                         {"Volumes", List{Dictionary{{"DeviceIdentifier", "disk7s1"}}, "x"}}}}}}),
      ""};
  EXPECT_EQ(refusalOf(apfsVolumeEntry(tools, *work)), incomplete);
}

}  // namespace

}  // namespace disk_readers_test
