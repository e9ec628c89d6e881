#pragma once

// The controller moved to main/app/; this name stays until the simulated desktop's view lookup, its
// last reader, includes the new one.
#include "main/app/VelmoraController.h"
