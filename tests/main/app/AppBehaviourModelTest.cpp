/*
 * Checks the model behind each application's menu behaviour in two layers. The first tests pass
 * plain values to functions that order, merge and filter application lists or work out the
 * override map, and compare what they return. The AppBehaviourStoreTest cases run the functions
 * that write settings against an in-memory defaults domain installed as the standard one, then
 * read the raw keys back. That domain has to be installed before the function under test runs.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/defaults/Defaults.h"
#include "main/app/AppBehaviourModel.h"
#include "main/settings/AppClassification.h"
#include "main/settings/IgnoredApplications.h"
#include "sim/Desktop.h"

namespace app_behaviour_model_test {

using host::defaults::Defaults;
using host::defaults::Dictionary;
using host::defaults::Value;
using namespace velmora;

namespace {

using Overrides = std::map<std::string, std::string>;

// Identity decides which entries are the same application, and name decides the order. The order
// ignores case and accents: comparing bytes would put "Beacon Pro" before "atlas beta" and
// "Éclair" after "zebra".
TEST(AppBehaviourList, PutsFinderFirstAndTheRestInNameOrder) {
  const std::vector<AppBehaviourApplication> found{
      {"zebra", "com.example.zebra"},
      {"Finder", "com.apple.finder"},
      {"Atlas", "com.example.atlas"},
      // Found again under another name: the later source wins.
      {"atlas beta", "com.example.atlas"},
      {"Éclair", "com.example.eclair"},
      {"beacon", "com.example.beacon"},
  };
  // Manual records count as a later source than the found ones, so "Beacon Pro" replaces "beacon"
  // for com.example.beacon. The tool was not found, so it is added under its executable: identity.
  const std::vector<ManualVelmoraApplication> manual{
      {"executable:/usr/local/bin/tool", "tool", "/usr/local/bin/tool"},
      {"com.example.beacon", "Beacon Pro", "/Volumes/X/Beacon.app"},
  };
  EXPECT_EQ(orderAppBehaviourApplications(found, manual),
            (std::vector<AppBehaviourApplication>{{"Finder", "com.apple.finder"},
                                                  {"atlas beta", "com.example.atlas"},
                                                  {"Beacon Pro", "com.example.beacon"},
                                                  {"Éclair", "com.example.eclair"},
                                                  {"tool", "executable:/usr/local/bin/tool"},
                                                  {"zebra", "com.example.zebra"}}));
  // Finder leads even when it was not found anywhere, and a manual record of Finder names it.
  EXPECT_EQ(orderAppBehaviourApplications({{"Atlas", "com.example.atlas"}}, {}),
            (std::vector<AppBehaviourApplication>{{"Finder", "com.apple.finder"}, {"Atlas", "com.example.atlas"}}));
  EXPECT_EQ(orderAppBehaviourApplications({}, {{"com.apple.finder", "My Finder", "/x/Finder.app"}}).front().name,
            "My Finder");
}

// The three list helpers match records by identity alone; name and path play no part. They also
// have to cope with lists that already hold duplicates.
TEST(AppBehaviourList, ManualRecordsAddReplaceAndGo) {
  const ManualVelmoraApplication tool{"executable:/bin/tool", "tool", "/bin/tool"};
  const ManualVelmoraApplication atlas{"com.example.atlas", "Atlas", "/Applications/Atlas.app"};
  const ManualVelmoraApplication atlasMoved{"com.example.atlas", "Atlas", "/Volumes/X/Atlas.app"};
  // Both old Atlas records go before the new one is appended at the end, so adding also repairs a
  // list with duplicates.
  EXPECT_EQ(addingManualApplication({atlas, tool, atlas}, atlasMoved),
            (std::vector<ManualVelmoraApplication>{tool, atlasMoved}));
  EXPECT_EQ(removingManualApplication({atlas, tool, atlasMoved}, "com.example.atlas"),
            (std::vector<ManualVelmoraApplication>{tool}));
  // With two records for one identity, the later path wins: /Volumes/X/Atlas.app, not
  // /Applications/Atlas.app.
  EXPECT_EQ(manualApplicationPaths({atlas, tool, atlasMoved}),
            (std::map<std::string, std::string>{{"com.example.atlas", "/Volumes/X/Atlas.app"},
                                                {"executable:/bin/tool", "/bin/tool"}}));
}

// Tags 0 and 3 are accepted, while -1 and 4, just outside them, give no value, so callers must
// handle an empty result.
TEST(AppBehaviourChoices, TagsAndOverrides) {
  EXPECT_EQ(allAppsChoiceForTag(0), AppMenuBehaviour::velmoraFirst);
  EXPECT_EQ(allAppsChoiceForTag(3), AppMenuBehaviour::macOSOnly);
  EXPECT_EQ(allAppsChoiceForTag(4), std::nullopt);
  EXPECT_EQ(allAppsChoiceForTag(-1), std::nullopt);

  struct Case {
    Overrides before;
    AppMenuBehaviour chosen, allApps;
    Overrides after;
  };
  // A choice equal to the All Apps behaviour deletes the entry for "a", while a different one is
  // stored by name. In the second row "a" returns to velmoraFirst, the common behaviour, so only
  // the entry for "b" is left.
  const Case cases[] = {
      {{}, AppMenuBehaviour::macOSFirst, AppMenuBehaviour::velmoraFirst, {{"a", "macOSFirst"}}},
      {{{"a", "velmoraOnly"}, {"b", "macOSOnly"}},
       AppMenuBehaviour::velmoraFirst,
       AppMenuBehaviour::velmoraFirst,
       {{"b", "macOSOnly"}}},
      {{{"a", "velmoraOnly"}},
       AppMenuBehaviour::ignoreApplication,
       AppMenuBehaviour::velmoraFirst,
       {{"a", "ignoreApplication"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(overridesAfterChoice(c.before, "a", c.chosen, c.allApps), c.after);
}

// The window's writes, on the standard domain.
class AppBehaviourStoreTest : public ::testing::Test {
 protected:
  // The Automator row below expects an ignored application, so the sets must exist before the
  // behaviour functions run.
  void SetUp() override { buildIgnoredApplicationSets(); }
  void TearDown() override { sim::resetHost(); }
  // Returns the same object it installs as the standard domain, so a test can read exactly what
  // the code under test wrote.
  std::shared_ptr<Defaults> domain(Dictionary stored) {
    auto d = Defaults::inMemory(std::move(stored));
    Defaults::setStandard(d);
    return d;
  }
};

// Each row checks three results of one choice: the returned state, the stored overrides and the
// stored VelmoraEnabled.
TEST_F(AppBehaviourStoreTest, OneApplicationsChoiceRewritesTheMasterSwitch) {
  struct Case {
    const char* name;
    Dictionary stored;
    std::string identity;
    AppMenuBehaviour chosen;
    Dictionary overrides;
    std::optional<bool> velmoraEnabled;
  };
  const Dictionary macOSOnly{
      {"AppMenuBehaviourDefault", "macOSOnly"}, {"AppMenuBehaviourOverrides", Dictionary{}}, {"VelmoraEnabled", false}};
  // From macOSOnly, an override of velmoraFirst for Atlas is enough to switch the menu on. The
  // same override for Automator is stored but does not count, and neither does ignoreApplication
  // for Atlas, so the switch stays off in both.
  const Case cases[] = {
      {"one application brings the menu back", macOSOnly, "com.example.atlas", AppMenuBehaviour::velmoraFirst,
       Dictionary{{"com.example.atlas", "velmoraFirst"}}, true},
      {"an ignored application does not", macOSOnly, "com.apple.Automator", AppMenuBehaviour::velmoraFirst,
       Dictionary{{"com.apple.Automator", "velmoraFirst"}}, false},
      {"the All Apps choice removes the override",
       Dictionary{{"AppMenuBehaviourDefault", "macOSOnly"},
                  {"AppMenuBehaviourOverrides", Dictionary{{"com.example.atlas", "velmoraOnly"}}}},
       "com.example.atlas", AppMenuBehaviour::macOSOnly, Dictionary{}, false},
      {"ignoring keeps a switched-off menu off", macOSOnly, "com.example.atlas", AppMenuBehaviour::ignoreApplication,
       Dictionary{{"com.example.atlas", "ignoreApplication"}}, false},
      {"ignoring with the menu on follows the effective state", Dictionary{{"AppMenuBehaviourDefault", "velmoraFirst"}},
       "com.example.atlas", AppMenuBehaviour::ignoreApplication, Dictionary{{"com.example.atlas", "ignoreApplication"}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = domain(c.stored);
    EXPECT_EQ(applyAppBehaviour(c.identity, c.chosen), c.velmoraEnabled.value_or(true));
    // When the last override goes, the key keeps an empty dictionary instead of being removed, as
    // the All Apps row shows.
    EXPECT_EQ(d->object("AppMenuBehaviourOverrides"), Value(c.overrides));
    EXPECT_EQ(d->object("VelmoraEnabled"), c.velmoraEnabled ? std::optional<Value>(*c.velmoraEnabled) : std::nullopt);
  }
}

// Atlas's velmoraOnly override must not survive a choice for all applications, or it would keep
// the menu on. The manual list lives under its own key, so clearing the overrides does not touch
// it.
TEST_F(AppBehaviourStoreTest, AllAppsClearsEveryOverrideButKeepsTheManualApplications) {
  auto d = domain({{"AppMenuBehaviourDefault", "velmoraFirst"},
                   {"AppMenuBehaviourOverrides", Dictionary{{"com.example.atlas", "velmoraOnly"}}}});
  storeManualApplications({{"executable:/bin/tool", "tool", "/bin/tool"}});
  EXPECT_FALSE(applyAllAppsBehaviour(AppMenuBehaviour::macOSOnly));
  EXPECT_EQ(d->object("AppMenuBehaviourDefault"), Value("macOSOnly"));
  EXPECT_EQ(d->object("AppMenuBehaviourOverrides"), Value(Dictionary{}));
  EXPECT_EQ(d->object("VelmoraEnabled"), Value(false));
  EXPECT_EQ(loadManualApplications().size(), 1u);
  EXPECT_TRUE(applyAllAppsBehaviour(AppMenuBehaviour::macOSFirst));
  EXPECT_EQ(d->object("VelmoraEnabled"), Value(true));
}

// Forgetting removes the record and the override of that one identity. The override for
// com.example.atlas and the stored VelmoraEnabled keep their values.
TEST_F(AppBehaviourStoreTest, ForgettingAManualApplicationLeavesTheMasterSwitchAlone) {
  auto d = domain({{"AppMenuBehaviourDefault", "macOSOnly"},
                   {"AppMenuBehaviourOverrides",
                    Dictionary{{"executable:/bin/tool", "velmoraFirst"}, {"com.example.atlas", "macOSFirst"}}},
                   {"VelmoraEnabled", true}});
  storeManualApplications({{"executable:/bin/tool", "tool", "/bin/tool"}, {"com.example.b", "B", "/B.app"}});
  forgetManualApplication("executable:/bin/tool");
  EXPECT_EQ(loadManualApplications(), (std::vector<ManualVelmoraApplication>{{"com.example.b", "B", "/B.app"}}));
  EXPECT_EQ(d->object("AppMenuBehaviourOverrides"), Value(Dictionary{{"com.example.atlas", "macOSFirst"}}));
  EXPECT_EQ(d->object("VelmoraEnabled"), Value(true));
}

TEST_F(AppBehaviourStoreTest, UnreadableManualApplicationsAreKeptBeforeANewListReplacesThem) {
  // The two bytes open an array and an object and never close them, so no list can be read from
  // them.
  const Value unreadable(host::defaults::Data{{'[', '{'}});
  auto d = domain({{"AppMenuManualApplications", unreadable}});
  // Nothing is left to store after this call, so the unreadable value stays in place and no backup
  // is made.
  forgetManualApplication("executable:/bin/tool");
  EXPECT_EQ(d->object("AppMenuManualApplications"), unreadable) << "an empty list leaves the stored data";
  EXPECT_FALSE(d->hasObject("AppMenuManualApplicationsUnreadable"));

  // The first real list would destroy the old value, so that value is copied to the Unreadable key
  // before the main key is replaced.
  storeManualApplications({{"com.example.b", "B", "/B.app"}});
  EXPECT_EQ(d->object("AppMenuManualApplicationsUnreadable"), unreadable);
  EXPECT_EQ(loadManualApplications(), (std::vector<ManualVelmoraApplication>{{"com.example.b", "B", "/B.app"}}));
  // The main key now holds a readable list, so this write must not replace the backup with it.
  storeManualApplications({});
  EXPECT_EQ(d->object("AppMenuManualApplicationsUnreadable"), unreadable) << "kept once, not overwritten";
}

}  // namespace

}  // namespace app_behaviour_model_test
