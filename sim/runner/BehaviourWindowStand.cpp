// `show behaviour`: a per-application window of the runner's own, shown as the settings window's
// "Context Menu Priority…" button shows the window's; its callback is recorded for `print callbacks`.
#include <memory>

#include "host/core/ProcessGlobals.h"
#include "main/app/AppBehaviourWindowController.h"
#include "sim/runner/Commands.h"
#include "sim/runner/Runner.h"

namespace sim {
namespace {

// The window's controller, made once for one launched program.
struct BehaviourWindowStand {
  std::shared_ptr<velmora::AppBehaviourWindowController> controller;
};

}  // namespace

bool showBehaviourWindow(Runner& runner) {
  if (!runner.requireProgram()) return false;
  auto& stand = host::core::ProcessGlobals::state<BehaviourWindowStand>();
  if (!stand.controller) {
    stand.controller = std::make_shared<velmora::AppBehaviourWindowController>();
    stand.controller->onEffectiveVelmoraEnabledChanged = [](bool enabled) {
      recordStandInCallback(std::string("velmora-enabled ") + (enabled ? "true" : "false"));
    };
  }
  stand.controller->show();
  return true;
}

}  // namespace sim
