#pragma once

namespace sim {

// The fake disk tools' executable, which the tool scripts in the simulated root exec. It lives in a
// generated source of the build folder, so the simulated desktop's own sources name no folder.
extern const char* const kFakeToolPath;

}  // namespace sim
