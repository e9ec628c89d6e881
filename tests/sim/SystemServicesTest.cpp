/*
 * Checks the simulated system services directly, by building a login item or a desktop and reading
 * its state, and through scripts, by comparing what a runner prints for given lines. The script
 * tests share a temporary folder as the base for file names. A desktop has to be installed before
 * the host calls answer from it, and the host is reset afterwards. The last test weaves program
 * steps between script lines, so an updater made in mid-run is printed, used and dropped in order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "host/coding/PropertyList.h"
#include "host/fs/FileSystem.h"
#include "host/system/LoginItem.h"
#include "host/system/Updater.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Workspace.h"
#include "main/app/ManualUpdatePolicy.h"
#include "sim/Desktop.h"
#include "sim/SystemServices.h"
#include "sim/runner/Runner.h"
#include "support/HttpsServer.h"
#include "support/TemporaryFolder.h"

namespace system_services_test {

using host::system::LoginItemStatus;

namespace {

TEST(LoginItemService, ChangesAsTheSystemDoesAndRefusesOnceWhenTold) {
  struct Case {
    LoginItemStatus from;
    bool registering;
    bool approval;
    std::optional<std::string> refusal;
    LoginItemStatus to;
    std::optional<std::string> error;
  };
  // Registering an enabled item succeeds quietly, but unregistering one that is not registered is
  // an error. In the last two rows the refusal wins and the status stays as it was, even with
  // approval set.
  const Case cases[] = {
      {LoginItemStatus::notRegistered, true, false, {}, LoginItemStatus::enabled, {}},
      {LoginItemStatus::notFound, true, false, {}, LoginItemStatus::enabled, {}},
      {LoginItemStatus::enabled, true, false, {}, LoginItemStatus::enabled, {}},
      {LoginItemStatus::notRegistered, true, true, {}, LoginItemStatus::requiresApproval, {}},
      {LoginItemStatus::enabled, false, false, {}, LoginItemStatus::notRegistered, {}},
      {LoginItemStatus::requiresApproval, false, false, {}, LoginItemStatus::notRegistered, {}},
      {LoginItemStatus::notRegistered,
       false,
       false,
       {},
       LoginItemStatus::notRegistered,
       "The login item is not registered."},
      {LoginItemStatus::notRegistered, true, false, "Operation not permitted.", LoginItemStatus::notRegistered,
       "Operation not permitted."},
      {LoginItemStatus::enabled, false, true, "Denied.", LoginItemStatus::enabled, "Denied."},
  };
  for (const auto& c : cases) {
    // The service takes the refusal before the approval, unlike Case. A new service for each row
    // keeps a changed status from reaching the next.
    sim::LoginItemService service{c.from, c.refusal, c.approval};
    auto error = c.registering ? service.registerItem() : service.unregisterItem();
    SCOPED_TRACE(std::string(sim::loginItemStatusName(c.from)) + (c.registering ? " register" : " unregister"));
    EXPECT_EQ(service.status, c.to);
    EXPECT_EQ(error ? std::optional(error->localizedDescription) : std::nullopt, c.error);
    EXPECT_FALSE(service.refusal) << "a refusal serves one change";
  }
}

TEST(SystemServicesFixture, SetsTheLoginItemTheSystemVersionAndInstalledApplications) {
  std::string error;
  // The json delimiter is needed because the version text has a closing bracket followed by a
  // quote, which would end a plain raw string.
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"json({
      "loginItem": "requiresApproval", "systemVersion": "Version 14.6 (Build 23G80)",
      "apps": [{"name": "Atlas", "bundleID": "com.example.Atlas", "running": false, "info": {"CFBundleShortVersionString": "2.0"}},
               {"name": "Beacon", "bundleID": "com.example.Beacon"}]})json"),
                                           &error);
  ASSERT_TRUE(desktop) << error;
  ASSERT_TRUE(desktop->install());
  EXPECT_EQ(host::system::LoginItemService::mainApp().status(), LoginItemStatus::requiresApproval);
  EXPECT_EQ(host::workspace::operatingSystemVersionString(), "Version 14.6 (Build 23G80)");
  std::vector<std::string> running;
  for (const auto& app : host::workspace::runningApplications())
    if (app.bundleIdentifier && app.bundleIdentifier->starts_with("com.example."))
      running.push_back(*app.bundleIdentifier);
  // Atlas is installed but not running, so it is absent here and still found by its bundle
  // identifier below.
  EXPECT_EQ(running, std::vector<std::string>{"com.example.Beacon"});
  auto atlas = host::workspace::urlForApplication("com.example.Atlas");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->path(), "/Applications/Atlas.app");
  auto bundle = host::workspace::Bundle::at(*atlas);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->infoValue("CFBundleShortVersionString"), host::defaults::Value("2.0"));
  // The first desktop is withdrawn from the host before the assignment below replaces it. The
  // second is not installed; its defaults are read from its own fields.
  sim::resetHost();

  desktop = sim::Desktop::fromFixture(nlohmann::json::object(), &error);
  EXPECT_EQ(desktop->loginItem.status, LoginItemStatus::notRegistered);
  EXPECT_EQ(desktop->systemVersion, "Version 15.0 (Build 24A335)");
}

TEST(SystemServicesFixture, RefusesValuesOfTheWrongShape) {
  // An application that is installed but not running can have no windows, cannot be frontmost and
  // cannot be of the finder kind, so these combinations are refused.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"loginItem": "on"})", "\"loginItem\" must be notRegistered, enabled, requiresApproval or notFound"},
      {R"({"loginItem": 1})", "\"loginItem\" must be"},
      {R"({"systemVersion": ""})", "\"systemVersion\" must be a non-empty string"},
      {R"({"apps": [{"running": "no"}]})", "apps[0].running must be true or false"},
      {R"({"apps": [{"running": false, "windows": [{}]}]})", "apps[0].running: false is for an installed application"},
      {R"({"apps": [{"running": false, "frontmost": true}]})", "apps[0].running: false is for an installed"},
      {R"({"apps": [{"kind": "finder", "running": false}]})", "apps[0].running: false is for an installed"},
  };
  for (const auto& [fixture, message] : cases) {
    std::string error;
    EXPECT_EQ(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error), nullptr) << fixture;
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

class ServiceCommandsTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a desktop installed by one test's runner does not stay
  // behind for the next.
  void TearDown() override { sim::resetHost(); }
  // The runner is gone once the text comes back; a test that must look at the desktop afterwards
  // keeps a runner of its own.
  std::string run(const std::vector<std::string>& script) {
    std::ostringstream out;
    sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
    runner.run(script);
    return out.str();
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(std::filesystem::path(folder.path()) / name) << text;
  }
  testing_support::TemporaryFolder folder{"velmora-services"};
};

TEST_F(ServiceCommandsTest, TheLoginItemPrintsAndMisbehavesOnRequest) {
  write("desktop.json", R"({"loginItem": "enabled"})");
  EXPECT_EQ(
      run({"print login-item", "desktop desktop.json", "print login-item", "fault login-item-refuse \"No.\"",
           "fault login-item-approval", "print login-item", "fault login-item-refuse", "fault login-item-approval x"}),
      "login item notRegistered\n"
      "login item enabled\n"
      "login item enabled\n"
      "error: line 7: usage: fault login-item-refuse \"TEXT\"\n"
      "error: line 8: usage: fault login-item-approval\n");
}

TEST_F(ServiceCommandsTest, UpdaterPrintsNeedTheProgramAndFaultsNeedAnUpdater) {
  // Arguments are checked before the updater is sought: "daily" and "now" get a usage line, while
  // "scheduled" gets as far as finding no updater.
  EXPECT_EQ(run({"print updater", "print update-checks", "fault update-check scheduled", "fault update-check daily",
                 "fault updater-start now"}),
            "error: line 1: not running\n"
            "error: line 2: not running\n"
            "error: line 3: no updater\n"
            "error: line 4: usage: fault update-check scheduled|probe\n"
            "error: line 5: usage: fault updater-start\n");
}

TEST_F(ServiceCommandsTest, ATrustedCertificateServesEveryDesktopOfTheRun) {
  testing_support::TestCertificate certificate{"IP:127.0.0.1"};
  write("server.pem", certificate.pem());
  write("garbage.pem", "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n");
  std::filesystem::create_directory(std::filesystem::path(folder.path()) / "folder.pem");
  std::ostringstream out;
  sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
  runner.run({"trust certificate \"missing.pem\"", "trust certificate \"garbage.pem\"", "trust certificate folder.pem",
              "trust server.pem", "trust certificate \"server.pem\""});
  EXPECT_EQ(out.str(),
            "error: line 1: no file \"missing.pem\"\n"
            "error: line 2: \"garbage.pem\" holds no PEM certificate\n"
            "error: line 3: \"folder.pem\" is not a file\n"
            "error: line 4: usage: trust certificate \"FILE\"\n");
  // The fifth line prints nothing when it succeeds, and the four failed ones have added nothing to
  // the list.
  EXPECT_EQ(runner.desktop()->additionalTrustedCertificates(), std::vector<std::string>{certificate.pem()});
  // This makes a new desktop in the same runner. Trust belongs to the run, so the certificate has
  // to be carried over to it.
  runner.run({"desktop"});
  EXPECT_EQ(runner.desktop()->additionalTrustedCertificates(), std::vector<std::string>{certificate.pem()});
}

// The program's updater as its delegate wiring will make it, reached through the runner: the feed is
// on a local server whose certificate the script trusts.
TEST_F(ServiceCommandsTest, TheUpdaterTheProgramHoldsPrintsAndTakesFaults) {
  testing_support::TestCertificate certificate{"IP:127.0.0.1"};
  testing_support::HttpsServer server{certificate};
  // The feed offers 1.6, the version the info below also gives, so the check ends in the
  // up-to-date alert.
  server.answer(200, R"({"version": "1.6"})");
  write("server.pem", certificate.pem());
  host::defaults::Dictionary info{{"CFBundleName", "Velmora"},
                                  {"CFBundleShortVersionString", "1.6"},
                                  {"UpdateFeedURL", server.url("/appcast.json")},
                                  {"UpdatePublicKey", "key"}};
  // The info names /appcast.json but the policy is given /feed.json; the printed feed and the one
  // request show that the policy's address wins.
  auto policy = std::make_shared<velmora::ManualUpdatePolicy>(server.url("/feed.json"));
  // Declared outside the steps because one makes it, another calls it and another drops it, each
  // through a captured reference.
  std::shared_ptr<host::system::StandardUpdaterController> controller;
  // Script lines, and between them what the program's wiring will do.
  const std::vector<std::variant<std::string, std::function<void()>>> steps{
      "trust certificate \"server.pem\"",
      "launch",
      [&] {
        // The info is written before the controller is made, so the updater can find its version
        // there. A failed ASSERT leaves just this step; the later ones still run.
        ASSERT_TRUE(host::fs::replaceFile(
            host::fs::URL::fileURL("/Applications/Velmora.app/Contents/Info.plist"),
            host::coding::encodePropertyList(host::defaults::Value(info), host::coding::PropertyListFormat::XML)));
        controller = std::make_shared<host::system::StandardUpdaterController>(false, policy);
        ASSERT_EQ(controller->updater().start(), std::nullopt);
      },
      "print updater",
      "fault update-check scheduled",
      "fault update-check probe",
      "wait 86400",
      "print update-checks",
      // As "Check for Updates…" would send it; the line after it settles, as a menu choice does.
      [&] { controller->checkForUpdates(); },
      "wait 0",
      "print update-checks",
      "print alerts",
      [&] { controller.reset(); },
      "print updater",
  };
  std::ostringstream out;
  sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
  std::size_t next = 0;
  // The runner asks for one line at a time, and function steps are carried out before the next
  // line is handed over; nullopt ends the script. The index moves on before a step runs, so no
  // step runs twice.
  runner.run([&]() -> std::optional<std::string> {
    while (next < steps.size()) {
      const auto& step = steps[next++];
      if (const auto* line = std::get_if<std::string>(&step)) return *line;
      std::get<std::function<void()>>(step)();
    }
    return std::nullopt;
  });
  const std::string refused = "Velmora.ManualUpdates 1 \"Use Check for Updates from the Velmora menu.\"";
  // "print update-checks" runs twice but each record appears once, so a print gives what is new
  // since the last. The policy refuses the scheduled and probe checks and lets the user's through.
  EXPECT_EQ(out.str(),
            "updater feed=\"" + server.url("/feed.json") +
                "\" automaticChecks=false automaticDownloads=false\n"
                "scheduled refused " +
                refused + "\nprobe refused " + refused +
                "\nuser-initiated allowed\n"
                "feed \"" +
                server.url("/feed.json") +
                "\" 200\n"
                "alert \"You’re up to date!\" \"Velmora 1.6 is currently the newest version available.\" [OK]\n"
                "updater none\n");
  // The refused checks and the wait of 86400 seconds sent nothing to the server.
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].target, "/feed.json");
}

}  // namespace

}  // namespace system_services_test
