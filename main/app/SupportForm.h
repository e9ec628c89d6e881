#pragma once

#include <optional>
#include <string>

#include "host/defaults/Defaults.h"
#include "host/defaults/Value.h"
#include "host/net/Http.h"

namespace velmora {

// Where support messages go and the key the service issued. Both are settings of the standard
// domain; when one is absent, the build's configured value (empty unless the build was given one)
// stands in. The key is never logged, printed or shown.
inline constexpr const char* kSupportEndpointKey = "SupportEndpoint";
inline constexpr const char* kSupportAccessKeyKey = "SupportAccessKey";

struct SupportConfiguration {
  std::string endpoint;
  std::string accessKey;
};
// The configuration to send with: nothing when the endpoint is not an https address with a host or
// the key is empty. A stored value that is not text reads as absent.
std::optional<SupportConfiguration> supportConfiguration(const host::defaults::Defaults& defaults,
                                                         const std::string& builtEndpoint,
                                                         const std::string& builtAccessKey);
// The values the build was configured with.
std::string builtSupportEndpoint();
std::string builtSupportAccessKey();

// What the user wrote in the form, each field already trimmed of white space and line breaks.
struct SupportFormEntry {
  std::string email;
  std::string subject;
  std::string problem;
  bool includeDetails = true;
};
// The message: the reply line when there is an address, the problem, and, when asked, the
// program's version ("Unknown" unless the short version is text) and the system's.
std::string composeSupportMessage(const SupportFormEntry& entry,
                                  const std::optional<host::defaults::Value>& shortVersion,
                                  const std::string& systemVersion);
// The request's JSON body: exactly access_key, subject ("Velmora Support" when empty), email,
// message and from_name. Nothing when it cannot be serialised (text that is not UTF-8).
std::optional<std::string> supportRequestBody(const std::string& accessKey, const SupportFormEntry& entry,
                                              const std::string& message);
// The POST to the endpoint: JSON content, 60 seconds, following only redirects that stay on the
// endpoint's origin.
host::net::Request supportRequest(const SupportConfiguration& configuration, std::string body);
// Whether the message arrived: no error and a status from 200 to 299.
bool supportRequestArrived(const host::net::Outcome& outcome);

// Completion of the support request, on the request's queue: hands its outcome to the main queue,
// where the result is shown.
void supportRequestCompleted(const host::net::Outcome& outcome);
// "Message sent" or "Couldn’t send message", application-modal. Main thread.
void showSupportResult(bool arrived);

}  // namespace velmora
