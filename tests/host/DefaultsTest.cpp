#include "host/defaults/Defaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/coding/PropertyList.h"
#include "support/Printers.h"
#include "support/TemporaryFolder.h"

using namespace host::defaults;

namespace {

TEST(ValueReadings, BooleanReadingFollowsTheDomainRules) {
  struct Case {
    Value value;
    bool expected;
  };
  const Case cases[] = {
      {true, true},          {false, false},       {Value(0), false},    {Value(-3), true},
      {0.0, false},          {0.5, true},          {"yes", true},        {" YES\n", true},
      {"True", true},        {"1", true},          {"-7", true},         {"0", false},
      {"000", false},        {"no", false},        {"", false},          {"1.5", false},
      {"12abc", false},      {List{true}, false},  {Data{{'1'}}, false}, {Date{1}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.boolReading(), c.expected);
}

TEST(ValueReadings, NumberReadingFollowsTheDomainRules) {
  struct Case {
    Value value;
    double expected;
  };
  const Case cases[] = {
      {true, 1},       {false, 0},     {Value(42), 42},   {2.5, 2.5},        {"  3.25 apples", 3.25},
      {"-2", -2},      {"abc", 0},     {"", 0},           {"0x10", 0},       {"inf", 0},
      {List{1}, 0},    {Date{5}, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.value.numberReading(), c.expected);
}

class FileDomainTest : public ::testing::Test {
 protected:
  testing_support::TemporaryFolder folder{"velmora-defaults"};
  std::string path = (folder / "Library/Preferences/domain.plist").string();
};

TEST_F(FileDomainTest, EveryKindSurvivesAWriteAndAFreshRead) {
  const Dictionary values{
      {"bool", true},
      {"negative", Value(-12)},
      {"real", 0.75},
      {"text", "Grüße"},
      {"data", Data{{0, 1, 255}}},
      {"date", Date{788918400}},  // XML keeps whole seconds, as the platform does
      {"list", List{"a", Value(1), List{}}},
      {"dict", Dictionary{{"com.apple.finder", "macOSFirst"}}},
  };
  auto domain = Defaults::atPath(path);
  for (const auto& [key, value] : values) ASSERT_TRUE(domain->set(key, value));
  EXPECT_EQ(Defaults::atPath(path)->dictionaryRepresentation(), values);

  ASSERT_TRUE(domain->remove("real"));
  EXPECT_FALSE(Defaults::atPath(path)->hasObject("real"));
  // Only the target remains in the folder: the write went through a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "Library/Preferences"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(FileDomainTest, UnreadableFileReadsAsEmptyAndIsReplacedByTheNextWrite) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "not a property list";
  auto domain = Defaults::atPath(path);
  EXPECT_TRUE(domain->dictionaryRepresentation().empty());
  ASSERT_TRUE(domain->set("HideHelp", false));
  EXPECT_EQ(Defaults::atPath(path)->object("HideHelp"), Value(false));
}

TEST_F(FileDomainTest, ReadOnlyDomainIgnoresWrites) {
  Defaults::atPath(path)->set("key", "stored");
  auto domain = Defaults::atPath(path, /*readOnly=*/true);
  EXPECT_FALSE(domain->set("key", "changed"));
  EXPECT_EQ(Defaults::atPath(path)->stringForKey("key"), "stored");
}

TEST(TypedReadings, TextListsAndTextOfOtherKinds) {
  auto domain = Defaults::inMemory({{"texts", List{"a", "b"}},
                                    {"mixed", List{"a", Value(1)}},
                                    {"number", Value(3)},
                                    {"dict", Dictionary{}}});
  EXPECT_EQ(domain->stringArrayForKey("texts"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(domain->stringArrayForKey("mixed"), std::nullopt);
  EXPECT_EQ(domain->stringArrayForKey("number"), std::nullopt);
  EXPECT_EQ(domain->stringForKey("number"), "3");
  EXPECT_EQ(domain->stringForKey("dict"), std::nullopt);
  EXPECT_EQ(domain->stringForKey("absent"), std::nullopt);
  EXPECT_FALSE(domain->boolForKey("absent"));
}

TEST(PropertyListCoding, BinaryAndXMLDecodeToTheSameValue) {
  const Value value = Dictionary{{"tags", List{"Red\n6", "Work"}}, {"n", Value(-1)}};
  for (auto format : {host::coding::PropertyListFormat::XML, host::coding::PropertyListFormat::Binary})
    EXPECT_EQ(host::coding::decodePropertyList(host::coding::encodePropertyList(value, format)), value);
  EXPECT_EQ(host::coding::decodePropertyList("garbage"), std::nullopt);
  EXPECT_EQ(host::coding::decodePropertyList(""), std::nullopt);
}

}  // namespace
