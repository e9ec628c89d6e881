#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/ui/Appearance.h"
#include "host/ui/Object.h"

namespace host::ui {

enum class ActivationPolicy { Regular, Accessory, Prohibited };

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationDidFinishLaunching() {}
  virtual void applicationWillTerminate() {}
};

// The program's application object, one a process (`core::ProcessGlobals`). Main thread only.
class Application {
 public:
  static Application& shared();

  // The application does not own its delegate; whoever installs it keeps it alive.
  void setDelegate(const std::shared_ptr<ApplicationDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_.lock(); }

  // Finishes launching (the delegate's launch handling), then runs the main run loop in the
  // default mode. Returns when the application has terminated, or when the desktop has no more
  // input for it.
  void run();
  // Tells the delegate the application will terminate and ends every run of the run loop.
  void terminate();

  bool isRunning() const { return running_; }
  bool hasTerminated() const { return terminated_; }

  // Always succeeds here; answers whether the policy was set.
  bool setActivationPolicy(ActivationPolicy policy);
  ActivationPolicy activationPolicy() const { return policy_; }
  // Makes the program the frontmost application.
  void activate(bool ignoringOtherApps);
  bool isActive() const { return active_; }

  // Sends an action to a target with a sender. Answers false, doing nothing, when there is no
  // target or it does not respond to the action.
  bool sendAction(std::string_view action, const std::shared_ptr<ActionTarget>& target,
                  const std::shared_ptr<Object>& sender);

  // The appearance the program's views inherit: the one set here, else the system's (light).
  AppearanceName effectiveAppearance() const { return appearance_.value_or(AppearanceName::aqua); }
  // Tells every view on screen that inherits it.
  void setAppearance(std::optional<AppearanceName> appearance);

 private:
  Application() = default;
  std::weak_ptr<ApplicationDelegate> delegate_;
  ActivationPolicy policy_ = ActivationPolicy::Regular;
  bool running_ = false;
  bool terminated_ = false;
  bool active_ = false;
  std::optional<AppearanceName> appearance_;
};

}  // namespace host::ui
