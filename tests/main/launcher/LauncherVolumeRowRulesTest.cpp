// The volume rows' list edits: replacing and removing a volume's rows, rebuilding the root's volumes
// section (with the eject-then-unmount sequence), the button count and a renamed volume's URL.
#include <gtest/gtest.h>

#include "main/launcher/LauncherVolumeRowRules.h"

namespace launcher_volume_row_rules_test {

using namespace velmora;
using host::fs::URL;

namespace {

using Row = LauncherPopoverItem;

Row item(const std::string& title, const std::string& path) { return Row::item(title, URL::fileURL(path)); }
const Row kHome = item("Home", "/Users/alex");
const Row kBackup = item("Backup", "/Volumes/Backup");
const Row kStick = item("STICK", "/Volumes/STICK");
const Row kCard = item("CARD", "/Volumes/CARD");

TEST(LauncherVolumeRows, ReplacingTurnsEveryRowOfTheVolumeIntoOneOfTheNewURL) {
  const auto web = Row::item("example.com", *URL::fromString("https://example.com/Volumes/Backup"));
  const std::vector<Row> rows = {kHome,
                                 item("Backup", "/Volumes/./Backup/"),
                                 Row::separator(),
                                 Row::group(LauncherItemKind::folder, {kBackup, kStick}),
                                 web,
                                 kBackup,
                                 Row::manage()};
  const URL photos = URL::fileURL("/Volumes/Photos");
  const auto photosRow = Row::item("My Photos", photos);
  EXPECT_EQ(
      replacingVolumeRows(rows, "/Volumes/Backup", photos, "My Photos"),
      (std::vector<Row>{kHome, photosRow, Row::separator(), Row::group(LauncherItemKind::folder, {photosRow, kStick}),
                        web, photosRow, Row::manage()}));
  EXPECT_EQ(replacingVolumeRows(rows, "/Volumes/None", photos, "Photos"), rows);
}

TEST(LauncherVolumeRows, RemovingLeavesGroupsAndEveryOtherRow) {
  const auto group = Row::group(LauncherItemKind::folder, {kStick});
  EXPECT_EQ(removingVolumeRows(
                {kHome, kStick, group, Row::separator(), item("STICK", "/Volumes/STICK/"), kCard, Row::manage()},
                "/Volumes/STICK"),
            (std::vector<Row>{kHome, group, Row::separator(), kCard, Row::manage()}));
}

TEST(LauncherVolumeRows, RebuildingTheSection) {
  struct Case {
    const char* name;
    std::vector<Row> items;
    int count;
    std::vector<Row> volumes;
    LauncherVolumeSection expected;
  };
  const auto sep = Row::separator();
  const auto manage = Row::manage();
  const Case cases[] = {
      {"a volume joins",
       {kHome, sep, kStick, sep, manage},
       1,
       {kCard, kStick},
       {{kHome, sep, kCard, kStick, sep, manage}, 2}},
      {"the first volume", {kHome, sep, manage}, 0, {kStick}, {{kHome, sep, kStick, sep, manage}, 1}},
      {"the last volume goes", {kHome, sep, kStick, sep, manage}, 1, {}, {{kHome, sep, manage}, 0}},
      {"drives not shown", {kHome, sep, kStick, kCard}, 2, {}, {{kHome}, 0}},
      {"no manage row", {kHome, sep, kStick}, 1, {kCard}, {{kHome, sep, kCard}, 1}},
      {"volumes alone", {kStick, sep, manage}, 1, {kCard}, {{kCard, sep, manage}, 1}},
      {"manage alone", {manage}, 0, {}, {{manage}, 0}},
      {"a count past the rows", {kStick}, 5, {kCard}, {{kCard}, 1}},
      {"nothing at all", {}, 0, {}, {{}, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(rebuildingVolumeSection(c.items, c.count, c.volumes), c.expected) << c.name;
}

// An eject with keep-open removes the row but not the count; the unmount rebuild that follows then
// takes one row more than the volume rows, the section's own separator, and ends right.
TEST(LauncherVolumeRows, EjectThenUnmountEndsRight) {
  const auto sep = Row::separator();
  const auto manage = Row::manage();
  std::vector<Row> root = {kHome, sep, kCard, kStick, sep, manage};

  root = removingVolumeRows(root, "/Volumes/STICK");
  EXPECT_EQ(root, (std::vector<Row>{kHome, sep, kCard, sep, manage}));
  auto rebuilt = rebuildingVolumeSection(root, 2, {kCard});
  EXPECT_EQ(rebuilt, (LauncherVolumeSection{{kHome, sep, kCard, sep, manage}, 1}));

  // The last one: two separators in a row until the rebuild.
  root = removingVolumeRows(rebuilt.items, "/Volumes/CARD");
  EXPECT_EQ(root, (std::vector<Row>{kHome, sep, sep, manage}));
  EXPECT_EQ(rebuildingVolumeSection(root, rebuilt.dynamicVolumeCount, {}),
            (LauncherVolumeSection{{kHome, sep, manage}, 0}));
}

TEST(LauncherVolumeRows, ButtonCount) {
  const URL stick = URL::fileURL("/Volumes/STICK/");
  const std::set<std::string> images = {"/Volumes/Tools"};
  EXPECT_EQ(launcherVolumeButtonCount(stick, images, false), 3);
  EXPECT_EQ(launcherVolumeButtonCount(stick, images, true), 2);
  EXPECT_EQ(launcherVolumeButtonCount(stick, images, std::nullopt), 2);  // not classified yet
  EXPECT_EQ(launcherVolumeButtonCount(URL::fileURL("/Volumes/Tools"), images, false), 2);
}

TEST(LauncherVolumeRows, RenamedVolumeURL) {
  const URL backup = URL::fileURL("/Volumes/Backup");
  const std::set<std::string> before = {"/", "/Volumes/Backup", "/Volumes/Photos", "/Volumes/STICK"};
  const auto after = [](std::vector<std::string> paths) {
    std::vector<URL> urls;
    for (auto& path : paths) urls.push_back(URL::fileURL(path));
    return urls;
  };
  // No collision: the parent and the new name, whatever is mounted now.
  EXPECT_EQ(renamedVolumeURL(backup, "Work", before, {}), URL::fileURL("/Volumes/Work"));
  EXPECT_EQ(renamedVolumeURL(URL::fileURL("/Volumes/./Backup/"), "Work", before, {}), URL::fileURL("/Volumes/Work"));
  // Another volume held the name: the one mount point that is new.
  EXPECT_EQ(renamedVolumeURL(backup, "Photos", before,
                             after({"/", "/Volumes/Photos", "/Volumes/Photos 1", "/Volumes/STICK"})),
            URL::fileURL("/Volumes/Photos 1"));
  // No new mount point, or more than one: none, and the root rebuilds its section instead.
  EXPECT_EQ(renamedVolumeURL(backup, "Photos", before, after({"/", "/Volumes/Photos", "/Volumes/STICK"})),
            std::nullopt);
  EXPECT_EQ(renamedVolumeURL(backup, "Photos", before, after({"/Volumes/Photos 1", "/Volumes/NEW"})), std::nullopt);
}

}  // namespace

}  // namespace launcher_volume_row_rules_test
