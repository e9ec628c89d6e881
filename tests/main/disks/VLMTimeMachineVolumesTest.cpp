/*
 * Runs the Time Machine classification and the disk image lookup against canned tool answers and a
 * virtual clock. Classified describes one machine, whose APFS listing, backup destinations and
 * mounted volumes classifyTimeMachineVolumes merges into a set of backups and a set of decided
 * paths. ClassifierTest puts the caching classifier on top and wraps its tools so that a run can
 * be counted, held and given its own answer while the test goes on asking. The last tests cover
 * the search for mount points in disk image information and its short-lived cache. Time moves only
 * through the shared run loop, so tests that use it reset the host before and after.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "host/core/Clock.h"
#include "host/core/NotificationCenter.h"
#include "host/core/RunLoop.h"
#include "main/disks/CannedDisks.h"
#include "main/disks/VLMTimeMachineVolumes.h"
#include "sim/Desktop.h"

namespace vlm_time_machine_volumes_test {

using namespace velmora;
using namespace disk_testing;
using host::fs::URL;

namespace {

using Set = std::set<std::string>;

// Passing std::nullopt leaves the Roles key out, which is not the same as an empty list: without
// the key a volume stays undecided, while an empty list decides that it is no backup. The device
// identifier is the same for all entries, so the tests tell volumes apart by mount point.
Dictionary volume(const std::string& mountPoint, std::optional<Value> roles) {
  Dictionary entry{{"DeviceIdentifier", "disk9s1"}, {"MountPoint", mountPoint}};
  if (roles) entry["Roles"] = *roles;
  return entry;
}

// A machine with APFS volumes of every kind of roles, an ExFAT stick, and a destination at /Volumes/TM.
struct Classified : CannedDisks {
  Classified() {
    for (const char* folder : {"/Volumes/STICK", "/Volumes/Data", "/Volumes/NoRoles", "/Volumes/Empty",
                               "/Volumes/Backup", "/Volumes/Backups", "/Volumes/TM"})
      makeFolder(folder);
    // Only the link is in the mounted list below, yet the results name /Volumes/Backup, so paths
    // must be resolved before they are compared.
    makeLink("/Volumes/Alias", "/Volumes/Backup");
    // The entries probe the matching. BACKUP counts whatever its case and whatever other roles
    // stand beside it, Backups does not count, and the slash after /Volumes/Backup/ is dropped.
    // The entry with an empty mount point and the empty dictionary add no path and do not fail the
    // run.
    apfsVolumes["disk9"] = {volume("/", List{"System"}),
                            volume("/Volumes/Data", List{"Data"}),
                            volume("/Volumes/NoRoles", std::nullopt),
                            volume("/Volumes/Empty", List{}),
                            volume("/Volumes/Backup/", List{"User", "BACKUP"}),
                            volume("/Volumes/Backups", List{"Backups"}),
                            volume("", List{"Backup"}),
                            Dictionary{}};
    // The listing is rendered to text here, so changing apfsVolumes later does not change this
    // stored answer. A test that wants a different one has to call listing() again.
    overrides[{"/usr/sbin/diskutil", "apfs", "list", "-plist"}] = listing();
    // Only the first destination has a mount point. The other two are passed over without making
    // the answer unreadable.
    destinationInfoXML = {0,
                          xml(Dictionary{{"Destinations", List{Dictionary{{"MountPoint", "/Volumes/TM"}},
                                                               Dictionary{{"Name", "Network"}}, Dictionary{}}}}),
                          ""};
    // STICK is mounted but absent from the APFS listing, which decides that it is no backup.
    // /Volumes/TM is left out of the mounted list, so its place among the backups comes from the
    // destinations alone.
    for (const char* path : {"/", "/Volumes/STICK", "/Volumes/Data", "/Volumes/NoRoles", "/Volumes/Empty",
                             "/Volumes/Alias", "/Volumes/Backups"})
      mounted.push_back(URL::fileURL(path));
  }
  // Only a mark: the failure test reads it after applying a case and then swaps the volume source
  // in its own copy of the tools.
  bool noVolumeList = false;

  CommandResult listing() {
    List volumes(apfsVolumes["disk9"].begin(), apfsVolumes["disk9"].end());
    return {0, xml(Dictionary{{"Containers", List{Dictionary{{"ContainerReference", "disk9"}, {"Volumes", volumes}}}}}),
            ""};
  }
};

TEST(ClassifyTimeMachineVolumes, RolesDestinationsAndMountedVolumes) {
  Classified disks;
  const auto result = classifyTimeMachineVolumes(disks.tools());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->backups, (Set{"/Volumes/Backup", "/Volumes/TM"}));
  // NoRoles is mounted and listed but absent here, because being mounted must not turn missing
  // roles into a decision.
  EXPECT_EQ(result->classified, (Set{"/", "/Volumes/STICK", "/Volumes/Data", "/Volumes/Empty", "/Volumes/Backup",
                                     "/Volumes/Backups", "/Volumes/TM"}));
  EXPECT_EQ(disks.timeouts, (std::vector<std::optional<double>>{12.0, 12.0}));
}

TEST(ClassifyTimeMachineVolumes, NoDestinationsIsNoFailure) {
  // The tool reports the lack of destinations with a failing status, so the wording has to be
  // recognised in either stream and in any case. The third answer splits it: "no destinations " in
  // the output and "configured" in the error match only when the two are joined.
  for (const CommandResult& none :
       {CommandResult{1, "", "No destinations configured.\n"}, CommandResult{1, "NO DESTINATIONS CONFIGURED", ""},
        CommandResult{2, "no destinations ", "configured"}}) {
    Classified disks;
    disks.destinationInfoXML = none;
    const auto result = classifyTimeMachineVolumes(disks.tools());
    ASSERT_TRUE(result) << none.output << none.error;
    EXPECT_EQ(result->backups, (Set{"/Volumes/Backup"}));
  }
}

// Each case spoils one input of an otherwise good machine, and the result must be no answer at all
// instead of a partial one. A mounted volume that no tool mentions counts as not a backup, as
// STICK does, so a lost listing or destination could wrongly clear a real backup.
TEST(ClassifyTimeMachineVolumes, AnyUnreadableAnswerFailsTheRun) {
  struct Case {
    const char* what;
    std::function<void(Classified&)> change;
  };
  const auto apfs = [](Classified& d, CommandResult r) {
    d.overrides[{"/usr/sbin/diskutil", "apfs", "list", "-plist"}] = r;
  };
  const Case cases[] = {
      {"no volume list", [](Classified& d) { d.noVolumeList = true; }},
      {"diskutil fails",
       [&](Classified& d) {
         apfs(d, {1, "", "error"});
       }},
      {"diskutil times out",
       [&](Classified& d) {
         apfs(d, {-1, "", "The disk inspection timed out. Please try again."});
       }},
      {"not a property list",
       [&](Classified& d) {
         apfs(d, {0, "<plist", ""});
       }},
      {"empty",
       [&](Classified& d) {
         apfs(d, {0, xml(Dictionary{}), ""});
       }},
      {"containers not a list",
       [&](Classified& d) {
         apfs(d, {0, xml(Dictionary{{"Containers", "x"}}), ""});
       }},
      {"a container not a dictionary",
       [&](Classified& d) {
         apfs(d, {0, xml(Dictionary{{"Containers", List{1}}}), ""});
       }},
      {"an empty container",
       [&](Classified& d) {
         // An empty volume entry is tolerated in the fixture, but a container without its volume
         // list makes the whole listing unreadable.
         apfs(d, {0, xml(Dictionary{{"Containers", List{Dictionary{}}}}), ""});
       }},
      {"a container without volumes",
       [&](Classified& d) {
         apfs(d, {0, xml(Dictionary{{"Containers", List{Dictionary{{"A", 1}}}}}), ""});
       }},
      {"a volume not a dictionary",
       [&](Classified& d) {
         apfs(d, {0, xml(Dictionary{{"Containers", List{Dictionary{{"Volumes", List{"x"}}}}}}), ""});
       }},
      {"tmutil fails",
       [](Classified& d) {
         // Status 1 also comes with the message about no destinations, so the text alone separates
         // that answer from a real failure.
         d.destinationInfoXML = {1, "", "tmutil: permission denied\n"};
       }},
      {"tmutil times out",
       [](Classified& d) {
         d.destinationInfoXML = {-1, "", "The disk inspection timed out. Please try again."};
       }},
      {"tmutil unreadable",
       [](Classified& d) {
         d.destinationInfoXML = {0, "garbage", ""};
       }},
      {"tmutil empty",
       [](Classified& d) {
         // A successful answer without the Destinations key is a failure; only the explicit
         // message stands for an empty list.
         d.destinationInfoXML = {0, xml(Dictionary{}), ""};
       }},
      {"destinations not dictionaries",
       [](Classified& d) {
         d.destinationInfoXML = {0, xml(Dictionary{{"Destinations", List{"x"}}}), ""};
       }},
  };
  for (const auto& c : cases) {
    Classified disks;
    c.change(disks);
    auto tools = disks.tools();
    if (disks.noVolumeList) tools.mountedVolumes = [](bool) { return std::optional<std::vector<URL>>(); };
    EXPECT_EQ(classifyTimeMachineVolumes(tools), std::nullopt) << c.what;
  }
}

// The classifier on the virtual clock, with its runs counted and each run's answer chosen by the test.
class ClassifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::resetHost();
    disks.emplace();
    token = host::core::NotificationCenter::defaultCenter().addObserver(
        VLMTimeMachineVolumes::didRefreshNotification, [this](const std::string&) { ++notifications; });
  }
  void TearDown() override {
    // The observer captures this fixture, so it is removed first. The disks go last because the
    // classifier's tools read them live.
    host::core::NotificationCenter::defaultCenter().removeObserver(token);
    sim::resetHost();
    disks.reset();
  }
  std::shared_ptr<VLMTimeMachineVolumes> make() {
    auto tools = disks->tools();
    auto run = tools.run;
    // Only diskutil calls are counted and held, and a run makes one of them, so the count equals
    // the number of runs. Run n answers with listings[n - 1] if there is one: with two listings,
    // the third run falls through to the canned tools. Other commands pass straight on.
    tools.run = [this, run](const std::string& path, const std::vector<std::string>& arguments,
                            std::optional<double> timeout) {
      if (path == "/usr/sbin/diskutil") {
        std::unique_lock guard(mutex);
        const auto number = ++runs;
        // Waiting gives up the mutex, which release() needs to clear the hold. With nothing held
        // the condition is already true and the run goes on at once.
        released.wait(guard, [this] { return !holding; });
        if (number <= static_cast<int>(listings.size())) return listings[number - 1];
      }
      return run(path, arguments, timeout);
    };
    return VLMTimeMachineVolumes::make(tools);
  }
  void release() {
    {
      // The hold is cleared under the mutex, so a run cannot check it, miss the change and then
      // sleep through the notification.
      std::lock_guard guard(mutex);
      holding = false;
    }
    released.notify_all();
  }
  void settle() { host::core::RunLoop::main().settle(); }
  void advance(double seconds) { host::core::RunLoop::main().advance(seconds); }
  std::optional<bool> ask(const std::shared_ptr<VLMTimeMachineVolumes>& classifier, const char* path) {
    return classifier->isBackupVolume(URL::fileURL(path));
  }

  std::optional<Classified> disks;
  std::mutex mutex;
  std::condition_variable released;
  bool holding = false;
  // Changed under the mutex on the thread that runs the tools. Tests read it without the lock only
  // after settle() has returned.
  int runs = 0;
  // The APFS listing of each run in turn, while there are any.
  std::vector<CommandResult> listings;
  int notifications = 0;
  std::uint64_t token = 0;
};

TEST_F(ClassifierTest, AnswersFromTheLastStoredClassification) {
  auto classifier = make();
  // The first question starts the first run, which is held in its tool while the questions go on.
  holding = true;
  // Questions do not wait for the held run, and the second one joins it instead of starting
  // another, as the count of 1 below confirms.
  EXPECT_EQ(ask(classifier, "/"), std::nullopt);
  EXPECT_EQ(ask(classifier, "/Volumes/Backup"), std::nullopt);
  release();
  settle();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(ask(classifier, "/"), false);
  // Both the link and the final slash of the question are resolved before the lookup.
  EXPECT_EQ(ask(classifier, "/Volumes/Alias/"), true);
  EXPECT_EQ(ask(classifier, "/Volumes/Backup"), true);
  EXPECT_EQ(ask(classifier, "/Volumes/TM"), true);
  EXPECT_EQ(ask(classifier, "/Volumes/Data"), false);
  EXPECT_EQ(ask(classifier, "/Volumes/Empty"), false);
  EXPECT_EQ(ask(classifier, "/Volumes/Backups"), false);
  EXPECT_EQ(ask(classifier, "/Volumes/STICK"), false);
  EXPECT_EQ(ask(classifier, "/Volumes/NoRoles"), std::nullopt);
  EXPECT_EQ(ask(classifier, "/Volumes/New"), std::nullopt);

  // A volume mounted later stays undecided until a run 60 s after the last success.
  disks->mounted.push_back(URL::fileURL("/Volumes/New"));
  advance(59);
  EXPECT_EQ(ask(classifier, "/Volumes/New"), std::nullopt);
  settle();
  EXPECT_EQ(runs, 1);
  // 59 + 1 makes exactly 60 s, and the limit is inclusive, so this refresh runs.
  advance(1);
  classifier->refresh();
  settle();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(notifications, 2);
  EXPECT_EQ(ask(classifier, "/Volumes/New"), false);
}

TEST_F(ClassifierTest, AFailedRunStoresNothingAndIsRetriedAfterTenSeconds) {
  auto classifier = make();
  disks->destinationInfoXML = {1, "", "tmutil: failed\n"};
  classifier->refresh();
  settle();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(ask(classifier, "/"), std::nullopt);
  // At 9.5 s a refresh starts nothing; the further 0.5 s reaches the limit of 10 s exactly, and
  // the next refresh runs.
  advance(9.5);
  classifier->refresh();
  settle();
  EXPECT_EQ(runs, 1);
  advance(0.5);
  disks->destinationInfoXML = {1, "", "No destinations configured.\n"};
  classifier->refresh();
  settle();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(notifications, 1);
  // With no destinations nothing mentions this path, and it is not in the mounted list, so it is
  // undecided and not a plain no.
  EXPECT_EQ(ask(classifier, "/Volumes/TM"), std::nullopt);
  EXPECT_EQ(ask(classifier, "/Volumes/Backup"), true);
}

TEST_F(ClassifierTest, InvalidatingDuringARunGivesExactlyOneFurtherRun) {
  auto classifier = make();
  // The two listings disagree on which volume is the backup, so the answers at the end reveal
  // which run was stored. They are rendered in the order of the runs that will take them.
  listings.push_back(disks->listing());
  disks->apfsVolumes["disk9"] = {volume("/Volumes/Data", List{"Backup"})};
  listings.push_back(disks->listing());
  // Set before the first run starts, when no other thread can be reading it yet.
  holding = true;
  classifier->refresh();
  // The first run is held inside its tool while the classification is invalidated twice.
  while (true) {
    // The run starts on another thread. Without this wait both invalidations could arrive before
    // it had begun, and there would be no run to overtake.
    std::lock_guard guard(mutex);
    if (runs == 1) break;
  }
  classifier->invalidate();
  classifier->invalidate();
  release();
  settle();
  EXPECT_EQ(runs, 2);
  // The overtaken run is thrown away silently, so two runs give one notification.
  EXPECT_EQ(notifications, 1);
  // Only the second run's answer was stored.
  EXPECT_EQ(ask(classifier, "/Volumes/Data"), true);
  // The second listing no longer has this volume, but its link is still mounted, so it is decided
  // as an ordinary volume, like STICK.
  EXPECT_EQ(ask(classifier, "/Volumes/Backup"), false);
  settle();
  EXPECT_EQ(runs, 2);
}

TEST(DiskImageMountPoints, WalksAnyDepth) {
  CannedDisks disks;
  disks.makeLink("/Volumes/Tools", "/Volumes/Real");
  disks.makeFolder("/Volumes/Real");
  // Mount points count at any depth of dictionaries and lists, but only as non-empty strings: the
  // empty one and the number 7 are skipped. /Volumes/Tools/ loses its slash and follows the link
  // to /Volumes/Real.
  const Value info = Dictionary{
      {"framework", "700"},
      {"images",
       List{Dictionary{{"system-entities",
                        List{Dictionary{{"dev-entry", "/dev/disk8"}}, Dictionary{{"mount-point", "/Volumes/Tools/"}}}}},
            Dictionary{{"deep", Dictionary{{"deeper", List{List{Dictionary{{"mount-point", "/Volumes/X"}}}}}}}},
            Dictionary{{"mount-point", ""}}, Dictionary{{"mount-point", 7}}}}};
  EXPECT_EQ(diskImageMountPoints({0, xml(info), ""}), (Set{"/Volumes/Real", "/Volumes/X"}));
  // A failing status outweighs readable output. Failure here gives an empty set, unlike the
  // classifier, which gives no answer.
  EXPECT_EQ(diskImageMountPoints({1, xml(info), ""}), Set{});
  EXPECT_EQ(diskImageMountPoints({0, "garbage", ""}), Set{});
  // The path is a bare string with no mount-point key above it, so it is not picked up.
  EXPECT_EQ(diskImageMountPoints({0, xml(Value("/Volumes/X")), ""}), Set{});
}

TEST(DiskImageMountPoints, CachedForTwoSecondsFailuresToo) {
  sim::resetHost();
  CannedDisks disks;
  int runs = 0;
  CommandResult answer{0, xml(Dictionary{{"images", List{Dictionary{{"mount-point", "/Volumes/Image"}}}}}), ""};
  auto tools = disks.tools();
  // The answer is captured by reference, so assigning to it changes what the next real run returns
  // while the cache still holds the old result.
  tools.run = [&](const std::string&, const std::vector<std::string>& arguments, std::optional<double> timeout) {
    ++runs;
    EXPECT_EQ(arguments, (std::vector<std::string>{"info", "-plist"}));
    EXPECT_EQ(timeout, 2.0);
    return answer;
  };
  DiskImageMountPointCache cache(tools);
  EXPECT_EQ(cache.paths(), Set{"/Volumes/Image"});
  host::core::RunLoop::main().advance(1.5);
  answer = {-1, "", "The disk inspection timed out. Please try again."};
  EXPECT_EQ(cache.paths(), Set{"/Volumes/Image"});
  EXPECT_EQ(runs, 1);
  // 1.5 + 0.5 reaches two seconds exactly, which is enough to run the tool again.
  host::core::RunLoop::main().advance(0.5);
  EXPECT_EQ(cache.paths(), Set{});
  EXPECT_EQ(runs, 2);
  answer = {0, xml(Dictionary{{"images", List{Dictionary{{"mount-point", "/Volumes/Image"}}}}}), ""};
  // The failure was stored as an empty set with its own two seconds, so 1.9 s later the good
  // answer is still not asked for.
  host::core::RunLoop::main().advance(1.9);
  EXPECT_EQ(cache.paths(), Set{});
  EXPECT_EQ(runs, 2);
  sim::resetHost();
}

}  // namespace

}  // namespace vlm_time_machine_volumes_test
