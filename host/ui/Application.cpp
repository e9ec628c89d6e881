/*
 * Keeps the program's application-wide state and carries out its life cycle, activation, Dock and
 * appearance requests. The shared object has no data of its own: its methods read and write one
 * State held by the process globals, and pass events on to a delegate that may be absent. A run
 * goes from launch handling into the main run loop, and terminate ends it by stopping that loop.
 * Appearance changes are pushed to the views that inherit them.
 */
#include "host/ui/Application.h"

#include "host/core/NotificationCenter.h"
#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/ui/Backend.h"
#include "host/ui/DockTile.h"
#include "host/ui/Menu.h"
#include "host/ui/StatusBar.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace host::ui {

Backend* backend() { return core::ProcessGlobals::backends().ui; }

struct Application::State {
  // Locked anew for each use, so a delegate that has been destroyed counts as none.
  std::weak_ptr<ApplicationDelegate> delegate;
  ActivationPolicy policy = ActivationPolicy::Regular;
  bool running = false;
  bool terminated = false;
  bool active = false;
  std::optional<AppearanceName> appearance;
};

Application& Application::shared() {
  static Application application;
  return application;
}

Application::State& Application::state() { return core::ProcessGlobals::state<State>(); }

void Application::setDelegate(const std::shared_ptr<ApplicationDelegate>& delegate) { state().delegate = delegate; }
std::shared_ptr<ApplicationDelegate> Application::delegate() const { return state().delegate.lock(); }

bool Application::isRunning() const { return state().running; }
bool Application::hasTerminated() const { return state().terminated; }
ActivationPolicy Application::activationPolicy() const { return state().policy; }
bool Application::isActive() const { return state().active; }
AppearanceName Application::effectiveAppearance() const {
  // The program's own choice wins, so the desktop is asked only without one; its answer is not
  // cached.
  if (state().appearance) return *state().appearance;
  if (auto* desktop = backend())
    if (auto system = desktop->systemAppearance()) return *system;
  return AppearanceName::aqua;
}

std::optional<AppearanceName> Application::appearance() const { return state().appearance; }

void Application::run() {
  // A nested run returns at once, and so does a run after termination, since nothing here clears
  // that flag.
  if (state().running || state().terminated) return;
  state().running = true;
  if (auto d = delegate()) d->applicationDidFinishLaunching();
  // The delegate may terminate during launch handling; the loop is then not entered, as the stop
  // has already happened.
  if (!state().terminated) core::RunLoop::main().run(core::RunLoopMode::Default);
  state().running = false;
}

void Application::terminate() {
  if (state().terminated) return;
  // Set before the delegate is told, so a terminate call from inside its handler returns at once
  // instead of recursing.
  state().terminated = true;
  if (auto d = delegate()) d->applicationWillTerminate();
  // The process ends here: its status items leave the menu bar with it.
  for (const auto& item : StatusBar::system().items()) StatusBar::system().removeStatusItem(item);
  core::RunLoop::main().stopAll();
}

bool Application::reopen() {
  auto d = delegate();
  if (!d) return true;
  bool visible = false;
  for (const auto& window : Window::orderedWindows()) visible = visible || window->isVisible();
  return d->applicationShouldHandleReopen(visible);
}

void Application::openURLs(const std::vector<fs::URL>& urls) {
  if (auto d = delegate()) d->applicationOpenURLs(urls);
}

bool Application::setActivationPolicy(ActivationPolicy policy) {
  state().policy = policy;
  return true;
}

void Application::activate(bool) {
  state().active = true;
  if (backend()) backend()->applicationActivated();
}

void Application::otherApplicationActivated() {
  // Leaving the active state happens once: a second call in a row posts no further notification.
  if (!state().active) return;
  state().active = false;
  // Posted as later work, so observers run after this call, not inside it.
  core::RunLoop::main().post(
      core::WorkItem::make([] { core::NotificationCenter::defaultCenter().post(didResignActiveNotification); }));
}

DockTile& Application::dockTile() {
  static DockTile tile;
  return tile;
}

bool Application::hasDockIcon() const { return state().policy == ActivationPolicy::Regular; }

std::shared_ptr<Menu> Application::dockMenu() {
  if (!hasDockIcon()) return nullptr;
  auto d = delegate();
  if (!d) return nullptr;
  auto menu = d->applicationDockMenu();
  // Updated before it is handed out, so the caller gets the menu's items already validated.
  if (menu) menu->update();
  return menu;
}

bool Application::sendAction(std::string_view action, const std::shared_ptr<ActionTarget>& target,
                             const std::shared_ptr<Object>& sender) {
  if (!target || !target->respondsToAction(action)) return false;
  target->performAction(action, sender);
  return true;
}

namespace {

// The views on screen whose appearance comes from the application, each told once, and the Dock
// tile's content view, which is in no window.
void tellViewsInheritingTheApplicationsAppearance() {
  // Setting none on a view that already has none keeps its value and serves only as the signal. A
  // window or content view with its own appearance is skipped.
  for (const auto& window : Window::orderedWindows())
    if (auto view = window->contentView(); view && !window->appearance && !view->appearance())
      view->setAppearance(std::nullopt);
  // A tile view that sits in a window is left to the loop above.
  if (auto tileView = Application::shared().dockTile().contentView();
      tileView && !tileView->window() && !tileView->appearance())
    tileView->setAppearance(std::nullopt);
}

}  // namespace

void Application::setAppearance(std::optional<AppearanceName> appearance) {
  // Stored before the views are told, so one that asks for the effective appearance in response
  // gets the new value.
  state().appearance = appearance;
  tellViewsInheritingTheApplicationsAppearance();
}

void Application::systemAppearanceDidChange() {
  if (!state().appearance) tellViewsInheritingTheApplicationsAppearance();
}

}  // namespace host::ui
