#include "main/interception/VelmoraController.h"

namespace velmora {

VelmoraController::VelmoraController() = default;
VelmoraController::~VelmoraController() = default;

}  // namespace velmora
