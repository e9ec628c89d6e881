// The launcher's value types: exact raw-text conversions and the built-in locations.
#include <gtest/gtest.h>

#include "host/fs/FileSystem.h"
#include "main/launcher/LauncherPopoverItem.h"
#include "main/launcher/LauncherValues.h"
#include "support/DesktopFixture.h"

namespace launcher_values_test {

using namespace velmora;

namespace {

// Matching takes the text as it stands: a changed capital, as in "NewestFirst", or a leading
// space, as in " manual", gives nullopt and not the nearest case.
TEST(LauncherValues, RawTextConvertsOnlyByExactCaseName) {
  EXPECT_EQ(launcherSortModeFromString("newestFirst"), LauncherSortMode::newestFirst);
  EXPECT_EQ(launcherSortModeFromString("NewestFirst"), std::nullopt);
  EXPECT_EQ(launcherSortModeFromString(" manual"), std::nullopt);
  EXPECT_EQ(launcherWidthModeFromString("veryWide"), LauncherWidthMode::veryWide);
  EXPECT_EQ(launcherWidthModeFromString(""), std::nullopt);
  EXPECT_EQ(launcherLocationFromString("icloud"), LauncherLocation::icloud);
  EXPECT_EQ(launcherLocationFromString("iCloud"), std::nullopt);
  // The round trip covers each case in allLauncherLocations, so a location whose toString() text
  // cannot be parsed back fails here.
  for (auto location : allLauncherLocations) EXPECT_EQ(launcherLocationFromString(toString(location)), location);
  EXPECT_EQ(launcherItemKindFromRaw(3), LauncherItemKind::website);
  // 3 still converts, while 4 and -1 give nullopt, so a number outside the known kinds never turns
  // into an item kind.
  EXPECT_EQ(launcherItemKindFromRaw(4), std::nullopt);
  EXPECT_EQ(launcherItemKindFromRaw(-1), std::nullopt);
}

class LauncherLocations : public testing_support::DesktopTest {};

TEST_F(LauncherLocations, FollowTheHomeFolderAndTheFixedSystemPaths) {
  const std::string home = host::fs::homeDirectory();
  // The home and iCloud expectations below are built from this string; with an empty one the home
  // comparison could pass on two empty paths.
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(launcherLocationURL(LauncherLocation::home).path(), home);
  EXPECT_EQ(launcherLocationURL(LauncherLocation::icloud).path(),
            home + "/Library/Mobile Documents/com~apple~CloudDocs");
  EXPECT_EQ(launcherLocationURL(LauncherLocation::recents).path(),
            "/System/Library/CoreServices/Finder.app/Contents/Resources/MyLibraries/myDocuments.cannedSearch");
  EXPECT_EQ(launcherLocationURL(LauncherLocation::disk).path(), "/");
  // The title is for display: its capital C is what launcherLocationFromString() refuses, so it
  // cannot stand in for the raw text "icloud".
  EXPECT_EQ(launcherLocationTitle(LauncherLocation::icloud), "iCloud");
}

TEST(LauncherPopoverItem, IsAValueWhoseGroupHoldsItsOwnRows) {
  auto group = LauncherPopoverItem::group(
      LauncherItemKind::folder,
      {LauncherPopoverItem::item("Home", host::fs::URL::fileURL("/Users/alex")), LauncherPopoverItem::separator()});
  auto copy = group;
  // The edit must stay in the copy's rows. If copies shared them, group.rows[0] would read
  // "Elsewhere" too.
  copy.rows[0].title = "Elsewhere";
  EXPECT_EQ(group.rows[0].title, "Home");
  EXPECT_NE(copy, group);
  EXPECT_TRUE(LauncherPopoverItem::manage().isManage());
}

}  // namespace

}  // namespace launcher_values_test
