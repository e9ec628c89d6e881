#include "host/ui/Application.h"

#include "host/core/RunLoop.h"
#include "host/ui/Backend.h"

namespace host::ui {
namespace {
Backend* currentBackend = nullptr;
}

void setBackend(Backend* b) { currentBackend = b; }
Backend* backend() { return currentBackend; }

Application& Application::shared() {
  static Application application;
  return application;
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
  if (currentBackend) currentBackend->applicationActivated();
}

void Application::reset() {
  delegate_.reset();
  policy_ = ActivationPolicy::Regular;
  running_ = false;
  terminated_ = false;
}

}  // namespace host::ui
