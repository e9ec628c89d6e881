/*
 * Checks two decisions about updates: which kinds of check may run, and which stored feed and key
 * values give a usable feed address. Both tests walk a table of inputs and expected results, with
 * an empty optional meaning "no refusal" in the first and "no feed" in the second.
 */
#include <gtest/gtest.h>

#include <memory>

#include "main/app/ManualUpdatePolicy.h"

namespace manual_update_policy_test {

using host::system::UpdateCheck;

namespace {

TEST(ManualUpdatePolicy, AllowsOnlyTheChecksTheUserStarts) {
  const host::core::Error refused{"Velmora.ManualUpdates", 1, "Use Check for Updates from the Velmora menu."};
  const std::pair<UpdateCheck, std::optional<host::core::Error>> cases[] = {
      {UpdateCheck::userInitiated, std::nullopt},
      {UpdateCheck::scheduled, refused},
      {UpdateCheck::probe, refused},
  };
  // Shared, because the updater is given the policy too while the test goes on calling it
  // directly.
  auto policy = std::make_shared<velmora::ManualUpdatePolicy>("https://updates.example/feed.json");
  host::system::Updater updater{policy};
  for (const auto& [kind, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(kind));
    // The free function and the policy method are held to the same answer, so neither can change
    // alone.
    EXPECT_EQ(velmora::manualUpdateCheckRefusal(kind), expected);
    EXPECT_EQ(policy->mayPerformUpdateCheck(kind, updater), expected);
  }
  EXPECT_EQ(policy->feedURLString(updater), "https://updates.example/feed.json");
}

}  // namespace

namespace {

TEST(ManualUpdatePolicy, NeedsAnHttpsFeedWithAHostAndAPublicKey) {
  using host::defaults::Value;
  struct Case {
    std::optional<Value> feed, key;
    std::optional<std::string> expected;
  };
  const std::string feed = "https://updates.example/appcast.json";
  // The capital HTTPS row shows that the scheme matches in either case and that the address comes
  // back as it was stored. The rows with 3 and true hold values that are not strings, which count
  // as missing and are not converted.
  const Case cases[] = {
      {Value(feed), Value("cHVibGlj"), feed},
      {Value("HTTPS://updates.example/a"), Value("k"), "HTTPS://updates.example/a"},
      {Value("http://updates.example/appcast.json"), Value("k"), std::nullopt},
      {Value("https:///appcast.json"), Value("k"), std::nullopt},
      {Value("not an address"), Value("k"), std::nullopt},
      {Value(3), Value("k"), std::nullopt},
      {std::nullopt, Value("k"), std::nullopt},
      {Value(feed), Value(""), std::nullopt},
      {Value(feed), Value(true), std::nullopt},
      {Value(feed), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(velmora::manualUpdateFeed(c.feed, c.key), c.expected);
}

}  // namespace

}  // namespace manual_update_policy_test
