#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/core/Clock.h"
#include "host/core/RunLoop.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "main/app/VelmoraController.h"
#include "main/menu/QuickActionsRow.h"
#include "support/ProgramHarness.h"

namespace desktop_switching_test {

using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// The editor's window lies under the pointer (event coordinates); the viewer's under the point
// mirrored about the screen's middle, where a framework point taken for an event point would land.
const char* kTwoWindows = R"({"apps": [
    {"kind": "editor", "frontmost": true, "windows": [{"title": "Untitled", "frame": [100, 100, 800, 300]}]},
    {"bundleID": "com.example.Viewer", "name": "Viewer",
     "menus": [{"title": "Viewer", "items": [{"title": "About"}]}, {"title": "View", "items": []}],
     "windows": [{"title": "Picture", "frame": [100, 500, 800, 300]}]}]})";

// A shortcut no application or system takes, so every press reaches the front application.
const MissionControlShortcut kShortcut{7, 0};

class DesktopSwitchingTest : public ::testing::Test {
 protected:
  void run(const std::function<void(VelmoraController&)>& body) {
    harness.launch([&] {
      auto& c = harness.controller();
      harness.desktop->pointer = {300, 200};
      // A re-opened menu tracks as a pop-up: note it and close it.
      host::core::RunLoop::main().setDriver([&] {
        if (auto open = host::ui::openPopUp()) {
          reopened.push_back({host::core::Clock::now(), open->menu->itemArray().front()->title});
          host::ui::cancelPopUpTracking(nullptr);
          return true;
        }
        return false;
      });
      body(c);
    });
  }

  // The key presses that reached an application since the last look, with the virtual time.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const auto& e : harness.desktop->takeDeliveredEvents()) {
      using T = host::events::EventType;
      if (e.type != T::keyDown && e.type != T::keyUp) continue;
      char line[120];
      std::snprintf(line, sizeof line, "%s %s %lld", e.bundleID.c_str(), e.type == T::keyDown ? "down" : "up",
                    static_cast<long long>(e.keyCode));
      out.push_back(line);
    }
    return out;
  }

  // Moves the virtual clock to just before and just after `at`, expecting the presses only after.
  void expectPressAt(double start, double at) {
    auto& loop = host::core::RunLoop::main();
    loop.advance(start + at - 0.001 - host::core::Clock::now());
    EXPECT_EQ(keys(), std::vector<std::string>{}) << "before " << at;
    loop.advance(0.002);
    EXPECT_EQ(keys(), (std::vector<std::string>{"com.example.Editor down 7", "com.example.Editor up 7"})) << at;
  }

  struct Reopen {
    double at;
    std::string head;
  };
  ProgramHarness harness{kTwoWindows};
  std::vector<Reopen> reopened;
};

TEST_F(DesktopSwitchingTest, ALeftClickSwitchesAndReopensNothing) {
  run([&](VelmoraController& c) {
    c.menu->rows().quickActions->noteQuickButtonPress(false, host::ui::mouseLocation());
    const double start = host::core::Clock::now();
    c.desktops->switchToPreviousDesktop(kShortcut);
    EXPECT_FALSE(c.menu->rows().quickActions->keepMenuOpen());
    EXPECT_FALSE(c.menu->rows().quickActions->anchorPoint());
    expectPressAt(start, 0.02);
    host::core::RunLoop::main().advance(1);
    EXPECT_EQ(keys(), std::vector<std::string>{});
    EXPECT_TRUE(reopened.empty());
  });
}

TEST_F(DesktopSwitchingTest, AnAdjustPressReopensOnTheButtonForTheApplicationAtThePointer) {
  run([&](VelmoraController& c) {
    c.menu->rows().quickActions->noteQuickButtonPress(true, host::ui::mouseLocation());
    const double start = host::core::Clock::now();
    c.desktops->handOverDesktopSwitch(2, kShortcut, DesktopAnchorSide::moveRight, std::nullopt);
    expectPressAt(start, 0.02);
    expectPressAt(start, 0.47);
    auto& loop = host::core::RunLoop::main();
    loop.advance(start + 0.92 - 0.001 - host::core::Clock::now());
    EXPECT_TRUE(reopened.empty());
    loop.advance(0.002);
    ASSERT_EQ(reopened.size(), 1u);
    // The anchor went in as an event point: the editor under the pointer, not the viewer mirrored.
    EXPECT_EQ(reopened[0].head, "Editor");
    EXPECT_FALSE(c.menu->rows().quickActions->keepMenuOpen());
  });
}

TEST_F(DesktopSwitchingTest, WithNoNotedPressTheMenuReopensAtThePointer) {
  run([&](VelmoraController& c) {
    const double start = host::core::Clock::now();
    c.desktops->switchToPreviousDesktop(kShortcut);
    expectPressAt(start, 0.02);
    host::core::RunLoop::main().advance(0.45);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].head, "Editor");
  });
}

TEST_F(DesktopSwitchingTest, AMoveThatFailsBeepsAndSwitchesNothing) {
  run([&](VelmoraController& c) {
    // An application element lies in no window, and an empty element is no window at all.
    c.desktops->moveWindowToNextDesktop(
        host::ax::applicationElement(harness.desktop->appWithBundleID("com.example.Editor")->pid));
    c.desktops->moveWindowToPreviousDesktop(host::ax::Element());
    EXPECT_EQ(harness.desktop->takeBeeps(), 2);
    host::core::RunLoop::main().advance(2);
    EXPECT_EQ(keys(), std::vector<std::string>{});
    EXPECT_TRUE(reopened.empty());
  });
}

TEST_F(DesktopSwitchingTest, WithoutTheWindowServersInterfacesMovesAndAddingADesktopBeep) {
  run([&](VelmoraController& c) {
    harness.desktop->missingPrivateInterfaces = {"SkyLight", "HIServices"};
    auto& loop = host::core::RunLoop::main();
    // The editor's text in its window: the move cannot be made without SkyLight.
    auto inWindow = host::ax::copyElementAtPosition(host::ax::systemWideElement(), 300, 200);
    ASSERT_TRUE(inWindow.ok());
    c.desktops->moveWindowToNextDesktop(*inWindow.value);
    EXPECT_EQ(harness.desktop->takeBeeps(), 1);
    // Adding a desktop: the menu closes, and Mission Control cannot be asked to open.
    c.desktops->addDesktopThenSwitch(kShortcut);
    loop.advance(0.11);
    EXPECT_EQ(harness.desktop->takeBeeps(), 0);
    loop.advance(0.02);
    EXPECT_EQ(harness.desktop->takeBeeps(), 1);
    loop.advance(1);
    EXPECT_EQ(keys(), std::vector<std::string>{});
    EXPECT_TRUE(reopened.empty());
  });
}

}  // namespace

}  // namespace desktop_switching_test
