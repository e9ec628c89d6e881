/*
 * Sets up the process-wide state, then builds the controller and the delegate and runs the
 * application until it ends. The ignored-application sets and the accessibility trust flag are
 * filled before the controller is constructed.
 */
#include "main/main.h"

#include "host/ax/Trust.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Application.h"
#include "main/app/AppDelegate.h"
#include "main/app/VelmoraController.h"
#include "main/interception/AccessibilityTrust.h"
#include "main/settings/IgnoredApplications.h"

namespace velmora {

int velmoraMain(const ProgramStarted& started) {
  buildIgnoredApplicationSets();
  setAccessibilityTrusted(host::ax::isProcessTrusted(false));
  // The hot-key handler is the plain function `emergencyQuitEventHandler`, which the delegate
  // installs at launch.
  auto& application = host::ui::Application::shared();
  auto defaults = host::defaults::Defaults::standard();
  auto controller = std::make_shared<VelmoraController>();
  auto delegate = std::make_shared<AppDelegate>(controller, defaults);
  // `delegate` is a local shared pointer, so it lives through `run` even when no callback keeps
  // it.
  if (started) started(delegate);
  application.setDelegate(delegate);
  application.run();
  return 0;
}

}  // namespace velmora
