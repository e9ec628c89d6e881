#include "main/interception/VelmoraController.h"

#include "host/events/EventTap.h"

namespace velmora {

VelmoraController::VelmoraController() = default;
VelmoraController::~VelmoraController() {
  // The tap calls back into this object; it must not outlive it.
  if (eventTap) eventTap->invalidate();
}

}  // namespace velmora
