#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/fs/URL.h"
#include "host/ui/Appearance.h"
#include "host/ui/Object.h"

namespace host::ui {

class DockTile;
class Menu;

// Posted on the default notification centre, from the main queue, when the program stops being the
// active application.
inline constexpr const char* didResignActiveNotification = "NSApplicationDidResignActiveNotification";

enum class ActivationPolicy { Regular, Accessory, Prohibited };

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationDidFinishLaunching() {}
  virtual void applicationWillTerminate() {}
  // The user reopened the running program (a click on its Dock icon, opening it again). Answers
  // whether the platform should go on with its own reopen handling, which for a program without
  // documents does nothing.
  virtual bool applicationShouldHandleReopen(bool hasVisibleWindows) {
    (void)hasVisibleWindows;
    return true;
  }
  // Another process opened these URLs with the program.
  virtual void applicationOpenURLs(const std::vector<fs::URL>& urls) { (void)urls; }
  // The menu of the program's Dock icon, asked for each time it opens; none for no menu of the
  // program's own.
  virtual std::shared_ptr<Menu> applicationDockMenu() { return nullptr; }
};

// The program's application object. The object stays; what it holds belongs to the process
// (`core::ProcessGlobals`) and starts anew with it. Main thread only.
class Application {
 public:
  static Application& shared();

  // The application does not own its delegate; whoever installs it keeps it alive.
  void setDelegate(const std::shared_ptr<ApplicationDelegate>& delegate);
  std::shared_ptr<ApplicationDelegate> delegate() const;

  // Finishes launching (the delegate's launch handling), then runs the main run loop in the
  // default mode. Returns when the application has terminated, or when the desktop has no more
  // input for it.
  void run();
  // Tells the delegate the application will terminate, takes the program's status items out of the
  // menu bar, and ends every run of the run loop.
  void terminate();
  // What the desktop does when the user reopens the running program: asks the delegate, with
  // whether any window of the program is visible, and answers what it answered (true without a
  // delegate).
  bool reopen();
  // What the desktop does when another process opens URLs with the program: hands them to the
  // delegate, in order.
  void openURLs(const std::vector<fs::URL>& urls);

  bool isRunning() const;
  bool hasTerminated() const;

  // Always succeeds here; answers whether the policy was set.
  bool setActivationPolicy(ActivationPolicy policy);
  ActivationPolicy activationPolicy() const;
  // Makes the program the frontmost application.
  void activate(bool ignoringOtherApps);
  bool isActive() const;
  // What the desktop does when another application becomes active: an active program is no longer,
  // and posts `didResignActiveNotification` on the default centre from the main queue.
  void otherApplicationActivated();

  // The program's tile in the Dock. The program has a Dock icon exactly while its activation policy
  // is regular.
  DockTile& dockTile();
  bool hasDockIcon() const;
  // What the Dock does when the user right-clicks the program's icon: the delegate's Dock menu,
  // validated as a menu is when it opens (Menu::update). None without a Dock icon, a delegate or a
  // menu of its own.
  std::shared_ptr<Menu> dockMenu();

  // Sends an action to a target with a sender. Answers false, doing nothing, when there is no
  // target or it does not respond to the action.
  bool sendAction(std::string_view action, const std::shared_ptr<ActionTarget>& target,
                  const std::shared_ptr<Object>& sender);

  // The appearance the program's views inherit: the program's own (`setAppearance`), else the
  // system's as the desktop tells it, else light.
  AppearanceName effectiveAppearance() const;
  // The program's own appearance; none follows the system's.
  std::optional<AppearanceName> appearance() const;
  // Tells every view on screen that inherits it, and the Dock tile's content view.
  void setAppearance(std::optional<AppearanceName> appearance);
  // What the desktop does when the system appearance changes: every view on screen that inherits
  // it hears of it, and so does the Dock tile's content view. Views under an appearance of the
  // program's own hear nothing.
  void systemAppearanceDidChange();

 private:
  struct State;
  Application() = default;
  static State& state();
};

}  // namespace host::ui
