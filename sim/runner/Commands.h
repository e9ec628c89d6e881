#pragma once

#include <cstdint>

#include "sim/ProgramWindows.h"

namespace sim {

class Runner;

// Presses and releases a button with no time passing, settling in between.
void clickButton(Runner& runner, MouseButton button, std::uint64_t modifierFlags);
// Presses, lets the time pass, and releases.
void holdButton(Runner& runner, MouseButton button, double seconds, std::uint64_t modifierFlags);

// Each group of runner commands lives beside what it drives and registers itself here.
void registerProgramCommands(Runner& runner);
void registerDesktopCommands(Runner& runner);
void registerInputCommands(Runner& runner);
void registerMenuCommands(Runner& runner);
void registerPointerCommands(Runner& runner);
void registerShotCommands(Runner& runner);

inline void registerAllCommands(Runner& runner) {
  registerProgramCommands(runner);
  registerDesktopCommands(runner);
  registerInputCommands(runner);
  registerMenuCommands(runner);
  registerPointerCommands(runner);
  registerShotCommands(runner);
}

}  // namespace sim
