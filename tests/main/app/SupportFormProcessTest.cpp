// The support form end to end, in a runner process of its own: velmora-sim posts the form to a
// local HTTPS server whose certificate is made here and handed to the runner with `trust
// certificate`. The runner and the server both have a bounded life, so a fault fails the test and
// never hangs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/HttpsServer.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace support_form_process_test {

namespace {

// Real seconds a runner may take: the network is real, so its limit is too. A run takes well under
// one; the margin is for the sanitizer build on a busy machine.
constexpr int kRunnerLimitSeconds = 60;

struct RunnerRun {
  bool finished = false;  // false: killed at the limit
  int exitCode = -1;
  std::string transcript;
};

// Runs `velmora-sim run SCRIPT`, reading what it prints, and kills it if it outlives the limit.
RunnerRun runRunner(const std::string& script) {
  RunnerRun run;
  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  std::vector<std::string> arguments{testing_support::kRunnerPath, "run", script};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = ::posix_spawn(&pid, testing_support::kRunnerPath, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  if (started != 0) {
    ::close(output[0]);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunnerLimitSeconds);
  run.finished = true;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd readable{output[0], POLLIN, 0};
    if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) == 0) {
      run.finished = false;
      ::kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t count = ::read(output[0], buffer, sizeof buffer);
    if (count <= 0) break;
    run.transcript.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(output[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

constexpr const char* kAccessKey = "11111111-2222-3333-4444-555555555555";

const std::string kForm =
    "alert \"Help & Support\" \"Tell us what went wrong and send it directly to Velmora support.\" [Send, Cancel]\n"
    "    label \"Your email:\" [510, 327.9, 69.741, 18.6]\n"
    "    field \"\" [510, 352.5, 420, 24.6] label \"Your email:\"\n"
    "    label \"Subject:\" [510, 383.1, 50.969, 18.6]\n"
    "    field \"\" [510, 407.7, 420, 24.6] label \"Subject:\"\n"
    "    label \"Describe the problem:\" [510, 438.3, 131.153, 18.6]\n"
    "    text \"\" [510, 462.9, 420, 115] label \"Describe the problem:\"\n"
    "    checkbox \"Include Velmora version and macOS details\" [on] [510, 583.9, 272.876, 19] label \"Describe the "
    "problem:\"\n";
const std::string kSent = "alert \"Message sent\" \"Your support message has been sent to Velmora.\" [OK]\n";
const std::string kNotSent =
    "alert \"Couldn’t send message\" \"Please check your internet connection and try again.\" [OK]\n";
const std::string kNotConfigured =
    "Velmora support form is not configured: SupportEndpoint must be an https address and SupportAccessKey must be "
    "set; nothing was sent.\n";
const std::string kDetails = "\n\n---\nVelmora version: 1.6\nmacOS: Version 15.0 (Build 24A335)";

class SupportFormProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(folder / "server.pem") << certificate.pem(); }

  // Writes the script into the test's folder and runs it: the form is answered with `answer`, then
  // sent from the status menu.
  RunnerRun send(const std::string& endpoint, const std::string& answer, bool trusted = true) {
    std::ofstream script(folder / "support.vsim");
    if (trusted) script << "trust certificate \"server.pem\"\n";
    script << "desktop\n"
           << "defaults write SupportEndpoint " << nlohmann::json(endpoint).dump() << "\n"
           << "defaults write SupportAccessKey \"" << kAccessKey << "\"\n"
           << "launch\n"
           << "answer alert \"Send\"" << (answer.empty() ? "" : " " + answer) << "\n"
           << "status-menu \"Help & Support…\"\n"
           << "print alerts\n"
           << "print log\n";
    script.close();
    auto run = runRunner(folder / "support.vsim");
    EXPECT_TRUE(run.finished) << "the runner was killed after " << kRunnerLimitSeconds << " s:\n" << run.transcript;
    return run;
  }

  testing_support::TemporaryFolder folder{"velmora-support-form"};
  testing_support::TestCertificate certificate{"IP:127.0.0.1"};
  testing_support::HttpsServer server{certificate};
};

TEST_F(SupportFormProcessTest, SendingPostsExactlyTheFiveMembersOnceAndSaysTheyArrived) {
  server.answer(201, R"({"success": true})");
  const auto run = send(server.url("/submit"), R"({"Your email:": "  ann@example.com ", "Subject:": " Crash\n", )"
                                               R"("Describe the problem:": "\nIt froze.\n"})");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.transcript, kForm + kSent);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/submit");
  EXPECT_NE(request.head.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << request.head;
  const auto body = nlohmann::json::parse(request.body);
  EXPECT_EQ(body, nlohmann::json({{"access_key", kAccessKey},
                                  {"subject", "Crash"},
                                  {"email", "ann@example.com"},
                                  {"message", "Reply email: ann@example.com\n\nIt froze." + kDetails},
                                  {"from_name", "Velmora Support"}}));
  EXPECT_EQ(run.transcript.find(kAccessKey), std::string::npos) << "the key is never printed";
}

TEST_F(SupportFormProcessTest, OnlyA2xxAnswerFromATrustedServerCountsAndAnHttpEndpointSendsNothing) {
  struct Case {
    const char* name;
    int status;
    bool trusted;
    std::string endpoint;
    std::string answer;
    std::string shown;
    std::optional<nlohmann::json> received;  // the body that reached the server, if one did
  };
  const auto submit = server.url("/submit");
  const auto empty = nlohmann::json({{"access_key", kAccessKey},
                                     {"subject", "Velmora Support"},
                                     {"email", ""},
                                     {"message", ""},
                                     {"from_name", "Velmora Support"}});
  const Case cases[] = {
      {"an empty form still posts", 200, true, submit, R"({"Include Velmora version and macOS details": false})", kSent,
       empty},
      {"299 is the last success", 299, true, submit, "", kSent, std::nullopt},
      {"300 is no success", 300, true, submit, "", kNotSent, std::nullopt},
      {"not found", 404, true, submit, "", kNotSent, std::nullopt},
      {"a server error", 500, true, submit, "", kNotSent, std::nullopt},
      {"an untrusted certificate", 200, false, submit, "", kNotSent, std::nullopt},
      {"an http endpoint", 200, true, "http://127.0.0.1:" + std::to_string(server.port()) + "/submit", "",
       kNotConfigured, std::nullopt},
  };
  std::size_t requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer(c.status, "");
    const auto run = send(c.endpoint, c.answer, c.trusted);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.transcript, kForm + c.shown);
    // Nothing reaches a server the runner does not trust, nor one behind an http address.
    const bool reaches = c.trusted && c.endpoint == submit;
    ASSERT_EQ(server.requests().size(), requests + (reaches ? 1 : 0));
    if (reaches) ++requests;
    if (c.received) {
      EXPECT_EQ(nlohmann::json::parse(server.requests().back().body), *c.received);
    }
  }
}

}  // namespace

}  // namespace support_form_process_test
