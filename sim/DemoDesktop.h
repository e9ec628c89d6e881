#pragma once

#include <string>

namespace sim {

// The built-in demo desktop, as a fixture.
const std::string& demoDesktopFixture();
// The built-in tour. FIXTURES names a folder where the tour's extra fixtures are written first.
std::string demoScript(const std::string& fixturesFolder);

}  // namespace sim
