/*
 * Checks the workspace's volume calls against a fixture desktop: which icon a path gets, what an
 * eject takes away, which ejects are refused and what is posted as volumes come and go. An eject
 * changes the mount table within the call, while its notifications wait on the main run loop, so
 * the tests settle the loop before they expect any. They read them with posted(), which moves the
 * shared mark on, so each notification is seen once. SetUp moves the mark past whatever the setup
 * itself posted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/fs/FileHandle.h"
#include "host/fs/FileSystem.h"
#include "host/fs/Volumes.h"
#include "host/process/Process.h"
#include "host/workspace/WorkspaceIcons.h"
#include "host/workspace/WorkspaceVolumes.h"
#include "support/DesktopFixture.h"

namespace workspace_volumes_test {

namespace {

using host::fs::URL;

// Two volumes on one stick, a busy volume, a disk image, a share, and items of every icon kind.
class WorkspaceVolumesTest : public testing_support::DesktopTest {
 protected:
  // STICK and SPARE share disk4, so ejecting one must take both, while the unnamed EFI partition
  // beside them adds no unmount of its own. The capitals in Tool.APP and the two links serve the
  // icon cases.
  std::string fixtureJSON() const override {
    return R"({"disks": [
        {"device": "disk4", "partitions": [{"device": "disk4s1", "format": "EFI"},
                                           {"device": "disk4s2", "name": "STICK"},
                                           {"device": "disk4s3", "name": "SPARE"}]},
        {"device": "disk5", "partitions": [{"device": "disk5s1", "name": "Busy", "busy": true}]},
        {"device": "disk6", "image": "/Users/alex/Tools.dmg", "partitions": [{"device": "disk6s1", "name": "Tools"}]}],
      "shares": [{"name": "Team", "mountPoint": "/Volumes/Team"}],
      "files": [{"path": "/Applications/Tool.APP", "dir": true},
                {"path": "/Users/alex/Thing.bundle", "dir": true},
                {"path": "/Users/alex/Notes.txt", "text": "x"},
                {"path": "/Users/alex/Stick", "symlink": "/Volumes/STICK"},
                {"path": "/Users/alex/Tool", "symlink": "/Applications/Tool.APP"},
                {"path": "/Volumes/STICK/inside", "dir": true}]})";
  }

  void SetUp() override {
    DesktopTest::SetUp();
    // Delivers what the desktop queued while it was being set up. The read that follows moves mark
    // past it, so the first posted() of a test holds only what the test caused.
    host::core::RunLoop::main().settle();
    (void)host::workspace::notificationCenter().postedSince(mark);
  }

  // In the order of the mount table, which the tests compare as well; a failed query gives an
  // empty list.
  std::vector<std::string> mountPoints() const {
    std::vector<std::string> points;
    // value_or returns a vector of its own, which the loop keeps alive. Dereferencing the
    // temporary result here instead could leave the loop reading a destroyed one.
    for (const auto& volume : host::fs::mountedVolumes().value_or(std::vector<host::fs::MountedVolume>{}))
      points.push_back(volume.mountPoint);
    return points;
  }
  // What the workspace's centre posted since the last call, shortened to "mount" and "unmount".
  std::vector<std::string> posted() {
    std::vector<std::string> names;
    // A name that is neither of the two passes through unchanged, so an unexpected notification
    // makes the comparison fail and shows which it was.
    for (const auto& name : host::workspace::notificationCenter().postedSince(mark))
      names.push_back(name == host::workspace::didMountNotification     ? "mount"
                      : name == host::workspace::didUnmountNotification ? "unmount"
                                                                        : name);
    return names;
  }
  // How far into the workspace centre's record this test has read; postedSince() moves it on.
  std::size_t mark = 0;
};

TEST_F(WorkspaceVolumesTest, IconsTellApplicationsPackagesVolumesFoldersAndDocumentsApart) {
  // The icon follows links: Stick shows the volume and Tool the application they point at. It
  // depends on what exists and not on the name alone, so Gone.app, which the fixture does not
  // have, falls to document, as do the empty and the relative path. A folder on a volume is a
  // plain folder; only the mount point itself gets the volume icon.
  const std::pair<const char*, const char*> cases[] = {
      {"/Applications/Tool.APP", "workspace:application"},
      {"/Users/alex/Tool", "workspace:application"},
      {"/Users/alex/Thing.bundle", "workspace:package"},
      {"/", "workspace:volume"},
      {"/Volumes/STICK/", "workspace:volume"},
      {"/Volumes/Macintosh HD", "workspace:volume"},
      {"/Users/alex/Stick", "workspace:volume"},
      {"/Volumes/Team", "workspace:volume"},
      {"/Volumes/STICK/inside", "workspace:folder"},
      {"/Users/alex", "workspace:folder"},
      {"/Users/alex/Notes.txt", "workspace:document"},
      {"/Users/alex/Gone.app", "workspace:document"},
      {"", "workspace:document"},
      {"Users/alex", "workspace:document"},
  };
  for (const auto& [path, description] : cases) {
    const auto icon = host::workspace::iconForFile(path);
    EXPECT_EQ(icon.description(), description) << path;
    EXPECT_EQ(icon.size, (host::gfx::Size{32, 32})) << path;
    EXPECT_FALSE(icon.isTemplate) << path;
  }
}

TEST_F(WorkspaceVolumesTest, EjectTakesTheWholeDiskAtOnceAndPostsLaterOnTheMainQueue) {
  // An empty result means success. The trailing slash still names the volume.
  EXPECT_EQ(host::workspace::unmountAndEjectDevice(URL::fileURL("/Volumes/STICK/")), std::nullopt);
  // Gone from the table when the call answers; the observers hear of it only from the main queue.
  const auto points = mountPoints();
  // SPARE goes although only STICK was named, because the eject works on the whole of disk4.
  EXPECT_EQ(std::count(points.begin(), points.end(), "/Volumes/STICK"), 0);
  EXPECT_EQ(std::count(points.begin(), points.end(), "/Volumes/SPARE"), 0);
  EXPECT_FALSE(host::fs::fileExists(URL::fileURL("/Volumes/STICK")));
  EXPECT_TRUE(posted().empty());
  int heard = 0;
  // Added after the eject and still in time, since the posting waits for settle(). The observer
  // holds a reference to the local heard, so it is removed before the test ends.
  const auto token = host::workspace::notificationCenter().addObserver(host::workspace::didUnmountNotification,
                                                                       [&heard](const std::string&) { ++heard; });
  host::core::RunLoop::main().settle();
  host::workspace::notificationCenter().removeObserver(token);
  // One notification for each volume, STICK and SPARE, not one for the disk.
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(posted(), (std::vector<std::string>{"unmount", "unmount"}));
  // The default centre hears none of it.
  std::size_t defaultMark = 0;
  // Reading from 0 covers everything the default centre has on record.
  for (const auto& name : host::core::NotificationCenter::defaultCenter().postedSince(defaultMark))
    EXPECT_NE(name, host::workspace::didUnmountNotification);

  // A disk image and a share leave the same way; a share leaves alone.
  EXPECT_EQ(host::workspace::unmountAndEjectDevice(URL::fileURL("/Volumes/Team")), std::nullopt);
  EXPECT_EQ(host::workspace::unmountAndEjectDevice(URL::fileURL("/Volumes/Tools")), std::nullopt);
  host::core::RunLoop::main().settle();
  // The two unmounts of the first eject were read above, so these are Team and Tools, one each.
  EXPECT_EQ(posted(), (std::vector<std::string>{"unmount", "unmount"}));
  EXPECT_EQ(mountPoints(), (std::vector<std::string>{"/", "/System/Volumes/Data", "/System/Volumes/Preboot",
                                                     "/System/Volumes/VM", "/Volumes/Busy"}));
}

TEST_F(WorkspaceVolumesTest, RefusalsChangeNothingAndSayWhy) {
  const auto before = mountPoints();
  // The expected code splits the cases in two: -47 where the URL names a mounted volume that has
  // to stay, either busy or part of the system, and -35 where it names no mounted volume at all. A
  // folder inside STICK is of the second kind: it does not stand for the volume that holds it.
  struct Case {
    URL url;
    std::int64_t code;
  };
  const Case cases[] = {
      {URL::fileURL("/Volumes/Busy"), -47},
      {URL::fileURL("/"), -47},
      {URL::fileURL("/Volumes/Macintosh HD"), -47},
      {URL::fileURL("/System/Volumes/Data"), -47},
      {URL::fileURL("/Volumes/Nothing"), -35},
      {URL::fileURL("/Volumes/STICK/inside"), -35},
      {URL::fileURL("/Volumes"), -35},
      {*URL::fromString("https://example.com/Volumes/STICK"), -35},
  };
  for (const auto& [url, code] : cases) {
    const auto refusal = host::workspace::unmountAndEjectDevice(url);
    // Stops the test here on a missing refusal, because the next lines dereference it.
    ASSERT_TRUE(refusal) << url.absoluteString();
    EXPECT_EQ(refusal->code, code) << url.absoluteString();
    EXPECT_FALSE(refusal->localizedDescription.empty());
  }
  EXPECT_EQ(host::workspace::unmountAndEjectDevice(URL::fileURL("/Volumes/Busy"))->localizedDescription,
            "The volume \u201cBusy\u201d can\u2019t be ejected because it\u2019s in use.");
  // Settled first, so that a notification queued by a refused eject would show up in the check
  // below.
  host::core::RunLoop::main().settle();
  EXPECT_EQ(mountPoints(), before);
  EXPECT_TRUE(posted().empty());
}

TEST_F(WorkspaceVolumesTest, PlugsAndToolsArePostedUnmountsFirstAndRenamesNotAtAll) {
  std::string error;
  ASSERT_TRUE(desktop->plugDisk(nlohmann::json::parse(
                                    R"({"device": "disk8", "partitions": [{"device": "disk8s1", "name": "A"},
                                                                          {"device": "disk8s2", "name": "B"}]})"),
                                &error))
      << error;
  // Has the desktop compare its volumes with those it knew; settling then delivers the
  // notifications that this queued.
  desktop->noticeVolumeChanges();
  host::core::RunLoop::main().settle();
  EXPECT_EQ(posted(), (std::vector<std::string>{"mount", "mount"}));

  // Runs the simulated diskutil to its end, with one log file taking the output of both handles.
  // The settling also delivers what the tool's changes post, so no call to noticeVolumeChanges()
  // is needed after it.
  auto run = [](std::vector<std::string> arguments) {
    const auto log = URL::fileURL("/tmp/diskutil.log");
    // The second run finds the log of the first, so an existing file is as good as a new one.
    EXPECT_TRUE(host::fs::createFile(log, "", 0600) || host::fs::fileExists(log));
    auto out = host::fs::FileHandle::forWriting(log);
    auto launched = host::process::ChildProcess::launch({"/usr/sbin/diskutil", std::move(arguments), &*out, &*out, {}});
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<host::process::ChildProcess>>(launched));
    host::core::RunLoop::main().settle();
  };
  // The volume stays mounted under its new name, which counts as neither a mount nor an unmount.
  run({"renameVolume", "/Volumes/A", "Photos"});
  EXPECT_TRUE(posted().empty());
  // An erase replaces the disk's volumes with a new one: the old ones leave, then the new one joins.
  run({"eraseDisk", "ExFAT", "Fresh", "GPT", "disk8"});
  EXPECT_EQ(posted(), (std::vector<std::string>{"unmount", "unmount", "mount"}));
  ASSERT_TRUE(desktop->unplugDisk("disk8", &error)) << error;
  // The second call finds nothing new: the one volume left by the erase gives one unmount, not
  // two.
  desktop->noticeVolumeChanges();
  desktop->noticeVolumeChanges();
  host::core::RunLoop::main().settle();
  EXPECT_EQ(posted(), (std::vector<std::string>{"unmount"}));
}

}  // namespace

}  // namespace workspace_volumes_test
