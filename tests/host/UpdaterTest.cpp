/*
 * Runs the updater against a simulated desktop and a local HTTPS server, and tests version
 * comparison by itself. The program's information list supplies the feed address and public key,
 * while a fake delegate permits or refuses each kind of check and may name another feed. A check
 * passes from the controller or updater through the delegate to the server, and ends in an alert
 * and in the desktop's log of update checks. Fetching is asynchronous, so tests settle the run
 * loop before they look at results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/coding/PropertyList.h"
#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/fs/FileSystem.h"
#include "host/system/Updater.h"
#include "sim/Desktop.h"
#include "support/HttpsServer.h"

namespace updater_test {

using host::system::UpdateCheck;
using host::system::Updater;

namespace {

TEST(CompareVersions, ComparesPartByPartAndNumbersAsNumbers) {
  // Parts are compared from the left, and a missing numeric part counts as zero, so 1.6 equals
  // 1.6.0. Numbers compare by value: 1.10 is above 1.9 because 10 > 9, and 01 equals 1. A letter
  // suffix ranks above none. The twenty-digit part doesn't fit in 64 bits, so the comparison can't
  // depend on converting parts to a built-in integer.
  const std::tuple<const char*, const char*, int> cases[] = {
      {"1.6", "1.6", 0},   {"1.6", "1.6.0", 0},
      {"1.7", "1.6", 1},   {"1.10", "1.9", 1},
      {"2", "1.99.9", 1},  {"1.6", "1.6.1", -1},
      {"01.6", "1.6", 0},  {"1.6b", "1.6a", 1},
      {"1.6", "1.6b", -1}, {"99999999999999999999", "1", 1},
      {"", "0", 0},
  };
  for (const auto& [a, b, expected] : cases) {
    SCOPED_TRACE(std::string(a) + " vs " + b);
    EXPECT_EQ(host::system::compareVersions(a, b), expected);
    // Swapping the arguments has to flip the sign, which also tests every unequal row from the
    // other side.
    EXPECT_EQ(host::system::compareVersions(b, a), -expected);
  }
}

// Answers the feed it was given and allows the kinds it was told to.
class FakeDelegate : public host::system::UpdaterDelegate {
 public:
  std::optional<std::string> feedURLString(const Updater&) const override { return feed; }
  // An empty result is permission and an error is a refusal. The kind is recorded before the
  // decision, so refused checks appear in the list too.
  std::optional<host::core::Error> mayPerformUpdateCheck(UpdateCheck kind, const Updater&) const override {
    asked.push_back(kind);
    if (kind == UpdateCheck::userInitiated) return std::nullopt;
    return host::core::Error{"Test", 7, "Not now."};
  }
  // While this is unset, the updater falls back on the feed address in the information list.
  std::optional<std::string> feed;
  // Mutable because the interface asks through a const method.
  mutable std::vector<UpdateCheck> asked;
};

// A desktop whose program bundle names an update feed on a local server that the desktop trusts.
class UpdaterTest : public ::testing::Test {
 protected:
  // The information list is written after the desktop is installed, since it belongs to the
  // program bundle there. The program's version is 1.6 and the server offers 1.7, so by default a
  // check finds an update.
  void SetUp() override {
    desktop = sim::Desktop::plain();
    desktop->trustCertificate(certificate.pem());
    ASSERT_TRUE(desktop->install());
    info({{"UpdateFeedURL", server.url("/feed.json")}, {"UpdatePublicKey", "c2lnbmluZy1rZXk="}});
    server.answer(200, R"({"version": "1.7"})");
  }
  void TearDown() override {
    // Lets the updater go while the host it runs on is still there.
    controller.reset();
    sim::resetHost();
  }

  // The program's information list: the desktop's own entries with these added.
  void info(const host::defaults::Dictionary& entries) {
    host::defaults::Dictionary all{{"CFBundleIdentifier", "local.drelbrook.Velmora"},
                                   {"CFBundleName", "Velmora"},
                                   {"CFBundleShortVersionString", "1.6"}};
    for (const auto& [key, value] : entries) all[key] = value;
    ASSERT_TRUE(host::fs::replaceFile(
        host::fs::URL::fileURL("/Applications/Velmora.app/Contents/Info.plist"),
        host::coding::encodePropertyList(host::defaults::Value(all), host::coding::PropertyListFormat::XML)));
  }
  // The false argument leaves starting to the explicit start() call, which returns no error on
  // success. The reference stays valid only as long as the fixture holds the controller.
  Updater& started() {
    controller = std::make_shared<host::system::StandardUpdaterController>(false, delegate);
    EXPECT_EQ(controller->updater().start(), std::nullopt);
    return controller->updater();
  }
  // Taking the alerts also empties the desktop's list, so each call returns just those shown since
  // the last one.
  std::vector<std::string> alertMessages() {
    std::vector<std::string> messages;
    for (const auto& alert : desktop->takeAlerts()) messages.push_back(alert.message + " | " + alert.informative);
    return messages;
  }

  testing_support::TestCertificate certificate{"IP:127.0.0.1"};
  testing_support::HttpsServer server{certificate};
  std::unique_ptr<sim::Desktop> desktop;
  std::shared_ptr<FakeDelegate> delegate = std::make_shared<FakeDelegate>();
  std::shared_ptr<host::system::StandardUpdaterController> controller;
};

TEST_F(UpdaterTest, StartsOnlyWithAPublicKeyAFeedAndTheDesktopsConsent) {
  // Builds a new controller for every attempt, so each start sees the information list as it was
  // last written. Creating one must not yet make its updater the current one.
  auto startError = [this] {
    controller = std::make_shared<host::system::StandardUpdaterController>(false, delegate);
    EXPECT_FALSE(Updater::current()) << "created without starting";
    auto error = controller->updater().start();
    return error ? error->localizedDescription : std::string("started");
  };
  info({{"UpdateFeedURL", server.url("/feed.json")}});
  EXPECT_EQ(startError(), "The application has no public key for checking its updates.");
  info({{"UpdateFeedURL", server.url("/feed.json")}, {"UpdatePublicKey", ""}});
  EXPECT_EQ(startError(), "The application has no public key for checking its updates.");
  info({{"UpdatePublicKey", "key"}});
  EXPECT_EQ(startError(), "The application has no address for its update feed.");
  info({{"UpdateFeedURL", server.url("/feed.json")}, {"UpdatePublicKey", "key"}});
  // The key and the feed are both present here, so the failure comes from the desktop alone. A
  // failed start leaves no current updater.
  desktop->updaterStartFails = true;
  EXPECT_EQ(startError(), "The updater could not be started.");
  EXPECT_FALSE(Updater::current());
  desktop->updaterStartFails = false;
  EXPECT_EQ(startError(), "started");
  EXPECT_EQ(Updater::current().get(), &controller->updater());
  // The current updater is known but not kept alive by that record: dropping the controller is
  // enough to clear it.
  controller.reset();
  EXPECT_FALSE(Updater::current()) << "the program let its updater go";
}

TEST_F(UpdaterTest, AStoredOverrideWinsOverTheDelegateWhichWinsOverTheInformationList) {
  auto& updater = started();
  // The sources are added from the weakest to the strongest on one running updater. Each answer
  // changes at once, so the address is looked up on every call and not fixed at start.
  EXPECT_EQ(updater.feedURL(), server.url("/feed.json"));
  delegate->feed = "https://delegate.example/feed.json";
  EXPECT_EQ(updater.feedURL(), "https://delegate.example/feed.json");
  host::defaults::Defaults::standard()->set("UpdateFeedURLOverride", "https://remembered.example/feed.json");
  EXPECT_EQ(updater.feedURL(), "https://remembered.example/feed.json");
}

TEST_F(UpdaterTest, FlagsLiveInTheStandardDefaults) {
  auto& updater = started();
  EXPECT_FALSE(updater.automaticallyChecksForUpdates());
  EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
  updater.setAutomaticallyChecksForUpdates(true);
  // Storing false explicitly leaves an entry in the defaults, which the check below tells apart
  // from a flag that was never set.
  updater.setAutomaticallyDownloadsUpdates(false);
  EXPECT_EQ(host::defaults::Defaults::standard()->object("UpdateAutomaticChecks"), host::defaults::Value(true));
  EXPECT_EQ(host::defaults::Defaults::standard()->object("UpdateAutomaticInstalls"), host::defaults::Value(false));
  EXPECT_TRUE(updater.automaticallyChecksForUpdates());
}

TEST_F(UpdaterTest, AnAllowedCheckFetchesTheFeedOnceAndSaysWhatItFoundInOneAlert) {
  // A newer version, the same version, a failed status and a body that isn't JSON. The 500 answer
  // carries version 9 to show that a body is not used when the status is an error.
  const std::pair<std::pair<int, std::string>, std::string> cases[] = {
      {{200, R"({"version": "1.7"})"},
       "A new version of Velmora is available! | Velmora 1.7 is available; you have 1.6. Updates are not downloaded "
       "or installed on this machine."},
      {{200, R"({"version": "1.6"})"}, "You’re up to date! | Velmora 1.6 is currently the newest version available."},
      {{500, R"({"version": "9"})"},
       "Update Error! | An error occurred in retrieving update information. Please try again later."},
      {{200, "<rss/>"}, "Update Error! | An error occurred in retrieving update information. Please try again later."},
  };
  auto& updater = started();
  std::size_t fetches = 0;
  for (const auto& [answer, alert] : cases) {
    SCOPED_TRACE(answer.second);
    server.answer(answer.first, answer.second);
    // The controller's check counts as user-initiated, the one kind that the fake delegate allows.
    controller->checkForUpdates();
    host::core::RunLoop::main().settle();
    // The server's list of requests grows over the whole test, so the expected size rises by one
    // per case. Alerts and logged checks are taken out each time and are compared on their own.
    EXPECT_EQ(server.requests().size(), ++fetches);
    EXPECT_EQ(server.requests().back().method, "GET");
    EXPECT_EQ(server.requests().back().target, "/feed.json");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{alert});
    EXPECT_EQ(desktop->takeUpdateChecks(),
              (std::vector<std::string>{"user-initiated allowed",
                                        "feed \"" + server.url("/feed.json") + "\" " + std::to_string(answer.first)}));
  }
  // A finished check, failed or not, leaves the updater ready for the next.
  EXPECT_TRUE(updater.canCheckForUpdates());
  EXPECT_EQ(delegate->asked, std::vector<UpdateCheck>(4, UpdateCheck::userInitiated));
}

TEST_F(UpdaterTest, ARefusedCheckFetchesNothingAndAFailedFetchIsAnError) {
  auto& updater = started();
  // The fake delegate refuses both kinds. The log shows the error's domain, code and message, but
  // the user sees no alert.
  updater.checkForUpdates(UpdateCheck::scheduled);
  updater.checkForUpdates(UpdateCheck::probe);
  host::core::RunLoop::main().settle();
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(desktop->takeUpdateChecks(),
            (std::vector<std::string>{"scheduled refused Test 7 \"Not now.\"", "probe refused Test 7 \"Not now.\""}));

  // Plain http to the port where the server expects TLS. The check is allowed but no request
  // arrives, so the log ends in "error" where a status would stand, and the user is told in one
  // alert.
  delegate->feed = "http://127.0.0.1:" + std::to_string(server.port()) + "/feed.json";
  controller->checkForUpdates();
  host::core::RunLoop::main().settle();
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(desktop->takeUpdateChecks(),
            (std::vector<std::string>{"user-initiated allowed", "feed \"" + *delegate->feed + "\" error"}));
  EXPECT_EQ(alertMessages().size(), 1u);
}

TEST_F(UpdaterTest, NeverChecksByItselfWhileAutomaticCheckingIsOff) {
  auto& updater = started();
  // Three days of 86400 seconds each. With the flag off, not even the delegate is asked.
  for (int day = 0; day < 3; ++day) host::core::RunLoop::main().advance(86400);
  EXPECT_TRUE(delegate->asked.empty());
  EXPECT_TRUE(server.requests().empty());

  // Turned on, it asks about a scheduled check once a day; turned off again, it stops.
  updater.setAutomaticallyChecksForUpdates(true);
  // One day brings exactly one question. The delegate refuses scheduled checks, which is why the
  // server still sees no request at the end.
  host::core::RunLoop::main().advance(86400);
  EXPECT_EQ(delegate->asked, std::vector<UpdateCheck>{UpdateCheck::scheduled});
  updater.setAutomaticallyChecksForUpdates(false);
  host::core::RunLoop::main().advance(86400);
  EXPECT_EQ(delegate->asked, std::vector<UpdateCheck>{UpdateCheck::scheduled});
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdaterTest, NothingChecksBeforeTheUpdaterHasStarted) {
  controller = std::make_shared<host::system::StandardUpdaterController>(false, delegate);
  // Without start() the request ends before the delegate is consulted, so neither a question nor a
  // fetch is recorded.
  controller->checkForUpdates();
  host::core::RunLoop::main().settle();
  EXPECT_TRUE(delegate->asked.empty());
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace

}  // namespace updater_test
