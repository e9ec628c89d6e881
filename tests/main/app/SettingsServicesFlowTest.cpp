// The manual updater end to end: the runner drives the program, whose HTTPS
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

namespace settings_services_flow_test {

namespace {

// Each test gets a fresh folder, certificate and server. The certificate's PEM is in the folder
// before the test body starts, and run() makes that folder the runner's base, so scripts can name
// server.pem and desktop.json without a path.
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
    // The feed's address is known only once the server exists, so the desktop file is written at
    // run time. Tests call this inside run()'s argument list, which writes the file before the
    // runner starts.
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
  // Declared after the certificate because members are built in declaration order and the server
  // needs a finished certificate.
  testing_support::HttpsServer server{certificate};
};

TEST_F(SettingsServicesFlowTest, CheckForUpdatesFetchesTheFeedOncePerChoiceAndNeverOtherwise) {
  server.answer(200, R"({"version": "1.7"})");
  // Two days of 86400 seconds pass before the first choice and its first print gives nothing, so
  // the expected text starts with that choice. The last print shows one check, not two, because
  // printing empties the list; it also covers the day waited after the second choice.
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
  // With no trust command in this script the connection fails, so the check is logged as an error
  // in place of a status.
  const auto out =
      run({updaterDesktop(), "launch", "status-menu \"Check for Updates…\"", "print update-checks", "print alerts"});
  EXPECT_EQ(out, "user-initiated allowed\nfeed \"" + server.url("/appcast.json") +
                     "\" error\n"
                     "alert \"Update Error!\" \"An error occurred in retrieving update information. Please try again "
                     "later.\" [OK]\n");
  // The certificate is refused during the TLS handshake, before the HTTP request is sent.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace

}  // namespace settings_services_flow_test
