/*
 * Checks the nesting limit for JSON texts and values, the compact text of sim::jsonText, and the
 * escaping that keeps a text on one output line. The limit is tried from both sides: exactly
 * kMaxJSONDepth levels pass and one more is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/Notation.h"

namespace notation_test {

namespace {

std::string nestedArrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(ParseJSON, RefusesNestingDeeperThanTheLimitWithoutRecursing) {
  std::string error;
  EXPECT_TRUE(sim::parseJSON(nestedArrays(sim::kMaxJSONDepth), &error)) << error;
  EXPECT_TRUE(sim::parseJSON(R"({"a": )" + nestedArrays(sim::kMaxJSONDepth - 1) + "}", &error)) << error;
  // The third text is never closed, yet its error is about depth, so the limit is judged before
  // the syntax is.
  for (const auto& text : {nestedArrays(sim::kMaxJSONDepth + 1), nestedArrays(20000), std::string(20000, '[') + "1",
                           R"({"a": )" + nestedArrays(sim::kMaxJSONDepth) + "}"}) {
    error.clear();
    EXPECT_FALSE(sim::parseJSON(text, &error)) << text.size();
    EXPECT_EQ(error, "JSON nested deeper than 256 levels");
  }
  EXPECT_FALSE(sim::parseJSON("{\"a\": ", &error));
  EXPECT_EQ(error, "not JSON");
}

TEST(NestedDeeperThan, CountsListsAndDictionariesAndLooksNoFurtherThanAsked) {
  using host::defaults::Dictionary;
  using host::defaults::List;
  using host::defaults::Value;
  auto nested = [](int levels) {
    Value value = std::int64_t{1};
    // Even steps wrap in a dictionary and odd ones in a list, so three levels give
    // {"k":[{"k":1}]}.
    for (int i = 0; i < levels; ++i) value = i % 2 ? Value(List{value}) : Value(Dictionary{{"k", value}});
    return value;
  };
  EXPECT_FALSE(sim::nestedDeeperThan(Value("text"), 0));
  EXPECT_FALSE(sim::nestedDeeperThan(nested(sim::kMaxJSONDepth), sim::kMaxJSONDepth));
  EXPECT_TRUE(sim::nestedDeeperThan(nested(sim::kMaxJSONDepth + 1), sim::kMaxJSONDepth));
  EXPECT_EQ(sim::jsonText(nested(3)), R"({"k":[{"k":1}]})");
}

TEST(LineText, KeepsEveryTextOnOneLine) {
  // A real line break turns into two characters; a backslash already in the text stays single.
  EXPECT_EQ(sim::lineText("a\nb\r\nc\\n"), "a\\nb\\r\\nc\\n");
  EXPECT_EQ(sim::lineText("Say \"hi\""), "Say \"hi\"");
}

}  // namespace

}  // namespace notation_test
