#include "host/net/Http.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/DispatchQueue.h"
#include "host/core/ProcessGlobals.h"

namespace host::net {
namespace {

core::Error failure(ErrorCode code, std::string sentence) { return {kErrorDomain, code, std::move(sentence)}; }

bool curlReady() {
  // libcurl's own start-up, once per program and before any thread uses it.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// RFC 3986 names the host in an authority after "//"; libcurl reads "https:///x" as the host "x".
bool authorityHasHost(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || text.substr(colon + 1, 2) != "//") return false;
  auto authority = text.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) return authority.size() > 2;
  return !authority.substr(0, authority.rfind(':')).empty();
}

bool isHeaderName(const std::string& name) {
  static constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t";
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return c > 32 && c < 127 && kSeparators.find(c) == std::string_view::npos;
  });
}

bool isHeaderValue(const std::string& value) {
  return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

struct Transfer {
  std::string body;
  bool tooLarge = false;
  std::vector<std::string> certificates;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer.body.size() + bytes > kMaxResponseBytes) {
    transfer.tooLarge = true;
    return 0;
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// Adds the desktop's certificates to the roots OpenSSL verifies the peer against; the system's
// roots stay. A text that holds no certificate adds nothing.
CURLcode addTrustedRoots(CURL*, void* sslContext, void* user) {
  const auto& transfer = *static_cast<const Transfer*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (!store) return CURLE_SSL_CERTPROBLEM;
  for (const auto& pem : transfer.certificates) {
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    if (!in) return CURLE_OUT_OF_MEMORY;
    while (X509* certificate = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
      X509_STORE_add_cert(store, certificate);  // a certificate already there is no failure
      X509_free(certificate);
    }
    // The end of the text leaves an error on the thread's queue that must not reach the handshake.
    ERR_clear_error();
  }
  return CURLE_OK;
}

core::Error errorFor(CURLcode code, const Transfer& transfer) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return failure(timedOut, "The request timed out.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return failure(serverCertificateUntrusted, "The server’s certificate is not trusted for this address.");
    case CURLE_SSL_CONNECT_ERROR:
      return failure(serverCertificateUntrusted, "A secure connection to the server could not be made.");
    case CURLE_COULDNT_RESOLVE_HOST:
      return failure(cannotFindHost, "A server with the specified host name could not be found.");
    case CURLE_COULDNT_CONNECT:
      return failure(cannotConnectToHost, "Could not connect to the server.");
    case CURLE_UNSUPPORTED_PROTOCOL:
      return failure(unsupportedURL, "Only secure (https) web addresses with a host are accepted.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return failure(networkConnectionLost, "The network connection was lost.");
    case CURLE_WRITE_ERROR:
      if (transfer.tooLarge) return failure(dataLengthExceedsMaximum, "The server’s answer is too large.");
      return failure(unknown, "The request failed.");
    case CURLE_TOO_MANY_REDIRECTS:
      return failure(httpTooManyRedirects, "There were too many redirects.");
    case CURLE_WEIRD_SERVER_REPLY:
      return failure(badServerResponse, "The server’s answer could not be read.");
    default:
      return failure(unknown, "The request failed.");
  }
}

// Redirects are followed no further than the platform follows them.
constexpr int kMaxRedirects = 10;

bool isFollowedRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// An address's origin: its scheme and host in lower case and its port, the scheme's own when it names
// none. Nothing for text that is no absolute address.
struct WebOrigin {
  std::string scheme, host, port;
  bool operator==(const WebOrigin&) const = default;
};
std::optional<WebOrigin> webOriginOf(const char* text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
  auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
    char* value = nullptr;
    if (curl_url_get(url.get(), which, &value, flags) != CURLUE_OK || !value) return std::nullopt;
    std::string copy(value);
    curl_free(value);
    std::transform(copy.begin(), copy.end(), copy.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return copy;
  };
  auto scheme = part(CURLUPART_SCHEME, 0);
  auto host = part(CURLUPART_HOST, 0);
  auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return WebOrigin{std::move(*scheme), std::move(*host), std::move(*port)};
}
std::optional<WebOrigin> webOriginOf(const std::string& text) { return webOriginOf(text.c_str()); }

Outcome perform(const Request& request, std::vector<std::string> certificates) {
  if (!isSecureWebAddress(request.url))
    return {.error = failure(unsupportedURL, "Only secure (https) web addresses with a host are accepted.")};
  if (!(request.timeout > 0) || !std::isfinite(request.timeout))
    return {.error = failure(unknown, "The request’s time-out must be a positive number of seconds.")};
  for (const auto& [name, value] : request.headers)
    if (!isHeaderName(name) || !isHeaderValue(value))
      return {.error = failure(unknown, "A header of the request is not a valid header.")};
  if (!curlReady()) return {.error = failure(unknown, "The request failed.")};

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return {.error = failure(unknown, "The request failed.")};
  struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
  } headers;
  for (const auto& [name, value] : request.headers) {
    // "Name;" is libcurl's way of sending a header whose value is empty.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* longer = curl_slist_append(headers.list, line.c_str());
    if (!longer) return {.error = failure(unknown, "The request failed.")};
    headers.list = longer;
  }
  // libcurl adds "Expect: 100-continue" to larger bodies; the platform never waits for it.
  if (curl_slist* longer = curl_slist_append(headers.list, "Expect:")) headers.list = longer;

  Transfer transfer;
  transfer.certificates = std::move(certificates);
  CURL* c = curl.get();
  const bool sameOriginOnly = request.redirects == Request::Redirects::sameOrigin;
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // Redirects that must stay on the origin are looked at here, one by one, before any is followed.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, sameOriginOnly ? 0L : 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Every request builds its roots afresh, so a certificate trusted for one run never lingers.
  curl_easy_setopt(c, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, addTrustedRoots);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &transfer);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(request.timeout, 86400.0) * 1000));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  if (request.method == Request::Method::post) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }

  const auto origin = webOriginOf(request.url);
  std::string next;
  for (int redirects = 0;; ++redirects) {
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) return {.error = errorFor(code, transfer)};
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    const char* location = nullptr;
    if (sameOriginOnly && isFollowedRedirect(status)) curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    if (!location) return {.response = Response{status, std::move(transfer.body)}};
    if (!origin || webOriginOf(location) != origin)
      return {.error = failure(redirectRefused,
                               "The server redirected the request away from its own secure address; the redirect "
                               "was not followed.")};
    if (redirects == kMaxRedirects) return {.error = failure(httpTooManyRedirects, "There were too many redirects.")};
    next = location;  // the handle's own text, which the next transfer replaces
    curl_easy_setopt(c, CURLOPT_URL, next.c_str());
    // As the platform does, 307 and 308 send the same request again and the others ask with GET.
    if (status != 307 && status != 308 && request.method == Request::Method::post)
      curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    transfer.body.clear();
  }
}

}  // namespace

std::size_t certificateCount(const std::string& pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  std::size_t count = 0;
  if (!in) return 0;
  while (X509* certificate = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
    X509_free(certificate);
    ++count;
  }
  ERR_clear_error();
  return count;
}

const TrustBackend* trustBackend() { return core::ProcessGlobals::backends().trust; }

bool isSecureWebAddress(const std::string& text) {
  if (!curlReady()) return false;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
  auto part = [&](CURLUPart which) -> std::string {
    char* value = nullptr;
    if (curl_url_get(url.get(), which, &value, 0) != CURLUE_OK || !value) return {};
    std::string copy(value);
    curl_free(value);
    return copy;
  };
  std::string scheme = part(CURLUPART_SCHEME);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme == "https" && !part(CURLUPART_HOST).empty() && authorityHasHost(text);
}

void send(Request request, std::function<void(Outcome)> completion) {
  // The trusted roots are those of the moment the request is made.
  std::vector<std::string> certificates;
  if (const auto* trust = trustBackend()) certificates = trust->additionalTrustedCertificates();
  core::DispatchQueue::global().async(
      [request = std::move(request), certificates = std::move(certificates), completion = std::move(completion)] {
        auto outcome = perform(request, certificates);
        // The worker goes on serving other queues' work and lives until the program's static
        // clean-up, which may tear OpenSSL down first: the thread's OpenSSL state (its error queue,
        // its random generators) goes now, and is made again by the next request.
        OPENSSL_thread_stop();
        if (completion) completion(std::move(outcome));
      });
}

}  // namespace host::net
