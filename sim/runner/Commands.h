#pragma once

namespace sim {

class Runner;

// Each group of runner commands lives beside what it drives and registers itself here.
void registerProgramCommands(Runner& runner);
void registerDesktopCommands(Runner& runner);

inline void registerAllCommands(Runner& runner) {
  registerProgramCommands(runner);
  registerDesktopCommands(runner);
}

}  // namespace sim
