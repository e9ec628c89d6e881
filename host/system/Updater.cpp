/*
 * Runs update checks from request to alert and keeps the settings that schedule them. A check
 * starts from the controller's action or the timer, passes the delegate, and fetches the feed. The
 * reply is reduced to a status and a version, then handed to the main queue, where `fetched` ends
 * the check and shows the result. `start` must succeed first, since checks and scheduling both
 * depend on `started_`, and `checking_` allows one check at a time. Asynchronous callbacks hold
 * the updater weakly, so pending work does not keep it alive.
 */
#include "host/system/Updater.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/net/Http.h"
#include "host/ui/Alert.h"
#include "host/workspace/Bundle.h"

namespace host::system {
namespace {

// The started updater the program holds, if any.
struct CurrentUpdater {
  // Weak, so this record does not prolong the updater's life. A later updater that starts replaces
  // the earlier one here.
  std::weak_ptr<Updater> updater;
};

std::optional<std::string> infoText(const char* key) {
  auto bundle = workspace::Bundle::main();
  if (!bundle) return std::nullopt;
  auto value = bundle->infoValue(key);
  // `text` points into `value`, so the string is copied before `value` goes out of scope. A
  // missing entry and one that is not text both give nothing.
  const auto* text = value ? value->asText() : nullptr;
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Every start failure has code 1, so only the sentence tells them apart.
core::Error startFailure(std::string sentence) { return {kUpdaterErrorDomain, 1, std::move(sentence)}; }

// The latest version a feed offers: the stand-in's feed is a JSON object whose "version" member is
// the newest version's short version string.
std::optional<std::string> latestVersion(const std::string& feed) {
  // The `false` turns parse exceptions off: malformed text gives a discarded value, tested next.
  // {"version": "2.1"} yields 2.1, while {"version": 2.1} yields nothing because the member is a
  // number.
  auto json = nlohmann::json::parse(feed, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("version") || !json["version"].is_string())
    return std::nullopt;
  auto version = json["version"].get<std::string>();
  if (version.empty()) return std::nullopt;
  return version;
}

// An empty `latest` stands for every way a check can fail: no response, a status outside 200 to
// 299, or a body without a usable version.
void showResult(const std::optional<std::string>& latest) {
  const auto name = infoText("CFBundleName").value_or("This application");
  const auto current = infoText("CFBundleShortVersionString").value_or("?");
  ui::Alert alert;
  if (!latest) {
    alert.alertStyle = ui::AlertStyle::Warning;
    alert.messageText = "Update Error!";
    alert.informativeText = "An error occurred in retrieving update information. Please try again later.";
  } else if (compareVersions(*latest, current) > 0) {
    alert.alertStyle = ui::AlertStyle::Informational;
    alert.messageText = "A new version of " + name + " is available!";
    alert.informativeText = name + " " + *latest + " is available; you have " + current +
                            ". Updates are not downloaded or installed on this machine.";
  } else {
    alert.alertStyle = ui::AlertStyle::Informational;
    alert.messageText = "You’re up to date!";
    alert.informativeText = name + " " + current + " is currently the newest version available.";
  }
  alert.addButton("OK");
  alert.runModal();
}

}  // namespace

UpdaterBackend* updaterBackend() { return core::ProcessGlobals::backends().updates; }

std::string_view toString(UpdateCheck kind) {
  switch (kind) {
    case UpdateCheck::userInitiated:
      return "user-initiated";
    case UpdateCheck::scheduled:
      return "scheduled";
    case UpdateCheck::probe:
      return "probe";
  }
  // Reached only by a value outside the enumerators.
  return "probe";
}

int compareVersions(std::string_view a, std::string_view b) {
  auto parts = [](std::string_view text) {
    std::vector<std::string_view> list;
    std::size_t start = 0;
    // The `<=` lets a text ending in a dot produce its last empty part: "1." splits into "1" and
    // "". An empty text gives one empty part.
    while (start <= text.size()) {
      const auto dot = text.find('.', start);
      list.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    return list;
  };
  auto isNumber = [](std::string_view part) {
    if (part.empty()) return false;
    for (char c : part)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  // Leading zeros do not count, and numbers of any length compare without overflow.
  auto compareNumbers = [](std::string_view x, std::string_view y) {
    while (x.size() > 1 && x.front() == '0') x.remove_prefix(1);
    while (y.size() > 1 && y.front() == '0') y.remove_prefix(1);
    // Once leading zeros are gone, the number with more digits is larger: "010" becomes "10" and
    // beats "9". Equal lengths can then be compared as text.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y) < 0 ? -1 : x.compare(y) > 0 ? 1 : 0;
  };
  const auto left = parts(a), right = parts(b);
  // The first differing part decides. "1.10" is above "1.9" because 10 exceeds 9, and "1.2" equals
  // "1.2.0" because the missing part reads as 0.
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::string_view x = i < left.size() && !left[i].empty() ? left[i] : "0";
    const std::string_view y = i < right.size() && !right[i].empty() ? right[i] : "0";
    // One part that is not all digits makes the pair compare as text, so "3a" comes before "3b".
    const int order = isNumber(x) && isNumber(y) ? compareNumbers(x, y)
                                                 : (x.compare(y) < 0   ? -1
                                                    : x.compare(y) > 0 ? 1
                                                                       : 0);
    if (order != 0) return order;
  }
  return 0;
}

Updater::Updater(std::weak_ptr<UpdaterDelegate> delegate) : delegate_(std::move(delegate)) {}

Updater::~Updater() {
  // The timer's callback holds the updater weakly and would do nothing after this; invalidating
  // stops the timer itself.
  if (timer_) timer_->invalidate();
}

std::optional<core::Error> Updater::start() {
  // A repeated start succeeds without testing the conditions again.
  if (started_) return std::nullopt;
  if (auto* backend = updaterBackend(); backend && backend->updaterStartRefused())
    return startFailure("The updater could not be started.");
  const auto key = infoText(kUpdatePublicKeyKey);
  if (!key || key->empty()) return startFailure("The application has no public key for checking its updates.");
  if (!feedURL()) return startFailure("The application has no address for its update feed.");
  // Set only after all conditions hold, so a failed start can be tried again. It must precede
  // `scheduleAutomaticCheck`, which creates no timer while the flag is false.
  started_ = true;
  // This needs an updater owned by a `shared_ptr`, as the controller makes it; otherwise the weak
  // pointer is empty and `current` finds nothing.
  core::ProcessGlobals::state<CurrentUpdater>().updater = weak_from_this();
  scheduleAutomaticCheck();
  return std::nullopt;
}

bool Updater::automaticallyChecksForUpdates() const {
  return defaults::Defaults::standard()->boolForKey(kUpdateAutomaticChecksKey);
}

void Updater::setAutomaticallyChecksForUpdates(bool on) {
  defaults::Defaults::standard()->set(kUpdateAutomaticChecksKey, on);
  // Applies the setting at once when the updater has started; before that the value is only
  // stored, and `start` picks it up.
  scheduleAutomaticCheck();
}

bool Updater::automaticallyDownloadsUpdates() const {
  return defaults::Defaults::standard()->boolForKey(kUpdateAutomaticInstallsKey);
}

void Updater::setAutomaticallyDownloadsUpdates(bool on) {
  defaults::Defaults::standard()->set(kUpdateAutomaticInstallsKey, on);
}

std::optional<std::string> Updater::feedURL() const {
  // A stored value that is not text is passed over, and the search goes on to the delegate.
  if (auto stored = defaults::Defaults::standard()->object(kUpdateFeedURLOverrideKey))
    if (const auto* text = stored->asText()) return *text;
  if (auto delegate = delegate_.lock())
    if (auto answer = delegate->feedURLString(*this)) return answer;
  return infoText(kUpdateFeedURLKey);
}

void Updater::scheduleAutomaticCheck() {
  const bool wanted = started_ && automaticallyChecksForUpdates();
  if (!wanted) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    return;
  }
  // A valid timer is kept, so switching the setting on again does not restart the wait.
  if (timer_ && timer_->isValid()) return;
  std::weak_ptr<Updater> self = weak_from_this();
  timer_ = core::Timer::scheduled(kScheduledCheckInterval, true, [self](core::Timer&) {
    // The setting is read again at each firing, because the stored default can change without
    // going through the setter.
    if (auto updater = self.lock(); updater && updater->automaticallyChecksForUpdates())
      updater->checkForUpdates(UpdateCheck::scheduled);
  });
}

void Updater::checkForUpdates(UpdateCheck kind) {
  if (!started_ || checking_) return;
  std::optional<core::Error> refusal;
  if (auto delegate = delegate_.lock()) refusal = delegate->mayPerformUpdateCheck(kind, *this);
  // The backend hears of refused and allowed checks alike, so this comes before the return.
  if (auto* backend = updaterBackend()) backend->updateCheckAsked(kind, refusal);
  if (refusal) return;
  const auto url = feedURL().value_or("");
  // Set before the request goes out, so that another call returns early until `fetched` clears it.
  checking_ = true;
  std::weak_ptr<Updater> self = weak_from_this();
  net::send({.url = url, .headers = {{"Accept", "application/json"}}, .timeout = 60},
            [self, url](net::Outcome outcome) {
              std::optional<long> status;
              std::optional<std::string> version;
              if (outcome.response) {
                status = outcome.response->statusCode;
                // A 404 keeps its status but leaves the version empty, and a failed request leaves
                // both empty. Both end in the error alert, while the backend can still tell them
                // apart.
                if (*status >= 200 && *status <= 299) version = latestVersion(outcome.response->body);
              }
              // `checking_` and the alert belong to the main thread, so the result is moved there
              // whichever thread the completion runs on.
              core::DispatchQueue::main().async([self, url, status, version] {
                if (auto updater = self.lock()) updater->fetched(url, status, version);
              });
            });
}

void Updater::fetched(const std::string& url, std::optional<long> status, std::optional<std::string> version) {
  // Cleared before the alert runs, so the check no longer blocks a new one while its result is on
  // screen.
  checking_ = false;
  if (auto* backend = updaterBackend()) backend->updateFeedFetched(url, status);
  showResult(version);
}

std::shared_ptr<Updater> Updater::current() {
  auto updater = core::ProcessGlobals::state<CurrentUpdater>().updater.lock();
  return updater && updater->isStarted() ? updater : nullptr;
}

StandardUpdaterController::StandardUpdaterController(bool startingUpdater,
                                                     std::weak_ptr<UpdaterDelegate> updaterDelegate)
    : updater_(std::make_shared<Updater>(std::move(updaterDelegate))) {
  // Until `start` is called through `updater()`, the menu item stays disabled and its action does
  // nothing. A failed start below leaves the same state.
  if (!startingUpdater) return;
  if (auto error = updater_->start())
    core::Log::write("The updater could not be started: " + error->localizedDescription);
}

}  // namespace host::system
