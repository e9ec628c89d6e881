#pragma once

#include <functional>
#include <memory>

namespace velmora {

class AppDelegate;

// Told the program's delegate once it is built, just before the application runs. A host that
// drives the program (a script, a test, a benchmark) keeps it to reach the program's state; the
// application holds its delegate only weakly, so the keeper also decides how long it lives once
// the application has ended.
using ProgramStarted = std::function<void(const std::shared_ptr<AppDelegate>&)>;

// The program's entry: builds the process-wide state, the controller and the delegate, and runs
// the application. Returns 0 once the application has ended.
int velmoraMain(const ProgramStarted& started = {});

}  // namespace velmora
