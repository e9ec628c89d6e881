// The launcher store: its settings table read from every kind of stored value, and its add, remove
// and move operations over real folders of a simulated root.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/core/Date.h"
#include "host/fs/FileSystem.h"
#include "main/launcher/LauncherStore.h"
#include "support/DesktopFixture.h"

namespace launcher_store_test {

using namespace velmora;
using host::defaults::Data;
using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;
using host::fs::URL;

namespace {

using Kind = LauncherItemKind;

// Builds a store over settings held in memory, so each test decides exactly what is stored. The
// tests then read through the store's getters, or call its operations and look at the raw values
// in its defaults. A Dictionary entry plays the part of one settings key.
LauncherStore storeWith(Dictionary stored) {
  return LauncherStore(host::defaults::Defaults::inMemory(std::move(stored)), nullptr);
}

// Unwraps without a check, so the text must be one that parses as a URL.
URL web(const std::string& text) { return *URL::fromString(text); }

// The default counts only for a missing key. A stored value of an unsuitable type, such as a list,
// reads as false even where the default is true.
TEST(LauncherSettings, BoolKeysReadTheirDefaultOnlyWhenNothingIsStored) {
  struct Case {
    const char* key;
    bool absent;
    // A pointer to the getter lets one loop check each key together with the method that reads it.
    bool (LauncherStore::*read)() const;
  } cases[] = {
      {"LauncherUseCategoryColours", false, &LauncherStore::useCategoryColours},
      {"LauncherBrowsingEnabled", true, &LauncherStore::browsingEnabled},
      {"LauncherShowFoldersOnly", false, &LauncherStore::showFoldersOnly},
      {"LauncherOrganiseIntoMenus", false, &LauncherStore::organiseIntoMenus},
      {"LauncherShowMountedDrives", true, &LauncherStore::showMountedDrives},
      {"LauncherHideTimeMachineVolumes", true, &LauncherStore::hideTimeMachineVolumes},
      {"LauncherShowManagePlus", true, &LauncherStore::showManagePlus},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ((storeWith({}).*c.read)(), c.absent);
    EXPECT_FALSE((storeWith({{c.key, "no"}}).*c.read)());
    EXPECT_FALSE((storeWith({{c.key, List{true}}}).*c.read)());
    // Text is read without regard to the spaces around it, and a number other than zero counts as
    // true.
    EXPECT_TRUE((storeWith({{c.key, " YES "}}).*c.read)());
    EXPECT_TRUE((storeWith({{c.key, 2}}).*c.read)());
  }
  // Each built-in location has a key of its own and is enabled when that key is missing, so
  // turning off recents says nothing about disk.
  EXPECT_TRUE(storeWith({}).isBuiltinEnabled(LauncherLocation::recents));
  EXPECT_FALSE(storeWith({{"LauncherBuiltin.recents", false}}).isBuiltinEnabled(LauncherLocation::recents));
  EXPECT_TRUE(storeWith({{"LauncherBuiltin.recents", false}}).isBuiltinEnabled(LauncherLocation::disk));
}

// A readable number that is not one of the offered delays falls back to 0.3, whether stored as a
// number (0.2) or as text ("2"). A value that cannot be a number reads as 0, which is itself an
// offered delay, so it does not fall back.
TEST(LauncherSettings, SubmenuDelayCountsOnlyTheOfferedValues) {
  struct Case {
    const char* name;
    std::optional<Value> stored;
    double reads;
  } cases[] = {
      {"absent", std::nullopt, 0.3},
      {"0.2", 0.2, 0.3},
      {"0", 0, 0.0},
      {"1.5", 1.5, 1.5},
      {"0.15", 0.15, 0.15},
      {"text 1.5", "1.5", 1.5},
      {"text 2", "2", 0.3},
      {"true", true, 1.0},
      {"a list", List{1.5}, 0.0},
      {"data", Data{{1, 2}}, 0.0},
      {"a dictionary", Dictionary{{"a", 1.5}}, 0.0},
  };
  for (const auto& c : cases) {
    Dictionary stored;
    // The key is left out altogether for the absent case, since a missing value (0.3) and an
    // unreadable one (0) give different results.
    if (c.stored) stored.emplace("LauncherSubmenuDelay", *c.stored);
    EXPECT_EQ(storeWith(stored).submenuDelay(), c.reads) << c.name;
  }
}

// Reading always yields the four kinds once each. Unknown and repeated numbers are dropped, and
// the missing kinds follow in standard order: 3, 3, 9, 0 keeps 3 and 0 and then adds 1 and 2,
// giving website, application, folder, file.
TEST(LauncherSettings, SectionOrderIsRepairedToEachKindOnce) {
  using V = std::vector<Kind>;
  // The position in this list is also the stored number of the kind: application 0, folder 1, file
  // 2, website 3. A single text among the numbers makes the whole stored list count as absent.
  const V standard{Kind::application, Kind::folder, Kind::file, Kind::website};
  struct Case {
    const char* name;
    std::optional<Value> stored;
    V reads;
  } cases[] = {
      {"absent", std::nullopt, standard},
      {"3, 3, 9, 0", List{3, 3, 9, 0}, {Kind::website, Kind::application, Kind::folder, Kind::file}},
      {"a list holding a text", List{3, "2"}, standard},
      {"a text", "3", standard},
      {"true reads as 1", List{true}, {Kind::folder, Kind::application, Kind::file, Kind::website}},
      {"reals truncate toward zero", List{2.9, -0.5}, {Kind::file, Kind::application, Kind::folder, Kind::website}},
      {"negative and large values drop",
       List{-1, 4, 1e300, 3},
       {Kind::website, Kind::application, Kind::folder, Kind::file}},
      {"empty", List{}, standard},
  };
  for (const auto& c : cases) {
    Dictionary stored;
    if (c.stored) stored.emplace("LauncherSectionOrder", *c.stored);
    EXPECT_EQ(storeWith(stored).sectionOrder(), c.reads) << c.name;
  }
}

// Unlike the section order, this set is not filled up. A missing or unsuitable value means all
// kinds, but a list of numbers is taken at its word, so an empty list, or one with only unknown
// numbers such as 5 and -1, means none.
TEST(LauncherSettings, OrganisedKindsTellAnEmptyListFromNone) {
  using S = std::set<Kind>;
  const S all{Kind::application, Kind::folder, Kind::file, Kind::website};
  struct Case {
    const char* name;
    std::optional<Value> stored;
    S reads;
  } cases[] = {
      {"absent", std::nullopt, all},
      {"empty", List{}, {}},
      {"5, -1", List{5, -1}, {}},
      {"a text", "1", all},
      {"a list holding a text", List{1, "x"}, all},
      {"true and 3.5", List{true, 3.5}, {Kind::folder, Kind::website}},
  };
  for (const auto& c : cases) {
    Dictionary stored;
    if (c.stored) stored.emplace("LauncherOrganisedMenuKinds", *c.stored);
    EXPECT_EQ(storeWith(stored).organisedKinds(), c.reads) << c.name;
  }
}

// A stored dictionary is accepted only when each of its values has the expected type. One wrong
// value, even under an unrelated key, makes the whole dictionary read as empty.
TEST(LauncherSettings, DictionariesOfAnotherTypeReadAsEmpty) {
  const URL a = URL::fileURL("/Users/alex/a");
  EXPECT_EQ(storeWith({}).sortMode(Kind::folder), LauncherSortMode::manual);
  // The key is the number of the kind as text, so "1" is the folders. The mode names are matched
  // with their exact case, as the next check shows.
  EXPECT_EQ(storeWith({{"LauncherSortModes", Dictionary{{"1", "nameDescending"}}}}).sortMode(Kind::folder),
            LauncherSortMode::nameDescending);
  EXPECT_EQ(storeWith({{"LauncherSortModes", Dictionary{{"1", "NameDescending"}}}}).sortMode(Kind::folder),
            LauncherSortMode::manual);
  EXPECT_EQ(storeWith({{"LauncherSortModes", Dictionary{{"1", "oldestFirst"}, {"2", 5}}}}).sortMode(Kind::folder),
            LauncherSortMode::manual);

  EXPECT_EQ(storeWith({{"LauncherAddedDates", Dictionary{{"file:/Users/alex/a", 12.5}}}}).addedDate(a), 12.5);
  // A boolean counts as a number here, so true reads as 1. In the next line the text "12" does not
  // count as one, and it takes the valid 7 beside it down as well.
  EXPECT_EQ(storeWith({{"LauncherAddedDates", Dictionary{{"file:/Users/alex/a", true}}}}).addedDate(a), 1);
  EXPECT_EQ(storeWith({{"LauncherAddedDates", Dictionary{{"file:/Users/alex/a", 7}, {"x", "12"}}}}).addedDate(a), 0);
  EXPECT_EQ(storeWith({{"LauncherAddedDates", List{12.5}}}).addedDate(a), 0);
  // A date that is not a finite number reads as a missing one: it sorted nowhere in particular.
  for (double stored : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(storeWith({{"LauncherAddedDates", Dictionary{{"file:/Users/alex/a", stored}}}}).addedDate(a), 0)
        << stored;
  // NaN is neither less than nor greater than any number, so a sort that compared it directly
  // would have no consistent order. Read as 0 it simply becomes the oldest: the dates 4, 3, 2, 1
  // and 0 give e, a, d, c, b.
  auto sorted = storeWith({{"LauncherCustomWebsites",
                            List{"https://a.com", "https://b.com", "https://c.com", "https://d.com", "https://e.com"}},
                           {"LauncherSortModes", Dictionary{{"3", "newestFirst"}}},
                           {"LauncherAddedDates", Dictionary{{"web:https://a.com", 3},
                                                             {"web:https://b.com", std::nan("")},
                                                             {"web:https://c.com", 1},
                                                             {"web:https://d.com", 2},
                                                             {"web:https://e.com", 4}}}});
  EXPECT_EQ(sorted.customItems(Kind::website),
            (std::vector<URL>{web("https://e.com"), web("https://a.com"), web("https://d.com"), web("https://c.com"),
                              web("https://b.com")}));

  // Aliases are trimmed again when they are read, so one stored with spaces around it is cleaned
  // up and one made of blanks counts as none.
  EXPECT_EQ(storeWith({{"LauncherDisplayAliases", Dictionary{{"file:/Users/alex/a", " Work\n"}}}}).displayAlias(a),
            "Work");
  EXPECT_EQ(storeWith({{"LauncherDisplayAliases", Dictionary{{"file:/Users/alex/a", " \t"}}}}).displayAlias(a),
            std::nullopt);
  EXPECT_EQ(storeWith({{"LauncherDisplayAliases", Dictionary{{"file:/Users/alex/a", "W"}, {"b", 1}}}}).displayAlias(a),
            std::nullopt);
  // The key is the standardized path.
  EXPECT_EQ(storeWith({{"LauncherDisplayAliases", Dictionary{{"file:/Users/alex/a", "W"}}}})
                .displayAlias(URL::fileURL("/Users/alex/./b/../a/")),
            "W");
}

// Paths are returned as stored, repeats included, but one item that is not text empties the whole
// list, and a single text is not taken for a list of one.
TEST(LauncherSettings, StoredListsOfAnotherTypeReadAsEmpty) {
  EXPECT_EQ(storeWith({{"LauncherCustomPaths", List{"/a", "/a"}}}).customPaths(),
            (std::vector<URL>{URL::fileURL("/a"), URL::fileURL("/a")}));
  EXPECT_TRUE(storeWith({{"LauncherCustomPaths", List{"/a", 1}}}).customPaths().empty());
  EXPECT_TRUE(storeWith({{"LauncherCustomPaths", "/a"}}).customPaths().empty());
  EXPECT_EQ(storeWith({{"LauncherCustomWebsites",
                        List{"https://A.com/", "https://a.com", "not a url", "has space://x", "http://b.com/X"}}})
                .customWebsites(),
            (std::vector<URL>{web("https://A.com/"), web("http://b.com/X")}));
}

// The setters write what they are given, and repair is left to the getters. The checks therefore
// look at the raw stored values and not at what the store would read back.
TEST(LauncherSettings, WritesStoreTheirValuesUnrepaired) {
  // A text stands where a dictionary belongs. It reads as empty, so setting one mode replaces it
  // with a dictionary holding only that mode.
  auto store = storeWith({{"LauncherSortModes", "broken"}});
  store.setSectionOrder({Kind::file, Kind::file});
  // The kinds come as a set, so they are written in ascending order, 0 and 3, whatever the order
  // in the call.
  store.setOrganisedKinds({Kind::website, Kind::application});
  store.setWidthMode(LauncherWidthMode::extraWide);
  store.setSortMode(LauncherSortMode::newestFirst, Kind::website);
  store.setBuiltinEnabled(false, LauncherLocation::icloud);
  const auto& d = *store.defaults;
  EXPECT_EQ(d.object("LauncherSectionOrder"), Value(List{2, 2}));
  EXPECT_EQ(d.object("LauncherOrganisedMenuKinds"), Value(List{0, 3}));
  EXPECT_EQ(d.object("LauncherWidthMode"), Value("extraWide"));
  EXPECT_EQ(d.object("LauncherSortModes"), Value(Dictionary{{"3", "newestFirst"}}));
  EXPECT_EQ(d.object("LauncherBuiltin.icloud"), Value(false));
}

TEST(LauncherWebsites, TypedTextBecomesAnAddressOnlyForHTTPWithAHost) {
  struct Case {
    const char* typed;
    std::optional<std::string> address;
  } cases[] = {
      {"  example.com/Path \n", "https://example.com/Path"},
      {"HTTP://Example.com", "HTTP://Example.com"},
      {"ftp://example.com", std::nullopt},
      {"   ", std::nullopt},
      {"https://", std::nullopt},
      {"exa mple.com", std::nullopt},
  };
  for (const auto& c : cases) {
    auto url = LauncherStore::normalisedWebsiteURL(c.typed);
    EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, c.address) << c.typed;
  }
}

// Two addresses count as the same when their normalised strings match. Scheme and host are
// lowercased and the slash of an empty path is dropped, but path, query and fragment keep their
// case, because servers may tell them apart.
TEST(LauncherWebsites, NormalisationAndTitles) {
  EXPECT_EQ(normalisedWebURLString(web("HTTPS://Example.COM/")), "https://example.com");
  EXPECT_EQ(normalisedWebURLString(web("https://example.com/A?Q#F")), "https://example.com/A?Q#F");
  EXPECT_EQ(launcherItemKey(web("https://WWW.example.com/")), "web:https://www.example.com");
  EXPECT_EQ(defaultLauncherDisplayName(web("https://WWW.Example.com/x")), "Example.com");
  EXPECT_EQ(defaultLauncherDisplayName(web("http://www2.example.com")), "www2.example.com");
  EXPECT_EQ(defaultLauncherDisplayName(web("http:/no-host")), "http:/no-host");
  EXPECT_EQ(launcherItemKind(web("HTTP://a.com")), Kind::website);
  // Whatever is not http or https counts as a file, and its key is built from the path alone, so
  // the ftp address below loses its host.
  EXPECT_EQ(launcherItemKind(web("mailto:alex@example.com")), Kind::file);
  EXPECT_EQ(launcherItemKey(web("ftp://host/Users/alex/Private")), "file:/Users/alex/Private");
}

// An address that is already present, or is not a web address, leaves the stored list exactly as
// it was, with its unusable and repeated entries.
TEST(LauncherWebsites, AddingKeepsNewestFirstWithoutRepeats) {
  auto store = storeWith({{"LauncherCustomWebsites", List{"https://a.com/x", "bad", "https://A.com/x"}}});
  store.addWebsite(web("HTTPS://A.COM/x"));
  store.addWebsite(web("ftp://b.com"));
  EXPECT_EQ(store.defaults->object("LauncherCustomWebsites"), Value(List{"https://a.com/x", "bad", "https://A.com/x"}));
  // A real addition writes back the list as it was read, with the new address in front, so "bad"
  // and the repeated a.com disappear at this point.
  store.addWebsite(web("https://b.com/"));
  EXPECT_EQ(store.defaults->object("LauncherCustomWebsites"), Value(List{"https://b.com/", "https://a.com/x"}));
  const auto dates = store.defaults->dictionaryForKey("LauncherAddedDates");
  ASSERT_TRUE(dates);
  // The date is stored under the normalised address, without the closing slash, and only for the
  // address that was actually added.
  EXPECT_TRUE(dates->count("web:https://b.com"));
  EXPECT_FALSE(dates->count("web:https://a.com/x"));
}

// For websites, any move switches the sort mode to manual, even when the moved address is unknown.
// An unknown target leaves the order alone.
TEST(LauncherWebsites, MovingSetsManualEvenWhenNothingMoves) {
  auto store = storeWith({{"LauncherCustomWebsites", List{"https://a.com", "https://b.com", "https://c.com"}},
                          {"LauncherSortModes", Dictionary{{"3", "nameAscending"}}}});
  store.moveWebsite(web("https://gone.com"), std::nullopt);
  EXPECT_EQ(store.sortMode(Kind::website), LauncherSortMode::manual);
  store.moveWebsite(web("https://a.com"), web("https://gone.com"));
  EXPECT_EQ(store.defaults->object("LauncherCustomWebsites"),
            Value(List{"https://a.com", "https://b.com", "https://c.com"}));
  store.moveWebsite(web("https://C.com/"), web("https://a.com"));
  EXPECT_EQ(store.defaults->object("LauncherCustomWebsites"),
            Value(List{"https://c.com", "https://a.com", "https://b.com"}));
  // No target means the end of the list.
  store.moveItem(web("https://c.com"), std::nullopt);
  EXPECT_EQ(store.defaults->object("LauncherCustomWebsites"),
            Value(List{"https://a.com", "https://b.com", "https://c.com"}));
  // A folder is no place among the websites, so the item stays last.
  store.moveItem(web("https://c.com"), URL::fileURL("/Users/alex"));
  EXPECT_EQ(store.customWebsites().back(), web("https://c.com"));
}

// Real folders and files under a simulated root with the home folder /Users/alex.
class LauncherItems : public testing_support::DesktopTest {
 protected:
  // The base fixture sets up the simulated root, so it must run before the home folder is read and
  // filled.
  void SetUp() override {
    DesktopTest::SetUp();
    home = host::fs::homeDirectory();
    // Tools.app is an ordinary folder whose name makes it an application. Later is there so that
    // the path "Later/../B" passes through a real folder.
    for (const char* folder : {"B", "D", "c", "A", "Tools.app", "Later"})
      ASSERT_TRUE(host::fs::createDirectory(URL::fileURL(home + "/" + folder)));
    for (const char* file : {"notes.txt", "b.txt", "B.txt"})
      ASSERT_TRUE(host::fs::createFile(URL::fileURL(home + "/" + file), "x", 0644));
  }
  URL at(const std::string& name) const { return URL::fileURL(home + "/" + name); }
  std::vector<std::string> storedPaths() const {
    return store.defaults->stringArrayForKey("LauncherCustomPaths").value_or(std::vector<std::string>{"<none>"});
  }
  std::string p(const std::string& name) const { return home + "/" + name; }

  std::string home;
  // The test framework builds a new fixture for each test, so the store starts without any
  // settings each time.
  LauncherStore store{host::defaults::Defaults::inMemory(), nullptr};
};

// The kind is looked up on disk and not stored, so a path with nothing behind it counts as a file.
TEST_F(LauncherItems, KindsComeFromTheFileSystemNow) {
  EXPECT_EQ(launcherItemKind(at("B")), Kind::folder);
  EXPECT_EQ(launcherItemKind(at("Tools.app")), Kind::application);
  EXPECT_EQ(launcherItemKind(at("notes.txt")), Kind::file);
  EXPECT_EQ(launcherItemKind(at("vanished")), Kind::file);
}

// A new item goes right behind the item of its kind that precedes it by name, or right in front of
// the first one when none does. Case is ignored: c goes behind B, ahead of notes.txt, although D
// is the next folder. Tools.app has no other application to stand beside, so it is appended.
TEST_F(LauncherItems, AddingInsertsByNameWithinTheKind) {
  store.defaults->set("LauncherCustomPaths", List{p("B"), p("notes.txt"), p("D")});
  store.addURLs({at("c")});
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("B"), p("c"), p("notes.txt"), p("D")}));
  store.addURLs({at("A"), at("Tools.app")});
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("A"), p("B"), p("c"), p("notes.txt"), p("D"), p("Tools.app")}));
  store.addURLs({at("b.txt")});
  EXPECT_EQ(storedPaths(),
            (std::vector<std::string>{p("A"), p("B"), p("c"), p("b.txt"), p("notes.txt"), p("D"), p("Tools.app")}));
  const double now = host::core::Date::now().timeIntervalSince1970();
  // The times can be compared exactly because the simulated clock does not advance between the
  // addition and this reading. B was stored directly, without an addition, so its date is 0.
  EXPECT_EQ(store.addedDate(at("A")), now);
  EXPECT_EQ(store.addedDate(at("B")), 0);
}

// The first four addresses are places the launcher already offers as built-in, and the last two
// are B and D spelled another way. Nothing is added and no date is recorded, yet the list is
// written again in standard form, so "./B/" becomes the plain path of B.
TEST_F(LauncherItems, AddingSkipsBuiltInsAndStoredPathsAndStillRewritesTheList) {
  store.defaults->set("LauncherCustomPaths", List{p("./B/"), p("D")});
  store.addURLs({at("Desktop"), URL::fileURL(home), URL::fileURL("/"),
                 URL::fileURL("/System/Library/CoreServices/Finder.app"), at("Later/../B"), at("./D")});
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("B"), p("D")}));
  EXPECT_FALSE(store.defaults->hasObject("LauncherAddedDates"));
}

// A path holding a NUL would open the shorter path before it: a stored one is left out when read,
// and gone after the next write; an opened one (a file URL with "%00") is not added.
TEST_F(LauncherItems, PathsHoldingANulAreNeitherReadNorAdded) {
  // The NUL is added through the count constructor, because a literal would end at it.
  const std::string cut = p("B") + std::string(1, '\0') + "x";
  store.defaults->set("LauncherCustomPaths", List{cut, p("D")});
  EXPECT_EQ(store.customPaths(), (std::vector<URL>{at("D")}));
  const auto opened = URL::fromString("file://" + p("B") + "%00x");
  ASSERT_TRUE(opened);
  // Makes sure that "%00" really was decoded to a NUL, since otherwise the next step would test an
  // ordinary path.
  ASSERT_EQ(opened->path(), cut);
  store.addURLs({*opened});
  // Nothing was added, but the list was still rewritten from what could be read, and that removes
  // the stored path with the NUL.
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("D")}));
  EXPECT_FALSE(store.defaults->hasObject("LauncherAddedDates"));
}

// With no other file to stand beside, notes.txt goes to the end. The folder c, added in the same
// call, still finds its place between B and D.
TEST_F(LauncherItems, AddingTheFirstFileAppendsItAfterTheFolders) {
  store.defaults->set("LauncherCustomPaths", List{p("B"), p("D")});
  store.addURLs({at("notes.txt"), at("c")});
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("B"), p("c"), p("D"), p("notes.txt")}));
}

// Removing an item has to clear its alias and date too, or they would come back if the same path
// were added again.
TEST_F(LauncherItems, RemovingTakesAliasesDatesAndWebsitesAlong) {
  store.defaults->set("LauncherCustomPaths", List{p("B"), p("./D")});
  store.defaults->set("LauncherCustomWebsites", List{"https://a.com", "https://b.com"});
  store.setDisplayAlias("  Bee ", at("B"));
  EXPECT_EQ(store.defaults->object("LauncherDisplayAliases"), Value(Dictionary{{"file:" + p("B"), "Bee"}}));
  store.recordAddedDate(at("B"));
  // Both items are named in another form than the stored one, with a closing slash and with a
  // capital, and must still be matched. One call handles paths and websites together.
  store.removeItems({at("B/"), web("https://A.com/")});
  EXPECT_EQ(storedPaths(), std::vector<std::string>{p("D")});
  EXPECT_EQ(store.defaults->object("LauncherCustomWebsites"), Value(List{"https://b.com"}));
  // The last entry leaves an empty dictionary behind; the key itself is not removed.
  EXPECT_EQ(store.defaults->object("LauncherDisplayAliases"), Value(Dictionary{}));
  EXPECT_EQ(store.defaults->object("LauncherAddedDates"), Value(Dictionary{}));
  store.setDisplayAlias("D2", at("D"));
  // A blank alias removes the stored one instead of saving an empty name.
  store.setDisplayAlias(" ", at("D"));
  EXPECT_EQ(store.displayAlias(at("D")), std::nullopt);
}

// Paths of different kinds share one stored list, and a move changes the order only among items of
// the same kind.
TEST_F(LauncherItems, MovingStaysWithinTheKind) {
  store.defaults->set("LauncherCustomPaths", List{p("B"), p("notes.txt"), p("D"), p("b.txt"), p("c")});
  store.setSortMode(LauncherSortMode::nameAscending, Kind::file);
  store.setSortMode(LauncherSortMode::nameAscending, Kind::folder);
  // The target is a folder and the moved item a file, so the order stays. The files still switch
  // to manual, while the folders keep their mode.
  store.moveItem(at("notes.txt"), at("B"));
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("B"), p("notes.txt"), p("D"), p("b.txt"), p("c")}));
  EXPECT_EQ(store.sortMode(Kind::file), LauncherSortMode::manual);
  EXPECT_EQ(store.sortMode(Kind::folder), LauncherSortMode::nameAscending);
  // No target means the end of the kind and not of the list: notes.txt goes right behind b.txt,
  // the last file, and stays ahead of the folder c.
  store.moveItem(at("notes.txt"), std::nullopt);
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("B"), p("D"), p("b.txt"), p("notes.txt"), p("c")}));
  store.moveItem(at("c"), at("B"));
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("c"), p("B"), p("D"), p("b.txt"), p("notes.txt")}));
  EXPECT_EQ(store.sortMode(Kind::folder), LauncherSortMode::manual);
  store.moveItem(at("A"), std::nullopt);  // not stored: nothing, not even the sort mode
  EXPECT_EQ(storedPaths(), (std::vector<std::string>{p("c"), p("B"), p("D"), p("b.txt"), p("notes.txt")}));
}

// Sorting must be stable in both directions, so that items with equal names or dates keep the
// order in which they are stored.
TEST_F(LauncherItems, SortModesKeepStoredOrderForTies) {
  // No file named gone exists on disk, which still makes it a file and keeps it in the list.
  store.defaults->set("LauncherCustomPaths", List{p("notes.txt"), p("B.txt"), p("b.txt"), p("gone")});
  store.defaults->set("LauncherAddedDates",
                      Dictionary{{"file:" + p("notes.txt"), 5}, {"file:" + p("b.txt"), 9}, {"file:" + p("gone"), 9}});
  using U = std::vector<URL>;
  store.setSortMode(LauncherSortMode::nameDescending, Kind::file);
  // B.txt and b.txt are equal when case is ignored, so B.txt stays first here as well as in the
  // ascending order below. Reversing an ascending result would swap them.
  EXPECT_EQ(store.customItems(Kind::file), (U{at("notes.txt"), at("gone"), at("B.txt"), at("b.txt")}));
  store.setSortMode(LauncherSortMode::nameAscending, Kind::file);
  EXPECT_EQ(store.customItems(Kind::file), (U{at("B.txt"), at("b.txt"), at("gone"), at("notes.txt")}));
  store.setSortMode(LauncherSortMode::newestFirst, Kind::file);
  // b.txt and gone share the date 9 and keep their stored order, followed by notes.txt with 5.
  // B.txt has no date, counts as 0 and comes last, which makes it the first one under oldest
  // first.
  EXPECT_EQ(store.customItems(Kind::file), (U{at("b.txt"), at("gone"), at("notes.txt"), at("B.txt")}));
  store.setSortMode(LauncherSortMode::oldestFirst, Kind::file);
  EXPECT_EQ(store.customItems(Kind::file), (U{at("B.txt"), at("notes.txt"), at("b.txt"), at("gone")}));
}

}  // namespace

}  // namespace launcher_store_test
