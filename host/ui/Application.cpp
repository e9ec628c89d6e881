#include "host/ui/Application.h"

#include "host/core/ProcessGlobals.h"
#include "host/core/RunLoop.h"
#include "host/ui/Backend.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace host::ui {

Backend* backend() { return core::ProcessGlobals::backends().ui; }

Application& Application::shared() {
  return *core::ProcessGlobals::shared<Application>([] { return std::shared_ptr<Application>(new Application()); });
}

void Application::run() {
  if (running_ || terminated_) return;
  running_ = true;
  if (auto d = delegate()) d->applicationDidFinishLaunching();
  if (!terminated_) core::RunLoop::main().run(core::RunLoopMode::Default);
  running_ = false;
}

void Application::terminate() {
  if (terminated_) return;
  terminated_ = true;
  if (auto d = delegate()) d->applicationWillTerminate();
  core::RunLoop::main().stopAll();
}

bool Application::setActivationPolicy(ActivationPolicy policy) {
  policy_ = policy;
  return true;
}

void Application::activate(bool) {
  active_ = true;
  if (backend()) backend()->applicationActivated();
}

bool Application::sendAction(std::string_view action, const std::shared_ptr<ActionTarget>& target,
                             const std::shared_ptr<Object>& sender) {
  if (!target || !target->respondsToAction(action)) return false;
  target->performAction(action, sender);
  return true;
}

void Application::setAppearance(std::optional<AppearanceName> appearance) {
  appearance_ = appearance;
  for (const auto& window : Window::orderedWindows())
    if (auto view = window->contentView(); view && !view->appearance()) view->setAppearance(std::nullopt);
}

}  // namespace host::ui
