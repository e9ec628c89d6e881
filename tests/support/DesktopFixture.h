#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/ui/Menu.h"
#include "host/ui/Object.h"
#include "host/ui/Screen.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"
#include "sim/Desktop.h"
#include "sim/ProgramWindows.h"

namespace testing_support {

// An action target that keeps the senders of what reached it.
class RecordingTarget : public host::ui::ActionTarget {
 public:
  bool respondsToAction(std::string_view action) const override { return action == "invoke:"; }
  void performAction(std::string_view, const std::shared_ptr<host::ui::Object>& sender) override {
    senders.push_back(sender);
  }
  std::vector<std::shared_ptr<host::ui::Object>> senders;
};

// A simulated desktop installed behind the host, without the program, and the user's mouse on it.
class DesktopTest : public ::testing::Test {
 protected:
  virtual std::string fixtureJSON() const { return "{}"; }

  void SetUp() override {
    std::string error;
    desktop = sim::Desktop::fromFixture(nlohmann::json::parse(fixtureJSON()), &error);
    ASSERT_TRUE(desktop) << error;
    desktop->install();
  }
  void TearDown() override { sim::resetHost(); }

  void moveTo(host::gfx::Point eventPoint) { sim::postMouseMove(*desktop, eventPoint); }
  void click(std::uint64_t modifierFlags = 0) {
    sim::postMousePress(*desktop, sim::MouseButton::left, modifierFlags);
    sim::postMouseRelease(*desktop, sim::MouseButton::left);
  }
  // A view's rectangle on screen, in framework coordinates.
  static host::gfx::Rect screenRect(const host::ui::View& view) {
    auto window = view.window();
    return window ? window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr)) : host::gfx::Rect{};
  }
  // The middle of a view, in event coordinates.
  static host::gfx::Point centreOf(const host::ui::View& view) {
    const auto r = screenRect(view);
    return host::ui::eventPointFromFrameworkPoint({r.midX(), r.midY()});
  }

  std::unique_ptr<sim::Desktop> desktop;
};

}  // namespace testing_support
