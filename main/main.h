#pragma once

namespace velmora {

// The program's entry: builds the process-wide state, the controller and the delegate, and runs
// the application. Returns 0 once the application has ended.
int velmoraMain();

}  // namespace velmora
