/*
 * Runs the HTTPS client against a local server and compares each outcome with the requests the
 * server recorded. The fixture's send turns the asynchronous call into a blocking one, so a test
 * can set up the server, send, and then check both sides in order. Which certificates count as
 * trusted comes from a list in the fixture that a test may change before it sends. Where a request
 * must be refused, the tests check for an error and that no request reached the server.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "host/core/Log.h"
#include "host/core/ProcessGlobals.h"
#include "host/net/Http.h"
#include "support/HttpsServer.h"

namespace net_test {

using host::net::Outcome;
using host::net::Request;

namespace {

// Hands out a copy of `pems` on each call. Tests change the list after SetUp has installed this
// object, so the change counts only if the host asks again after that.
class TrustedRoots : public host::net::TrustBackend {
 public:
  std::vector<std::string> additionalTrustedCertificates() const override { return pems; }
  std::vector<std::string> pems;
};

// A server with a certificate for 127.0.0.1 that the host trusts unless a test says otherwise.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots.pems = {certificate.pem()};
    // The globals get a pointer to a member of this fixture; TearDown resets them while that
    // member still exists.
    host::core::ProcessGlobals::install({.trust = &roots});
  }
  void TearDown() override { host::core::ProcessGlobals::reset(); }

  // Sends and waits for the completion, noting whether it ran on a thread other than this one.
  Outcome send(Request request) {
    // The lambda refers to locals of this frame, and get() holds the frame until the outcome is
    // set. set_value therefore comes last: it also makes the earlier write to ranElsewhere visible
    // to the waiting thread.
    std::promise<Outcome> done;
    const auto caller = std::this_thread::get_id();
    host::net::send(std::move(request), [&](Outcome outcome) {
      ranElsewhere = std::this_thread::get_id() != caller;
      done.set_value(std::move(outcome));
    });
    return done.get_future().get();
  }

  // Declared before the server, which is constructed from it; members are initialised in this
  // order.
  testing_support::TestCertificate certificate{"IP:127.0.0.1"};
  testing_support::HttpsServer server{certificate};
  TrustedRoots roots;
  bool ranElsewhere = false;
};

TEST_F(NetTest, PostsABodyWithItsHeadersAndCompletesOnAGlobalQueue) {
  server.answer(201, "{\"success\":true}");
  auto outcome = send({.url = server.url("/submit"),
                       .method = Request::Method::post,
                       .headers = {{"Content-Type", "application/json"}},
                       .body = "{\"access_key\":\"SECRET-KEY\",\"message\":\"private words\"}",
                       .timeout = 60});
  ASSERT_TRUE(outcome.response) << outcome.error->localizedDescription;
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.response->statusCode, 201);
  EXPECT_EQ(outcome.response->body, "{\"success\":true}");
  EXPECT_TRUE(ranElsewhere);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/submit");
  // The leading line break pins the header to the start of a line, so a longer name that merely
  // ends the same way does not match.
  EXPECT_NE(requests[0].head.find("\r\nContent-Type: application/json"), std::string::npos);
  EXPECT_EQ(requests[0].body, "{\"access_key\":\"SECRET-KEY\",\"message\":\"private words\"}");
  // The body's key and message and the header's value were all sent, yet no log line may repeat
  // them.
  for (const auto& line : host::core::Log::lines()) {
    EXPECT_EQ(line.find("SECRET-KEY"), std::string::npos) << line;
    EXPECT_EQ(line.find("private words"), std::string::npos) << line;
    EXPECT_EQ(line.find("application/json"), std::string::npos) << line;
  }
}

TEST_F(NetTest, GetsAFeedAndReportsEveryStatusAsAResponse) {
  server.answer(404, "missing");
  auto outcome = send({.url = server.url("/feed.json")});
  // A 404 is still an answer from the server, so it comes back as a response and not as an error.
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->statusCode, 404);
  EXPECT_EQ(outcome.response->body, "missing");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].method, "GET");
  EXPECT_EQ(server.requests()[0].target, "/feed.json");
}

TEST_F(NetTest, ASilentServerEndsInATimeOutError) {
  server.setSilent(true);
  auto outcome = send({.url = server.url("/feed.json"), .timeout = 0.3});
  EXPECT_FALSE(outcome.response);
  ASSERT_TRUE(outcome.error);
  // Domain, code and text are compared together, so a change to any of them fails here.
  EXPECT_EQ(*outcome.error, (host::core::Error{"NSURLErrorDomain", host::net::timedOut, "The request timed out."}));
}

TEST_F(NetTest, RefusesWhatIsNotASecureWebAddressWithoutSendingIt) {
  // The first address is that of the running server with the wrong scheme: had it been sent, the
  // check on recorded requests below could notice. Several others have a secure scheme but no
  // host, such as a port or a user name alone.
  for (const std::string& url :
       {"http://127.0.0.1:" + std::to_string(server.port()) + "/submit", std::string("https://"),
        std::string("https:///path"), std::string("https://:443/"), std::string("https://user@/"),
        std::string("127.0.0.1/submit"), std::string("https://exa mple.com/"), std::string("file:///etc/passwd"),
        std::string("ftp://example.com/"), std::string("")}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(host::net::isSecureWebAddress(url));
    auto outcome = send({.url = url});
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, host::net::unsupportedURL);
  }
  EXPECT_TRUE(host::net::isSecureWebAddress("HTTPS://example.com/submit"));
  EXPECT_TRUE(host::net::isSecureWebAddress("https://127.0.0.1:8443"));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetTest, RefusesHeadersThatWouldSplitTheRequest) {
  // Written out as it stands, this value would end its header line and begin a second header,
  // "X-Injected".
  auto outcome = send({.url = server.url("/submit"), .headers = {{"X-Note", "a\r\nX-Injected: 1"}}});
  ASSERT_TRUE(outcome.error);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetTest, RefusesAServerWhoseCertificateIsNotTrusted) {
  roots.pems.clear();
  auto outcome = send({.url = server.url("/submit"), .method = Request::Method::post, .body = "{}"});
  EXPECT_FALSE(outcome.response);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, host::net::serverCertificateUntrusted);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetTest, RefusesATrustedCertificateMadeForAnotherHostName) {
  testing_support::TestCertificate elsewhere{"DNS:other.example"};
  testing_support::HttpsServer impostor{elsewhere};
  // The certificate itself is trusted here, so the name is what must cause the refusal. The error
  // code is the same as for an untrusted certificate.
  roots.pems = {elsewhere.pem()};
  auto outcome = send({.url = impostor.url("/submit"), .method = Request::Method::post, .body = "{}"});
  EXPECT_FALSE(outcome.response);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, host::net::serverCertificateUntrusted);
  EXPECT_TRUE(impostor.requests().empty());
}

TEST_F(NetTest, ARequestKeptToItsOriginAsksAgainWithGetAfter303AndStopsAfterTenRedirects) {
  Request request{.url = server.url("/submit"), .method = Request::Method::post, .body = "{\"k\":1}"};
  request.redirects = Request::Redirects::sameOrigin;
  // After a 303 the second request must drop both the POST method and the body.
  server.redirect("/submit", 303, "/done");
  auto outcome = send(request);
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->statusCode, 200);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].target, "/done");
  EXPECT_EQ(requests[1].body, "");

  // A 308 pointing at itself never ends by itself. The first request plus ten followed redirects
  // make 11, on top of the 2 recorded above: 13 in all.
  server.redirect("/submit", 308, server.url("/submit"));
  outcome = send(request);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, host::net::httpTooManyRedirects);
  EXPECT_EQ(server.requests().size(), 2u + 11u);
}

}  // namespace

}  // namespace net_test
