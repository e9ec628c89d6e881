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
  ~ProgramHarness() {
    // The program goes before the desktop it ran on.
    program.reset();
    sim::resetHost();
  }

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
    const int result =
        velmora::velmoraMain([this](const std::shared_ptr<velmora::AppDelegate>& started) { program = started; });
    loop.setDriver(nullptr);
    return result;
  }

  // The launched program's delegate and controller, kept after the application has ended.
  velmora::AppDelegate& delegate() { return *program; }
  velmora::VelmoraController& controller() { return *program->controller; }

  std::unique_ptr<sim::Desktop> desktop;
  std::shared_ptr<velmora::AppDelegate> program;
};

}  // namespace testing_support
