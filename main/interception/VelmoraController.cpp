#include "main/interception/VelmoraController.h"

#include "host/core/DispatchQueue.h"
#include "host/events/EventTap.h"
#include "host/fs/FileWatcher.h"

namespace velmora {

VelmoraController::VelmoraController() = default;
VelmoraController::~VelmoraController() {
  // The tap calls back into this object; it must not outlive it.
  if (eventTap) eventTap->invalidate();
  if (finderTagWatcher) finderTagWatcher->cancel();
}

void afterDelay(VelmoraController& controller, double delay, std::function<void(VelmoraController&)> step) {
  std::weak_ptr<VelmoraController> weakSelf = controller.weak_from_this();
  host::core::DispatchQueue::main().asyncAfter(delay, [weakSelf, step = std::move(step)] {
    if (auto self = weakSelf.lock()) step(*self);
  });
}

}  // namespace velmora
