#pragma once

#include <string>

namespace soak {

// The desktop the soak runs on (JSON, the runner's fixture format).
const std::string& soakDesktopFixture();

}  // namespace soak
