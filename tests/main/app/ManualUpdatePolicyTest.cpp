#include <gtest/gtest.h>

#include <memory>

#include "main/app/ManualUpdatePolicy.h"

using host::system::UpdateCheck;

namespace {

TEST(ManualUpdatePolicy, AllowsOnlyTheChecksTheUserStarts) {
  const host::core::Error refused{"Velmora.ManualUpdates", 1, "Use Check for Updates from the Velmora menu."};
  const std::pair<UpdateCheck, std::optional<host::core::Error>> cases[] = {
      {UpdateCheck::userInitiated, std::nullopt},
      {UpdateCheck::scheduled, refused},
      {UpdateCheck::probe, refused},
  };
  auto policy = std::make_shared<velmora::ManualUpdatePolicy>("https://updates.example/feed.json");
  host::system::Updater updater{policy};
  for (const auto& [kind, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(velmora::manualUpdateCheckRefusal(kind), expected);
    EXPECT_EQ(policy->mayPerformUpdateCheck(kind, updater), expected);
  }
  EXPECT_EQ(policy->feedURLString(updater), "https://updates.example/feed.json");
}

}  // namespace
