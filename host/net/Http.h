#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Error.h"

namespace host::net {

// One HTTPS request. Only "https" addresses with a host are sent; the peer's certificate and host
// name are always verified, against the system's trusted roots and the certificates the desktop
// adds (`TrustBackend`). Nothing of a request or its answer is ever logged.
struct Request {
  enum class Method { get, post };
  std::string url{};
  Method method = Method::get;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  // Seconds of real time for the whole exchange: the network is real, so its time-out is too.
  double timeout = 60;
  // The redirects followed: any to a secure web address, or only those that stay on the request's own
  // origin (scheme, host and port), for a request whose body or headers hold what no other server may
  // see. A redirect that may not be followed fails the request with `redirectRefused` before anything
  // goes to the address it names.
  enum class Redirects { anySecure, sameOrigin };
  Redirects redirects = Redirects::anySecure;
};

struct Response {
  long statusCode = 0;
  std::string body{};
};

// What a request came to: a response (whatever its status), or the error that stopped it.
struct Outcome {
  std::optional<Response> response{};
  std::optional<core::Error> error{};
};

// The error domain and codes of failed requests, as the platform's URL-loading service numbers them.
inline constexpr const char* kErrorDomain = "NSURLErrorDomain";
enum ErrorCode : long {
  unknown = -1,
  // The platform's "cancelled": what a request stopped before a redirect it may not follow ends in.
  redirectRefused = -999,
  timedOut = -1001,
  unsupportedURL = -1002,
  cannotFindHost = -1003,
  cannotConnectToHost = -1004,
  networkConnectionLost = -1005,
  httpTooManyRedirects = -1007,
  badServerResponse = -1011,
  dataLengthExceedsMaximum = -1103,
  serverCertificateUntrusted = -1202,
};

// The largest answer a request takes in; a longer one fails with `dataLengthExceedsMaximum`.
inline constexpr std::size_t kMaxResponseBytes = 8 * 1024 * 1024;

// True when the text is an absolute URL whose scheme is "https" in any letter case and that has a
// host: the only addresses `send` accepts. Any thread.
bool isSecureWebAddress(const std::string& text);

// Sends the request on a global queue and calls `completion` there, once, with its outcome; an
// address that is not a secure web address, a header with a line break or a time-out that is not
// positive fails with an error without anything being sent. Any thread.
void send(Request request, std::function<void(Outcome)> completion);

// How many certificates a PEM text holds. Any thread.
std::size_t certificateCount(const std::string& pem);

// The certificates the simulated machine trusts as roots besides the system's, as PEM texts.
class TrustBackend {
 public:
  virtual ~TrustBackend() = default;
  // Any thread.
  virtual std::vector<std::string> additionalTrustedCertificates() const = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is, and then only the
// system's roots are trusted.
const TrustBackend* trustBackend();

}  // namespace host::net
