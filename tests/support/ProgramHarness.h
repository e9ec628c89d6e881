#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host/core/RunLoop.h"
#include "main/app/AppDelegate.h"
#include "main/main.h"
#include "sim/Desktop.h"

namespace testing_support {

// A simulated desktop built from a fixture and installed behind the host, and the program started
// on it as its entry starts it.
class ProgramHarness {
 public:
  explicit ProgramHarness(const std::string& fixtureJSON = "{}") {
    std::string error;
    desktop = sim::Desktop::fromFixture(nlohmann::json::parse(fixtureJSON), &error);
    if (!desktop) {
      ADD_FAILURE() << "fixture: " << error;
      desktop = sim::Desktop::plain();
    }
    desktop->install();
  }
  ~ProgramHarness() { sim::resetHost(); }

  // Runs the entry; `whileRunning` runs once launching has finished, inside the application's run
  // loop, as script lines do. Returns the entry's result.
  int launch(const std::function<void()>& whileRunning = {}) {
    bool ran = false;
    auto& loop = host::core::RunLoop::main();
    loop.setDriver([&] {
      if (ran) return false;
      ran = true;
      if (whileRunning) whileRunning();
      return true;
    });
    const int result = velmora::velmoraMain();
    loop.setDriver(nullptr);
    return result;
  }

  velmora::VelmoraController& controller() { return *velmora::sharedAppDelegate()->controller; }

  std::unique_ptr<sim::Desktop> desktop;
};

}  // namespace testing_support
