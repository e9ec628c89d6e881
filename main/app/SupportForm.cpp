/*
 * Turns a filled-in support form into an HTTP POST and reports how the sending went. The
 * configuration is settled first, then the message text is composed, serialised into a JSON body
 * and wrapped in a request. Each step receives earlier results as parameters, so no state is kept
 * here between them, and a step that cannot succeed before sending returns an empty optional. On
 * completion the outcome is reduced to one bool, which is carried to the main queue for the alert.
 */
#include "main/app/SupportForm.h"

#include <nlohmann/json.hpp>

#include "host/core/DispatchQueue.h"
#include "host/ui/Alert.h"
#include "main/app/WebAddress.h"

namespace velmora {
namespace {

constexpr const char* kSupportName = "Velmora Support";

// Only an absent or non-text setting falls back to the built value. A stored empty string is text
// and is returned as it is, so it overrides the built value.
std::string textSetting(const host::defaults::Defaults& defaults, const char* key, const std::string& built) {
  const auto stored = defaults.object(key);
  const auto* text = stored ? stored->asText() : nullptr;
  return text ? *text : built;
}

}  // namespace

std::optional<SupportConfiguration> supportConfiguration(const host::defaults::Defaults& defaults,
                                                         const std::string& builtEndpoint,
                                                         const std::string& builtAccessKey) {
  SupportConfiguration configuration{textSetting(defaults, kSupportEndpointKey, builtEndpoint),
                                     textSetting(defaults, kSupportAccessKeyKey, builtAccessKey)};
  // The checks run on the values already chosen: an unusable stored endpoint gives nothing even
  // when the built one would pass.
  if (!isSecureWebAddressText(configuration.endpoint) || configuration.accessKey.empty()) return std::nullopt;
  return configuration;
}

std::string composeSupportMessage(const SupportFormEntry& entry,
                                  const std::optional<host::defaults::Value>& shortVersion,
                                  const std::string& systemVersion) {
  std::string message;
  if (!entry.email.empty()) message = "Reply email: " + entry.email + "\n\n";
  message += entry.problem;
  // With no email, the problem "Crash" and version 1.6, the text is "Crash", a blank line, "---",
  // "Velmora version: 1.6" and then the macOS line.
  if (entry.includeDetails) {
    const auto* version = shortVersion ? shortVersion->asText() : nullptr;
    message +=
        "\n\n---\nVelmora version: " + (version ? *version : std::string("Unknown")) + "\nmacOS: " + systemVersion;
  }
  return message;
}

std::optional<std::string> supportRequestBody(const std::string& accessKey, const SupportFormEntry& entry,
                                              const std::string& message) {
  // The ordered type keeps the keys in the order written here. An empty email is still sent, as an
  // empty string.
  nlohmann::ordered_json body = {{"access_key", accessKey},
                                 {"subject", entry.subject.empty() ? std::string(kSupportName) : entry.subject},
                                 {"email", entry.email},
                                 {"message", message},
                                 {"from_name", kSupportName}};
  try {
    // With its default settings dump throws on invalid UTF-8, which is why the call sits inside
    // the try.
    return body.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // text that is not UTF-8
  }
}

host::net::Request supportRequest(const SupportConfiguration& configuration, std::string body) {
  return {.url = configuration.endpoint,
          .method = host::net::Request::Method::post,
          .headers = {{"Content-Type", "application/json"}},
          .body = std::move(body),
          .timeout = 60,
          // The body holds the access key: a redirect may take it nowhere but the endpoint's own origin.
          .redirects = host::net::Request::Redirects::sameOrigin};
}

bool supportRequestArrived(const host::net::Outcome& outcome) {
  // The response is tested before its status is read, since it may be absent. 200 and 299 count as
  // arrived; 300 and 404 do not.
  return !outcome.error && outcome.response && outcome.response->statusCode >= 200 &&
         outcome.response->statusCode <= 299;
}

void supportRequestCompleted(const host::net::Outcome& outcome) {
  const bool arrived = supportRequestArrived(outcome);
  // Only the bool is captured, by value, so the queued block does not depend on the outcome still
  // existing when it runs.
  host::core::DispatchQueue::main().async([arrived] { showSupportResult(arrived); });
}

void showSupportResult(bool arrived) {
  host::ui::Alert alert;
  if (arrived) {
    alert.alertStyle = host::ui::AlertStyle::Informational;
    alert.messageText = "Message sent";
    alert.informativeText = "Your support message has been sent to Velmora.";
  } else {
    alert.alertStyle = host::ui::AlertStyle::Warning;
    alert.messageText = "Couldn’t send message";
    alert.informativeText = "Please check your internet connection and try again.";
  }
  alert.addButton("OK");
  alert.runModal();
}

}  // namespace velmora
