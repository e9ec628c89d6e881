#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Error.h"
#include "host/ui/Object.h"

namespace host::core {
class Timer;
}

namespace host::system {

// The software-update stand-in: an updater that checks a feed only when asked (or, while automatic
// checking is on, once a day), asks its delegate first, fetches the feed once with host/net and
// says what it found in one alert of its own. It never downloads or installs anything.
//
// Its information-list entries and settings in the standard defaults:
inline constexpr const char* kUpdateFeedURLKey = "UpdateFeedURL";                  // information list
inline constexpr const char* kUpdatePublicKeyKey = "UpdatePublicKey";              // information list
inline constexpr const char* kUpdateAutomaticChecksKey = "UpdateAutomaticChecks";  // defaults
inline constexpr const char* kUpdateAutomaticInstallsKey = "UpdateAutomaticInstalls";
inline constexpr const char* kUpdateFeedURLOverrideKey = "UpdateFeedURLOverride";  // defaults; wins when stored
inline constexpr const char* kUpdaterErrorDomain = "UpdaterErrorDomain";
// Between two checks of its own while automatic checking is on.
inline constexpr double kScheduledCheckInterval = 86400;

// The kinds of check, numbered as the framework numbers them.
enum class UpdateCheck { userInitiated = 0, scheduled = 1, probe = 2 };
std::string_view toString(UpdateCheck kind);  // "user-initiated", "scheduled", "probe"

class Updater;

// What the updater asks the program. Main thread.
class UpdaterDelegate {
 public:
  virtual ~UpdaterDelegate() = default;
  // The feed address, or nothing to leave it to the information list.
  virtual std::optional<std::string> feedURLString(const Updater&) const { return std::nullopt; }
  // Nothing when a check of this kind may run; otherwise why it may not.
  virtual std::optional<core::Error> mayPerformUpdateCheck(UpdateCheck, const Updater&) const { return std::nullopt; }
};

// The updater, held by its controller. Main thread.
class Updater : public std::enable_shared_from_this<Updater> {
 public:
  explicit Updater(std::weak_ptr<UpdaterDelegate> delegate);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Starts the updater: nothing when it started (or had started), otherwise why not: the
  // information list holds no public key, no feed address can be found, or the desktop refuses.
  std::optional<core::Error> start();
  bool isStarted() const { return started_; }

  // Stored in the standard defaults under their keys; absent reads as off.
  bool automaticallyChecksForUpdates() const;
  void setAutomaticallyChecksForUpdates(bool on);
  bool automaticallyDownloadsUpdates() const;
  void setAutomaticallyDownloadsUpdates(bool on);

  // The address a check would fetch now: a stored override, else the delegate's, else the
  // information list's; nothing when none is text.
  std::optional<std::string> feedURL() const;

  // True once started and while no check is in flight.
  bool canCheckForUpdates() const { return started_ && !checking_; }
  // A check of a kind: the delegate is asked, and an allowed check fetches the feed and shows its
  // alert. Nothing happens before the updater has started or while a check is in flight.
  void checkForUpdates(UpdateCheck kind);

  // The started updater the program holds; nothing when it holds none.
  static std::shared_ptr<Updater> current();

 private:
  void scheduleAutomaticCheck();
  void fetched(const std::string& url, std::optional<long> status, std::optional<std::string> version);

  std::weak_ptr<UpdaterDelegate> delegate_;
  bool started_ = false;
  bool checking_ = false;
  std::shared_ptr<core::Timer> timer_;
};

// The standard updater controller: it owns the updater and carries the user-initiated check
// action that a menu item sends. Main thread.
class StandardUpdaterController : public ui::ActionTarget {
 public:
  // Starts the updater at once when `startingUpdater` holds, as the platform's controller does
  // (a failure then is only logged); the delegate is held weakly.
  StandardUpdaterController(bool startingUpdater, std::weak_ptr<UpdaterDelegate> updaterDelegate);

  Updater& updater() const { return *updater_; }
  // The action "checkForUpdates:": a user-initiated check.
  void checkForUpdates() const { updater_->checkForUpdates(UpdateCheck::userInitiated); }

  // As a menu item's target: "checkForUpdates:", enabled while the updater can check.
  bool respondsToAction(std::string_view action) const override { return action == "checkForUpdates:"; }
  void performAction(std::string_view action, const std::shared_ptr<ui::Object>&) override {
    if (respondsToAction(action)) checkForUpdates();
  }
  bool validateMenuItem(const std::shared_ptr<ui::MenuItem>&) override { return updater_->canCheckForUpdates(); }

 private:
  std::shared_ptr<Updater> updater_;
};

// Compares two version texts part by part (split at "."), numerically where both parts are numbers
// and as text otherwise, a missing or empty part reading as 0: negative, zero or positive.
int compareVersions(std::string_view a, std::string_view b);

// What the desktop adds: a start that fails, and a record of every check and fetch.
class UpdaterBackend {
 public:
  virtual ~UpdaterBackend() = default;
  virtual bool updaterStartRefused() const = 0;
  // The delegate was asked about a check: nothing when it allowed it.
  virtual void updateCheckAsked(UpdateCheck kind, const std::optional<core::Error>& refusal) = 0;
  // An allowed check fetched its feed: the HTTP status, or nothing when the request failed.
  virtual void updateFeedFetched(const std::string& url, std::optional<long> status) = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
UpdaterBackend* updaterBackend();

}  // namespace host::system
