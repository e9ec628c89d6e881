/*
 * Fixes how raw stored values turn into typed settings and what happens to values of the wrong
 * type, range or spelling. A table runs the readers one by one: each case puts at most one value
 * into an in-memory store, makes that store the standard one and compares the answer as text. The
 * later tests call the conversions directly: the repair of the menu's section order, the
 * enumeration names, the JSON list of applications added by hand and the normalised names of
 * ignored applications. Those need no desktop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "host/defaults/Defaults.h"
#include "main/app/AppSettings.h"
#include "main/settings/IgnoredApplications.h"
#include "main/settings/ManualVelmoraApplication.h"
#include "main/settings/SettingsModel.h"
#include "sim/Desktop.h"

namespace settings_model_test {

using host::defaults::Data;
using host::defaults::Defaults;
using host::defaults::List;
using host::defaults::Value;
using namespace velmora;

namespace {

std::string text(bool b) { return b ? "true" : "false"; }
// std::to_string writes six decimals, so 0.75 becomes "0.750000". Expected delays go through the
// same function, so only differences below that precision go unnoticed.
std::string text(double d) { return std::to_string(d); }
// Every ordered comparison with NaN is false, so a reader that only rejected delays of 0 or less
// would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Greater than 0 like a proper delay, so a reader has to refuse it separately.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One stored value and the answer expected from one reader. The same key appears in several cases,
// with different values or with another reader.
struct ReaderCase {
  // GoogleTest finds this by argument-dependent lookup and prints the key; without it a failure
  // would show the bytes of the struct.
  friend void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.key; }
  const char* key;
  // Empty means that the key is not stored at all, which differs from a stored value that cannot
  // be used.
  std::optional<Value> stored;
  // A std::function, so that plain lambdas and the closures from boolReader can stand in the same
  // table.
  std::function<std::string(const Defaults&)> read;
  std::string expected;
};

class SettingsReadersTest : public ::testing::TestWithParam<ReaderCase> {
 protected:
  // The test body replaces the standard defaults, which outlive the fixture, so the host is reset
  // after every case.
  void TearDown() override { sim::resetHost(); }
};

// The same store is made the standard one and handed to the reader, because some readers take a
// store and others look up the standard one themselves. Either way they see the value of this
// case.
TEST_P(SettingsReadersTest, ReadsStoredValueOrItsCodedDefault) {
  const auto& c = GetParam();
  auto domain = Defaults::inMemory();
  // An absent value leaves the key out, which is how the coded default is reached.
  if (c.stored) domain->set(c.key, *c.stored);
  Defaults::setStandard(domain);
  EXPECT_EQ(c.read(*domain), c.expected) << c.key;
}

// This reader and the next three ignore their argument: the functions they call take no store and
// read the standard defaults. Their cases work only because the test installs its store first.
auto velmoraEnabled = [](const Defaults&) { return text(isMenuEnabledSetting()); };
auto ostrelEnabled = [](const Defaults&) { return text(isLauncherTriggerEnabledSetting()); };
auto triggerMode = [](const Defaults&) { return std::string(toString(launcherTriggerMode())); };
auto rowLayout = [](const Defaults&) { return text(readQuickTagsFlagsRowLayout()); };
// From here on the readers use the store they are given.
auto layout = [](const Defaults& d) { return std::string(toString(readMouseButtonLayout(d))); };
auto menuTrigger = [](const Defaults& d) { return std::string(toString(readMenuTriggerMode(d))); };
auto launcherHold = [](const Defaults& d) { return text(readLauncherHoldDelay(d)); };
auto menuHold = [](const Defaults& d) { return text(readMenuHoldDelay(d)); };
// Joins two answers so that a case storing one key also shows the other at its default:
// VelmoraEnabled set to false gives "false,true".
auto flags = [](const Defaults& d) {
  auto f = velmoraFeatureFlags(d);
  return text(f.menu) + "," + text(f.launcher);
};
// The closure keeps a copy of the function pointer, so it stays valid after this call returns.
std::function<std::string(const Defaults&)> boolReader(bool (*reader)(const Defaults&)) {
  return [reader](const Defaults& d) { return text(reader(d)); };
}

// A stored flag of an unusable form counts as false and does not fall back to the default:
// VelmoraEnabled is true when absent but false for an empty list. Flag texts ignore case and
// surrounding spaces, so " Yes " is true, while "nope" is false. Names must match exactly, and
// "ThreeButton" gives twoButton. A delay must be finite and above 0: "0.4" is read as 0.4 and true
// as 1, whereas 0, -1.5, "1e999" and "fast" give the default.
INSTANTIATE_TEST_SUITE_P(
    EveryReader, SettingsReadersTest,
    ::testing::Values(ReaderCase{"VelmoraEnabled", std::nullopt, velmoraEnabled, "true"},
                      ReaderCase{"VelmoraEnabled", Value(false), velmoraEnabled, "false"},
                      ReaderCase{"VelmoraEnabled", Value("no"), velmoraEnabled, "false"},
                      ReaderCase{"VelmoraEnabled", Value(List{}), velmoraEnabled, "false"},
                      ReaderCase{"OstrelEnabled", std::nullopt, ostrelEnabled, "true"},
                      ReaderCase{"OstrelEnabled", Value(0), ostrelEnabled, "false"},
                      ReaderCase{"OstrelEnabled", Value(" Yes "), ostrelEnabled, "true"},
                      ReaderCase{"OstrelTriggerMode", std::nullopt, triggerMode, "leftHold"},
                      ReaderCase{"OstrelTriggerMode", Value("optionClick"), triggerMode, "optionClick"},
                      ReaderCase{"OstrelTriggerMode", Value("OptionClick"), triggerMode, "leftHold"},
                      ReaderCase{"OstrelTriggerMode", Value("off"), triggerMode, "leftHold"},
                      ReaderCase{"OstrelTriggerMode", Value(1), triggerMode, "leftHold"},
                      ReaderCase{"QuickTagsFlagsRowLayout", std::nullopt, rowLayout, "true"},
                      ReaderCase{"QuickTagsFlagsRowLayout", Value(false), rowLayout, "false"},
                      ReaderCase{"QuickTagsFlagsRowLayout", Value("2"), rowLayout, "true"},
                      ReaderCase{"FocusTargetApplication", std::nullopt, boolReader(readFocusTargetApplication),
                                 "false"},
                      ReaderCase{"FocusTargetApplication", Value(1.0), boolReader(readFocusTargetApplication), "true"},
                      ReaderCase{"MouseButtonLayout", std::nullopt, layout, "twoButton"},
                      ReaderCase{"MouseButtonLayout", Value("threeButton"), layout, "threeButton"},
                      ReaderCase{"MouseButtonLayout", Value("ThreeButton"), layout, "twoButton"},
                      ReaderCase{"MouseButtonLayout", Value(1), layout, "twoButton"},
                      ReaderCase{"MenuTriggerMode", std::nullopt, menuTrigger, "rightClick"},
                      ReaderCase{"MenuTriggerMode", Value("optionRightClick"), menuTrigger, "optionRightClick"},
                      ReaderCase{"MenuTriggerMode", Value(true), menuTrigger, "rightClick"},
                      ReaderCase{"OstrelHoldDelay", std::nullopt, launcherHold, text(0.75)},
                      ReaderCase{"OstrelHoldDelay", Value(0), launcherHold, text(0.75)},
                      // A hold of no time is no hold: a left click on an empty spot opened the launcher.
                      ReaderCase{"OstrelHoldDelay", Value(-1.5), launcherHold, text(0.75)},
                      ReaderCase{"OstrelHoldDelay", Value(kNaN), launcherHold, text(0.75)},
                      ReaderCase{"OstrelHoldDelay", Value(kInfinity), launcherHold, text(0.75)},
                      ReaderCase{"OstrelHoldDelay", Value("1e999"), launcherHold, text(0.75)},
                      ReaderCase{"OstrelHoldDelay", Value("0.4"), launcherHold, text(0.4)},
                      ReaderCase{"OstrelHoldDelay", Value(true), launcherHold, text(1.0)},
                      ReaderCase{"MenuHoldDelay", std::nullopt, menuHold, text(1.0)},
                      ReaderCase{"MenuHoldDelay", Value(-2), menuHold, text(1.0)},
                      ReaderCase{"MenuHoldDelay", Value(0.0), menuHold, text(1.0)},
                      ReaderCase{"MenuHoldDelay", Value(0.5), menuHold, text(0.5)},
                      ReaderCase{"MenuHoldDelay", Value(kInfinity), menuHold, text(1.0)},
                      ReaderCase{"MenuHoldDelay", Value(-kNaN), menuHold, text(1.0)},
                      ReaderCase{"MenuHoldDelay", Value("fast"), menuHold, text(1.0)},
                      ReaderCase{"MenuHoldDelay", Value(Data{{'2'}}), menuHold, text(1.0)},
                      ReaderCase{"ShowQuickActions", std::nullopt, boolReader(readShowQuickActions), "true"},
                      ReaderCase{"ShowQuickActions", Value("false"), boolReader(readShowQuickActions), "false"},
                      ReaderCase{"ShowFileFolderActions", std::nullopt, boolReader(readShowFileFolderActions), "true"},
                      ReaderCase{"ShowFileFolderActions", Value(0.0), boolReader(readShowFileFolderActions), "false"},
                      ReaderCase{"ShowDesktopControls", std::nullopt, boolReader(readShowDesktopControls), "true"},
                      ReaderCase{"ShowDesktopControls", Value(List{}), boolReader(readShowDesktopControls), "false"},
                      ReaderCase{"ShowAppleMenu", std::nullopt, boolReader(readShowAppleMenu), "false"},
                      ReaderCase{"ShowAppleMenu", Value("YES"), boolReader(readShowAppleMenu), "true"},
                      ReaderCase{"HideHelp", std::nullopt, boolReader(readHideHelp), "true"},
                      ReaderCase{"HideHelp", Value(false), boolReader(readHideHelp), "false"},
                      ReaderCase{"ShowQuickTagsFlags", std::nullopt, boolReader(readShowQuickTagsFlags), "true"},
                      ReaderCase{"ShowQuickTagsFlags", Value("nope"), boolReader(readShowQuickTagsFlags), "false"},
                      ReaderCase{"ShowLauncherInDock", std::nullopt, boolReader(readShowLauncherInDock), "false"},
                      ReaderCase{"ShowLauncherInDock", Value(7), boolReader(readShowLauncherInDock), "true"},
                      ReaderCase{"ClockForLauncherIcon", std::nullopt, boolReader(readClockForLauncherIcon), "true"},
                      ReaderCase{"ClockForLauncherIcon", Value(false), boolReader(readClockForLauncherIcon), "false"},
                      ReaderCase{"VelmoraEnabled", Value(false), flags, "false,true"},
                      ReaderCase{"OstrelEnabled", Value("0"), flags, "true,false"}),
    [](const ::testing::TestParamInfo<ReaderCase>& param) {
      // Names within a suite must be unique and keys repeat, so the index is added: the first case
      // is VelmoraEnabled_0. The keys contain only letters, which keeps the names valid for
      // GoogleTest.
      return std::string(param.param.key) + "_" + std::to_string(param.index);
    });

using S = MenuSection;
using Order = std::vector<MenuSection>;

// Unknown names are dropped first, then absent sections are put in: quickTagsFlags right after
// applicationMenus, fileFolderActions right before quickActions, customisedFolders at the end. The
// stored applicationMenus, desktopControls, quickActions thus grows to all six with its own order
// kept. If the result is not each section exactly once, the default order replaces it.
// "QuickActions" is dropped as unknown, so that list lacks quick actions and ends at the default
// too.
TEST(MenuSectionOrderRepair, FollowsTheRepairRules) {
  const Order defaultOrder = defaultMenuSectionOrder();
  struct Case {
    std::vector<std::string> stored;
    Order expected;
  };
  const Case cases[] = {
      // Sections added since older versions find their places.
      {{"desktopControls", "applicationMenus", "quickActions", "customisedFolders"},
       {S::desktopControls, S::applicationMenus, S::quickTagsFlags, S::fileFolderActions, S::quickActions,
        S::customisedFolders}},
      // Without quick actions the list can never hold all six.
      {{"desktopControls", "customisedFolders", "applicationMenus", "quickTagsFlags"}, defaultOrder},
      {{"applicationMenus", "desktopControls", "quickActions"},
       {S::applicationMenus, S::quickTagsFlags, S::desktopControls, S::fileFolderActions, S::quickActions,
        S::customisedFolders}},
      {{"desktopControls", "applicationMenus", "customisedFolders", "fileFolderActions", "quickTagsFlags",
        "quickActions"},
       {S::desktopControls, S::applicationMenus, S::customisedFolders, S::fileFolderActions, S::quickTagsFlags,
        S::quickActions}},
      // Unknown entries are dropped; a complete list keeps its order.
      {{"customisedFolders", "launcher", "desktopControls", "quickTagsFlags", "applicationMenus", "fileFolderActions",
        "quickActions"},
       {S::customisedFolders, S::desktopControls, S::quickTagsFlags, S::applicationMenus, S::fileFolderActions,
        S::quickActions}},
      // Missing application menus and desktop controls, a duplicate, or case differences: default.
      {{"quickActions", "fileFolderActions"}, defaultOrder},
      {{"quickActions", "quickActions", "fileFolderActions", "applicationMenus", "quickTagsFlags", "desktopControls",
        "customisedFolders"},
       defaultOrder},
      {{"QuickActions", "fileFolderActions", "applicationMenus", "quickTagsFlags", "desktopControls"}, defaultOrder},
      {{}, defaultOrder},
  };
  for (const auto& c : cases)
    EXPECT_EQ(repairMenuSectionOrder(c.stored), c.expected) << ::testing::PrintToString(c.stored);
}

// The repair takes a list of strings, so loadMenuSectionOrder has to deal with an absent key, a
// single text and a list with a number in it before any repair can start.
TEST(MenuSectionOrderRepair, AbsentOrNotAListOfTextGivesTheDefaultOrder) {
  for (const auto& stored : {std::optional<Value>(), std::optional<Value>("quickActions"),
                             std::optional<Value>(List{"quickActions", Value(2)})}) {
    auto domain = Defaults::inMemory();
    if (stored) domain->set("MenuSectionOrder", *stored);
    EXPECT_EQ(loadMenuSectionOrder(*domain), defaultMenuSectionOrder());
  }
}

// The round trips show that every listed section and behaviour has a name and that this name leads
// back to it. Matching is strict: a different capital or one trailing space gives no value, unlike
// the flag texts above, where spaces are ignored.
TEST(Enumerations, ConvertByExactCaseName) {
  for (auto section : allMenuSections()) EXPECT_EQ(menuSectionFromString(toString(section)), section);
  for (auto behaviour : allAppMenuBehaviours()) EXPECT_EQ(appMenuBehaviourFromString(toString(behaviour)), behaviour);
  EXPECT_EQ(menuSectionFromString("QuickActions"), std::nullopt);
  EXPECT_EQ(appMenuBehaviourFromString("velmorafirst"), std::nullopt);
  EXPECT_EQ(mouseButtonLayoutFromString("threeButton"), MouseButtonLayout::threeButton);
  EXPECT_EQ(menuTriggerModeFromString("optionRightClick "), std::nullopt);
  // Fixes the numeric values, so inserting or reordering enumerators ahead of these two shows up
  // here.
  EXPECT_EQ(static_cast<int>(MenuSection::customisedFolders), 5);
  EXPECT_EQ(static_cast<int>(AppMenuBehaviour::ignoreApplication), 4);
}

// Decoding is all or nothing. An additional key is ignored, but an entry without a path, a path
// that is a number or an element that is not an object spoils the whole list.
TEST(ManualApplications, EncodeInKeyOrderAndDecodeStrictly) {
  const std::vector<ManualVelmoraApplication> apps{{"com.example.Editor", "Editor", "/Applications/Editor.app"},
                                                   {"executable:/usr/local/bin/tool", "tool", "/usr/local/bin/tool"}};
  const std::string json = encodeManualApplications(apps);
  // The first 70 characters end inside the first path. They cover the key order identifier, name,
  // path, the absence of spaces and the slash written without an escape.
  EXPECT_EQ(json.substr(0, 70), R"([{"identifier":"com.example.Editor","name":"Editor","path":"/Applicati)");
  EXPECT_EQ(decodeManualApplications(json), apps);
  EXPECT_EQ(decodeManualApplications(R"([{"identifier":"a","name":"b","path":"c","extra":1}])"),
            (std::vector<ManualVelmoraApplication>{{"a", "b", "c"}}));
  for (const char* broken : {R"([{"identifier":"a","name":"b"}])", R"([{"identifier":"a","name":"b","path":3}])",
                             R"({"identifier":"a"})", "not json", R"([1])"})
    EXPECT_EQ(decodeManualApplications(broken), std::nullopt) << broken;
  // An empty list is a valid result and differs from the nullopt given for broken text.
  EXPECT_EQ(decodeManualApplications("[]"), std::vector<ManualVelmoraApplication>{});
}

// The number of replacement characters depends on where a sequence becomes invalid. 0xE2 0x82 is a
// valid beginning of three bytes, so the pair gives one. 0xC0 can begin nothing and 0xAF is a
// stray continuation, which gives two. 0xED may not be followed by 0xA0, so each of the three
// surrogate bytes is replaced by itself.
TEST(ManualApplications, TextThatIsNotUTF8IsWrittenWithReplacementCharacters) {
  struct Case {
    std::string written, read;
  };
  const Case cases[] = {
      {"/Applications/Caf\xC3.app", "/Applications/Caf\uFFFD.app"},  // a sequence cut short
      {"tool\xC3", "tool\uFFFD"},                                    // cut short at the end
      {"a\x80-\xFF", "a\uFFFD-\uFFFD"},                              // bytes that never start one
      {"\xE2\x82x", "\uFFFDx"},                                      // one for the longest valid start
      {"\xC0\xAF", "\uFFFD\uFFFD"},                                  // an overlong slash
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},                        // a surrogate
      {"Gr\u00FC\u00DFe", "Grüße"},                                  // valid text stays
  };
  for (const auto& c : cases) {
    std::string json;
    // The bytes go into the identifier, the name and the path, so all three fields have to be
    // repaired. If encoding throws, the test ends here and does not go on to decode an empty
    // string.
    ASSERT_NO_THROW(json = encodeManualApplications({{"executable:" + c.written, c.written, c.written}}));
    EXPECT_EQ(decodeManualApplications(json),
              (std::vector<ManualVelmoraApplication>{{"executable:" + c.read, c.read, c.read}}))
        << json;
  }
}

// Identifiers are compared as they are, with case. Names are compared in a normalised form: lower
// case, accented letters included, with spaces and punctuation removed and letters and digits
// kept. "Système Settings 2!" thus becomes "systèmesettings2".
TEST(IgnoredApplications, SetsAndNameNormalisation) {
  // The sets are filled by this call, so it comes before the first question to them.
  buildIgnoredApplicationSets();
  // The exact sizes make an entry added or lost by accident visible.
  EXPECT_EQ(ignoredBundleIdentifiers().size(), 23u);
  EXPECT_EQ(ignoredNormalisedNames().size(), 30u);
  EXPECT_TRUE(ignoredBundleIdentifiers().count("com.apple.MigrateAssistant"));
  EXPECT_FALSE(ignoredBundleIdentifiers().count("com.apple.migrateassistant"));
  EXPECT_EQ(normalisedApplicationName("Print Centre"), "printcentre");
  EXPECT_EQ(normalisedApplicationName("Migration Assistant"), "migrationassistant");
  EXPECT_EQ(normalisedApplicationName("Système Settings 2!"), "systèmesettings2");
  EXPECT_EQ(normalisedApplicationName("ÉDITEUR—Pro"), "éditeurpro");
  // The set holds normalised names, so a name as displayed has to be normalised before it is
  // looked up.
  EXPECT_TRUE(ignoredNormalisedNames().count(normalisedApplicationName("Print Centre")));
  EXPECT_TRUE(ignoredNormalisedNames().count(normalisedApplicationName("Migration Assistant")));
}

}  // namespace

}  // namespace settings_model_test
