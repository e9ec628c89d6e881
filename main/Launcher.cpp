#include "main/Launcher.h"
