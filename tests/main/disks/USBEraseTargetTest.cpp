/*
 * Exercises the erase checks, the erase and the search for the new volume against disk answers
 * held in memory. A test changes the dictionaries of a Machine, passes its tools() to the function
 * under test and compares the target or the refusal. The machine also records commands, time
 * limits and pauses, so tests can prove what ran, in which order, and what did not run.
 * forgetRuns() therefore comes after the preparation and before the part to be counted. Changes
 * that an erase itself would cause go into afterErase, because performErase() inspects the disk
 * again before it erases.
 */
#include <gtest/gtest.h>

#include "main/disks/CannedDisks.h"
#include "main/disks/USBEraseTarget.h"

namespace usb_erase_target_test {

using namespace velmora;
using namespace disk_testing;
using host::fs::URL;

namespace {

// Takes results of different types, so it serves both the checks, which give a target, and
// performErase(), which gives a URL. Success becomes "(passed)", which keeps tables to a single
// text.
std::string refusalOf(const auto& result) { return result ? std::string("(passed)") : result.error().message; }

// The start-up disk, the USB stick disk4 and the shared APFS disk6.
struct Machine : CannedDisks {
  // The three disks are added first, then disk6 gets a listing of its partitions. Checks of a
  // shared volume run no diskutil list, so the listing matters once disk6 is treated as a
  // whole-disk target.
  Machine() {
    addStartupDisk(*this);
    addUSBStick(*this);
    addSharedAPFSDisk(*this);
    listings["disk6"] = Dictionary{
        {"AllDisksAndPartitions", List{Dictionary{{"DeviceIdentifier", "disk6"},
                                                  {"Partitions", List{Dictionary{{"DeviceIdentifier", "disk6s2"}}}}}}}};
  }
};

// The stick leads to a whole-disk target and Work to a shared APFS volume; these are the two paths
// through the checks.
const URL kStick = URL::fileURL("/Volumes/STICK");
const URL kWork = URL::fileURL("/Volumes/Work");

// Pins down each field of an ordinary target, then shows that the cheaper preflight builds an
// equal one.
TEST(EraseTarget, AUSBStickIsAWholeDiskTarget) {
  Machine machine;
  const auto target = validateEraseTarget(machine.tools(), kStick);
  ASSERT_TRUE(target) << target.error().message;
  EXPECT_EQ(target->volumeURL, kStick);
  EXPECT_EQ(target->wholeDisk, "disk4");
  EXPECT_EQ(target->volumeDevice, "disk4s2");
  EXPECT_EQ(target->apfsContainer, std::nullopt);
  EXPECT_EQ(target->scope, USBEraseScope::wholeDisk);
  EXPECT_EQ(target->originalName, "STICK");
  EXPECT_EQ(target->mediaName, "SanDisk Ultra");
  EXPECT_EQ(target->size, 32010928128u);
  // This is the volume's own UUID. A later test removes it and gets an identity ending in 5
  // instead of 4.
  EXPECT_EQ(target->volumeIdentity, "5A1E0000-0000-4000-8000-000000000004");
  EXPECT_EQ(target->currentFormat, USBEraseFormat::exfat);

  // The preflight of a volume alone on its disk asks nothing of the start-up disk or Time Machine.
  machine.forgetRuns();
  const auto prepared = prepareEraseTarget(machine.tools(), kStick);
  ASSERT_TRUE(prepared);
  // performErase() relies on such a comparison, so both routes must fill the fields alike.
  EXPECT_EQ(*prepared, *target);
  EXPECT_EQ(machine.count({"/usr/bin/tmutil"}), 0);
  EXPECT_EQ(machine.count({"/usr/sbin/diskutil", "info", "-plist", "/"}), 0);
}

// Missing details do not stop a target from being made. Names, size and identity come from the
// next source, and an unrecognised file system leaves the format empty.
TEST(EraseTarget, FieldsFallBackWhenTheToolsSayLittle) {
  Machine machine;
  machine.devices["disk4s2"].erase("VolumeName");
  machine.devices["disk4s2"].erase("VolumeUUID");
  // An empty media name counts as missing and is replaced by "USB Disk".
  machine.devices["disk4"]["MediaName"] = "";
  // Without TotalSize the value comes from Size, which holds the same number here.
  machine.devices["disk4"].erase("TotalSize");
  machine.devices["disk4s2"]["FilesystemType"] = "unknown";
  machine.devices["disk4s2"].erase("FilesystemName");
  machine.devices["disk4s2"].erase("Content");
  auto target = prepareEraseTarget(machine.tools(), kStick);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->originalName, "STICK");
  EXPECT_EQ(target->mediaName, "USB Disk");
  EXPECT_EQ(target->size, 32010928128u);
  EXPECT_EQ(target->volumeIdentity, "5A1E0000-0000-4000-8000-000000000005");
  EXPECT_EQ(target->currentFormat, std::nullopt);
  // With both size keys gone the size is 0, and the disk is still accepted.
  machine.devices["disk4"].erase("Size");
  EXPECT_EQ(prepareEraseTarget(machine.tools(), kStick)->size, 0u);
}

// Each row changes one thing on a fresh machine and names the outcome of both checks. Rows that
// pass the preflight and fail the validation mark the checks that the preflight leaves out.
TEST(EraseTarget, RefusalsInTheOrderTheChecksRun) {
  struct Case {
    const char* what;
    std::function<void(Machine&)> change;
    std::string preflight;
    std::string full;
  };
  const std::string passed = "(passed)";
  const Case cases[] = {
      {"unchanged", [](Machine&) {}, passed, passed},
      {"read-only", [](Machine& m) { m.devices["disk4"]["WritableMedia"] = false; }, "This USB disk is not writable.",
       "This USB disk is not writable."},
      {"writable missing", [](Machine& m) { m.devices["disk4"].erase("WritableMedia"); }, passed, passed},
      {"system media", [](Machine& m) { m.devices["disk4"]["OSInternalMedia"] = true; }, passed,
       "System media cannot be erased from Velmora."},
      {"system image", [](Machine& m) { m.devices["disk4"]["SystemImage"] = 1; }, passed,
       "System media cannot be erased from Velmora."},
      {"no start-up disk",
       [](Machine& m) {
         // Both ways from the start-up volume to its physical disk are removed, the APFS store and
         // the parent disk, so nothing is left to trace.
         m.devices["disk3s1s1"].erase("APFSPhysicalStores");
         m.devices["disk3s1s1"].erase("ParentWholeDisk");
       },
       passed, "Velmora could not safely identify the Mac startup disk, so erasing is blocked."},
      {"start-up store not a dictionary",
       [](Machine& m) {
         // The command succeeds but its property list is an array, so a good exit status alone is
         // not taken as an answer.
         m.overrides[{"/usr/sbin/diskutil", "info", "-plist", "disk0s2"}] = {0, xml(List{}), ""};
       },
       passed, "macOS could not identify this disk."},
      {"start-up disk through its parent",
       [](Machine& m) {
         // The volume itself names no store, so its parent disk3 is asked. That leads to disk4s2
         // and so to the stick's own disk4.
         m.devices["disk3s1s1"].erase("APFSPhysicalStores");
         m.devices["disk3"] = {{"DeviceIdentifier", "disk3"},
                               {"APFSPhysicalStores", List{Dictionary{{"APFSPhysicalStore", "disk4s2"}}}}};
       },
       passed, "The startup disk can never be erased from Velmora."},
      {"start-up disk on USB", [](Machine& m) { m.devices["disk0s2"]["ParentWholeDisk"] = "disk4"; }, passed,
       "The startup disk can never be erased from Velmora."},
      {"start-up store is a whole disk",
       [](Machine& m) {
         // The store is named as disk4 without a slice and must still be recognised as the stick's
         // disk.
         m.devices["disk3s1s1"]["APFSPhysicalStores"] = List{Dictionary{{"APFSPhysicalStore", "disk4"}}};
       },
       passed, "The startup disk can never be erased from Velmora."},
      {"empty identity", [](Machine& m) { m.devices["disk4s2"]["VolumeUUID"] = ""; },
       "Velmora could not establish a stable identity for this USB disk.",
       "Velmora could not establish a stable identity for this USB disk, so erasing is blocked."},
      {"no identity",
       [](Machine& m) {
         m.devices["disk4s2"].erase("VolumeUUID");
         m.devices["disk4s2"].erase("DiskUUID");
         // A number is no identity: this key is present, but its value is not a text, so the
         // volume counts as having none.
         m.devices["disk4s2"]["MediaUUID"] = 7;
       },
       "Velmora could not establish a stable identity for this USB disk.",
       "Velmora could not establish a stable identity for this USB disk, so erasing is blocked."},
      {"identifier", [](Machine& m) { m.devices["disk4s2"]["DeviceIdentifier"] = "disk4s2x"; },
       "The selected volume identifier could not be verified.",
       "The selected volume identifier could not be verified."},
      {"backups on the disk", [](Machine& m) { m.makeFolder("/Volumes/STICK/Backups.backupdb"); }, passed,
       "This USB disk contains a protected macOS or Time Machine volume, so Velmora will not erase it."},
      {"protected role", [](Machine& m) { m.devices["disk4s1"]["Role"] = "Installer"; }, passed,
       "This USB disk contains a protected macOS or Time Machine volume, so Velmora will not erase it."},
      {"destination",
       [](Machine& m) {
         // Checks of a whole disk read this plain-text answer; those of a shared volume read the
         // XML form instead.
         m.destinationInfo = {0, "Mount Point   : /Volumes/STICK\n", ""};
       },
       passed, "This USB disk is a Time Machine destination, so Velmora will not erase it."},
      {"destination unverified",
       [](Machine& m) {
         // A failed query blocks the erase, as it cannot show that the disk is no backup
         // destination.
         m.destinationInfo = {1, "", "failed\n"};
       },
       passed, "Velmora could not verify Time Machine status, so erasing is blocked."},
  };
  for (const auto& c : cases) {
    // A fresh machine for each row keeps one change from leaking into the next.
    Machine machine;
    c.change(machine);
    EXPECT_EQ(refusalOf(prepareEraseTarget(machine.tools(), kStick)), c.preflight) << c.what;
    EXPECT_EQ(refusalOf(validateEraseTarget(machine.tools(), kStick)), c.full) << c.what;
  }
}

// Shows that a volume sharing its container is erased by itself, and that it loses this scope once
// it is alone.
TEST(EraseTarget, ASharedAPFSVolumeIsErasedAlone) {
  Machine machine;
  const auto target = prepareEraseTarget(machine.tools(), kWork);
  ASSERT_TRUE(target) << target.error().message;
  EXPECT_EQ(target->scope, USBEraseScope::apfsVolume);
  // Three names are in play: the volume disk7s1 belongs to container disk7, which is stored on the
  // physical disk6. The whole disk is therefore disk6 and not the container.
  EXPECT_EQ(target->wholeDisk, "disk6");
  EXPECT_EQ(target->volumeDevice, "disk7s1");
  EXPECT_EQ(target->apfsContainer, "disk7");
  EXPECT_EQ(target->currentFormat, USBEraseFormat::apfs);
  // The preflight of a shared volume is the full validation, Time Machine included.
  EXPECT_EQ(machine.count({"/usr/bin/tmutil", "destinationinfo", "-X"}), 1);
  EXPECT_EQ(machine.count({"/usr/sbin/diskutil", "info", "-plist", "/"}), 1);
  // Its disk's other volumes are not asked about.
  EXPECT_EQ(machine.count({"/usr/sbin/diskutil", "list"}), 0);

  // A container with one volume makes the whole disk the target.
  machine.apfsVolumes["disk7"].resize(1);
  // The list was cut to its first entry, Work, so no neighbour would be lost and the scope widens
  // to the whole disk.
  EXPECT_EQ(validateEraseTarget(machine.tools(), kWork)->scope, USBEraseScope::wholeDisk);
}

// A shared volume must prove that it is ordinary: missing or malformed details block it just as a
// role or a group does. Even the role User is refused, so the list of roles has to be present and
// empty.
TEST(EraseTarget, SharedVolumeRules) {
  const std::string blocked = "This APFS volume may be protected or part of a system/backup group. Erasing is blocked.";
  struct Case {
    const char* what;
    std::function<void(Machine&)> change;
    std::string refusal;
  };
  // Gives the container's entry for Work. The reference in the return type is needed: without it
  // the lambda would return a copy and the changes below would be lost.
  const auto entry = [](Machine& m) -> Dictionary& { return m.apfsVolumes["disk7"][0]; };
  const Case cases[] = {
      {"a role", [&](Machine& m) { entry(m)["Roles"] = List{"Data"}; }, blocked},
      {"any role", [&](Machine& m) { entry(m)["Roles"] = List{"User"}; }, blocked},
      {"roles missing", [&](Machine& m) { entry(m).erase("Roles"); }, blocked},
      {"roles not texts", [&](Machine& m) { entry(m)["Roles"] = List{1}; }, blocked},
      {"roles not a list", [&](Machine& m) { entry(m)["Roles"] = ""; }, blocked},
      {"grouped", [&](Machine& m) { entry(m)["APFSVolumeGroupUUID"] = "G"; }, blocked},
      {"grouped by ID", [&](Machine& m) { entry(m)["APFSVolumeGroupID"] = "G"; }, blocked},
      {"mounted elsewhere", [&](Machine& m) { entry(m)["MountPoint"] = "/Volumes/Other"; }, blocked},
      {"not mounted", [&](Machine& m) { entry(m).erase("MountPoint"); }, blocked},
      {"slice of a slice",
       [&](Machine& m) {
         // The device information and the container's entry are renamed together, so the refusal
         // comes from the form of the name and not from a mismatch between them.
         m.devices["disk7s1"]["DeviceIdentifier"] = "disk7s1s1";
         entry(m)["DeviceIdentifier"] = "disk7s1s1";
       },
       blocked},
      {"encrypted", [&](Machine& m) { m.devices["disk7s1"]["Encrypted"] = true; }, blocked},
      {"FileVault", [&](Machine& m) { m.devices["disk7s1"]["FileVault"] = 1; }, blocked},
      {"a destination",
       [&](Machine& m) {
         // The same volume is reported as a destination through the XML answer.
         m.destinationInfoXML = {
             0, xml(Dictionary{{"Destinations", List{Dictionary{{"MountPoint", "/Volumes/Work"}}}}}), ""};
       },
       "Time Machine volumes can only be erased using Disk Utility."},
      {"destinations unknown",
       [&](Machine& m) {
         m.destinationInfoXML = {1, "", "tmutil failed\n"};
       },
       "Time Machine status could not be verified. Erasing is blocked."},
      {"mount point through a link",
       [&](Machine& m) {
         // The entry names a link with a trailing slash. It resolves to /Volumes/Work, so the
         // paths are compared after resolving and not as plain text.
         m.makeLink("/Volumes/WorkLink", "/Volumes/Work");
         entry(m)["MountPoint"] = "/Volumes/WorkLink/";
       },
       "(passed)"},
      {"the container's store is read-only", [&](Machine& m) { m.devices["disk6"]["WritableMedia"] = false; },
       "This USB disk is not writable."},
  };
  // One expected text serves both calls, because the preflight of a shared volume is the full
  // validation.
  for (const auto& c : cases) {
    Machine machine;
    c.change(machine);
    EXPECT_EQ(refusalOf(prepareEraseTarget(machine.tools(), kWork)), c.refusal) << c.what;
    EXPECT_EQ(refusalOf(validateEraseTarget(machine.tools(), kWork)), c.refusal) << c.what;
  }
}

// Follows a whole-disk erase from target to new volume and checks its place among the recorded
// commands.
TEST(PerformErase, AWholeDiskEraseRunsTheArgumentsAndFindsTheNewVolume) {
  Machine machine;
  auto target = prepareEraseTarget(machine.tools(), kStick);
  ASSERT_TRUE(target);
  // These changes wait for the erase. Made earlier, they would be seen by the new inspection in
  // performErase() and the disk would no longer match its target.
  machine.afterErase = [](CannedDisks& m) {
    m.devices["disk4s2"]["VolumeName"] = "FRESH";
    m.devices["disk4s2"]["MountPoint"] = "/Volumes/FRESH";
    m.makeFolder("/Volumes/FRESH");
    // Replaces the list of mounted volumes, so the old STICK is gone and FRESH is there to be
    // found.
    m.mounted = {URL::fileURL("/"), URL::fileURL("/Volumes/Work"), URL::fileURL("/Volumes/FRESH")};
  };
  machine.forgetRuns();
  const auto erased = performErase(machine.tools(), *target, "FRESH", USBEraseFormat::hfs);
  ASSERT_TRUE(erased) << erased.error().message;
  EXPECT_EQ(erased->path(), "/Volumes/FRESH");
  const std::vector<std::string> erase{"/usr/sbin/diskutil", "eraseDisk", "JHFS+", "FRESH", "GPT", "/dev/disk4"};
  const auto at = std::find(machine.runs.begin(), machine.runs.end(), erase);
  // Must be fatal, because the position is used as an index in the next line.
  ASSERT_NE(at, machine.runs.end());
  // Commands and time limits are recorded side by side, so one index serves both. The erase runs
  // without a limit, as stopping it midway could leave the disk half written.
  EXPECT_EQ(machine.timeouts[at - machine.runs.begin()], std::nullopt);
  // The erase comes after the full validation.
  EXPECT_GT(std::count(machine.runs.begin(), at, std::vector<std::string>{"/usr/bin/tmutil", "destinationinfo"}), 0);
  // The new volume is found in the first pass, so the search does not pause.
  EXPECT_EQ(machine.sleeps, 0);
}

// Refuses another format before a command that erases is run, then erases the volume within its
// container.
TEST(PerformErase, ASharedVolumeKeepsAPFS) {
  Machine machine;
  auto target = prepareEraseTarget(machine.tools(), kWork);
  ASSERT_TRUE(target);
  machine.forgetRuns();
  EXPECT_EQ(refusalOf(performErase(machine.tools(), *target, "New", USBEraseFormat::exfat)),
            "Shared APFS volumes must retain their APFS format.");
  EXPECT_EQ(machine.count({"/usr/sbin/diskutil", "apfs", "eraseVolume"}), 0);

  machine.afterErase = [](CannedDisks& m) {
    m.devices["disk7s1"]["VolumeName"] = "New";
    // The trailing slash is there on purpose; the URL found must come back without it.
    m.devices["disk7s1"]["MountPoint"] = "/Volumes/New/";
  };
  const auto erased = performErase(machine.tools(), *target, "New", USBEraseFormat::apfs);
  ASSERT_TRUE(erased) << erased.error().message;
  EXPECT_EQ(erased->path(), "/Volumes/New");
  EXPECT_EQ(machine.count({"/usr/sbin/diskutil", "apfs", "eraseVolume", "disk7s1", "-name", "New"}), 1);
}

TEST(PerformErase, ADiskChangedSinceInspectionIsNotErased) {
  Machine machine;
  auto target = prepareEraseTarget(machine.tools(), kStick);
  ASSERT_TRUE(target);
  // Device names, size and volume name stay the same, so the identity alone gives the change away.
  machine.devices["disk4s2"]["VolumeUUID"] = "00000000-0000-4000-8000-000000000099";
  machine.forgetRuns();
  EXPECT_EQ(refusalOf(performErase(machine.tools(), *target, "X", USBEraseFormat::exfat)),
            "The USB disk changed after the erase menu was opened. Erasing has been cancelled.");
  EXPECT_EQ(machine.count({"/usr/sbin/diskutil", "eraseDisk"}), 0);

  // A refusal of the revalidation ends it too.
  machine.devices["disk4"]["OSInternalMedia"] = true;
  // The identity still differs as well, yet this sentence wins: the validation runs before the
  // comparison with the old target.
  EXPECT_EQ(refusalOf(performErase(machine.tools(), *target, "X", USBEraseFormat::exfat)),
            "System media cannot be erased from Velmora.");
  EXPECT_EQ(machine.count({"/usr/sbin/diskutil", "eraseDisk"}), 0);
}

// Shows where the failure text comes from. The error output is preferred and trimmed, then the
// standard output is used, and a fixed sentence serves when both are empty or are not valid UTF-8.
// The last row succeeds, but no volume appears.
TEST(PerformErase, FailedErasesAndVolumesThatNeverMount) {
  struct Case {
    CommandResult erase;
    std::string message;
  };
  const Case cases[] = {
      {{1, "ignored", " Error: -69877: Couldn't open device\n"}, "Error: -69877: Couldn't open device"},
      {{1, "\nStarted erase on disk4\nError: busy\n", ""}, "Started erase on disk4\nError: busy"},
      {{1, "\xff", "\xfe"}, "macOS could not erase the USB disk."},
      {{5, "", ""}, "macOS could not erase the USB disk."},
      {{0, "Finished erase on disk4\n", ""},
       "Erasing completed, but Velmora could not identify the newly mounted volume."},
  };
  for (const auto& c : cases) {
    Machine machine;
    auto target = prepareEraseTarget(machine.tools(), kStick);
    ASSERT_TRUE(target);
    machine.erase = c.erase;
    // Takes STICK off the list. Left there, it would be found on disk4 and the successful erase
    // would not run into the missing volume.
    machine.mounted = {URL::fileURL("/"), URL::fileURL("/Volumes/Work")};
    EXPECT_EQ(refusalOf(performErase(machine.tools(), *target, "X", USBEraseFormat::fat)), c.message);
    // A failed erase returns at once; the thirty pauses belong to the search that follows a
    // successful one.
    EXPECT_EQ(machine.sleeps, c.erase.status == 0 ? 30 : 0);
  }
}

// Calls both searches directly and changes one detail at a time, to show that name, mount point
// and container all have to match.
TEST(FindRemounted, SearchesThirtyPassesAndAcceptsOnlyTheMatchingVolume) {
  Machine machine;
  auto target = prepareEraseTarget(machine.tools(), kWork);
  ASSERT_TRUE(target);
  const auto tools = machine.tools();
  // Still under its old name: no answer after thirty passes, each followed by a pause.
  machine.forgetRuns();
  EXPECT_EQ(findRemountedAPFSVolume(tools, *target, "New"), std::nullopt);
  EXPECT_EQ(machine.sleeps, 30);
  EXPECT_EQ(machine.count({"/usr/sbin/diskutil", "info", "-plist", "/dev/disk7s1"}), 30);

  machine.devices["disk7s1"]["VolumeName"] = "New";
  machine.devices["disk7s1"]["MountPoint"] = "/Volumes/New";
  EXPECT_EQ(findRemountedAPFSVolume(tools, *target, "New"), URL::fileURL("/Volumes/New"));
  // The name and device match, but the mount point lies one level too deep, not directly in
  // /Volumes.
  machine.devices["disk7s1"]["MountPoint"] = "/Volumes/New/inner";
  EXPECT_EQ(findRemountedAPFSVolume(tools, *target, "New"), std::nullopt);
  machine.devices["disk7s1"]["MountPoint"] = "/Volumes/New";
  // The target remembers container disk7, so a volume now reported in disk8 is not accepted even
  // with the right name and place.
  machine.devices["disk7s1"]["APFSContainerReference"] = "disk8";
  EXPECT_EQ(findRemountedAPFSVolume(tools, *target, "New"), std::nullopt);

  // The whole-disk search skips volumes outside /Volumes and those it cannot resolve.
  machine.sleeps = 0;
  machine.mounted = {URL::fileURL("/"), URL::fileURL("/Volumes/Nowhere"), URL::fileURL("/Volumes/STICK")};
  EXPECT_EQ(findRemountedDisk(tools, "disk4"), URL::fileURL("/Volumes/STICK"));
  EXPECT_EQ(findRemountedDisk(tools, "disk6"), std::nullopt);
  // The counter was reset before both searches. Thirty pauses belong to the failed one for disk6,
  // so the successful one for disk4 made none.
  EXPECT_EQ(machine.sleeps, 30);
}

}  // namespace

}  // namespace usb_erase_target_test
