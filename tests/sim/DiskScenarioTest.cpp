/*
 * Checks simulated disks, and the disk tools that answer from them, at three levels. The first
 * tests call a scenario's diskutil and tmutil directly, in memory, with a temporary folder as the
 * root for its mount folders. The next writes the scenario to a file and checks that its readers
 * cope with damage. The last launch the tools as child processes on an installed desktop, where a
 * change made by one tool has to show in the mount table. Both fixture classes start from the same
 * JSON, so changing it affects expectations throughout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <variant>

#include "host/coding/PropertyList.h"
#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/RunLoop.h"
#include "host/fs/FileHandle.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Volumes.h"
#include "host/process/Process.h"
#include "sim/Desktop.h"
#include "sim/disks/ScenarioFile.h"
#include "support/Printers.h"
#include "support/TemporaryFolder.h"

namespace disk_scenario_test {

using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;
using nlohmann::json;
using sim::disks::DiskScenario;

namespace {

// A USB stick with an EFI partition and an ExFAT volume, and a second stick whose APFS container
// holds two volumes, on the default start-up disk.
const char* const kFixture = R"({
  "disks": [
    {"device": "disk4", "media": "SanDisk Ultra", "size": 32010928128,
     "partitions": [{"device": "disk4s1", "format": "EFI"}, {"device": "disk4s2", "name": "STICK"}]},
    {"device": "disk6", "internal": null, "info": {"OSInternalMedia": true, "Ejectable": null},
     "partitions": [{"device": "disk6s2", "apfs": {"container": "disk7", "volumes": [
        {"device": "disk7s1", "name": "Work", "apfsEntry": {"Roles": null}},
        {"device": "disk7s2", "name": "Spare", "roles": ["Backup"], "mountPoint": null}]}}]}],
  "timeMachine": {"destinations": [{"name": "TM", "mountPoint": "/Volumes/Work"}]},
  "files": [{"path": "/Volumes/STICK/notes.txt", "text": "hello"}]
})";

// Reports bytes that are no dictionary as a failure but goes on with an empty one, so the caller's
// lookups fail in turn instead of dereferencing nothing.
Dictionary plistOf(const std::string& bytes) {
  auto value = host::coding::decodePropertyList(bytes);
  EXPECT_TRUE(value && value->asDictionary()) << bytes;
  return value && value->asDictionary() ? *value->asDictionary() : Dictionary{};
}

// The value a path of keys ("Containers/0/Volumes", numbers indexing lists) reaches in a property list;
// nothing where it leads nowhere, so that a broken reader or tool fails the test instead of crashing it.
std::optional<Value> valueAt(const Dictionary& root, const std::string& path) {
  Value current(root);
  std::istringstream steps(path);
  // "Containers/0/Volumes" gives three steps. An empty path gives none and returns the root
  // itself.
  for (std::string step; std::getline(steps, step, '/');) {
    if (const auto* dictionary = current.asDictionary()) {
      const auto found = dictionary->find(step);
      if (found == dictionary->end()) return std::nullopt;
      // The new value is built before the assignment, because found->second lies inside the very
      // value that is being replaced.
      current = Value(found->second);
    } else if (const auto* list = current.asList()) {
      // A step into a list must be a number, since std::stoul throws on other text.
      const std::size_t index = std::stoul(step);
      if (index >= list->size()) return std::nullopt;
      current = Value((*list)[index]);
    } else {
      // Text, numbers and the like have nothing inside them, so a path that goes on from here
      // leads nowhere.
      return std::nullopt;
    }
  }
  return current;
}

std::string textAt(const Dictionary& d, const std::string& key) {
  auto found = d.find(key);
  return found != d.end() && found->second.asText() ? *found->second.asText() : "<none>";
}

class DiskScenarioTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests may use the scenario
  // without checking that it is there.
  void SetUp() override {
    std::string error;
    auto made = DiskScenario::fromFixture(json::parse(kFixture), &error);
    ASSERT_TRUE(made) << error;
    scenario.emplace(std::move(*made));
  }
  // Opens the root anew for each call. The tool works on the real temporary folder, so an erase or
  // rename can be checked both in the answers and on disk.
  DiskScenario::Output diskutil(std::vector<std::string> arguments) {
    auto opened = host::fs::Root::open(folder.path());
    return scenario->diskutil(arguments, *opened, true);
  }
  testing_support::TemporaryFolder folder{"velmora-disks"};
  std::optional<DiskScenario> scenario;
};

TEST_F(DiskScenarioTest, InfoAnswersEveryWayOfNamingADevice) {
  // The mount point with or without a trailing slash, the bare identifier and the device path all
  // have to lead to the same partition.
  for (const char* asked : {"/Volumes/STICK", "/Volumes/STICK/", "disk4s2", "/dev/disk4s2"}) {
    auto info = plistOf(diskutil({"info", "-plist", asked}).out);
    EXPECT_EQ(textAt(info, "DeviceIdentifier"), "disk4s2") << asked;
    EXPECT_EQ(textAt(info, "ParentWholeDisk"), "disk4");
    EXPECT_EQ(textAt(info, "FilesystemType"), "exfat");
    EXPECT_EQ(textAt(info, "BusProtocol"), "USB");
    EXPECT_EQ(textAt(info, "VolumeUUID"), textAt(info, "DiskUUID"));
  }
  auto root = plistOf(diskutil({"info", "-plist", "/"}).out);
  // The fixture does not describe the start-up disk; these values come with the scenario's default
  // one. Its container disk3 is stored on disk0s2.
  EXPECT_EQ(textAt(root, "DeviceIdentifier"), "disk3s1s1");
  EXPECT_EQ(textAt(root, "APFSContainerReference"), "disk3");
  EXPECT_EQ(valueAt(root, "APFSPhysicalStores/0/APFSPhysicalStore"), Value("disk0s2"));
  auto container = plistOf(diskutil({"info", "-plist", "disk3"}).out);
  // A container is a virtual disk, yet it reports the bus of the physical disk beneath it.
  EXPECT_EQ(textAt(container, "VirtualOrPhysical"), "Virtual");
  EXPECT_EQ(textAt(container, "BusProtocol"), "Apple Fabric");
  auto whole = plistOf(diskutil({"info", "-plist", "/dev/disk4"}).out);
  EXPECT_EQ(textAt(whole, "MediaName"), "SanDisk Ultra");
  EXPECT_EQ(valueAt(whole, "TotalSize"), Value(std::int64_t{32010928128}));
  EXPECT_EQ(valueAt(whole, "WholeDisk"), Value(true));

  // null keys and `info` leave keys out or add them.
  auto other = plistOf(diskutil({"info", "-plist", "disk6"}).out);
  EXPECT_EQ(other.count("Internal"), 0u);
  EXPECT_EQ(other.count("Ejectable"), 0u);
  EXPECT_EQ(valueAt(other, "OSInternalMedia"), Value(true));

  // The message repeats the device as it was asked for, with "/dev/", and nothing goes to the
  // standard output, so a caller cannot mistake the failure for an empty property list.
  auto missing = diskutil({"info", "-plist", "/dev/disk9"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "Could not find disk: /dev/disk9\n");
}

TEST_F(DiskScenarioTest, ListingsReadBackTheScenario) {
  // Asked for one disk, the listing holds just that disk, at index 0. Its partitions keep the
  // fixture's order: EFI at 0, STICK at 1.
  auto list = plistOf(diskutil({"list", "-plist", "/dev/disk4"}).out);
  const auto partitions = valueAt(list, "AllDisksAndPartitions/0/Partitions");
  ASSERT_TRUE(partitions && partitions->asList());
  EXPECT_EQ(partitions->asList()->size(), 2u);
  EXPECT_EQ(valueAt(list, "AllDisksAndPartitions/0/Partitions/1/MountPoint"), Value("/Volumes/STICK"));
  // A container lists its volumes under "APFSVolumes", not "Partitions". Both count, mounted or
  // not.
  auto container = plistOf(diskutil({"list", "-plist", "disk7"}).out);
  const auto containerVolumes = valueAt(container, "AllDisksAndPartitions/0/APFSVolumes");
  ASSERT_TRUE(containerVolumes && containerVolumes->asList());
  EXPECT_EQ(containerVolumes->asList()->size(), 2u);

  auto apfs = plistOf(diskutil({"apfs", "list", "-plist", "disk7"}).out);
  ASSERT_TRUE(valueAt(apfs, "Containers/0/Volumes/1"));
  EXPECT_EQ(valueAt(apfs, "Containers/0/Volumes/0/Roles"), std::nullopt);  // removed by apfsEntry
  EXPECT_EQ(valueAt(apfs, "Containers/0/Volumes/0/MountPoint"), Value("/Volumes/Work"));
  // "Spare" has a null mount point in the fixture: it is listed, but without this key.
  EXPECT_EQ(valueAt(apfs, "Containers/0/Volumes/1/MountPoint"), std::nullopt);
  EXPECT_EQ(valueAt(apfs, "Containers/0/Volumes/1/Roles/0"), Value("Backup"));
  const auto containers = valueAt(plistOf(diskutil({"apfs", "list", "-plist"}).out), "Containers");
  ASSERT_TRUE(containers && containers->asList());
  // Without a device every container is listed: disk3 of the start-up disk and disk7 of the second
  // stick.
  EXPECT_EQ(containers->asList()->size(), 2u);
  // disk4 exists but is not a container, which this verb treats as an error.
  EXPECT_EQ(diskutil({"apfs", "list", "-plist", "disk4"}).status, 1);

  auto tm = scenario->tmutil({"destinationinfo", "-X"});
  EXPECT_EQ(valueAt(plistOf(tm.out), "Destinations/0/MountPoint"), Value("/Volumes/Work"));
  EXPECT_NE(scenario->tmutil({"destinationinfo"}).out.find("Mount Point   : /Volumes/Work\n"), std::string::npos);
  // The standard scenario has no backup destination. That is a failure with a message, not an
  // empty list.
  auto none = DiskScenario::standard().tmutil({"destinationinfo"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "No destinations configured.\n");
}

TEST_F(DiskScenarioTest, MountTableAndFolders) {
  std::vector<std::string> table;
  // Each volume becomes one line of text, so that a mismatch prints readably. isInternal has three
  // states and is dereferenced only where it is set; "Work" is unknown because its disk has a null
  // "internal".
  for (const auto& volume : scenario->mountedVolumes())
    table.push_back(volume.mountPoint + (volume.hidden ? " hidden" : "") +
                    (volume.isInternal ? (*volume.isInternal ? " internal" : " external") : " unknown"));
  // The start-up disk's volumes come first, then the fixture's in their order. The EFI partition
  // and "Spare" are missing because they are not mounted.
  EXPECT_EQ(table, (std::vector<std::string>{
                       "/ internal", "/System/Volumes/Data hidden internal", "/System/Volumes/Preboot hidden internal",
                       "/System/Volumes/VM hidden internal", "/Volumes/STICK external", "/Volumes/Work unknown"}));
  auto root = host::fs::Root::open(folder.path());
  ASSERT_TRUE(scenario->makeMountFolders(*root, nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Volumes/STICK"));
  // The start-up volume has no folder of its own under "/Volumes", only a link to the root.
  EXPECT_EQ(std::filesystem::read_symlink(folder / "Volumes/Macintosh HD"), "/");
}

// Three changes follow one another on the same scenario, each starting from what the one before
// left: a whole disk is erased, then one APFS volume, and then that volume is renamed.
TEST_F(DiskScenarioTest, ErasingAndRenamingChangeTheDisksAndFolders) {
  auto root = host::fs::Root::open(folder.path());
  ASSERT_TRUE(scenario->makeMountFolders(*root, nullptr));
  std::filesystem::create_directories(folder / "Volumes/NEW");  // taken: the erase mounts at "NEW 1"
  // Puts something in the old mount folder, which the erase has to remove along with the folder.
  std::ofstream(folder / "Volumes/STICK/notes.txt") << "gone after the erase";

  // With the GPT scheme the first partition is EFI, so the new volume goes on disk4s2. As APFS it
  // also needs a container, which takes the next free number: disk7 is in use, so disk8.
  auto erase = diskutil({"eraseDisk", "APFS", "NEW", "GPT", "/dev/disk4"});
  EXPECT_EQ(erase.status, 0) << erase.err;
  EXPECT_EQ(erase.out,
            "Started erase on disk4\nUnmounting disk\nCreating the partition map\nWaiting for partitions to "
            "activate\nFormatting disk4s2 as APFS with name NEW\nMounting disk\nFinished erase on disk4\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "Volumes/STICK"));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "Volumes/NEW 1"));
  auto fresh = plistOf(diskutil({"info", "-plist", "/Volumes/NEW 1"}).out);
  EXPECT_EQ(textAt(fresh, "DeviceIdentifier"), "disk8s1");  // a new container above disk7
  // Only the folder gets the number; the volume itself is still called "NEW".
  EXPECT_EQ(textAt(fresh, "VolumeName"), "NEW");
  EXPECT_EQ(diskutil({"info", "-plist", "disk4s1"}).status, 0);
  EXPECT_EQ(diskutil({"eraseDisk", "ExFAT", "X", "GPT", "/dev/disk0"}).status, 1);  // holds "/"
  // A format the tool does not know and an empty name are refused as well.
  EXPECT_EQ(diskutil({"eraseDisk", "NTFS", "X", "GPT", "/dev/disk4"}).status, 1);
  EXPECT_EQ(diskutil({"eraseDisk", "ExFAT", "", "GPT", "/dev/disk4"}).status, 1);

  // Read before the erase for comparison. Erasing gives the volume a new UUID though its device
  // stays disk7s1, while the rename further down must keep the UUID.
  const auto before = textAt(plistOf(diskutil({"info", "-plist", "disk7s1"}).out), "VolumeUUID");
  auto volume = diskutil({"apfs", "eraseVolume", "disk7s1", "-name", "Fresh"});
  EXPECT_EQ(volume.out, "Started APFS operation\nErasing APFS Volume disk7s1\nFinished APFS operation\n");
  auto erased = plistOf(diskutil({"info", "-plist", "/Volumes/Fresh"}).out);
  EXPECT_EQ(textAt(erased, "DeviceIdentifier"), "disk7s1");
  EXPECT_NE(textAt(erased, "VolumeUUID"), before);

  auto renamed = diskutil({"renameVolume", "/Volumes/Fresh", "Renamed"});
  EXPECT_EQ(renamed.out, "Volume on disk7s1 renamed to Renamed\n");
  // Renaming a mounted volume moves its folder as well, so the old path is gone.
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Volumes/Renamed"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Volumes/Fresh"));
  EXPECT_EQ(textAt(plistOf(diskutil({"info", "-plist", "/Volumes/Renamed"}).out), "VolumeUUID"),
            textAt(erased, "VolumeUUID"));
}

// "/Volumes/.." is the root itself: every verb that names a volume refuses a name that is not one
// component under "/Volumes", or one longer than a folder's name can be, and the disks, their folders
// and the root's own files stay as they were.
TEST_F(DiskScenarioTest, NamesThatWouldMountOutsideVolumesAreRefused) {
  auto root = host::fs::Root::open(folder.path());
  ASSERT_TRUE(scenario->makeMountFolders(*root, nullptr));
  std::ofstream(folder / "Volumes/STICK/notes.txt") << "kept";
  // A copy of the whole scenario. Comparing it at the end catches any change that a refused
  // command made before it gave up.
  const auto before = scenario->data();
  auto refusedByEveryVerb = [&](const std::string& name) {
    SCOPED_TRACE(name);
    // The same name goes to every verb that takes a new one, and each has to answer with the same
    // status and message.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"eraseDisk", "ExFAT", name, "GPT", "/dev/disk4"},
                                               {"apfs", "eraseVolume", "disk7s1", "-name", name},
                                               {"renameVolume", "/Volumes/STICK", name}}) {
      const auto answer = diskutil(arguments);
      EXPECT_EQ(answer.status, 1) << arguments[0];
      EXPECT_EQ(answer.err, "Invalid volume name\n");
    }
  };
  // 64 emoji are 256 bytes, one more than a folder's name can hold.
  std::string emoji;
  for (int i = 0; i < 64; ++i) emoji += "\U0001F600";
  // The length 3 is needed for the name with a NUL: without it the string would end at the NUL and
  // be the valid name "a". The last one is 256 bytes, again one too many.
  for (const auto& name :
       std::vector<std::string>{"", ".", "..", "a/b", "../x", std::string("a\0b", 3), emoji, std::string(256, 'x')})
    refusedByEveryVerb(name);
  // A name that fits, but not with the number that tells it from a taken folder.
  const std::string longest(255, 'x');
  // With its folder taken the volume would need the name plus " 1", that is 255 + 2 = 257 bytes,
  // more than the 255 a folder's name can have.
  std::filesystem::create_directories(folder / ("Volumes/" + longest));
  refusedByEveryVerb(longest);
  EXPECT_EQ(scenario->data(), before);
  EXPECT_TRUE(std::filesystem::exists(folder / "Volumes/STICK/notes.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Volumes/Work"));
  // Once its folder is free, the longest name mounts.
  std::filesystem::remove(folder / ("Volumes/" + longest));
  EXPECT_EQ(diskutil({"eraseDisk", "ExFAT", longest, "GPT", "/dev/disk4"}).status, 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder / ("Volumes/" + longest)));
}

TEST(DiskFixture, ShorthandAndBadShapes) {
  std::string error;
  auto shorthand = DiskScenario::fromFixture(
      json::parse(R"({"volumes": [{"name": "USB STICK", "device": "disk4s1", "format": "APFS", "size": 5}]})"), &error);
  ASSERT_TRUE(shorthand) << error;
  // A volume given only by name and device is turned into a full disk. The default start-up disk
  // is at index 0, so the new one is at 1. Its partition is on disk4 and is APFS, so it gets a
  // container with the next free number, disk5.
  auto table = shorthand->mountedVolumes();
  EXPECT_EQ(table.back().mountPoint, "/Volumes/USB STICK");
  EXPECT_EQ(shorthand->data()["disks"][1]["partitions"][0]["apfs"]["container"], "disk5");

  const std::pair<std::string, const char*> bad[] = {
      {R"({"disks": [{"device": "disk4", "colour": 1}]})", "unknown fixture key \"disks[0].colour\""},
      {R"({"disks": [{"device": "disk4s1"}]})", "disks[0].device must be a whole-disk identifier"},
      {R"({"disks": [{"device": "disk0"}]})", "the disk identifier \"disk0\" is used twice"},
      {R"({"disks": [{"device": "disk4", "partitions": [{"device": "disk4s1", "name": "a/b"}]}]})",
       "disks[0].partitions[0].name must be a volume name without \"/\""},
      {R"({"disks": [{"device": "disk4", "partitions": [{"device": "disk4s1", "name": ".."}]}]})",
       "disks[0].partitions[0].name must not be \".\" or \"..\""},
      {R"({"volumes": [{"device": "disk4s1", "name": "a\u0000b"}]})",
       "volumes[0].name must be a volume name without a NUL character"},
      {R"({"shares": [{"name": ")" + std::string(256, 'x') + R"("}]})",
       "shares[0].name must be a volume name of at most 255 bytes"},
      {R"({"toolFaults": [{"tool": "rm"}]})", "toolFaults[0].tool must be diskutil, tmutil, hdiutil or osascript"},
      {R"({"toolFaults": [{"tool": "tmutil", "delay": -1}]})", "toolFaults[0].delay must be seconds"},
  };
  for (const auto& [fixture, message] : bad) {
    EXPECT_FALSE(DiskScenario::fromFixture(json::parse(fixture), &error)) << fixture;
    // rfind with position 0 tests only whether the error begins with the message, so more detail
    // may follow it.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

// disks.json is written by fake tools in other processes: whatever it holds, its readers answer the
// scenario it holds now or nothing, never the last good reading nor an exception.
TEST_F(DiskScenarioTest, ScenarioFileReadersAnswerNothingForADamagedFile) {
  const std::string path = folder / "disks.json";
  const sim::disks::ScenarioFile file(path);
  std::string error;
  ASSERT_TRUE(file.write(*scenario, &error)) << error;
  // Adds up how many of the three readers gave an answer: 3 means all of them, 0 none. A number
  // between would show that they judge the same file differently.
  auto answers = [&] {
    return file.read().has_value() + file.mountedVolumes().has_value() + file.mountedVolumeIdentities().has_value();
  };
  ASSERT_EQ(answers(), 3);
  EXPECT_EQ(*file.mountedVolumeIdentities(), scenario->mountedVolumeIdentities());
  EXPECT_EQ(file.mountedVolumes()->size(), scenario->mountedVolumes().size());

  // "{"disks": 3}" is sound JSON with the wrong shape, so parsing alone does not catch it. The
  // deep one has 100000 nested lists, enough to exhaust the stack of a reader that goes down them
  // without a limit.
  const std::pair<const char*, std::string> damaged[] = {
      {"empty", ""},
      {"cut short", scenario->data().dump().substr(0, 40)},
      {"not JSON", "\x01\xff{"},
      {"not a completed scenario", R"({"disks": 3})"},
      {"deep", std::string(100000, '[') + std::string(100000, ']')},
  };
  for (const auto& [what, bytes] : damaged) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the readers open it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(answers(), 0) << what;
  }
  // Grows the file to 67108865 bytes, one more than 64 MiB, without the test writing them itself.
  std::filesystem::resize_file(path, (64 << 20) + 1);  // larger than any scenario
  EXPECT_EQ(answers(), 0);
  std::filesystem::remove(path);
  EXPECT_EQ(answers(), 0);

  // A change written after the damage is read, not the copy parsed before it.
  ASSERT_TRUE(scenario->swap("disk4", &error)) << error;
  ASSERT_TRUE(file.write(*scenario, &error)) << error;
  ASSERT_EQ(answers(), 3);
  EXPECT_EQ(*file.mountedVolumeIdentities(), scenario->mountedVolumeIdentities());
}

// The scripts in the root run the fake tool over disks.json, as the program runs them.
class FakeToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    desktop = sim::Desktop::fromFixture(json::parse(kFixture), &error);
    ASSERT_TRUE(desktop) << error;
    ASSERT_TRUE(desktop->install(&error)) << error;
  }
  // The desktop goes first, while the host it is installed in still stands; then the host is reset
  // for the next test.
  void TearDown() override {
    desktop.reset();
    sim::resetHost();
  }
  struct Run {
    // Empty when the tool could not be launched or had not ended by the time start returned.
    std::optional<int> status;
    std::string out, err;
  };
  // Starts the tool; `finish` waits for it on a worker as the command runner does.
  Run start(const std::string& path, std::vector<std::string> arguments,
            std::function<void(const std::optional<int>&)> whileRunning = {}) {
    // Static, so that no two runs in this process share output files, not even in different tests.
    static int count = 0;
    const auto base = "/tmp/run" + std::to_string(++count);
    const auto outURL = host::fs::URL::fileURL(base + "-out"), errURL = host::fs::URL::fileURL(base + "-err");
    EXPECT_TRUE(host::fs::createFile(outURL, "", 0600));
    EXPECT_TRUE(host::fs::createFile(errURL, "", 0600));
    auto out = host::fs::FileHandle::forWriting(outURL);
    auto err = host::fs::FileHandle::forWriting(errURL);
    // Shared rather than local, like the status below: a tool that hangs is still waited for by
    // the worker after start has returned.
    auto ended = std::make_shared<host::core::Semaphore>();
    auto launched =
        host::process::ChildProcess::launch({path, std::move(arguments), &*out, &*err, [ended] { ended->signal(); }});
    Run result;
    auto* child = std::get_if<std::shared_ptr<host::process::ChildProcess>>(&launched);
    // A failed launch gives an empty result, which a test sees as a missing status.
    if (!child) return result;
    auto status = std::make_shared<std::optional<int>>();
    // The worker blocks until the child reports its end and only then reads the status, so the
    // main thread stays free to run its loop.
    host::core::DispatchQueue::global().async([ended, child = *child, status] {
      ended->wait();
      *status = child->terminationStatus();
    });
    // Lets a tool without a delay run to its end. It does not pass the time of a delayed one, so
    // whileRunning still finds that one unfinished.
    host::core::RunLoop::main().settle();
    // The callback gets a reference to the shared status, so a change made while it moves the
    // clock is visible to it. The second settle picks up whatever it set going.
    if (whileRunning) whileRunning(*status);
    host::core::RunLoop::main().settle();
    result.status = *status;
    // Reads at most 16 MiB of each output, and only once the run has settled.
    result.out = *host::fs::FileHandle::forReading(outURL)->read(1 << 24);
    result.err = *host::fs::FileHandle::forReading(errURL)->read(1 << 24);
    return result;
  }
  std::unique_ptr<sim::Desktop> desktop;
};

TEST_F(FakeToolTest, ScriptsRunTheFakeOverTheScenarioFile) {
  auto info = start("/usr/sbin/diskutil", {"info", "-plist", "/Volumes/STICK"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(textAt(plistOf(info.out), "DeviceIdentifier"), "disk4s2");
  EXPECT_EQ(start("/usr/bin/hdiutil", {"info", "-plist"}).status, 0);
  EXPECT_EQ(start("/usr/bin/tmutil", {"destinationinfo", "-X"}).status, 0);
  // An unknown verb must come back as the tool's own failure, not as a failed launch.
  EXPECT_EQ(start("/usr/sbin/diskutil", {"bogus"}).status, 1);

  // A change made by a fake is what the mount table shows next.
  auto erase = start("/usr/sbin/diskutil", {"eraseDisk", "ExFAT", "FRESH", "GPT", "/dev/disk4"});
  EXPECT_EQ(erase.status, 0) << erase.err;
  auto urls = host::fs::mountedVolumeURLs(true);
  ASSERT_TRUE(urls);
  // The hidden system volumes are left out of this list, so the erased stick comes straight after
  // "/".
  EXPECT_EQ(urls->at(1).path(), "/Volumes/FRESH");
  // A run is recorded with the tool's path first and then its arguments. The last entry is the
  // newest run.
  EXPECT_EQ(desktop->takeToolRuns().back(),
            (std::vector<std::string>{"/usr/sbin/diskutil", "eraseDisk", "ExFAT", "FRESH", "GPT", "/dev/disk4"}));
}

TEST_F(FakeToolTest, FaultRulesReplaceAnswersAndDelaysWaitForTheClock) {
  std::string error;
  // This rule replaces the tool's whole answer: its status, the output decoded from base64 and
  // three filler bytes of error text. "times": 1 lets it apply once, so the next run answers
  // normally.
  ASSERT_TRUE(desktop->addToolFault(
      json::parse(R"({"tool": "hdiutil", "status": 4, "stdout": {"$base64": "aGk="}, "stderrBytes": 3, "times": 1})"),
      &error))
      << error;
  auto faulted = start("/usr/bin/hdiutil", {"info", "-plist"});
  EXPECT_EQ(faulted.status, 4);
  EXPECT_EQ(faulted.out, "hi");
  EXPECT_EQ(faulted.err, "xxx");
  EXPECT_EQ(start("/usr/bin/hdiutil", {"info", "-plist"}).status, 0);  // used up

  // With "normal" the rule only delays: after 5 seconds the tool gives its usual answer. The
  // callback moves the clock by 4.9 and then 0.1, so the status must be missing just before the
  // time is reached.
  ASSERT_TRUE(desktop->addToolFault(json::parse(R"({"tool": "tmutil", "delay": 5, "normal": true})"), &error));
  auto delayed = start("/usr/bin/tmutil", {"destinationinfo"}, [](const std::optional<int>& status) {
    host::core::RunLoop::main().advance(4.9);
    EXPECT_FALSE(status);  // still waiting for the clock
    host::core::RunLoop::main().advance(0.1);
  });
  EXPECT_EQ(delayed.status, 0);
  EXPECT_NE(delayed.out.find("Name          : TM\n"), std::string::npos);

  // A tool that never goes on is still running after any time; the desktop going ends it.
  ASSERT_TRUE(
      desktop->addToolFault(json::parse(R"({"tool": "hdiutil", "delay": "forever", "ignoreTerm": true})"), &error));
  auto hung = start("/usr/bin/hdiutil", {"info", "-plist"}, [](const std::optional<int>& status) {
    host::core::RunLoop::main().advance(100);
    EXPECT_FALSE(status);
  });
  // start returns although the tool has not ended, and so reports no status.
  EXPECT_FALSE(hung.status);

  // The main thread's wait moves the clock itself, waking the delayed tool on the way.
  ASSERT_TRUE(desktop->addToolFault(json::parse(R"({"tool": "diskutil", "delay": 1, "normal": true})"), &error));
  // A local captured by reference is enough here, because the test waits for the tool to end
  // before the semaphore goes out of scope.
  host::core::Semaphore ended;
  ASSERT_TRUE(host::fs::createFile(host::fs::URL::fileURL("/tmp/slow"), "", 0600));
  auto output = host::fs::FileHandle::forWriting(host::fs::URL::fileURL("/tmp/slow"));
  auto slow = host::process::ChildProcess::launch(
      {"/usr/sbin/diskutil", {"info", "-plist", "/"}, &*output, &*output, [&ended] { ended.signal(); }});
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<host::process::ChildProcess>>(slow));
  const double started = host::core::Clock::now();
  // Allows 2 seconds for a tool that takes 1. The wait has to end when the tool does, so the
  // simulated clock shows exactly 1 second gone, not 2.
  EXPECT_TRUE(ended.wait(2));
  EXPECT_DOUBLE_EQ(host::core::Clock::now() - started, 1);

  // Without its script the tool cannot be started at all: launch returns an error in place of a
  // child, unlike a tool that runs and fails with a status.
  ASSERT_TRUE(desktop->removeToolScript("tmutil", &error));
  auto launched = host::process::ChildProcess::launch({"/usr/bin/tmutil", {}, nullptr, nullptr, nullptr});
  EXPECT_TRUE(std::holds_alternative<host::process::LaunchError>(launched));
}

}  // namespace

}  // namespace disk_scenario_test
