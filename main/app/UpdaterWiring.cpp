// The manual updater: set up once at launch, checking only when the user asks.
#include "host/core/Log.h"
#include "host/system/Updater.h"
#include "host/workspace/Bundle.h"
#include "main/app/AppDelegate.h"

namespace velmora {

void AppDelegate::configureUpdater() {
  using namespace host::system;
  auto bundle = host::workspace::Bundle::main();
  if (!bundle) return;
  const auto feed = manualUpdateFeed(bundle->infoValue(kUpdateFeedURLKey), bundle->infoValue(kUpdatePublicKeyKey));
  if (!feed) return;
  // At every launch, so that nothing a framework remembered turns background checks on again or
  // points the updater elsewhere.
  velmoraDefaults->set(kUpdateAutomaticChecksKey, false);
  velmoraDefaults->set(kUpdateAutomaticInstallsKey, false);
  velmoraDefaults->remove(kUpdateFeedURLOverrideKey);

  updatePolicy = std::make_shared<ManualUpdatePolicy>(*feed);
  updaterController = std::make_shared<StandardUpdaterController>(false, updatePolicy);
  auto& updater = updaterController->updater();
  updater.setAutomaticallyChecksForUpdates(false);
  updater.setAutomaticallyDownloadsUpdates(false);
  if (auto error = updater.start()) {
    updaterController.reset();
    host::core::Log::write("Velmora could not start its manual updater: " + error->localizedDescription);
  }
}

}  // namespace velmora
