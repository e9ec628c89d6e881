/*
 * Checks the customisation model without any views: how it loads from a defaults domain in memory,
 * and what each change leaves in the model and in the stored keys. Most tests build a `Customised`
 * from a dictionary, call the model, then compare its public fields with the domain it shares.
 * Loading can itself rewrite keys, so some tests set a key after construction to get past that
 * step. Pins, folders and the hidden set are saved together, which lets a test use one key's
 * absence as proof that nothing was saved.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "main/actions/MenuCustomisation.h"
#include "support/Printers.h"

namespace menu_customisation_test {

using host::defaults::Data;
using host::defaults::Defaults;
using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;
using namespace velmora;
using ::testing::ElementsAre;
using Names = std::set<std::string>;

namespace {

// Lists of pins and folders are stored as JSON bytes, not as text values; a plain string under
// their keys counts as unreadable.
Data json(std::string_view text) { return Data{{text.begin(), text.end()}}; }

std::string text(const Data& data) { return std::string(data.bytes.begin(), data.bytes.end()); }

// The id comes first and the folder last, so a pin without a folder is written with three
// arguments.
MenuShortcut pin(std::string id, std::string bundleID, std::vector<MenuPathComponent> path,
                 std::optional<std::string> folderID = std::nullopt) {
  return MenuShortcut{std::move(id), std::move(bundleID), std::move(path), std::move(folderID)};
}

// The number beside each title is its occurrence. It is part of a path's identity: the same titles
// with another occurrence make a different pin.
const std::vector<MenuPathComponent> kOpenRecent{{"File", 0}, {"Open Recent", 0}, {"Clear Menu", 0}};

// A model over a domain in memory holding `stored`.
struct Customised {
  // The domain is initialised before the model because it is declared first. Swapping the two
  // fields would hand the model a pointer that is not yet set.
  explicit Customised(Dictionary stored = {}) : defaults(Defaults::inMemory(std::move(stored))), model(defaults) {}
  // Gives the value with its type, so a test can tell a Boolean from text and an absent key from
  // an empty list.
  std::optional<Value> stored(const char* key) const { return defaults->object(key); }
  // "<none>" when the key holds no data.
  std::string storedText(const char* key) const {
    const auto data = defaults->dataForKey(key);
    return data ? text(*data) : "<none>";
  }

  std::shared_ptr<Defaults> defaults;
  MenuCustomisation model;
};

TEST(CanonicalMenuButtonName, MapsContextTitlesToTheirButton) {
  // Matching is exact and sensitive to case, so "cut files" passes through unchanged, as do titles
  // without an alias and the empty title.
  const std::pair<const char*, const char*> cases[] = {
      {"Cut files", "Cut"},
      {"Copy files", "Copy"},
      {"Paste files", "Paste"},
      {"Move files here", "Paste"},
      {"Screenshot Desktop", "Screenshot"},
      {"Screenshot Window", "Screenshot"},
      {"Move to Bin", "Trash"},
      {"Delete selected message(s)", "Mail Trash"},
      {"Cut", "Cut"},
      {"cut files", "cut files"},
      {"Next Desktop", "Next Desktop"},
      {"", ""},
  };
  for (const auto& [title, name] : cases) EXPECT_EQ(canonicalMenuButtonName(title), name) << title;
}

TEST(MenuCustomisationLoad, FirstRunHidesTrashScreenshotAndTheDesktopNumberAndWritesNothing) {
  Customised c;
  EXPECT_TRUE(c.model.pins.empty());
  EXPECT_TRUE(c.model.folders.empty());
  EXPECT_EQ(c.model.disabled, (Names{"Desktop number", "Screenshot", "Trash"}));
  // The three hidden names are defaults held in the model. They reach the domain with the first
  // change, not with loading.
  EXPECT_TRUE(c.defaults->dictionaryRepresentation().empty());

  // The desktop number is kept in two places, its own Boolean key and the hidden set, and one call
  // updates both. The list written also contains the other two default names.
  c.model.setButtonShown("Desktop number", true);
  EXPECT_TRUE(c.model.isButtonShown("Desktop number"));
  EXPECT_EQ(c.stored("ShowDesktopIdentifier"), Value(true));
  EXPECT_EQ(c.stored("DisabledMenuButtons"), Value(List{"Screenshot", "Trash"}));
}

TEST(MenuCustomisationLoad, HiddenSetFromTheStoredKeys) {
  struct Case {
    const char* name;
    Dictionary stored;
    Names disabled;
    bool desktopNumberShown;
  };
  // The desktop number shows when it is absent from the hidden set and its own key is not stored
  // as false. Without a stored list the set starts from the defaults, which include "Desktop
  // number" only if that key is absent. A list with one entry that is not text is rejected as a
  // whole and the defaults apply.
  const Case cases[] = {
      {"identifier stored true", {{"ShowDesktopIdentifier", true}}, {"Screenshot", "Trash"}, true},
      // Hidden by the stored false although not in the set.
      {"identifier stored false", {{"ShowDesktopIdentifier", false}}, {"Screenshot", "Trash"}, false},
      {"identifier stored as text", {{"ShowDesktopIdentifier", "no"}}, {"Screenshot", "Trash"}, false},
      // A stored true does not win over the set.
      {"true but listed",
       {{"ShowDesktopIdentifier", true}, {"DisabledMenuButtons", List{"Desktop number"}}},
       {"Desktop number"},
       false},
      {"stored list replaces the defaults", {{"DisabledMenuButtons", List{"Undo"}}}, {"Undo"}, true},
      {"stored empty list", {{"DisabledMenuButtons", List{}}}, {}, true},
      {"list not of text",
       {{"DisabledMenuButtons", List{"Undo", 3}}},
       {"Desktop number", "Screenshot", "Trash"},
       false},
      {"not a list", {{"DisabledMenuButtons", "Undo"}}, {"Desktop number", "Screenshot", "Trash"}, false},
      // Taken as stored: an alias in the list hides nothing under its canonical name.
      {"alias stored", {{"DisabledMenuButtons", List{"Cut files"}}}, {"Cut files"}, true},
  };
  for (const auto& c : cases) {
    Customised customised(c.stored);
    EXPECT_EQ(customised.model.disabled, c.disabled) << c.name;
    EXPECT_EQ(customised.model.isButtonShown("Desktop number"), c.desktopNumberShown) << c.name;
  }
  // The question is mapped to "Cut" before the lookup, and the set holds just "Cut files", so the
  // button counts as shown.
  EXPECT_TRUE(Customised({{"DisabledMenuButtons", List{"Cut files"}}}).model.isButtonShown("Cut files"));
}

TEST(MenuCustomisationButtons, HidingAnAliasStoresTheCanonicalNameInSortedOrder) {
  Customised c;
  c.model.setButtonShown("Cut files", false);
  EXPECT_FALSE(c.model.isButtonShown("Cut"));
  EXPECT_FALSE(c.model.isButtonShown("Cut files"));

  c.model.setButtonShown("Undo", false);
  c.model.setButtonShown("Copy", false);
  // The list holds the three default names as well as the three hidden here, in sorted order and
  // not in the order of the calls.
  EXPECT_EQ(c.stored("DisabledMenuButtons"),
            Value(List{"Copy", "Cut", "Desktop number", "Screenshot", "Trash", "Undo"}));
  // The separate key is written when the desktop number itself is changed, not with every save.
  EXPECT_FALSE(c.stored("ShowDesktopIdentifier"));

  // Showing goes through the same mapping as hiding, so the alias removes "Trash" from the set.
  c.model.setButtonShown("Move to Bin", true);
  EXPECT_TRUE(c.model.isButtonShown("Trash"));
  EXPECT_FALSE(c.model.disabled.contains("Trash"));
}

TEST(MenuCustomisationButtons, GroupsSwitchOffTheirQuickActionsOnly) {
  struct Case {
    Dictionary stored;
    const char* name;
    bool quickActionShown;
    bool buttonShown;
  };
  // An empty hidden list is stored in both so that the default names do not hide "Screenshot" or
  // "Trash" and blur what the group switch does.
  const Dictionary editingOff{{"MenuQuickEditingEnabled", false}, {"DisabledMenuButtons", List{}}};
  // The switch is stored as text here; "0" reads as off.
  const Dictionary utilitiesOff{{"MenuQuickUtilitiesEnabled", "0"}, {"DisabledMenuButtons", List{}}};
  // A quick action needs both its group switched on and its button shown, whereas the button
  // ignores the group. "Trash" stays with utilities off although "Mail Trash" goes, and "Next
  // Desktop" stays with editing off.
  const Case cases[] = {
      {editingOff, "Paste files", false, true},
      {editingOff, "Select All", false, true},
      {editingOff, "Screenshot Window", true, true},
      {editingOff, "Next Desktop", true, true},
      {utilitiesOff, "Screenshot Window", false, true},
      {utilitiesOff, "Delete selected message(s)", false, true},
      {utilitiesOff, "Copy files", true, true},
      {utilitiesOff, "Trash", true, true},
      {{{"MenuQuickEditingEnabled", true}, {"DisabledMenuButtons", List{"Paste"}}}, "Move files here", false, false},
      {{}, "Screenshot", false, false},
      {{}, "Undo", true, true},
  };
  for (const auto& c : cases) {
    Customised customised(c.stored);
    EXPECT_EQ(customised.model.isQuickActionShown(c.name), c.quickActionShown) << c.name;
    EXPECT_EQ(customised.model.isButtonShown(c.name), c.buttonShown) << c.name;
  }

  Customised groups({{"MenuQuickEditingEnabled", false}});
  // A group is on unless its key says otherwise, and group names are sensitive to case: "Editing"
  // matches no group and so counts as enabled.
  EXPECT_FALSE(groups.model.isQuickSubgroupEnabled("editing"));
  EXPECT_TRUE(groups.model.isQuickSubgroupEnabled("utilities"));
  EXPECT_TRUE(groups.model.isQuickSubgroupEnabled("Editing"));
}

TEST(MenuCustomisationButtons, TogglingFlipsDesktopButtonsInPairs) {
  Customised c({{"DisabledMenuButtons", List{"Previous Desktop"}}});
  // The new state comes from the button toggled and is given to both of the pair. "Next Desktop"
  // was shown, so both become hidden; flipping each by itself would have shown "Previous Desktop"
  // again.
  c.model.toggleButtonShown("Next Desktop");
  EXPECT_EQ(c.model.disabled, (Names{"Next Desktop", "Previous Desktop"}));

  c.model.toggleButtonShown("Move Window to Next Desktop");
  // Toggling the other member of the pair shows both again, and the pair that moves windows is
  // unaffected.
  c.model.toggleButtonShown("Previous Desktop");
  EXPECT_EQ(c.model.disabled, (Names{"Move Window to Next Desktop", "Move Window to Previous Desktop"}));

  // Toggling maps aliases too, so this hides "Paste".
  c.model.toggleButtonShown("Move files here");
  c.model.toggleButtonShown("Desktop number");
  EXPECT_EQ(c.model.disabled,
            (Names{"Desktop number", "Move Window to Next Desktop", "Move Window to Previous Desktop", "Paste"}));
  // Toggling the desktop number writes its own key as well, just as setting it does.
  EXPECT_EQ(c.stored("ShowDesktopIdentifier"), Value(false));
}

TEST(MenuCustomisationPins, AddsOnePinPerApplicationAndPath) {
  Customised c;
  c.model.addPin("com.example.Editor", kOpenRecent);
  // Removing the stored list makes a second write visible: if adding the equal pin saved anything,
  // the key would be back.
  c.defaults->remove("CustomMenuPins");
  c.model.addPin("com.example.Editor", kOpenRecent);
  EXPECT_FALSE(c.stored("CustomMenuPins")) << "an equal pin writes nothing";

  // Each of these differs from the first pin in one respect: the application, an occurrence, or
  // the length of the path. All three are therefore kept, giving four pins.
  c.model.addPin("com.example.Browser", kOpenRecent);
  c.model.addPin("com.example.Editor", {{"File", 0}, {"Open Recent", 1}, {"Clear Menu", 0}});
  c.model.addPin("com.example.Editor", {{"File", 0}, {"Open Recent", 0}});
  ASSERT_EQ(c.model.pins.size(), 4u);
  EXPECT_EQ(c.model.pins[1].bundleID, "com.example.Browser");
  // New ids have the usual UUID form in capitals. They differ on each run, so tests that compare
  // stored text set the id themselves.
  EXPECT_THAT(c.model.pins[0].id,
              ::testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
  EXPECT_NE(c.model.pins[0].id, c.model.pins[1].id);
  for (const auto& p : c.model.pins) EXPECT_FALSE(p.folderID);
  // Decoding what was stored must give back the pins in the model, so the save after each addition
  // was complete.
  EXPECT_EQ(decodeMenuShortcuts(c.storedText("CustomMenuPins")), c.model.pins);
}

TEST(MenuCustomisationPins, StoresCompactJSONWithFolderOnlyWhenSet) {
  Customised c({{"CustomMenuFolders", json(R"([{"id":"F","name":"Work"}])")}});
  // The pins are assigned directly, with fixed ids, and that stores nothing until `save` is
  // called.
  c.model.pins = {pin("A", "com.example.Editor", {{"Edit", 0}, {"Find", 2}}), pin("B", "com.example.Mail", {}, "F")};
  c.model.save();
  // The text is compared whole, which fixes the key order and the lack of spaces. The first pin
  // has no `folderID` key at all, not a null.
  EXPECT_EQ(c.storedText("CustomMenuPins"),
            R"([{"id":"A","bundleID":"com.example.Editor","path":[{"title":"Edit","occurrence":0},)"
            R"({"title":"Find","occurrence":2}]},{"id":"B","bundleID":"com.example.Mail","path":[],"folderID":"F"}])");
  EXPECT_EQ(c.storedText("CustomMenuFolders"), R"([{"id":"F","name":"Work"}])");
}

TEST(MenuCustomisationPins, RemovingAnUnknownPinStillWritesAllThreeKeys) {
  Customised c;
  c.model.removePin("nothing");
  // Even a removal that finds nothing saves, so the empty lists and the default hidden names now
  // stand in the domain.
  EXPECT_EQ(c.storedText("CustomMenuPins"), "[]");
  EXPECT_EQ(c.storedText("CustomMenuFolders"), "[]");
  EXPECT_EQ(c.stored("DisabledMenuButtons"), Value(List{"Desktop number", "Screenshot", "Trash"}));

  // Two pins share the id "A" on purpose: removal takes out both, while moving a pin to a folder
  // changes just the first match.
  c.model.pins = {pin("A", "x", kOpenRecent), pin("B", "x", {}), pin("A", "y", {})};
  c.model.removePin("A");
  ASSERT_EQ(c.model.pins.size(), 1u);
  EXPECT_EQ(c.model.pins[0].id, "B");
}

TEST(MenuCustomisationCoding, ReadsStoredPinsAsAWholeOrNotAtAll) {
  struct Case {
    const char* stored;
    std::optional<std::vector<MenuShortcut>> expected;
  };
  const std::vector<MenuShortcut> none;
  // Unknown keys are ignored, the order of keys does not matter, and a null `folderID` counts as
  // absent, but a null `bundleID` does not pass. An occurrence may be written 2.0 but not 0.5, and
  // 9223372036854775808 is one more than a signed 64-bit integer can hold. Empty text is
  // unreadable, unlike "[]", which is a valid empty list.
  const Case cases[] = {
      {R"([{"id":"A","bundleID":"b","path":[{"title":"File","occurrence":1}]}])",
       std::vector{pin("A", "b", {{"File", 1}})}},
      {R"([{"folderID":null,"path":[],"extra":true,"bundleID":"b","id":"A"}])", std::vector{pin("A", "b", {})}},
      {R"([{"id":"A","bundleID":"b","path":[],"folderID":"F"}])", std::vector{pin("A", "b", {}, "F")}},
      {R"([{"id":"A","bundleID":"b","path":[{"title":"T","occurrence":2.0}]}])",
       std::vector{pin("A", "b", {{"T", 2}})}},
      {"[]", none},
      // Any bad entry spoils the whole list.
      {R"([{"id":"A","bundleID":"b","path":[]},{"id":"B","bundleID":"b"}])", std::nullopt},
      {R"([{"id":"A","bundleID":"b","path":[],"folderID":7}])", std::nullopt},
      {R"([{"id":"A","bundleID":"b","path":[{"title":"T","occurrence":"0"}]}])", std::nullopt},
      {R"([{"id":"A","bundleID":"b","path":[{"title":"T","occurrence":0.5}]}])", std::nullopt},
      {R"([{"id":"A","bundleID":"b","path":[{"title":"T","occurrence":9223372036854775808}]}])", std::nullopt},
      {R"([{"id":"A","bundleID":"b","path":[{"title":"T"}]}])", std::nullopt},
      {R"([{"id":"A","bundleID":null,"path":[]}])", std::nullopt},
      {R"({"id":"A","bundleID":"b","path":[]})", std::nullopt},
      {R"([["A"]])", std::nullopt},
      {"[{", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeMenuShortcuts(c.stored), c.expected) << c.stored;

  // Folders follow the same rule: both keys are required and both must be text.
  EXPECT_EQ(decodeCustomMenuFolders(R"([{"name":"Work","id":"F"}])"), (std::vector<CustomMenuFolder>{{"F", "Work"}}));
  EXPECT_EQ(decodeCustomMenuFolders(R"([{"id":"F"}])"), std::nullopt);
  EXPECT_EQ(decodeCustomMenuFolders(R"([{"id":"F","name":1}])"), std::nullopt);
}

TEST(MenuCustomisationCoding, InvalidUTF8IsReplacedRatherThanLosingTheList) {
  // 0xC3 opens a two-byte UTF-8 sequence that never ends here. Encoding puts U+FFFD, the bytes EF
  // BF BD, in its place, so the stored list can still be decoded.
  auto stored = encodeMenuShortcuts({pin("A", "b", {{"Caf\xC3", 0}})});
  EXPECT_EQ(decodeMenuShortcuts(stored), (std::vector{pin("A", "b", {{"Caf\xEF\xBF\xBD", 0}})}));
}

TEST(MenuCustomisationFolders, MovingAPinNeedsAnExistingFolderAndPin) {
  Customised c(
      {{"CustomMenuFolders", json(R"([{"id":"F","name":"Work"}])")},
       {"CustomMenuPins", json(R"([{"id":"A","bundleID":"b","path":[]},{"id":"A","bundleID":"c","path":[]}])")}});
  c.model.moveShortcut("A", "nowhere");
  c.model.moveShortcut("missing", "F");
  c.model.moveShortcut("missing", std::nullopt);
  // A save would have written the hidden set along with the lists, so its absence shows that none
  // of the three calls saved.
  EXPECT_FALSE(c.stored("DisabledMenuButtons")) << "nothing written";

  c.model.moveShortcut("A", "F");
  EXPECT_EQ(c.model.pins[0].folderID, "F");
  EXPECT_FALSE(c.model.pins[1].folderID) << "only the first pin with the id";
  EXPECT_EQ(decodeMenuShortcuts(c.storedText("CustomMenuPins")), c.model.pins);

  // No folder is a valid target and needs no lookup among the folders, but the pin must exist, as
  // the call with "missing" above shows.
  c.model.moveShortcut("A", std::nullopt);
  EXPECT_FALSE(c.model.pins[0].folderID);
}

TEST(MenuCustomisationFolders, DeletingAFolderKeepsItsPinsAndClearsKeysNamingIt) {
  Customised c({{"CustomMenuFolders", json(R"([{"id":"F","name":"Work"},{"id":"G","name":"Home"}])")},
                {"CustomMenuPins", json(R"([{"id":"A","bundleID":"b","path":[],"folderID":"F"},)"
                                        R"({"id":"B","bundleID":"b","path":[],"folderID":"G"}])")},
                {"AutomaticApplicationMenuFolder", "F"},
                {"LastApplicationMenusFolder", "F"}});
  // Set after construction because loading takes this key away and moves its value to
  // `LastApplicationMenusFolder`.
  c.defaults->set("ApplicationMenusFolder", "F");
  c.model.deleteFolder("F");
  EXPECT_EQ(c.model.folders, (std::vector<CustomMenuFolder>{{"G", "Home"}}));
  // The pin from the deleted folder goes back to the root menu, and the pin in the other folder
  // keeps its place.
  EXPECT_EQ(c.model.pins, (std::vector{pin("A", "b", {}), pin("B", "b", {}, "G")}));
  EXPECT_FALSE(c.stored("ApplicationMenusFolder"));
  EXPECT_FALSE(c.stored("AutomaticApplicationMenuFolder"));
  // This key remembers a former choice and is not cleared, even though the folder it names is
  // gone.
  EXPECT_EQ(c.stored("LastApplicationMenusFolder"), Value("F"));
  EXPECT_EQ(decodeCustomMenuFolders(c.storedText("CustomMenuFolders")), c.model.folders);
  EXPECT_EQ(decodeMenuShortcuts(c.storedText("CustomMenuPins")), c.model.pins);

  // The key is cleared just when it names the folder being deleted, so deleting F leaves one that
  // names G.
  c.defaults->set("ApplicationMenusFolder", "G");
  c.model.deleteFolder("F");
  EXPECT_EQ(c.stored("ApplicationMenusFolder"), Value("G"));
}

TEST(MenuCustomisationFolders, LoadingSwitchesTheApplicationMenusFolderOff) {
  const auto pins = json(R"([{"id":"A","bundleID":"b","path":[],"folderID":"Auto"},)"
                         R"({"id":"B","bundleID":"b","path":[],"folderID":"F"}])");
  // Loading moves the value of `ApplicationMenusFolder` to `LastApplicationMenusFolder` and takes
  // the pins out of the automatic folder. Pin B keeps "F" although no folders are stored, so
  // loading does not check pins against the folder list.
  Customised withAutomatic(
      {{"CustomMenuPins", pins}, {"ApplicationMenusFolder", "F"}, {"AutomaticApplicationMenuFolder", "Auto"}});
  EXPECT_FALSE(withAutomatic.stored("ApplicationMenusFolder"));
  EXPECT_EQ(withAutomatic.stored("LastApplicationMenusFolder"), Value("F"));
  EXPECT_EQ(withAutomatic.stored("AutomaticApplicationMenuFolder"), Value("Auto"));
  EXPECT_EQ(withAutomatic.model.pins, (std::vector{pin("A", "b", {}), pin("B", "b", {}, "F")}));
  // Pin A changed while loading, and that change was saved at once.
  EXPECT_EQ(decodeMenuShortcuts(withAutomatic.storedText("CustomMenuPins")), withAutomatic.model.pins);

  Customised withoutAutomatic({{"CustomMenuPins", pins}, {"ApplicationMenusFolder", "F"}});
  EXPECT_EQ(withoutAutomatic.stored("LastApplicationMenusFolder"), Value("F"));
  // Without an automatic folder no pin has to move, so the keys are switched but the stored pins
  // keep their original bytes.
  EXPECT_FALSE(withoutAutomatic.stored("DisabledMenuButtons")) << "nothing saved";
  EXPECT_EQ(withoutAutomatic.stored("CustomMenuPins"), Value(pins));
}

// Stored lists that cannot be read must survive saves that do not change them, and be kept aside
// when a change replaces them.
struct UnreadableCase {
  // Makes googletest name a failing case by its key; the friend function is found through its
  // argument's type.
  friend void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.key; }
  const char* key;
  // Where the unreadable value is put once a change replaces it.
  const char* unreadableKey;
  Value stored;
  // Has to alter the list that could not be read; a change to something else would leave the
  // stored value in place.
  std::function<void(MenuCustomisation&)> change;
  // The exact text expected under `key` after the change.
  std::string written;
};

class UnreadableListTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableListTest, IsLeftAloneUntilChangedAndThenKeptAside) {
  const auto& c = GetParam();
  // Both folder keys are present so that loading itself goes through a save, the first occasion on
  // which an unreadable list could be lost.
  Customised customised({{c.key, c.stored},
                         {"ApplicationMenusFolder", "X"},
                         {"AutomaticApplicationMenuFolder", "Auto"}});  // saves while loading
  auto& model = customised.model;
  // Three more saves follow, one for the hidden set and two for removals that find nothing. None
  // alters the unreadable list, so it must keep its stored value and no copy may be set aside yet.
  model.setButtonShown("Undo", false);
  model.removePin("nothing");
  model.deleteFolder("nothing");
  EXPECT_EQ(customised.stored(c.key), c.stored);
  EXPECT_FALSE(customised.stored(c.unreadableKey));
  // Shows that those calls really saved: the rest of the data was written while the unreadable
  // list was left out.
  EXPECT_EQ(customised.stored("DisabledMenuButtons"), Value(List{"Desktop number", "Screenshot", "Trash", "Undo"}));

  c.change(model);
  // The copy is the original value with its type, so text that was never data is kept as text.
  EXPECT_EQ(customised.stored(c.unreadableKey), c.stored);
  EXPECT_EQ(customised.storedText(c.key), c.written);

  // One more save must not replace the copy with the list that is now readable, or the original
  // would be lost after all.
  model.removePin("nothing");
  EXPECT_EQ(customised.stored(c.unreadableKey), c.stored);
  EXPECT_EQ(customised.storedText(c.key), c.written);
}

// The cases cover valid JSON with an incomplete entry, a value that is not data, and data that is
// not JSON.
INSTANTIATE_TEST_SUITE_P(
    PinsAndFolders, UnreadableListTest,
    ::testing::Values(UnreadableCase{"CustomMenuPins", "CustomMenuPinsUnreadable", Value(json(R"([{"id":"A"}])")),
                                     [](MenuCustomisation& m) {
                                       // `addPin` saves by itself with a random id, and that first
                                       // save sets the old value aside. The id is then fixed and
                                       // saved again so that the written text can be compared,
                                       // which also tests that a second save keeps the copy.
                                       m.addPin("b", {});
                                       m.pins[0].id = "N";
                                       m.save();
                                     },
                                     R"([{"id":"N","bundleID":"b","path":[]}])"},
                      UnreadableCase{"CustomMenuPins", "CustomMenuPinsUnreadable", Value("not data"),
                                     [](MenuCustomisation& m) {
                                       m.addPin("b", {});
                                       m.pins[0].id = "N";
                                       m.save();
                                     },
                                     R"([{"id":"N","bundleID":"b","path":[]}])"},
                      UnreadableCase{"CustomMenuFolders", "CustomMenuFoldersUnreadable", Value(json("{]")),
                                     [](MenuCustomisation& m) {
                                       // Assigning the folders changes the model alone; the
                                       // explicit save is what replaces the stored list.
                                       m.folders = {{"F", "Work"}};
                                       m.save();
                                     },
                                     R"([{"id":"F","name":"Work"}])"}));

}  // namespace

}  // namespace menu_customisation_test
