/*
 * Follows the support form from the written entry to the sent request: composing the message,
 * encoding it as JSON, choosing endpoint and key, and judging the answer. Most tests call these
 * functions directly with tables of cases. The last one sends real requests to two local HTTPS
 * servers whose certificates the fixture places in the process-wide globals before each test and
 * takes out afterwards. It shows that a redirect is followed within the endpoint's own origin and
 * refused elsewhere, so the key in the body does not travel to another server.
 */
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/defaults/Defaults.h"
#include "main/app/SupportForm.h"
#include "support/HttpsServer.h"

namespace support_form_test {

using host::defaults::Defaults;
using host::defaults::Value;
using namespace velmora;

namespace {

TEST(SupportForm, ComposesTheMessageFromWhatWasWritten) {
  struct Case {
    SupportFormEntry entry;
    // A stored value of any type: a missing version (nullopt) and one that is not text, such as
    // Value(16), both come out as "Unknown".
    std::optional<Value> version;
    std::string message;
  };
  // Expected only where the entry's last member is true. The block brings its own blank line, so
  // it follows the text directly; with that flag off and nothing written, the whole message is
  // empty.
  const std::string details = "\n\n---\nVelmora version: 1.6\nmacOS: Version 15.0 (Build 24A335)";
  const Case cases[] = {
      {{"ann@example.com", "", "It froze.", true}, Value("1.6"), "Reply email: ann@example.com\n\nIt froze." + details},
      {{"", "", "It froze.", true}, Value("1.6"), "It froze." + details},
      {{"ann@example.com", "", "It froze.", false}, Value("1.6"), "Reply email: ann@example.com\n\nIt froze."},
      {{"", "", "", false}, Value("1.6"), ""},
      {{"", "", "x", true}, std::nullopt, "x\n\n---\nVelmora version: Unknown\nmacOS: Version 15.0 (Build 24A335)"},
      {{"", "", "x", true}, Value(16), "x\n\n---\nVelmora version: Unknown\nmacOS: Version 15.0 (Build 24A335)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(composeSupportMessage(c.entry, c.version, "Version 15.0 (Build 24A335)"), c.message);
}

TEST(SupportForm, TheBodyHasExactlyFiveTextMembers) {
  // The entry's own text "p" must not show up in the body, since the message is passed separately,
  // already composed.
  auto body = supportRequestBody("KEY-1", {"", "", "p", true}, "the message");
  ASSERT_TRUE(body);
  // Comparing parsed JSON makes the order of members irrelevant, while a missing or additional
  // member still fails. The empty subject is replaced by the default one, but the empty email
  // stays an empty string.
  EXPECT_EQ(nlohmann::json::parse(*body), nlohmann::json({{"access_key", "KEY-1"},
                                                          {"subject", "Velmora Support"},
                                                          {"email", ""},
                                                          {"message", "the message"},
                                                          {"from_name", "Velmora Support"}}));
  body = supportRequestBody("KEY-1", {"ann@example.com", "Crash", "p", true}, "m");
  ASSERT_TRUE(body);
  EXPECT_EQ(nlohmann::json::parse(*body)["subject"], "Crash");
  EXPECT_EQ(nlohmann::json::parse(*body)["email"], "ann@example.com");
  // The byte 0xFF never occurs in UTF-8, so this subject cannot be written as JSON text. The
  // caller gets nullopt rather than an exception.
  EXPECT_EQ(supportRequestBody("KEY-1", {"", "\xff", "", true}, "m"), std::nullopt);

  const auto request = supportRequest({"https://forms.example/submit", "KEY-1"}, "{}");
  EXPECT_EQ(request.method, host::net::Request::Method::post);
  EXPECT_EQ(request.headers, (decltype(request.headers){{"Content-Type", "application/json"}}));
  EXPECT_EQ(request.timeout, 60);
}

TEST(SupportForm, IsConfiguredOnlyWithAnHttpsEndpointAndAKey) {
  struct Case {
    host::defaults::Dictionary stored;
    std::string builtEndpoint, builtKey;
    // nullopt stands for no configuration at all. The table compares endpoints; which key wins is
    // checked after the loop.
    std::optional<std::string> endpoint;
  };
  const std::string built = "https://built.example/submit";
  const Case cases[] = {
      {{}, built, "K", built},
      {{}, "", "K", std::nullopt},
      {{}, built, "", std::nullopt},
      {{{"SupportEndpoint", "HTTPS://forms.example/submit"}}, "", "K", "HTTPS://forms.example/submit"},
      {{{"SupportEndpoint", "http://forms.example/submit"}}, built, "K", std::nullopt},
      {{{"SupportEndpoint", "https:///submit"}}, built, "K", std::nullopt},
      {{{"SupportEndpoint", "https://forms example/submit"}}, built, "K", std::nullopt},
      {{{"SupportEndpoint", "/submit"}}, built, "K", std::nullopt},
      // A value that is not text reads as absent.
      {{{"SupportEndpoint", Value(3)}, {"SupportAccessKey", Value(true)}}, built, "K", built},
      {{{"SupportAccessKey", ""}}, built, "K", std::nullopt},
  };
  for (const auto& c : cases) {
    auto d = Defaults::inMemory(c.stored);
    auto configuration = supportConfiguration(*d, c.builtEndpoint, c.builtKey);
    EXPECT_EQ(configuration ? std::optional(configuration->endpoint) : std::nullopt, c.endpoint);
  }
  auto d = Defaults::inMemory({{"SupportAccessKey", "STORED"}});
  EXPECT_EQ(supportConfiguration(*d, built, "BUILT")->accessKey, "STORED");
}

TEST(SupportForm, OnlyA2xxAnswerWithoutAnErrorArrived) {
  using host::net::Outcome;
  using host::net::Response;
  // 299 and 300 mark the upper edge of the accepted range. An outcome with neither response nor
  // error, the last row, counts as not arrived.
  const std::pair<Outcome, bool> cases[] = {
      {{.response = Response{200, ""}}, true},
      {{.response = Response{201, ""}}, true},
      {{.response = Response{299, ""}}, true},
      {{.response = Response{300, ""}}, false},
      {{.response = Response{404, ""}}, false},
      {{.response = Response{500, ""}}, false},
      {{.error = host::core::Error{"NSURLErrorDomain", -1202, "untrusted"}}, false},
      {{}, false},
  };
  for (const auto& [outcome, arrived] : cases) EXPECT_EQ(supportRequestArrived(outcome), arrived);
}

// Gives the host the test servers' own certificates as additional trusted ones; without them the
// TLS handshake would fail before a redirect could be judged.
class TrustedRoots : public host::net::TrustBackend {
 public:
  std::vector<std::string> additionalTrustedCertificates() const override { return pems; }
  std::vector<std::string> pems;
};

// The form's request against two local servers the host trusts: the endpoint on 127.0.0.1, and one
// that answers for another host name, "localhost".
class SupportFormRedirectTest : public ::testing::Test {
 protected:
  // The globals hold a pointer to `roots`, a member of the fixture, so TearDown must reset them
  // before the fixture is destroyed.
  void SetUp() override {
    roots.pems = {certificate.pem(), elsewhereCertificate.pem()};
    host::core::ProcessGlobals::install({.trust = &roots});
  }
  void TearDown() override { host::core::ProcessGlobals::reset(); }

  // Turns the callback interface into a blocking call. The callback refers to the local promise,
  // which stays alive because get() waits until a value is set; the callback therefore has to run
  // exactly once.
  host::net::Outcome send(host::net::Request request) {
    std::promise<host::net::Outcome> done;
    host::net::send(std::move(request), [&](host::net::Outcome outcome) { done.set_value(std::move(outcome)); });
    return done.get_future().get();
  }

  // Members are built in the order of declaration, so the certificates must come before the
  // servers made from them.
  testing_support::TestCertificate certificate{"IP:127.0.0.1"};
  testing_support::TestCertificate elsewhereCertificate{"DNS:localhost"};
  testing_support::HttpsServer endpoint{certificate};
  testing_support::HttpsServer elsewhere{elsewhereCertificate};
  TrustedRoots roots;
};

TEST_F(SupportFormRedirectTest, TheKeyIsSentAgainOnlyToTheEndpointsOwnOrigin) {
  struct Case {
    const char* name;
    std::string location;
    bool arrives;
  };
  const std::string elsewherePort = std::to_string(elsewhere.port());
  // The first address differs from the endpoint in scheme and port, the second in host name and
  // port. The host trusts the second server's certificate, so a refusal there comes from the
  // change of origin and not from a failed handshake.
  const Case cases[] = {
      {"307 to an http address", "http://127.0.0.1:" + elsewherePort + "/submit", false},
      {"307 to another https host", "https://localhost:" + elsewherePort + "/submit", false},
      {"307 to the same origin", endpoint.url("/final"), true},
  };
  const auto body = supportRequestBody("SECRET-KEY", {"", "", "p", false}, "m");
  ASSERT_TRUE(body);
  std::size_t requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    endpoint.redirect("/submit", 307, c.location);
    const auto outcome = send(supportRequest({endpoint.url("/submit"), "SECRET-KEY"}, *body));
    EXPECT_EQ(supportRequestArrived(outcome), c.arrives);
    const auto received = endpoint.requests();
    // The endpoint's record grows over the whole loop. A refused redirect adds the first POST
    // alone, a followed one adds "/final" as well, so the totals run 1, 2, 4.
    ASSERT_EQ(received.size(), requests + (c.arrives ? 2 : 1));
    requests = received.size();
    EXPECT_TRUE(elsewhere.requests().empty());
    if (c.arrives) {
      // A 307 asks again with the same method and body.
      EXPECT_EQ(received.back().method, "POST");
      EXPECT_EQ(received.back().target, "/final");
      EXPECT_EQ(received.back().body, *body);
    } else {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code, host::net::redirectRefused);
      EXPECT_EQ(outcome.error->localizedDescription,
                "The server redirected the request away from its own secure address; the redirect was not followed.");
    }
  }
}

}  // namespace

}  // namespace support_form_test
