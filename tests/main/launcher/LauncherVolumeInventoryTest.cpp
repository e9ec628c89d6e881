// The volume inventory: replacing its entries only on a change, and the paths it knows rows by.
#include <gtest/gtest.h>

#include "main/launcher/LauncherVolumeInventory.h"

namespace launcher_volume_inventory_test {

using namespace velmora;
using host::fs::URL;

namespace {

using Entry = LauncherVolumeInventory::Entry;

const Entry stick{URL::fileURL("/Volumes/STICK"), "STICK", true};
// The trailing slash is deliberate: paths() must give "/Volumes/CARD" without it.
const Entry card{URL::fileURL("/Volumes/CARD/"), "CARD", false};

TEST(LauncherVolumeInventory, UpdateAnswersWhetherAnythingChanged) {
  LauncherVolumeInventory inventory({stick, card});
  EXPECT_EQ(inventory.paths(), (std::set<std::string>{"/Volumes/STICK", "/Volumes/CARD"}));

  EXPECT_FALSE(inventory.update({stick, card}));

  Entry renamed = card;
  renamed.title = "Photos";
  EXPECT_TRUE(inventory.update({stick, renamed}));
  EXPECT_EQ(inventory.entries()[1].title, "Photos");

  // The same two entries in another order count as a change, since the order of the entries is
  // kept.
  EXPECT_TRUE(inventory.update({renamed, stick}));
  EXPECT_EQ(inventory.entries().front(), renamed);

  Entry classified = stick;
  // Title and URL stay the same here; this field alone is enough for update() to answer true.
  classified.backupAllowsErase = false;
  EXPECT_TRUE(inventory.update({renamed, classified}));

  EXPECT_TRUE(inventory.update({}));
  EXPECT_TRUE(inventory.paths().empty());
  // Empty to empty is no change, unlike the step from two entries to none above.
  EXPECT_FALSE(inventory.update({}));
}

TEST(LauncherVolumeInventory, PathsCollapseRepeats) {
  Entry again = stick;
  // This spelling reduces to "/Volumes/STICK", so paths() holds one string while entries() still
  // keeps both entries.
  again.url = URL::fileURL("/Volumes/./STICK/");
  LauncherVolumeInventory inventory({stick, again});
  EXPECT_EQ(inventory.entries().size(), 2u);
  EXPECT_EQ(inventory.paths(), std::set<std::string>{"/Volumes/STICK"});
}

}  // namespace

}  // namespace launcher_volume_inventory_test
