/*
 * Checks how stored defaults and the facts about an installed application combine into one menu
 * behaviour, and how programs added by hand are saved and recognised. The tests share one pattern:
 * they put raw values into the standard defaults, the state that links them to the functions
 * called next, and compare the typed answers. Applications and files come from the simulated
 * desktop described in the JSON below, so a test can change a process or a file there and ask
 * again. The hand-added list takes the whole path, from a chosen location through its encoded form
 * in the defaults to the identity of a running process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/fs/FileSystem.h"
#include "main/settings/AppClassification.h"
#include "main/settings/IgnoredApplications.h"
#include "support/Printers.h"
#include "support/ProgramHarness.h"

namespace app_classification_test {

using host::defaults::Defaults;
using host::defaults::Dictionary;
using host::defaults::Value;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// A desktop with an ordinary application, an ignored one, an agent, one nested inside another
// bundle, one whose process is prohibited from the Dock, and a plain executable.
const char* kApplications = R"({"apps": [
  {"bundleID": "com.example.Editor", "name": "Editor"},
  {"bundleID": "com.apple.Automator", "name": "Automator"},
  {"bundleID": "com.apple.UIAgentThing", "name": "Thing UIAgent", "path": "/System/Library/CoreServices/Thing.app"},
  {"bundleID": "com.example.Helper", "name": "Helper", "path": "/Applications/Big.app/Contents/Helper.app"},
  {"bundleID": "com.example.Hidden", "name": "Hidden", "policy": "prohibited"},
  {"bundleID": "com.example.Menuless", "name": "Menuless", "info": {"LSUIElement": "YES"}},
  {"name": "Anonymous"}],
 "files": [{"path": "/usr/local/bin/tool", "text": "#!/bin/sh"},
           {"path": "/usr/local/bin/tool-link", "symlink": "/usr/local/bin/tool"},
           {"path": "/Users/alex/notes.txt", "text": "plain"}]})";

// GoogleTest makes a new fixture object for each test, so the desktop is built from kApplications
// again each time. The changed executable or the additional file of one test is therefore not on
// the desktop of the next.
class AppClassificationTest : public ::testing::Test {
 protected:
  // Fills the ignored sets before a test body classifies anything.
  void SetUp() override {
    buildIgnoredApplicationSets();
    // The JSON gives the tool only a text, and a file without an execute bit is refused as a
    // hand-added program, as notes.txt is below. The bit is added to the permissions already
    // there, so the file stays readable.
    std::filesystem::permissions(harness.desktop->hostPath("/usr/local/bin/tool"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  // Asks for the standard store at every call. The migration test replaces that store in each
  // round, and a reference kept from before would still show the earlier one.
  Defaults& defaults() { return *Defaults::standard(); }
  // Being a member, it is constructed before SetUp runs, which already needs its desktop.
  ProgramHarness harness{kApplications};
};

// VelmoraEnabled outweighs MacOSMenuFirst: with false and true stored, the result is macOSOnly and
// not macOSFirst. The Finder key becomes an override for that one application and leaves the
// default at velmoraFirst; its text "yes" counts as true.
TEST_F(AppClassificationTest, MigrationDerivesTheSettingsFromTheOlderKeys) {
  struct Case {
    Dictionary stored;
    std::string expectedDefault;
    Dictionary expectedOverrides;
  };
  const Case cases[] = {
      {{}, "velmoraFirst", {}},
      {{{"MacOSMenuFirst", true}}, "macOSFirst", {}},
      {{{"VelmoraEnabled", false}, {"MacOSMenuFirst", true}}, "macOSOnly", {}},
      {{{"UseMacOSDefaultMenuInFinder", "yes"}}, "velmoraFirst", {{"com.apple.finder", "macOSFirst"}}},
      // Already migrated: only a missing overrides dictionary is added.
      {{{"AppMenuBehaviourDefault", "velmoraOnly"}, {"MacOSMenuFirst", true}}, "velmoraOnly", {}},
      // A default that is not text is replaced, overrides and all.
      {{{"AppMenuBehaviourDefault", Value(2)}, {"AppMenuBehaviourOverrides", Dictionary{{"x", "macOSOnly"}}}},
       "velmoraFirst",
       {}},
  };
  // Each case gets a store of its own. In a shared one, the default written by the first migration
  // would make the later cases look already migrated.
  for (const auto& c : cases) {
    Defaults::setStandard(Defaults::inMemory(c.stored));
    migrateAppMenuBehaviour();
    // Compares the raw stored values, so the migration must really write both keys: an absent
    // overrides key would not equal the empty dictionary expected here.
    EXPECT_EQ(defaults().object("AppMenuBehaviourDefault"), Value(c.expectedDefault));
    EXPECT_EQ(defaults().object("AppMenuBehaviourOverrides"), Value(c.expectedOverrides));
    // The older keys are never written.
    EXPECT_EQ(defaults().hasObject("MacOSMenuFirst"), c.stored.count("MacOSMenuFirst") > 0);
  }
}

// "ignoreApplication" is a proper behaviour name, but it works only for a single application, so
// as the default for all it reads as velmoraFirst. "velmorafirst" gets the same answer for another
// reason: names match by exact case, and this one is unknown.
TEST_F(AppClassificationTest, DefaultBehaviourReadsUnknownAndIgnoreAsOwnMenuFirst) {
  for (const auto& [stored, expected] :
       std::vector<std::pair<std::string, AppMenuBehaviour>>{{"ignoreApplication", AppMenuBehaviour::velmoraFirst},
                                                             {"velmorafirst", AppMenuBehaviour::velmoraFirst},
                                                             {"macOSOnly", AppMenuBehaviour::macOSOnly},
                                                             {"velmoraOnly", AppMenuBehaviour::velmoraOnly}}) {
    defaults().set("AppMenuBehaviourDefault", stored);
    EXPECT_EQ(defaultAppMenuBehaviour(), expected) << stored;
  }
}

// What the application is comes first, then its override, then the default. Automator has the
// override velmoraFirst and still gives macOSOnly. The default is set to macOSFirst because an
// unusable default reads as velmoraFirst, so an answer of macOSFirst shows that the stored default
// was used.
TEST_F(AppClassificationTest, ClassificationAndOverridesResolveInOrder) {
  defaults().set("AppMenuBehaviourDefault", "macOSFirst");
  defaults().set("AppMenuBehaviourOverrides", Dictionary{{"com.apple.finder", "ignoreApplication"},
                                                         {"com.apple.Automator", "velmoraFirst"},
                                                         {"com.example.Editor", "velmoraOnly"},
                                                         {"com.example.Unknown", "sometimes"},
                                                         {"executable:/usr/local/bin/tool", "velmoraOnly"}});
  struct Case {
    // Empty stands for an application that could not be identified; it gets the default.
    std::optional<std::string> identity;
    AppMenuBehaviour expected;
  };
  // UIAgentThing, Helper, Hidden and Menuless have no override and the default is macOSFirst, so
  // their macOSOnly can come only from the classification. NotInstalled has no bundle to judge by
  // and falls through to the default.
  const Case cases[] = {
      {std::nullopt, AppMenuBehaviour::macOSFirst},
      {"com.apple.finder", AppMenuBehaviour::ignoreApplication},
      {"com.apple.Automator", AppMenuBehaviour::macOSOnly},  // ignored before its override
      {"com.example.Editor", AppMenuBehaviour::velmoraOnly},
      {"com.example.Unknown", AppMenuBehaviour::macOSFirst},  // unrecognised override text
      {"executable:/usr/local/bin/tool", AppMenuBehaviour::velmoraOnly},
      {"com.apple.UIAgentThing", AppMenuBehaviour::macOSOnly},
      {"com.example.Helper", AppMenuBehaviour::macOSOnly},
      {"com.example.Hidden", AppMenuBehaviour::macOSOnly},
      {"com.example.Menuless", AppMenuBehaviour::macOSOnly},
      {"com.apple.dock", AppMenuBehaviour::macOSOnly},
      {"com.example.NotInstalled", AppMenuBehaviour::macOSFirst},
  };
  for (const auto& c : cases) EXPECT_EQ(applicationBehaviour(c.identity), c.expected) << c.identity.value_or("none");

  // One override that is not text empties them all.
  auto stored = defaults().dictionaryForKey("AppMenuBehaviourOverrides");
  // Ends the test here if the dictionary cannot be read, since the next line dereferences it.
  ASSERT_TRUE(stored);
  auto overrides = *stored;
  // The number belongs to another application and Finder's own entry is still valid text. Finder
  // nevertheless drops from ignoreApplication to the default macOSFirst.
  overrides["com.example.Other"] = Value(1);
  defaults().set("AppMenuBehaviourOverrides", overrides);
  EXPECT_EQ(applicationBehaviour("com.apple.finder"), AppMenuBehaviour::macOSFirst);
  EXPECT_FALSE(isIgnoredByOverride("com.apple.finder"));
}

// Both calls pass nullopt as the third argument, so the different verdicts rest on the location
// and the bundle alone. Editor is the counterpart that has an identifier.
TEST_F(AppClassificationTest, AnApplicationWithoutBundleIdentifierIsNoMenuApplication) {
  const auto url = host::fs::URL::fileURL("/Applications/Anonymous.app");
  auto bundle = host::workspace::Bundle::at(url);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(isNonMenuApplication(url, *bundle, std::nullopt));
  EXPECT_FALSE(isNonMenuApplication(host::fs::URL::fileURL("/Applications/Editor.app"),
                                    *host::workspace::Bundle::at(host::fs::URL::fileURL("/Applications/Editor.app")),
                                    std::nullopt));
}

// With macOSOnly as the default, only an override can bring the program's own menu back. The last
// step turns this round: Editor's override is still macOSOnly, and the default velmoraFirst is
// enough by itself.
TEST_F(AppClassificationTest, EffectiveMenuEnabledLooksForAnOwnMenuAnywhere) {
  defaults().set("AppMenuBehaviourDefault", "macOSOnly");
  // Does not count, because the agent is classified as macOSOnly whatever its override says.
  defaults().set("AppMenuBehaviourOverrides", Dictionary{{"com.apple.UIAgentThing", "velmoraOnly"}});
  EXPECT_FALSE(effectiveMenuEnabled());
  defaults().set("AppMenuBehaviourOverrides", Dictionary{{"com.example.Editor", "velmoraOnly"}});
  EXPECT_TRUE(effectiveMenuEnabled());
  // Counts although the desktop has no such file, and although macOSFirst puts the program's own
  // menu second.
  defaults().set("AppMenuBehaviourOverrides", Dictionary{{"executable:/x", "macOSFirst"}});
  EXPECT_TRUE(effectiveMenuEnabled());
  defaults().set("AppMenuBehaviourOverrides", Dictionary{{"com.example.Editor", "macOSOnly"}});
  EXPECT_FALSE(effectiveMenuEnabled());
  defaults().set("AppMenuBehaviourDefault", "velmoraFirst");
  EXPECT_TRUE(effectiveMenuEnabled());
  EXPECT_EQ(allAppsBehaviourChoices().size(), 4u);
}

// An identity made from the executable's path outranks the bundle identifier, but only if the
// saved list has an entry for that path. An entry for another tool changes nothing.
TEST_F(AppClassificationTest, HandAddedExecutableIsIdentifiedOnlyWhenItsEntryExists) {
  auto& editor = *harness.desktop->appWithBundleID("com.example.Editor");
  // The process runs through the link while the entries name the target, so the match at the end
  // needs the link resolved.
  editor.executable = "/usr/local/bin/tool-link";
  EXPECT_EQ(applicationIdentity(editor.pid), "com.example.Editor");

  // Saves the list in the form that is read back: encoded JSON kept as data, not as text.
  auto store = [&](const std::vector<ManualVelmoraApplication>& apps) {
    const auto json = encodeManualApplications(apps);
    defaults().set("AppMenuManualApplications", host::defaults::Data{{json.begin(), json.end()}});
  };
  store({{"executable:/usr/local/bin/other", "other", "/usr/local/bin/other"}});
  EXPECT_EQ(applicationIdentity(editor.pid), "com.example.Editor");
  store({{"executable:/usr/local/bin/tool", "tool", "/usr/local/bin/tool"}});
  EXPECT_EQ(applicationIdentity(editor.pid), "executable:/usr/local/bin/tool");
  // No process has this number, so there is no identity at all.
  EXPECT_EQ(applicationIdentity(9999), std::nullopt);

  // JSON cut short is read as an empty list and not reported as a failure.
  defaults().set("AppMenuManualApplications", host::defaults::Data{{'[', '{'}});
  EXPECT_TRUE(loadManualApplications().empty());
}

// For a bundle, the identifier and name come from the bundle and the trailing slash is dropped.
// For a link, the identifier and path come from the target, but the name stays that of the link:
// "tool-link" with the path of "tool".
TEST_F(AppClassificationTest, ManualApplicationsFromChosenLocations) {
  const std::optional<std::string> own = "local.drelbrook.Velmora";
  auto chosen = [&](const std::string& path) { return manualApplicationFromURL(host::fs::URL::fileURL(path), own); };
  EXPECT_EQ(chosen("/Applications/Editor.app/"),
            (ManualVelmoraApplication{"com.example.Editor", "Editor", "/Applications/Editor.app"}));
  EXPECT_EQ(chosen("/usr/local/bin/tool-link"),
            (ManualVelmoraApplication{"executable:/usr/local/bin/tool", "tool-link", "/usr/local/bin/tool"}));
  EXPECT_EQ(chosen("/Applications/Velmora.app"), std::nullopt);                         // the program itself
  EXPECT_EQ(chosen("/Applications/Velmora.app/Contents/MacOS/Velmora"), std::nullopt);  // its executable
  EXPECT_EQ(chosen("/Applications/Anonymous.app"), std::nullopt);                       // no bundle identifier
  EXPECT_EQ(chosen("/Users/alex/notes.txt"), std::nullopt);                             // not executable
  EXPECT_EQ(chosen("/Users/alex/missing"), std::nullopt);
  EXPECT_EQ(chosen("/Users/alex"), std::nullopt);  // a folder
  // The path ends in .app, but the address is not a file's, so it is refused.
  EXPECT_EQ(manualApplicationFromURL(*host::fs::URL::fromString("https://example.com/a.app"), own), std::nullopt);
}

// Follows a file name with two invalid bytes through choosing, saving and loading. 0xC3 would need
// a continuation byte but meets "-", and 0xFF begins no sequence, so each becomes one U+FFFD. The
// path read back thus differs from the name of the file on disk.
TEST_F(AppClassificationTest, AHandAddedToolWhosePathIsNotUTF8IsSavedWithReplacementCharacters) {
  const std::string bad = "/usr/local/bin/caf\xC3-\xFF";
  // The temporary stream is closed at the end of the statement, so the file is there when its
  // permissions change.
  std::ofstream(harness.desktop->hostPath(bad)) << "#!/bin/sh";
  std::filesystem::permissions(harness.desktop->hostPath(bad), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const auto chosen = manualApplicationFromURL(host::fs::URL::fileURL(bad), std::nullopt);
  ASSERT_TRUE(chosen);
  std::string json;
  ASSERT_NO_THROW(json = encodeManualApplications({*chosen}));
  defaults().set("AppMenuManualApplications", host::defaults::Data{{json.begin(), json.end()}});
  const std::string read = "/usr/local/bin/caf\uFFFD-\uFFFD";
  EXPECT_EQ(loadManualApplications(),
            (std::vector<ManualVelmoraApplication>{{"executable:" + read, "caf\uFFFD-\uFFFD", read}}));
}

// The identifiers match by exact case, so "com.apple.Mail" is not recognised, and an unidentified
// application is not a mail application.
TEST(MailApplications, MailAndOutlookAlike) {
  EXPECT_TRUE(isMailApplication("com.apple.mail"));
  EXPECT_TRUE(isMailApplication("com.microsoft.Outlook"));
  EXPECT_FALSE(isMailApplication("com.apple.Mail"));
  EXPECT_FALSE(isMailApplication(std::nullopt));
}

}  // namespace

}  // namespace app_classification_test
