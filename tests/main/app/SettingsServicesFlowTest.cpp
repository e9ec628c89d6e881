// The support form and the manual updater end to end: the runner drives the program, whose HTTPS
// goes to a local server with a certificate made here and trusted through the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sim/Desktop.h"
#include "sim/runner/Runner.h"
#include "support/HttpsServer.h"
#include "support/TemporaryFolder.h"

namespace {

class SettingsServicesFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { write("server.pem", certificate.pem()); }
  void TearDown() override { sim::resetHost(); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(std::filesystem::path(folder.path()) / name) << text;
  }
  std::string run(const std::vector<std::string>& script) {
    std::ostringstream out;
    sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
    runner.run(script);
    return out.str();
  }
  // A desktop whose program names the server's feed and has a public key.
  std::string updaterDesktop() {
    write("desktop.json", nlohmann::json{{"velmora",
                                          {{"info",
                                            {{"UpdateFeedURL", server.url("/appcast.json")},
                                             {"UpdatePublicKey", "cHVibGlj"},
                                             {"CFBundleShortVersionString", "1.6"}}}}}}
                              .dump());
    return "desktop desktop.json";
  }

  testing_support::TemporaryFolder folder{"velmora-settings-services"};
  testing_support::TestCertificate certificate{"IP:127.0.0.1"};
  testing_support::HttpsServer server{certificate};
};

// The support form's configuration for a run: the server's endpoint and a key in the settings.
std::vector<std::string> supportSettings(const std::string& endpoint) {
  return {"defaults write SupportEndpoint \"" + endpoint + "\"",
          "defaults write SupportAccessKey \"11111111-2222-3333-4444-555555555555\""};
}

TEST_F(SettingsServicesFlowTest, TheSupportFormPostsItsFiveMembersAndSaysWhetherTheyArrived) {
  server.answer(201, R"({"success":true})");
  std::vector<std::string> script{"trust certificate \"server.pem\"", "desktop"};
  for (auto& line : supportSettings(server.url("/submit"))) script.push_back(line);
  script.insert(script.end(),
                {"launch", R"(answer alert "Send" {"field 1": "  ann@example.com ", "text 1": "It froze.\n"})",
                 "status-menu \"Help & Support…\"", "print alerts", "print log"});
  const auto out = run(script);
  EXPECT_NE(out.find("alert \"Help & Support\" \"Tell us what went wrong and send it directly to Velmora support.\" "
                     "[Send, Cancel]\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("alert \"Message sent\" \"Your support message has been sent to Velmora.\" [OK]\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("11111111-2222"), std::string::npos) << "the key is never printed";
  ASSERT_EQ(server.requests().size(), 1u);
  const auto& request = server.requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/submit");
  EXPECT_NE(request.head.find("\r\nContent-Type: application/json"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(request.body),
            nlohmann::json({{"access_key", "11111111-2222-3333-4444-555555555555"},
                            {"subject", "Velmora Support"},
                            {"email", "ann@example.com"},
                            {"message",
                             "Reply email: ann@example.com\n\nIt froze.\n\n---\nVelmora version: 1.6\nmacOS: Version "
                             "15.0 (Build 24A335)"},
                            {"from_name", "Velmora Support"}}));
}

TEST_F(SettingsServicesFlowTest, FailuresShowCouldNotSendAndAnUnusableEndpointSendsNothing) {
  struct Case {
    const char* name;
    bool trusted;
    int status;
    std::string endpoint;
    std::string shown;
  };
  const std::string failed =
      "alert \"Couldn’t send message\" \"Please check your internet connection and try again.\" [OK]\n";
  const Case cases[] = {
      {"a server error", true, 500, server.url("/submit"), failed},
      {"not found", true, 404, server.url("/submit"), failed},
      {"an untrusted certificate", false, 200, server.url("/submit"), failed},
      {"an http endpoint", true, 200, "http://127.0.0.1:" + std::to_string(server.port()) + "/submit", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer(c.status, "");
    std::vector<std::string> script;
    if (c.trusted) script.push_back("trust certificate \"server.pem\"");
    script.push_back("desktop");
    for (auto& line : supportSettings(c.endpoint)) script.push_back(line);
    script.insert(script.end(), {"launch", "status-menu \"Help & Support…\"", "print alerts", "print log"});
    const auto out = run(script);
    const auto form = out.find("alert \"Help & Support\"");
    ASSERT_NE(form, std::string::npos) << out;
    if (c.shown.empty()) {
      EXPECT_EQ(out.find("alert \"Message sent\""), std::string::npos) << out;
      EXPECT_EQ(out.find("alert \"Couldn’t send message\""), std::string::npos) << out;
      EXPECT_NE(out.find("Velmora support form is not configured"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    }
    sim::resetHost();
  }
  // Only the two trusted requests reached the server; the http endpoint and the untrusted
  // connection sent nothing.
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(SettingsServicesFlowTest, CheckForUpdatesFetchesTheFeedOncePerChoiceAndNeverOtherwise) {
  server.answer(200, R"({"version": "1.7"})");
  const auto out = run({"trust certificate \"server.pem\"", updaterDesktop(), "launch", "wait 86400", "wait 86400",
                        "print update-checks", "status-menu \"Check for Updates…\"", "print update-checks",
                        "print alerts", "status-menu \"Check for Updates…\"", "wait 86400", "print update-checks"});
  const std::string feed = "feed \"" + server.url("/appcast.json") + "\" 200\n";
  EXPECT_EQ(out,
            "user-initiated allowed\n" + feed +
                "alert \"A new version of Velmora is available!\" \"Velmora 1.7 is available; you have 1.6. Updates "
                "are not downloaded or installed on this machine.\" [OK]\n"
                "user-initiated allowed\n" +
                feed);
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[0].method, "GET");
}

TEST_F(SettingsServicesFlowTest, AnUntrustedFeedIsAnUpdateError) {
  const auto out =
      run({updaterDesktop(), "launch", "status-menu \"Check for Updates…\"", "print update-checks", "print alerts"});
  EXPECT_EQ(out, "user-initiated allowed\nfeed \"" + server.url("/appcast.json") +
                     "\" error\n"
                     "alert \"Update Error!\" \"An error occurred in retrieving update information. Please try again "
                     "later.\" [OK]\n");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
