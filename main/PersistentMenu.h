#pragma once

// The panel menu moved to main/menu/; this name stays until the simulated desktop's view lookup, its
// last reader, includes the new one.
#include "main/menu/PersistentMenu.h"
