// The erase checks, the erase and the classifiers over the simulated desktop's fake diskutil, tmutil
// and hdiutil, run as real processes through runCommand.

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/RunLoop.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Volumes.h"
#include "main/disks/DiskTools.h"
#include "main/disks/USBEraseTarget.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "sim/Desktop.h"

namespace disk_tools_over_fakes_test {

using namespace velmora;
using host::fs::URL;

namespace {

// Each disk departs from the plain USB stick disk4 in one way, so a refusal can be traced to one
// property. Two traits lie outside the disk entries: TM becomes a backup destination through
// "timeMachine", and BACKUPS holds a Backups.backupdb folder through "files". The containers
// disk14 with three volumes and disk18 with one give the two erase scopes. Changing an entry can
// alter the expected text of several tests.
const char* kFixture = R"({
  "disks": [
    { "device": "disk4", "media": "SanDisk Ultra", "size": 32010928128,
      "partitions": [ { "device": "disk4s1", "format": "EFI" },
                      { "device": "disk4s2", "format": "ExFAT", "name": "STICK",
                        "uuid": "5A1E0000-0000-4000-8000-000000000004" } ] },
    { "device": "disk5", "bus": "SATA", "partitions": [ { "device": "disk5s1", "name": "SATA" } ] },
    { "device": "disk6", "internal": null, "partitions": [ { "device": "disk6s1", "name": "NOINTERNAL" } ] },
    { "device": "disk7", "physical": false, "partitions": [ { "device": "disk7s1", "name": "VIRTUAL" } ] },
    { "device": "disk8", "image": "/Users/alex/Downloads/Tools.dmg",
      "partitions": [ { "device": "disk8s1", "format": "HFS+", "name": "Tools" } ] },
    { "device": "disk9", "writable": false, "partitions": [ { "device": "disk9s1", "name": "READONLY" } ] },
    { "device": "disk10", "info": { "OSInternalMedia": true },
      "partitions": [ { "device": "disk10s1", "name": "SYSTEM" } ] },
    { "device": "disk11", "partitions": [ { "device": "disk11s1", "name": "BACKUPS" } ] },
    { "device": "disk12", "partitions": [ { "device": "disk12s1", "name": "TM" } ] },
    { "device": "disk13", "partitions": [ { "device": "disk13s1", "format": "EFI" }, { "device": "disk13s2", "apfs": {
        "container": "disk14",
        "volumes": [ { "device": "disk14s1", "name": "Work" },
                     { "device": "disk14s2", "name": "Roles", "roles": ["Data"] },
                     { "device": "disk14s3", "name": "Third" } ] } } ] },
    { "device": "disk15", "partitions": [ { "device": "disk15s1", "name": "PROTECTED",
                                            "info": { "Roles": ["Recovery"] } } ] },
    { "device": "disk16", "partitions": [ { "device": "disk16s1", "name": "NOIDENTITY", "uuid": null } ] },
    { "device": "disk17", "partitions": [ { "device": "disk17s2", "apfs": { "container": "disk18",
        "volumes": [ { "device": "disk18s1", "name": "Solo" } ] } } ] }
  ],
  "timeMachine": { "destinations": [ { "name": "TM", "mountPoint": "/Volumes/TM" } ] },
  "files": [ { "path": "/Volumes/BACKUPS/Backups.backupdb", "dir": true } ]
})";

// Gives each test its own simulated desktop. The members are built before SetUp() installs a
// desktop and destroyed after TearDown() has reset the host, so the desktop object still exists
// while the reset runs.
class DiskToolsOverFakes : public ::testing::Test {
 protected:
  // A fatal failure inside load() during SetUp() keeps the test body from running.
  void SetUp() override { load(kFixture); }
  void TearDown() override { sim::resetHost(); }

  // Replaces the current desktop, so a test may call it again for another set of disks. The new
  // desktop is built before the old one is destroyed, and the tool runs made so far are dropped so
  // that a test counts its own alone. A failed assertion here leaves load() but not a test body
  // that called it.
  void load(const std::string& fixture) {
    std::string error;
    desktop = sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error);
    ASSERT_TRUE(desktop) << error;
    desktop->install();
    (void)desktop->takeToolRuns();
  }
  // Turns both outcomes into one text, so a table can hold either. A target on disk4s2 with the
  // whole-disk scope gives "target disk4s2 wholeDisk"; a refusal gives its message.
  std::string refusalOf(const SafetyResult<USBEraseTarget>& result) {
    return result ? "target " + result->volumeDevice + " " + caseName(result->scope) : result.error().message;
  }
  // A failed listing comes back as an empty list. A test that expects a path to be absent should
  // therefore also expect another to be present.
  std::vector<std::string> mounted() {
    std::vector<std::string> paths;
    const auto volumes = host::fs::mountedVolumeURLs(true);
    if (volumes)
      for (const auto& url : *volumes) paths.push_back(url.path());
    return paths;
  }
  // Runs the operation on a global queue, as the erase flow does, while the clock moves.
  template <typename Operation>
  auto inBackground(Operation operation) {
    // The queued block writes here by reference, so the function must not return before the block
    // has stored its value. The optional also allows result types without a default constructor.
    std::optional<decltype(operation())> result;
    host::core::DispatchQueue::global(host::core::QualityOfService::UserInitiated).async([&] {
      result.emplace(operation());
    });
    while (true) {
      // Settling and looking at the result come before the clock moves, so an operation that has
      // finished by then costs no further virtual time. There is no limit on the loop: an
      // operation that never ends keeps it turning.
      host::core::RunLoop::main().settle();
      if (result) return std::move(*result);
      host::core::RunLoop::main().advance(0.1);
    }
  }

  // Owned here and replaced by load(), so pointers into an earlier desktop do not outlive a
  // reload.
  std::unique_ptr<sim::Desktop> desktop;
  // Made once per test and kept across reloads, so the same tools serve whichever desktop is
  // installed at the time.
  const DiskTools tools = DiskTools::platform();
};

// Compares the quick preflight with the full validation for the same volume. SYSTEM, BACKUPS,
// PROTECTED and TM pass the preflight and are stopped by the validation, so a target from
// prepareEraseTarget() is not yet permission to erase.
TEST_F(DiskToolsOverFakes, PreflightAndValidationRefuseWithTheirSentences) {
  struct Case {
    const char* path;
    // What prepareEraseTarget() must give, as written by refusalOf().
    std::string preflight;
    // What validateEraseTarget() must give for the same path.
    std::string full;
  };
  const std::string outside = "Only mounted USB volumes in /Volumes can be erased.";
  // Work and Roles share a container with a third volume, so Work becomes an apfsVolume target,
  // while the role on Roles blocks it already in the preflight. Solo is alone in its container and
  // becomes a wholeDisk target, although its device disk18s1 belongs to the container and not to
  // the physical disk17.
  const Case cases[] = {
      {"/Volumes/STICK", "target disk4s2 wholeDisk", "target disk4s2 wholeDisk"},
      {"/Volumes/SATA", "Only physical USB disks can be erased from Velmora.",
       "Only physical USB disks can be erased from Velmora."},
      {"/Volumes/NOINTERNAL", "Internal disks can never be erased from Velmora.",
       "Internal disks can never be erased from Velmora."},
      {"/Volumes/VIRTUAL", "Virtual disks cannot be erased from Velmora.",
       "Virtual disks cannot be erased from Velmora."},
      {"/Volumes/Tools", "Only physical USB disks can be erased from Velmora.",
       "Only physical USB disks can be erased from Velmora."},
      {"/Volumes/READONLY", "This USB disk is not writable.", "This USB disk is not writable."},
      {"/Volumes/SYSTEM", "target disk10s1 wholeDisk", "System media cannot be erased from Velmora."},
      {"/Volumes/BACKUPS", "target disk11s1 wholeDisk",
       "This USB disk contains a protected macOS or Time Machine volume, so Velmora will not erase it."},
      {"/Volumes/PROTECTED", "target disk15s1 wholeDisk",
       "This USB disk contains a protected macOS or Time Machine volume, so Velmora will not erase it."},
      {"/Volumes/TM", "target disk12s1 wholeDisk",
       "This USB disk is a Time Machine destination, so Velmora will not erase it."},
      {"/Volumes/Work", "target disk14s1 apfsVolume", "target disk14s1 apfsVolume"},
      {"/Volumes/Roles", "This APFS volume may be protected or part of a system/backup group. Erasing is blocked.",
       "This APFS volume may be protected or part of a system/backup group. Erasing is blocked."},
      {"/Volumes/Solo", "target disk18s1 wholeDisk", "target disk18s1 wholeDisk"},
      {"/Volumes/NOIDENTITY", "Velmora could not establish a stable identity for this USB disk.",
       "Velmora could not establish a stable identity for this USB disk, so erasing is blocked."},
  };
  // The path is streamed into each expectation, as the same sentence stands in several rows and
  // would not tell which one failed.
  for (const auto& c : cases) {
    EXPECT_EQ(refusalOf(prepareEraseTarget(tools, URL::fileURL(c.path))), c.preflight) << c.path;
    EXPECT_EQ(refusalOf(validateEraseTarget(tools, URL::fileURL(c.path))), c.full) << c.path;
  }
  (void)desktop->takeToolRuns();
  // None of these is accepted as a volume mounted directly in /Volumes: they include the root, a
  // folder outside, a folder inside a volume and /Volumes itself.
  for (const char* path : {"/", "/Volumes/Macintosh HD", "/Users", "/Volumes/STICK/folder", "/Volumes"}) {
    EXPECT_EQ(refusalOf(validateEraseTarget(tools, URL::fileURL(path))), outside) << path;
    EXPECT_EQ(refusalOf(prepareEraseTarget(tools, URL::fileURL(path))), outside) << path;
  }
  // The record was emptied just before the loop, so an empty one now proves that the path is
  // judged before a tool is started.
  EXPECT_TRUE(desktop->takeToolRuns().empty());
}

// Covers a start-up disk that is itself on USB, then one that cannot be traced to a disk at all.
TEST_F(DiskToolsOverFakes, TheStartUpDiskOnUSBAndAnUnidentifiableOne) {
  // Boot is mounted at / and lives in container disk3, whose store is disk2s2. Spare is in that
  // container too, so the check has to compare the physical disk beneath both volumes and not
  // their own device names.
  load(R"({ "disks": [
    { "device": "disk2", "partitions": [ { "device": "disk2s2", "apfs": { "container": "disk3",
        "volumes": [ { "device": "disk3s1", "name": "Boot", "mountPoint": "/", "roles": ["System"] },
                     { "device": "disk3s2", "name": "Spare" }, { "device": "disk3s3", "name": "Other" } ] } } ] } ] })");
  EXPECT_EQ(refusalOf(validateEraseTarget(tools, URL::fileURL("/Volumes/Spare"))),
            "The startup disk can never be erased from Velmora.");

  // With no parent disk reported and no APFS container to follow, the volume at / leads to no
  // physical disk.
  load(R"({ "disks": [
    { "device": "disk2", "internal": true, "partitions": [ { "device": "disk2s1", "format": "ExFAT", "name": "Boot",
        "mountPoint": "/", "info": { "ParentWholeDisk": null } } ] },
    { "device": "disk4", "partitions": [ { "device": "disk4s1", "name": "STICK" } ] } ] })");
  // STICK is on another disk and has nothing wrong itself. It is still refused, because without a
  // known start-up disk nothing proves that the two differ.
  EXPECT_EQ(refusalOf(validateEraseTarget(tools, URL::fileURL("/Volumes/STICK"))),
            "Velmora could not safely identify the Mac startup disk, so erasing is blocked.");
}

// Takes a target through the erase and the search for its new volume. The target names volume
// disk4s2, but the command must name the whole disk, /dev/disk4.
TEST_F(DiskToolsOverFakes, AWholeDiskEraseRunsItsArgumentsAndFindsTheNewVolume) {
  auto target = prepareEraseTarget(tools, URL::fileURL("/Volumes/STICK"));
  ASSERT_TRUE(target) << target.error().message;
  (void)desktop->takeToolRuns();
  const auto erased = performErase(tools, *target, "FRESH", USBEraseFormat::fat);
  ASSERT_TRUE(erased) << erased.error().message;
  EXPECT_EQ(erased->path(), "/Volumes/FRESH");
  const auto runs = desktop->takeToolRuns();
  const std::vector<std::string> erase{"/usr/sbin/diskutil", "eraseDisk", "MS-DOS", "FRESH", "GPT", "/dev/disk4"};
  // The count must be exactly one: a missing erase and a repeated one both fail.
  EXPECT_EQ(std::count(runs.begin(), runs.end(), erase), 1);
  const auto volumes = mounted();
  // Finding FRESH shows that the listing worked, which gives the absence of STICK in the next
  // check its meaning.
  EXPECT_NE(std::find(volumes.begin(), volumes.end(), "/Volumes/FRESH"), volumes.end());
  EXPECT_EQ(std::find(volumes.begin(), volumes.end(), "/Volumes/STICK"), volumes.end());
}

// Work shares its container with other volumes, so another file system is refused and the erase is
// confined to its own device.
TEST_F(DiskToolsOverFakes, ASharedVolumeEraseKeepsAPFSAndFindsTheRenamedVolume) {
  auto target = prepareEraseTarget(tools, URL::fileURL("/Volumes/Work"));
  ASSERT_TRUE(target) << target.error().message;
  (void)desktop->takeToolRuns();
  EXPECT_EQ(performErase(tools, *target, "Fresh", USBEraseFormat::exfat).error().message,
            "Shared APFS volumes must retain their APFS format.");
  // In the APFS command the tool is at index 0, "apfs" at 1 and the verb at 2. The call at()
  // throws for a command with fewer than three words, which would fail the test.
  for (const auto& run : desktop->takeToolRuns()) EXPECT_NE(run.at(2), "eraseVolume");

  // The refusal changed nothing on the disk, so the same target still matches and can be used
  // again.
  const auto erased = performErase(tools, *target, "Fresh", USBEraseFormat::apfs);
  ASSERT_TRUE(erased) << erased.error().message;
  EXPECT_EQ(erased->path(), "/Volumes/Fresh");
  const auto runs = desktop->takeToolRuns();
  // This form takes the bare device name without /dev/ and carries no format argument, unlike
  // eraseDisk.
  const std::vector<std::string> erase{"/usr/sbin/diskutil", "apfs", "eraseVolume", "disk14s1", "-name", "Fresh"};
  EXPECT_EQ(std::count(runs.begin(), runs.end(), erase), 1);
}

TEST_F(DiskToolsOverFakes, ASwappedDiskIsRefusedWithoutErasing) {
  auto target = prepareEraseTarget(tools, URL::fileURL("/Volumes/STICK"));
  ASSERT_TRUE(target);
  std::string error;
  // The swap has to come after the target is taken. The device name disk4 stays the same, so the
  // name alone cannot reveal the change.
  ASSERT_TRUE(desktop->swapDisk("disk4", &error)) << error;
  (void)desktop->takeToolRuns();
  EXPECT_EQ(performErase(tools, *target, "X", USBEraseFormat::exfat).error().message,
            "The USB disk changed after the erase menu was opened. Erasing has been cancelled.");
  // For a whole disk the verb directly follows the tool, hence index 1 here.
  for (const auto& run : desktop->takeToolRuns()) EXPECT_NE(run.at(1), "eraseDisk");
}

TEST_F(DiskToolsOverFakes, AnEraseWhoseVolumeNeverMountsSaysSo) {
  load(R"({ "disks": [ { "device": "disk4", "partitions": [ { "device": "disk4s1", "name": "STICK" } ] } ] })");
  auto target = prepareEraseTarget(tools, URL::fileURL("/Volumes/STICK"));
  ASSERT_TRUE(target);
  std::string error;
  // The fault is tied to these exact arguments, so the inspections before the erase answer as
  // usual. The erase itself reports success, but its volume does not come back.
  ASSERT_TRUE(desktop->addToolFault(nlohmann::json::parse(R"({ "tool": "diskutil",
      "args": ["eraseDisk", "ExFAT", "X", "GPT", "/dev/disk4"], "normal": true, "remount": false })"),
                                    &error))
      << error;
  const double start = host::core::Clock::now();
  double searched = 0;
  // The search waits on the virtual clock, so it runs on a queue while the main thread moves the
  // time.
  const auto erased = inBackground([&] {
    auto result = performErase(tools, *target, "X", USBEraseFormat::exfat);
    const double end = host::core::Clock::now();
    // Measured inside the operation, right after performErase() returns, so that later steps of
    // the clock cannot be counted.
    searched = end - start;
    return result;
  });
  EXPECT_EQ(erased.error().message, "Erasing completed, but Velmora could not identify the newly mounted volume.");
  // Thirty passes, each followed by a 0.1 s pause on the host's clock.
  EXPECT_NEAR(searched, 3.0, 1e-6);

  // On the main thread the search takes the same virtual time.
  load(R"({ "disks": [ { "device": "disk4", "partitions": [ { "device": "disk4s1", "name": "STICK" } ] } ] })");
  // load() has just put a new desktop in place of the one that held the first fault, so the fault
  // is added again, now for the name Y.
  ASSERT_TRUE(desktop->addToolFault(nlohmann::json::parse(R"({ "tool": "diskutil",
      "args": ["eraseDisk", "ExFAT", "Y", "GPT", "/dev/disk4"], "normal": true, "remount": false })"),
                                    &error))
      << error;
  auto again = prepareEraseTarget(tools, URL::fileURL("/Volumes/STICK"));
  ASSERT_TRUE(again) << again.error().message;
  const double before = host::core::Clock::now();
  EXPECT_EQ(performErase(tools, *again, "Y", USBEraseFormat::exfat).error().message,
            "Erasing completed, but Velmora could not identify the newly mounted volume.");
  // Nothing in the test moves the clock here, so the pauses of the search must do it themselves.
  // The tolerance absorbs the rounding of thirty additions of 0.1.
  EXPECT_NEAR(host::core::Clock::now() - before, 3.0, 1e-6);
}

TEST_F(DiskToolsOverFakes, ATimedOutToolWaitingForTheClockIsInFlightOnceSignalled) {
  // SIGTERM ends the first; the second ignores it and ends by SIGKILL half a second later.
  for (const bool ignoreTerm : {false, true}) {
    // Each pass needs a fresh desktop without the earlier fault and with the clock back at zero,
    // as the final check compares absolute times.
    load(kFixture);
    std::string error;
    // The delay of 100 seconds lies far beyond the limit of 1 second given to run(), so the tool
    // cannot finish by itself first.
    auto fault = nlohmann::json::parse(R"({ "tool": "diskutil", "args": ["info", "-plist", "/"], "delay": 100 })");
    fault["ignoreTerm"] = ignoreTerm;
    ASSERT_TRUE(desktop->addToolFault(fault, &error)) << error;
    // Set after message is written and read before message is, so the atomic also makes the text
    // visible to the main thread.
    std::atomic<bool> ended{false};
    std::string message;
    host::core::DispatchQueue::global().async([&] {
      message = tools.run("/usr/sbin/diskutil", {"info", "-plist", "/"}, 1.0).error;
      ended = true;
    });
    // The tool has to be started before the clock moves, or its one second would be counted from a
    // later moment.
    host::core::RunLoop::main().settle();
    host::core::RunLoop::main().advance(1);
    // At 1.0 the tool that heeds SIGTERM has ended and the other has not.
    EXPECT_EQ(ended, !ignoreTerm) << ignoreTerm;
    if (ignoreTerm) {
      // This brings the clock to 1.4, just short of the forced end at 1.5, so the next step of 0.1
      // pins down the moment.
      host::core::RunLoop::main().advance(0.4);
      EXPECT_FALSE(ended);
      host::core::RunLoop::main().advance(0.1);
      EXPECT_TRUE(ended);
    }
    // Settled once the signalled child has exited: the caller has its answer at the time-out's end.
    ASSERT_TRUE(ended);
    // The caller gets the same sentence whichever signal ended the tool.
    EXPECT_EQ(message, "The disk inspection timed out. Please try again.");
    EXPECT_DOUBLE_EQ(host::core::Clock::now(), ignoreTerm ? 1.5 : 1.0);
  }
}

// Checks which volumes count as backups and which mount points belong to disk images, both read
// from the same fixture.
TEST_F(DiskToolsOverFakes, TheClassifierAndTheDiskImages) {
  auto classifier = VLMTimeMachineVolumes::make(tools);
  classifier->refresh();
  // The answers are read after settling, so that work started by refresh() has been done.
  host::core::RunLoop::main().settle();
  EXPECT_EQ(classifier->isBackupVolume(URL::fileURL("/Volumes/TM")), true);
  EXPECT_EQ(classifier->isBackupVolume(URL::fileURL("/Volumes/STICK")), false);
  // Roles carries the role Data but is no backup destination, so a role by itself must not make a
  // backup volume.
  EXPECT_EQ(classifier->isBackupVolume(URL::fileURL("/Volumes/Roles")), false);
  EXPECT_EQ(classifier->isBackupVolume(URL::fileURL("/")), false);
  EXPECT_EQ(classifier->isBackupVolume(URL::fileURL("/Volumes/Macintosh HD")), false);
  // Comparing the whole set also shows that no mount point of a physical disk gets in.
  EXPECT_EQ(DiskImageMountPointCache(tools).paths(), std::set<std::string>{"/Volumes/Tools"});
}

}  // namespace

}  // namespace disk_tools_over_fakes_test
