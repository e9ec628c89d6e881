// The Saved Copies store: its file's form, loading, adding, saving and the bin, over a simulated
// desktop's root.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "host/core/Log.h"
#include "host/core/RunLoop.h"
#include "main/actions/SavedCopiesStore.h"
#include "main/settings/JSONText.h"
#include "support/DesktopFixture.h"

namespace saved_copies_store_test {

using namespace velmora;

namespace {

// The path as the simulated desktop knows it. hostFile() turns it into the real path under the
// test's root, while the store's log lines are expected to name this one.
constexpr const char* kFile = "/Users/alex/Library/Application Support/Velmora 1.5/SavedCopies.json";

// Takes the identifier's UUID without checking that there is one, so `id` must be well-formed UUID
// text.
SavedCopyEntry entry(const char* id, double date, std::string source, std::string text, bool inBin = false) {
  return {*host::core::UUID::fromString(id), host::core::Date(date), std::move(source), std::move(text), inBin};
}

// Written in upper case because the tests compare it with UUID::string(), which gives upper case
// whatever was read.
const char* const kFirstID = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
const char* const kSecondID = "0B2A6C1E-7D4F-4E8A-9C3B-5F1D2E3A4B5C";

TEST(SavedCopiesFile, IsACompactArrayOfTheFiveKeysInOrder) {
  // Covers what the encoding could get wrong: a quote and a line break that need escapes, a date
  // with a fraction, a whole date that must still be written as 0.0, and a text of one space.
  const std::vector<SavedCopyEntry> entries{entry(kFirstID, 803205000.25, "Editor", "a \"quoted\"\nline"),
                                            entry(kSecondID, 0, "Mail", " ", true)};
  const std::string json = encodeSavedCopies(entries);
  EXPECT_EQ(json,
            R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":803205000.25,"sourceApplication":"Editor",)"
            R"("text":"a \"quoted\"\nline","inBin":false},{"id":"0B2A6C1E-7D4F-4E8A-9C3B-5F1D2E3A4B5C","date":0.0,)"
            R"("sourceApplication":"Mail","text":" ","inBin":true}])");
  // Entries compare by all that was written, so decoding must give back the same identifiers,
  // dates and flags as well as the texts.
  EXPECT_EQ(decodeSavedCopies(json), entries);
}

TEST(SavedCopiesFile, OneBadElementMakesTheWholeArrayUnreadable) {
  // A bare object without the array's brackets. The cases wrap it themselves, or leave it bare or
  // unclosed to get a text that must be refused.
  const std::string good = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"sourceApplication":"A",)"
                           R"("text":"t","inBin":false})";
  struct Case {
    const char* name;
    std::string json;
    bool readable;
  } cases[] = {
      {"an extra key is ignored, and keys come in any order",
       R"([{"inBin":true,"extra":[1],"text":"t","sourceApplication":"A","date":2.5,)"
       R"("id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"}])",
       true},
      {"an empty array", "[]", true},
      {"the second element lacks inBin",
       "[" + good + R"(,{"id":"0B2A6C1E-7D4F-4E8A-9C3B-5F1D2E3A4B5C","date":1,"sourceApplication":"A","text":"t"}])",
       false},
      {"a date as text",
       R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":"1","sourceApplication":"A","text":"t","inBin":false}])",
       false},
      {"an id that is no UUID",
       R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5","date":1,"sourceApplication":"A","text":"t","inBin":false}])",
       false},
      {"inBin as a number",
       R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"sourceApplication":"A","text":"t","inBin":0}])",
       false},
      {"an object in place of the array", good, false},
      {"an element that is no object", "[" + good + ",3]", false},
      {"text that is not JSON", "[" + good, false},
      {"nesting far past the file's form", std::string(100000, '[') + std::string(100000, ']'), false},
      // The array and its object are two levels: an ignored key may nest 254 more, and no further.
      {"an ignored key nested to the readers' bound",
       R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"sourceApplication":"A","text":"t","inBin":false,)"
       R"("kept":)" +
           std::string(254, '[') + std::string(254, ']') + "}]",
       true},
      {"an ignored key nested past it",
       R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"sourceApplication":"A","text":"t","inBin":false,)"
       R"("kept":)" +
           std::string(255, '[') + std::string(255, ']') + "}]",
       false},
  };
  // Looks only at whether a value came back. An empty array is readable and gives an empty list,
  // which is not the same as no value.
  for (const auto& c : cases) EXPECT_EQ(decodeSavedCopies(c.json).has_value(), c.readable) << c.name;
}

TEST(UUIDText, ReadsEitherCaseAndWritesUpperCase) {
  const auto lowerCase = host::core::UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  ASSERT_TRUE(lowerCase);
  EXPECT_EQ(lowerCase->string(), kFirstID);
  // In turn: nothing at all, no hyphens, a G that is no hexadecimal digit, one digit too many, and
  // braces around a text that is one digit short.
  for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
                          "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5}"})
    EXPECT_FALSE(host::core::UUID::fromString(bad)) << bad;
}

// Gives each store test a desktop made from `fixture`. A subclass that needs a file present at the
// start assigns `fixture` in its own SetUp before calling this class's, since the desktop is made
// there.
class SavedCopiesStoreTest : public testing_support::DesktopTest {
 protected:
  std::string fileFixture(const std::string& text) const {
    // This moment is 9296 days and 8.5 hours after the start of 2001, which makes 9296 * 86400 +
    // 30600 = 803205000 seconds, the date the first entry is expected to carry.
    nlohmann::json json = {{"now", "2026-06-15T08:30:00Z"}};
    // The outermost braces make an array and the next ones its single object, because a list of
    // pairs that each begin with a string becomes an object in this JSON library.
    json["files"] = {{{"path", kFile}, {"text", text}}};
    return json.dump();
  }
  std::string fixtureJSON() const override { return fixture; }
  std::string hostFile(const std::string& name = "SavedCopies.json") const {
    return desktop->hostPath(std::string("/Users/alex/Library/Application Support/Velmora 1.5/") + name);
  }
  // Reads the bytes unchanged, so that files can be compared exactly. A file that cannot be opened
  // gives an empty string and no error.
  static std::string read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::string fixture = R"({"now": "2026-06-15T08:30:00Z"})";
};

TEST_F(SavedCopiesStoreTest, AddsNewestFirstKeepsDuplicatesAndRefusesOnlyTheEmptyText) {
  SavedCopiesStore store;
  EXPECT_TRUE(store.entries.empty());
  EXPECT_FALSE(store.add("", "Editor"));
  // Neither making the store nor the refused add may write: the file first appears with an add
  // that is accepted.
  EXPECT_FALSE(std::filesystem::exists(hostFile()));
  EXPECT_TRUE(store.add("abc", "Editor"));
  // Moves the virtual clock between two adds of the same text, so their dates differ by exactly
  // 1.5 seconds without any real waiting.
  host::core::RunLoop::main().advance(1.5);
  EXPECT_TRUE(store.add("abc", "Mail"));
  EXPECT_TRUE(store.add(" \n", "Mail"));
  ASSERT_EQ(store.entries.size(), 3u);
  EXPECT_EQ(store.entries[0].text, " \n");
  EXPECT_EQ(store.entries[1].sourceApplication, "Mail");
  // The two entries with the text "abc" stay apart by identifier.
  EXPECT_NE(store.entries[1].id, store.entries[2].id);
  // The virtual wall clock: the fixture's moment, moved by the virtual time.
  EXPECT_EQ(store.entries[2].date.timeIntervalSinceReferenceDate(), 803205000.0);
  EXPECT_EQ(store.entries[1].date.timeIntervalSinceReferenceDate(), 803205001.5);
  // A second store loads what the first one saved, so this also shows that each add had reached
  // the file without a separate save().
  EXPECT_EQ(SavedCopiesStore().entries, store.entries);
  EXPECT_EQ(read(hostFile()), encodeSavedCopies(store.entries));
}

class RepeatedIdentifiersTest : public SavedCopiesStoreTest {
 protected:
  void SetUp() override {
    // The first identifier stands at places 0, 2 and 3. Place 0 keeps it and the other two need
    // new ones, hence the 2 in the expected log line and four different identifiers in the end.
    fixture = fileFixture(encodeSavedCopies({entry(kFirstID, 1, "A", "first"), entry(kSecondID, 2, "A", "second"),
                                             entry(kFirstID, 3, "A", "third"), entry(kFirstID, 4, "A", "fourth")}));
    SavedCopiesStoreTest::SetUp();
  }
};

TEST_F(RepeatedIdentifiersTest, EachLaterEntryWithAnEarliersIdentifierIsGivenANewOne) {
  SavedCopiesStore store;
  ASSERT_EQ(store.entries.size(), 4u);
  // The earliest holder keeps its identifier, and an entry that repeats nobody's is left as it
  // was.
  EXPECT_EQ(store.entries[0].id.string(), kFirstID);
  EXPECT_EQ(store.entries[1].id.string(), kSecondID);
  std::set<std::string> ids;
  for (const auto& e : store.entries) ids.insert(e.id.string());
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(store.entries[3].text, "fourth");
  EXPECT_EQ(host::core::Log::lines().back(),
            "Saved Copies: 2 entries repeated another's identifier and were given new ones");
  // The file keeps them once saved.
  ASSERT_TRUE(store.save());
  EXPECT_EQ(SavedCopiesStore().entries, store.entries);
}

TEST_F(SavedCopiesStoreTest, EmptyingTheBinKeepsTheOthersInOrder) {
  SavedCopiesStore store;
  for (const char* text : {"one", "two", "three", "four"}) ASSERT_TRUE(store.add(text, "Editor"));
  // Adds go to the front, so the order here is four, three, two, one, and places 1 and 3 are
  // "three" and "one".
  store.entries[1].inBin = store.entries[3].inBin = true;
  ASSERT_TRUE(store.save());
  store.emptyBin();
  ASSERT_EQ(store.entries.size(), 2u);
  EXPECT_EQ(store.entries[0].text, "four");
  EXPECT_EQ(store.entries[1].text, "two");
  // No save() follows emptyBin(), so the text can be gone from the file only if emptyBin() saved
  // by itself.
  EXPECT_EQ(read(hostFile()).find("three"), std::string::npos);
  EXPECT_EQ(SavedCopiesStore().entries, store.entries);
}

TEST_F(SavedCopiesStoreTest, MakesItsFolderAgainAndReportsASaveThatFails) {
  SavedCopiesStore store;
  ASSERT_TRUE(store.add("first", "Editor"));
  std::filesystem::remove_all(desktop->hostPath("/Users/alex/Library/Application Support/Velmora 1.5"));
  EXPECT_TRUE(store.add("second", "Editor"));
  // A save writes the whole array, so "first" is back in the new file although the folder that
  // held it was removed.
  EXPECT_EQ(SavedCopiesStore().entries.size(), 2u);

  // A file where the folder should be: the entry stays in memory, the log says why, and a beep.
  std::filesystem::remove_all(desktop->hostPath("/Users/alex/Library/Application Support/Velmora 1.5"));
  std::ofstream(desktop->hostPath("/Users/alex/Library/Application Support/Velmora 1.5")) << "x";
  // Clears the beeps counted so far, so that the 1 expected below comes from the failed save
  // alone.
  desktop->takeBeeps();
  EXPECT_FALSE(store.add("third", "Editor"));
  // Here false means that the entry was added but not saved. For an empty text false means that
  // nothing was added, so a caller cannot tell the two apart by the result.
  EXPECT_EQ(store.entries.size(), 3u);
  EXPECT_EQ(desktop->takeBeeps(), 1);
  EXPECT_EQ(host::core::Log::lines().back(), "Saved Copies could not save: Not a directory");
}

// The whole array as the JSON coder writes it in one go: what every save must write, byte for byte.
std::string wholeArray(const std::vector<SavedCopyEntry>& entries) {
  // The ordered kind keeps the keys as they are listed; the library's plain object would sort them
  // by name and put "date" first.
  auto array = nlohmann::ordered_json::array();
  for (const auto& e : entries)
    array.push_back({{"id", e.id.string()},
                     {"date", e.date.timeIntervalSinceReferenceDate()},
                     {"sourceApplication", e.sourceApplication},
                     {"text", e.text},
                     {"inBin", e.inBin}});
  return compactJSONText(array);
}

TEST_F(SavedCopiesStoreTest, EverySaveWritesWhatAFreshEncodingWrites) {
  // One store goes through all the steps, so each step depends on the entries the earlier ones
  // left. After the first two steps the order is: 0 "cut short", 1 "bad", 2 "café", 3 the quoted
  // line, 4 "plain". A step put in between must keep the places used later valid.
  SavedCopiesStore store;
  // ASSERT_TRUE returns only from this lambda, so after a failed add the step and the loop still
  // go on.
  auto add = [&](const std::string& text) { ASSERT_TRUE(store.add(text, "Editor")); };
  auto save = [&] { ASSERT_TRUE(store.save()); };
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"adds", [&] { add("plain"), add("line\nwith \"quotes\", a \\ and a\ttab"), add("caf\u00e9 \x01\x1f\x7f"); }},
      {"texts that are not UTF-8",
       [&] {
         // The byte FF occurs in no UTF-8 text, and E2 82 is the beginning of a three-byte
         // character without its last byte. JSON text cannot hold either as it stands.
         add("bad \xff"
             " byte"),
             add("cut short \xe2\x82");
       }},
      {"a bin move", [&] { store.entries[1].inBin = true, save(); }},
      {"a restore", [&] { store.entries[1].inBin = false, save(); }},
      {"bin moves of the first and the last",
       [&] { store.entries.front().inBin = store.entries.back().inBin = true, save(); }},
      // Each text now reads as another text's written form.
      {"a quote turned into its escape",
       [&] { store.entries[3].text = R"(line\nwith \"quotes\", a \\ and a\ttab)", save(); }},
      {"a replaced byte turned into the replacement", [&] { store.entries[1].text = "bad \uFFFD byte", save(); }},
      {"and back",
       [&] {
         // Puts the raw byte back where U+FFFD stood. The text in memory changes although its
         // written form may not, so the two must not be confused.
         store.entries[1].text =
             "bad \xff"
             " byte",
         save();
       }},
      {"a text changed in place", [&] { store.entries[2].text[0] = 'X', save(); }},
      {"a source changed", [&] { store.entries[3].sourceApplication = "Mail", save(); }},
      {"an id changed", [&] { store.entries[4].id = host::core::UUID::make(), save(); }},
      {"a date changed only in its sign",
       [&] {
         // 0.0 and -0.0 are equal under ==, yet they are written as 0.0 and -0.0. A save that
         // looked for changed dates with == would leave the old sign in the file.
         store.entries[2].date = host::core::Date(0.0), save();
         store.entries[2].date = host::core::Date(-0.0), save();
       }},
      {"emptying the bin", [&] { store.emptyBin(); }},
      {"the oldest dropped as one is added", [&] { store.entries.pop_back(), add("newest"); }},
      {"entries added behind the store's back",
       [&] {
         // The newest entry is copied to the end and then to place 1, so three entries share one
         // identifier. Saving must write them as they are, without giving out new ones.
         store.entries.push_back(store.entries.front()),
             store.entries.insert(store.entries.begin() + 1, store.entries.back()), save();
       }},
      {"adds past the room kept for them",
       [&] {
         // The store holds 5 entries before this and 65 after, each add saving once. The next
         // step's place 30 therefore exists and holds number 29.
         for (int i = 0; i < 60; ++i) add("a copied line of text, number " + std::to_string(i));
       }},
      {"a bin move in the middle", [&] { store.entries[30].inBin = true, save(); }},
      {"every entry removed", [&] { store.entries.clear(), save(); }},
      {"an add to none", [&] { add("alone"); }},
  };
  for (const auto& step : steps) {
    step.change();
    // Compares the saved file with an encoding made from nothing, so that anything left over from
    // an earlier save shows. The line after it holds encodeSavedCopies to the same bytes.
    EXPECT_EQ(read(hostFile()), wholeArray(store.entries)) << step.name;
    EXPECT_EQ(encodeSavedCopies(store.entries), wholeArray(store.entries)) << step.name;
  }
}

class UnreadableSavedCopiesTest : public SavedCopiesStoreTest {
 protected:
  void SetUp() override {
    fixture = fileFixture(kBadFile);
    SavedCopiesStoreTest::SetUp();
  }
  // The second element lacks inBin, so the whole array is refused, and even the well-formed entry
  // "kept" does not reach the shelf.
  static constexpr const char* kBadFile =
      R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"sourceApplication":"A","text":"kept","inBin":false},)"
      R"({"id":"0B2A6C1E-7D4F-4E8A-9C3B-5F1D2E3A4B5C","date":1,"sourceApplication":"A","text":"lost"}])";
};

TEST_F(UnreadableSavedCopiesTest, StartsEmptyAndKeepsTheFileAsideBeforeTheFirstSave) {
  SavedCopiesStore store;
  EXPECT_TRUE(store.entries.empty());
  // Loading leaves the unreadable file where it is; it is moved only when a save would otherwise
  // overwrite it.
  EXPECT_EQ(read(hostFile()), kBadFile);
  ASSERT_TRUE(store.add("new", "Editor"));
  EXPECT_EQ(read(hostFile("SavedCopies.json.unreadable")), kBadFile);
  EXPECT_EQ(decodeSavedCopies(read(hostFile())), store.entries);
  // Only the first save moves a file aside.
  ASSERT_TRUE(store.add("newer", "Editor"));
  EXPECT_FALSE(std::filesystem::exists(hostFile("SavedCopies.json.unreadable-2")));
}

TEST_F(SavedCopiesStoreTest, AnUnreadableFileIsLoggedWithWhyAndWhereItIsKept) {
  // Left without its closing brace, so that the nesting case can add one more key before closing
  // the object.
  const std::string element =
      R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"sourceApplication":"A","text":"t","inBin":false)";
  struct Case {
    const char* name;
    // The first text is an empty array padded to 67108867 bytes, 3 over 64 MiB, so its size alone
    // rules it out. The second nests 300 arrays inside the list and its object, 302 levels against
    // the 256 allowed.
    std::string text;
    const char* reason;
  } cases[] = {
      {"over the readers' size bound", "[" + std::string((64u << 20) + 1, ' ') + "]", "it is larger than 64 MiB"},
      {"a kept key nested past the readers' bound",
       "[" + element + R"(,"kept":)" + std::string(300, '[') + std::string(300, ']') + "}]",
       "it nests deeper than 256 levels"},
      {"an element without inBin", R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","date":1,"text":"t"}])",
       "it is not a list of saved copies"},
  };
  // This fixture has no files, so the folder may not exist yet, and an output stream does not make
  // one.
  std::filesystem::create_directories(std::filesystem::path(hostFile()).parent_path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Frees the name the previous case's file was kept under, since each case expects the plain
    // ".unreadable" ending.
    std::filesystem::remove(hostFile("SavedCopies.json.unreadable"));
    std::ofstream(hostFile(), std::ios::binary) << c.text;
    // Drops the earlier cases' lines, so that the last line can only come from the store made
    // next.
    host::core::Log::clear();
    SavedCopiesStore store;
    EXPECT_TRUE(store.entries.empty());
    ASSERT_FALSE(host::core::Log::lines().empty());
    EXPECT_EQ(host::core::Log::lines().back(),
              std::string("Saved Copies could not read ") + kFile + ": " + c.reason +
                  "; the shelf starts empty and the file is kept aside at the next save");
    ASSERT_TRUE(store.add("new", "Editor"));
    EXPECT_EQ(host::core::Log::lines().back(),
              std::string("Saved Copies kept the unreadable ") + kFile + " as " + kFile + ".unreadable: " + c.reason);
    // The full size shows that the file was kept whole, without comparing 64 MiB of text.
    EXPECT_EQ(std::filesystem::file_size(hostFile("SavedCopies.json.unreadable")), c.text.size());
  }
}

TEST_F(SavedCopiesStoreTest, AProcessKilledWhileSavingLeavesAWholeFile) {
  SavedCopiesStore store;
  // Fills the list directly and saves once; add() would write the growing file 3000 times.
  for (int i = 0; i < 3000; ++i)
    store.entries.push_back({host::core::UUID::make(), host::core::Date(i), "Editor", "text " + std::to_string(i)});
  ASSERT_TRUE(store.save());
  // A fixed seed repeats the same waits from run to run, though how far the child has got when it
  // is killed still varies.
  std::mt19937 random(20261216);
  for (int round = 0; round < 12; ++round) {
    // The child works on its own copy of the store; the two processes share only the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each pass writes a different file, so a torn write would show.
      for (int pass = 0;; ++pass) {
        // Only the first text changes, so every whole file has 3000 entries, whichever pass wrote
        // it.
        store.entries.front().text = "pass " + std::to_string(pass);
        store.save();
      }
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(1000, 60000)(random));
    ::kill(child, SIGKILL);
    // Waiting for the child's end makes sure that no write is still going on when the file is
    // read.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The file may come from an earlier round if the child was killed before its first save
    // finished. What counts is that it decodes in full, with no half-written array.
    auto loaded = decodeSavedCopies(read(hostFile()));
    ASSERT_TRUE(loaded) << "round " << round;
    EXPECT_EQ(loaded->size(), 3000u);
  }
}

}  // namespace

}  // namespace saved_copies_store_test
