// A tap callback that outlasts the system's patience: the system disables the tap, and the program
// forgets its per-button decisions and turns the tap on again at once.
#include <gtest/gtest.h>

#include "host/core/Clock.h"
#include "host/core/RunLoop.h"
#include "main/menu/PersistentMenu.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace tap_timeout_test {

using testing_support::ProgramHarness;

namespace {

// The palette floats above the ordinary windows, keeps its own menu and answers each accessibility
// call in 0.3 s: judging a right press on it costs seven calls.
const char* kSlowPalette = R"({"apps": [
    {"kind": "editor", "frontmost": true, "windows": [{"title": "Untitled", "frame": [100, 100, 700, 600]}]},
    {"bundleID": "com.example.Viewer", "name": "Viewer", "windows": [{"title": "Picture", "frame": [950, 120, 400, 400]}]},
    {"bundleID": "com.example.Palette", "name": "Palette", "axLatency": 0.3,
     "windows": [{"title": "Tools", "frame": [1000, 600, 300, 200], "layer": 1}]}],
    "defaults": {"AppMenuBehaviourDefault": "velmoraFirst",
                 "AppMenuBehaviourOverrides": {"com.example.Palette": "macOSOnly", "com.example.Viewer": "ignoreApplication"}}})";

TEST(TapTimeout, ASlowCallbackCostsTheTapNothingButItsPerButtonDecisions) {
  ProgramHarness harness(kSlowPalette);
  harness.launch([&] {
    auto& desktop = *harness.desktop;
    auto& c = harness.controller();
    auto& loop = host::core::RunLoop::main();
    sim::postMouseMove(desktop, {1100, 700});
    loop.settle();
    const double before = host::core::Clock::now();
    sim::postMousePress(desktop, sim::MouseButton::right, 0);
    ASSERT_GT(host::core::Clock::now() - before, 1.0) << "the press must outlast the system's patience";
    // The press reached the palette; the decision taken for it went with the time-out.
    EXPECT_FALSE(c.tap->tapMemory.pointerGesturePassthrough.lookUp(1).has_value());
    ASSERT_TRUE(c.tap->eventTap);
    EXPECT_TRUE(c.tap->eventTap->isEnabled());
    sim::postMouseRelease(desktop, sim::MouseButton::right);
    loop.settle();
    const auto palette = desktop.takeDeliveredEvents();
    ASSERT_EQ(palette.size(), 2u);
    EXPECT_EQ(palette[1].type, host::events::EventType::rightMouseUp);

    // The next right click, on the editor, is the program's: the own menu opens.
    sim::postMouseMove(desktop, {300, 300});
    sim::postMousePress(desktop, sim::MouseButton::right, 0);
    sim::postMouseRelease(desktop, sim::MouseButton::right);
    loop.advance(0.1);
    EXPECT_TRUE(c.menu->isShowingMenu() && c.menu->panel());
    for (const auto& e : desktop.takeDeliveredEvents())
      EXPECT_FALSE(host::events::isMouseDown(e.type) || host::events::isMouseUp(e.type)) << e.bundleID;
  });
}

}  // namespace

}  // namespace tap_timeout_test
