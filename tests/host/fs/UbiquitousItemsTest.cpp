/*
 * Checks which items count as being in iCloud Drive, how tag names are stored in a file's tags
 * attribute, and when a coordinated write calls its accessor. The fixture lays out a small home
 * folder under a temporary root and sets it as the home directory, from which the drive folder is
 * found. The tag tests encode the list they expect and compare it byte for byte with the stored
 * attribute.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/coding/PropertyList.h"
#include "host/core/ProcessGlobals.h"
#include "host/fs/FileCoordinator.h"
#include "host/fs/FileSystem.h"
#include "host/fs/UbiquitousItems.h"
#include "support/TemporaryFolder.h"

namespace ubiquitous_items_test {

using host::fs::URL;
using testing_support::TemporaryFolder;

namespace {

constexpr const char* kTags = "com.apple.metadata:_kMDItemUserTags";
constexpr const char* kDrive = "/Users/alex/Library/Mobile Documents/com~apple~CloudDocs";

// Entries are texts of a name, a newline and a number, such as "Red\n6". Comparing bytes works
// because the same list encodes to the same binary form.
std::string binaryList(const std::vector<std::string>& entries) {
  host::defaults::List list(entries.begin(), entries.end());
  return host::coding::encodePropertyList(host::defaults::Value(list), host::coding::PropertyListFormat::Binary);
}

class UbiquitousItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::ProcessGlobals::reset();
    std::filesystem::create_directories(folder.path() + kDrive + "/Work");
    std::ofstream(folder.path() + kDrive + "/Work/Plan.txt") << "plan";
    // Its name begins with the drive folder's whole name, so comparing paths as plain prefixes,
    // without regard to the slash, would wrongly count it as inside.
    std::filesystem::create_directories(folder / "Users/alex/Library/Mobile Documents/com~apple~CloudDocsX");
    std::ofstream(folder / "Users/alex/Notes.txt") << "notes";
    ASSERT_TRUE(host::fs::setRoot(folder.path()));
    host::fs::setHomeDirectory("/Users/alex");
  }
  void TearDown() override {
    host::core::ProcessGlobals::reset();
    host::fs::setRoot("");
  }
  TemporaryFolder folder{"velmora-icloud"};
};

TEST_F(UbiquitousItemsTest, TheDriveFolderAndEverythingBelowItAreUbiquitous) {
  ASSERT_TRUE(host::fs::iCloudDriveDirectory());
  EXPECT_EQ(host::fs::iCloudDriveDirectory()->path(), kDrive);
  const std::string drive = kDrive;
  const std::vector<std::pair<std::string, bool>> cases{
      {drive, true},
      {drive + "/", true},
      {drive + "/Work/Plan.txt", true},
      {drive + "/Work/../Work", true},
      {"/Users/alex/Library/Mobile Documents/com~apple~CloudDocsX", false},
      {"/Users/alex/Library/Mobile Documents", false},
      {"/Users/alex/Notes.txt", false},
      {"/", false},
  };
  for (const auto& [path, ubiquitous] : cases) {
    auto answer = host::fs::isUbiquitousItem(URL::fileURL(path));
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(*answer, ubiquitous) << path;
  }
  for (const auto& url : {URL::fileURL(drive + "/Missing.txt"),
                          *URL::fromString("https://example.com" + URL::fileURL(drive).absoluteString().substr(7))}) {
    auto answer = host::fs::isUbiquitousItem(url);
    ASSERT_FALSE(answer) << url.absoluteString();
    // An item that cannot be found is an error and not a plain "no".
    EXPECT_EQ(answer.error().code(), ENOENT);
  }
  // Without a home folder nothing is in iCloud Drive.
  host::fs::setHomeDirectory("");
  EXPECT_FALSE(host::fs::iCloudDriveDirectory());
  // The folder still exists on disk, so the answer is false and not an error.
  EXPECT_FALSE(*host::fs::isUbiquitousItem(URL::fileURL(drive + "/Work")));
}

// Each name takes the number of the item's first entry of that name when it has one, else the
// colour table's, else 0; nothing but the tags attribute is written.
TEST_F(UbiquitousItemsTest, TagNamesKeepTheirNumbersAndColoursTakeTheTable) {
  const auto plan = URL::fileURL(std::string(kDrive) + "/Work/Plan.txt");
  // The entries cover a repeated name, a number unlike the colour table's, a missing number, one
  // that is not a number, and signed ones.
  ASSERT_TRUE(host::fs::setExtendedAttribute(
      plan, kTags, binaryList({"Urgent\n6", "Urgent\n2", "Red\n3", "Blue", "Green\nx", "Home\n+5", "Big\n-12"})));
  const std::string finderInfo(32, '\x04');
  ASSERT_TRUE(host::fs::setExtendedAttribute(plan, "com.apple.FinderInfo", finderInfo));

  ASSERT_TRUE(
      host::fs::setTagNames(plan, {"Urgent", "Red", "Blue", "Green", "Gray", "Grey", "Orange", "Home", "Big", "New"}));
  // Urgent keeps 6 from its first entry, and Red keeps its own 3 although the table says 6. Blue
  // has no number and Green's "x" is not one, so they take 4 and 2 from the table. "+5" is read as
  // 5 and written without its sign, -12 stays negative, and New, found in neither place, gets 0.
  EXPECT_EQ(*host::fs::extendedAttribute(plan, kTags),
            binaryList({"Urgent\n6", "Red\n3", "Blue\n4", "Green\n2", "Gray\n1", "Grey\n1", "Orange\n7", "Home\n5",
                        "Big\n-12", "New\n0"}));
  EXPECT_EQ(*host::fs::extendedAttribute(plan, "com.apple.FinderInfo"), finderInfo);

  ASSERT_TRUE(host::fs::setTagNames(plan, {}));
  // With no names the attribute stays, holding an empty list.
  EXPECT_EQ(*host::fs::extendedAttribute(plan, kTags), binaryList({}));

  // What is not an array of texts holds no numbers to keep.
  for (const auto& present :
       {std::string("not a list"), binaryList({}) + "x",
        host::coding::encodePropertyList(host::defaults::List{1, "Red\n3"}, host::coding::PropertyListFormat::XML)}) {
    // In turn: bytes that are no property list, a list spoiled by an extra byte, and a list with a
    // number among its texts. The last does hold "Red\n3", but one wrong element rules out the
    // whole list, so Red gets the table's 6.
    ASSERT_TRUE(host::fs::setExtendedAttribute(plan, kTags, present));
    ASSERT_TRUE(host::fs::setTagNames(plan, {"Red", "Work"}));
    EXPECT_EQ(*host::fs::extendedAttribute(plan, kTags), binaryList({"Red\n6", "Work\n0"}));
  }
  EXPECT_EQ(host::fs::setTagNames(URL::fileURL("/Users/alex/Missing"), {"Red"}).error().code(), ENOENT);
}

TEST_F(UbiquitousItemsTest, CoordinatedWriteRunsAtOnceUnlessATestMakesItFail) {
  host::fs::FileCoordinator coordinator;
  const auto plan = URL::fileURL(std::string(kDrive) + "/Work/Plan.txt");
  std::vector<URL> handed;
  auto accessor = [&](const URL& url) { handed.push_back(url); };
  ASSERT_TRUE(coordinator.coordinateWriting(plan, host::fs::FileCoordinator::contentIndependentMetadataOnly, accessor));
  // The accessor has already run when the call returns, and it was given the same URL.
  EXPECT_EQ(handed, std::vector<URL>{plan});
  {
    host::fs::ScopedCoordinationFailure failing(host::fs::Error(EACCES));
    auto status =
        coordinator.coordinateWriting(plan, host::fs::FileCoordinator::contentIndependentMetadataOnly, accessor);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code(), EACCES);
    // Still one: when coordination fails, the accessor is not called.
    EXPECT_EQ(handed.size(), 1u);
  }
  // The failure ends with the scope above, so the same coordinator works again.
  ASSERT_TRUE(coordinator.coordinateWriting(plan, host::fs::FileCoordinator::contentIndependentMetadataOnly, accessor));
  EXPECT_EQ(handed.size(), 2u);
}

}  // namespace

}  // namespace ubiquitous_items_test
