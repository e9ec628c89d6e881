/*
 * Exercises a typed preference store: how a value reads as a boolean, number or text, how a domain
 * survives in a property list file, and when a change notice goes out. The file tests point the
 * program's file system at a temporary root, change a domain through one object and check it
 * through another or through the raw bytes on disk. The root and the standard domain are shared
 * state, so whoever changes them puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "host/coding/PropertyList.h"
#include "host/defaults/Defaults.h"
#include "host/fs/FileSystem.h"
#include "support/Printers.h"
#include "support/TemporaryFolder.h"

namespace defaults_test {

using namespace host::defaults;

namespace {

TEST(ValueReadings, BooleanReadingFollowsTheDomainRules) {
  struct Case {
    Value value;
    bool expected;
  };
  // Text is trimmed and compared without regard to case, so " YES\n" is true. Digits must form a
  // whole number other than zero: "-7" is true, while "000", "1.5" and "12abc" are false, although
  // the real number 0.5 is true. Lists, data and dates are false even when they hold something.
  const Case cases[] = {
      {true, true},   {false, false},   {Value(0), false},   {Value(-3), true},    {0.0, false},
      {0.5, true},    {"yes", true},    {" YES\n", true},    {"True", true},       {"1", true},
      {"-7", true},   {"0", false},     {"000", false},      {"no", false},        {"", false},
      {"1.5", false}, {"12abc", false}, {List{true}, false}, {Data{{'1'}}, false}, {Date{1}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.boolReading(), c.expected);
}

TEST(ValueReadings, NumberReadingFollowsTheDomainRules) {
  struct Case {
    Value value;
    double expected;
  };
  // Text gives its leading number after any blanks, so "  3.25 apples" reads 3.25. Hexadecimal and
  // "inf" are not taken, where strtod would give 16 and infinity.
  const Case cases[] = {
      {true, 1},   {false, 0}, {Value(42), 42}, {2.5, 2.5},   {"  3.25 apples", 3.25}, {"-2", -2}, {"abc", 0}, {"", 0},
      {"0x10", 0}, {"inf", 0}, {List{1}, 0},    {Date{5}, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.value.numberReading(), c.expected);
}

// A domain's file in a root folder of its own.
class FileDomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::fs::setRoot(root.path()));
    std::filesystem::create_directories(root / "Library/Preferences");
  }
  // Clears the root so that later tests do not go on working in this test's folder.
  void TearDown() override { host::fs::setRoot(""); }
  // Reads the machine's file directly, past the code under test. A missing file gives an empty
  // string, the same as an empty file.
  static std::string bytesOf(const std::string& hostPath) {
    std::ifstream file(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  std::vector<std::string> namesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root / "Library/Preferences"))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before tests compare them
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay declared before hostFile, whose initialiser uses it; members are initialised in
  // order of declaration.
  testing_support::TemporaryFolder root{"velmora-defaults"};
  // The same file has two names: this one is a path in the program's tree, hostFile is where it
  // lies on the machine.
  const host::fs::URL file = host::fs::URL::fileURL("/Library/Preferences/domain.plist");
  const std::string hostFile = root / "Library/Preferences/domain.plist";
};

TEST_F(FileDomainTest, EveryKindSurvivesAWriteAndAFreshRead) {
  const Dictionary values{
      {"bool", true},
      {"negative", Value(-12)},
      {"real", 0.75},
      {"text", "Grüße"},
      {"data", Data{{0, 1, 255}}},
      {"date", Date{788918400}},
      {"dates", List{Date{-6342969600}, Date{6279811200}}},  // 1800 and 2200, past 32-bit seconds
      {"list", List{"a", Value(1), List{}}},
      {"dict", Dictionary{{"com.apple.finder", "macOSFirst"}}},
  };
  auto domain = Defaults::atPath(file);
  for (const auto& [key, value] : values) ASSERT_TRUE(domain->set(key, value));
  // The whole dictionary is compared after nine separate sets, so a set that dropped an earlier
  // key would show here.
  EXPECT_EQ(Defaults::atPath(file)->dictionaryRepresentation(), values);

  ASSERT_TRUE(domain->remove("real"));
  EXPECT_FALSE(Defaults::atPath(file)->hasObject("real"));
  // Only the target remains in the folder: the write went through a temporary file.
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"domain.plist"});
}

TEST_F(FileDomainTest, AFileHoldingADateXMLCannotCarryIsRewrittenWhole) {
  // A binary file may hold any date; rewriting it as XML lost such a date, or, for one that is not
  // a number, wrote an empty file.
  const Dictionary values{
      {"VelmoraEnabled", false}, {"late", Date{252423993600}}, {"nan", Date{std::numeric_limits<double>::quiet_NaN()}}};
  {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before a domain opens it.
    std::ofstream(hostFile, std::ios::binary)
        << host::coding::encodePropertyList(values, host::coding::PropertyListFormat::Binary);
  }
  ASSERT_TRUE(Defaults::atPath(file)->set("HideHelp", true));
  const auto read = Defaults::atPath(file)->dictionaryRepresentation();
  // Three original entries plus HideHelp. They are checked one by one because a date that is not a
  // number never equals itself, which would fail a comparison of whole dictionaries.
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read.at("VelmoraEnabled"), Value(false));
  // This is the first second of the year 10000, one past the last moment a four-digit year can
  // name.
  EXPECT_EQ(read.at("late"), Value(Date{252423993600}));
  ASSERT_TRUE(read.contains("nan") && read.at("nan").asDate());
  EXPECT_TRUE(std::isnan(read.at("nan").asDate()->secondsSinceReferenceDate));
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"domain.plist"}) << "nothing was set aside";

  // Once no such date is left, the file is XML again.
  ASSERT_TRUE(Defaults::atPath(file)->remove("late"));
  ASSERT_TRUE(Defaults::atPath(file)->remove("nan"));
  // With position 0, rfind can match only at the very start, so this asks whether the file begins
  // with the XML header.
  EXPECT_EQ(bytesOf(hostFile).rfind("<?xml", 0), 0u);
}

TEST_F(FileDomainTest, DatesKeepTheirFractionsOfASecondInAFileEveryReaderTakes) {
  // A preferences file written by the platform, in binary, with a date of the program's and one of
  // another's, each with its fraction of a second, and the common distant-past date.
  const Dictionary values{{"LastCheck", Date{803205000.161858}},
                          {"com.example.Seen", List{Date{-0.25}, Date{2.5e-7}}},
                          {"Distant", Date{-63113904000}}};
  {
    std::ofstream(hostFile, std::ios::binary)
        << host::coding::encodePropertyList(values, host::coding::PropertyListFormat::Binary);
  }
  // XML with a fraction after the seconds made strict readers refuse the whole file: binary it stays.
  ASSERT_TRUE(Defaults::atPath(file)->set("HideHelp", true));
  EXPECT_EQ(bytesOf(hostFile).rfind("bplist00", 0), 0u) << bytesOf(hostFile);
  auto expected = values;
  expected["HideHelp"] = true;
  EXPECT_EQ(Defaults::atPath(file)->dictionaryRepresentation(), expected);
  // Adds a fractional date through set, where the earlier ones came with the file; it too must
  // come back unchanged.
  ASSERT_TRUE(Defaults::atPath(file)->set("Stamp", Date{803205001.5}));
  expected["Stamp"] = Date{803205001.5};
  EXPECT_EQ(Defaults::atPath(file)->dictionaryRepresentation(), expected);

  // Whole seconds only: XML, each date in the one form strict readers take, four-digit years included.
  for (const char* key : {"LastCheck", "com.example.Seen", "Stamp"}) ASSERT_TRUE(Defaults::atPath(file)->remove(key));
  // Only Distant, a date of whole seconds, and HideHelp are left by now, so nothing stands in the
  // way of XML.
  const std::string xml = bytesOf(hostFile);
  EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
  EXPECT_NE(xml.find("<date>0001-01-01T00:00:00Z</date>"), std::string::npos) << xml;
}

TEST_F(FileDomainTest, UnreadableFileIsKeptAsideUntouchedBeforeTheFirstWrite) {
  std::string deep;
  // The arrays are never closed, and 20000 levels would exhaust the stack of a reader that
  // recursed without a limit.
  for (int i = 0; i < 20000; ++i) deep += "<array>";
  // Four ways to hold no dictionary: plain text, a valid list at the top, nesting too deep, and a
  // file that exists but is empty.
  const std::string unreadable[] = {
      "not a property list",
      host::coding::encodePropertyList(List{"a list, not a dictionary"}, host::coding::PropertyListFormat::XML),
      "<plist>" + deep,
      "",
  };
  const std::string aside[] = {"domain.plist.unreadable", "domain.plist.unreadable-2", "domain.plist.unreadable-3",
                               "domain.plist.unreadable-4"};
  for (std::size_t i = 0; i < std::size(unreadable); ++i) {
    std::ofstream(hostFile, std::ios::binary) << unreadable[i];
    auto domain = Defaults::atPath(file);
    EXPECT_TRUE(domain->dictionaryRepresentation().empty());
    // Reading alone changes nothing.
    EXPECT_EQ(bytesOf(hostFile), unreadable[i]);
    ASSERT_TRUE(domain->set("HideHelp", false));
    // The second set must not move anything aside: the file is the domain's own by now, and a
    // further move would add a name to the final listing.
    ASSERT_TRUE(domain->set("Second", true));
    EXPECT_EQ(bytesOf(root / ("Library/Preferences/" + aside[i])), unreadable[i]) << i;
    EXPECT_EQ(Defaults::atPath(file)->dictionaryRepresentation(), (Dictionary{{"HideHelp", false}, {"Second", true}}));
  }
  std::vector<std::string> expected(std::begin(aside), std::end(aside));
  // A name sorts before longer names that begin with it, so the front is its place in the sorted
  // list.
  expected.insert(expected.begin(), "domain.plist");
  EXPECT_EQ(namesInFolder(), expected);
}

TEST_F(FileDomainTest, AMissingFileIsNothingToKeep) {
  // Unlike the empty file in the test above, a file that is not there leaves nothing to set aside.
  ASSERT_TRUE(Defaults::atPath(file)->set("key", "stored"));
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"domain.plist"});
}

TEST_F(FileDomainTest, ReadOnlyDomainIgnoresWrites) {
  ASSERT_TRUE(Defaults::atPath(file)->set("key", "stored"));
  auto domain = Defaults::atPath(file, /*readOnly=*/true);
  EXPECT_FALSE(domain->set("key", "changed"));
  EXPECT_EQ(Defaults::atPath(file)->stringForKey("key"), "stored");

  // A writable domain would move this file aside before its first write; a read-only one must
  // refuse before that step, leaving no second name.
  std::ofstream(hostFile, std::ios::binary) << "unreadable";
  EXPECT_FALSE(Defaults::atPath(file, /*readOnly=*/true)->set("key", "changed"));
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"domain.plist"});
}

TEST_F(FileDomainTest, AValueTooDeepToStoreIsRefusedAndNothingIsLost) {
  ASSERT_TRUE(Defaults::atPath(file)->set("kept", "yes"));
  Value deep = List{};
  // Wrapping the empty list once per round gives kMaximumPropertyListDepth + 1 nested lists, one
  // more than the limit.
  for (int i = 0; i < host::coding::kMaximumPropertyListDepth; ++i) deep = List{deep};
  auto domain = Defaults::atPath(file);
  EXPECT_FALSE(domain->set("deep", deep));
  // The refused value must not linger in the domain object either, or its readings would differ
  // from the file.
  EXPECT_FALSE(domain->hasObject("deep"));
  EXPECT_EQ(Defaults::atPath(file)->dictionaryRepresentation(), (Dictionary{{"kept", "yes"}}));
}

// Whoever keeps a copy of a standard setting hears every change of the standard domain, and only those.
TEST(ChangeNotice, PostedForEachChangeOfTheStandardDomain) {
  const auto previous = Defaults::standard();
  int heard = 0;
  const auto token = notificationCenter().addObserver(didChangeNotification, [&heard](const std::string&) { ++heard; });
  auto standard = Defaults::inMemory();
  auto other = Defaults::inMemory();
  Defaults::setStandard(standard);
  // Replacing the standard domain counts as a change itself, before any key is set.
  EXPECT_EQ(heard, 1);
  standard->set("a", 1);
  standard->setValues({{"b", 2}, {"c", 3}});
  standard->remove("a");
  // One notice for the replacement, one for the set, one for setValues although it carries two
  // keys, and one for the removal: 4.
  EXPECT_EQ(heard, 4);
  standard->remove("absent");
  Value deep = List{};
  for (int i = 0; i < host::coding::kMaximumPropertyListDepth; ++i) deep = List{deep};
  standard->set("deep", deep);
  other->set("a", 1);
  other->remove("a");
  // Still 4: removing an absent key and setting a refused value change nothing, and the other
  // domain is not the standard one.
  EXPECT_EQ(heard, 4);
  // The observer must go before the old domain is restored: that step posts again, and the
  // callback refers to a local variable of this test.
  notificationCenter().removeObserver(token);
  Defaults::setStandard(previous);
}

TEST(TypedReadings, TextListsAndTextOfOtherKinds) {
  auto domain = Defaults::inMemory(
      {{"texts", List{"a", "b"}}, {"mixed", List{"a", Value(1)}}, {"number", Value(3)}, {"dict", Dictionary{}}});
  EXPECT_EQ(domain->stringArrayForKey("texts"), (std::vector<std::string>{"a", "b"}));
  // One item that is not text voids the whole reading; the list is not returned with that item
  // left out.
  EXPECT_EQ(domain->stringArrayForKey("mixed"), std::nullopt);
  EXPECT_EQ(domain->stringArrayForKey("number"), std::nullopt);
  EXPECT_EQ(domain->stringForKey("number"), "3");
  EXPECT_EQ(domain->stringForKey("dict"), std::nullopt);
  EXPECT_EQ(domain->stringForKey("absent"), std::nullopt);
  // An absent key reads as false, just like a stored false; hasObject tells the two apart.
  EXPECT_FALSE(domain->boolForKey("absent"));
}

}  // namespace

}  // namespace defaults_test
