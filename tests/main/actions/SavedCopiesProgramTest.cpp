// Saved Copies in the running program: the shelf made at launch, its panel in the ignore test, and the
// name a copy records for its application.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/ui/Screen.h"
#include "main/actions/SavedCopiesController.h"
#include "main/app/VelmoraController.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"
#include "support/TemporaryFolder.h"

namespace saved_copies_program_test {

using namespace velmora;

namespace {

constexpr const char* kEditorFixture = R"({
  "apps": [{"kind": "editor", "bundleID": "com.example.Editor", "name": "Editor", "frontmost": true,
            "windows": [{"title": "Untitled", "frame": [0, 0, 1440, 900], "text": "x"}]}],
  "files": [{"path": "/Users/alex/Library/Application Support/Velmora 1.5/SavedCopies.json",
             "text": "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"date\":1,\"sourceApplication\":\"Editor\",\"text\":\"at launch\",\"inBin\":false}]"}],
  "defaults": {"AppMenuBehaviourOverrides": {"com.example.Editor": "ignoreApplication"}}
})";

TEST(SavedCopiesProgram, TheShelfIsMadeAtLaunchAndItsPanelIsNeverIgnored) {
  testing_support::ProgramHarness harness(kEditorFixture);
  harness.launch([&] {
    // The store was loaded at launch: a later change of the file does not reach it.
    std::ofstream(harness.desktop->hostPath("/Users/alex/Library/Application Support/Velmora 1.5/SavedCopies.json"))
        << "[]";
    auto shelf = SavedCopiesController::shared();
    ASSERT_EQ(shelf->store.entries.size(), 1u);
    EXPECT_EQ(shelf->store.entries[0].text, "at launch");

    auto& controller = harness.controller();
    EXPECT_TRUE(controller.tap->shouldIgnorePointerEvent(100, 100));
    shelf->show();
    const auto frame = host::ui::eventRectFromFrameworkRect(shelf->panel->frame());
    sim::postMouseMove(*harness.desktop, {frame.midX(), frame.midY()});
    EXPECT_FALSE(controller.tap->shouldIgnorePointerEvent(frame.midX(), frame.midY()));
    shelf->panel->orderOut();
    EXPECT_TRUE(controller.tap->shouldIgnorePointerEvent(frame.midX(), frame.midY()));
  });
}

TEST(SavedCopiesProgram, ACopyIsNamedAfterItsApplication) {
  testing_support::ProgramHarness harness(kEditorFixture);
  EXPECT_EQ(savedCopySourceName("com.example.Editor"), "Editor");
  EXPECT_EQ(savedCopySourceName("com.example.Gone"), "com.example.Gone");
  EXPECT_EQ(savedCopySourceName(""), "Application");
}

// Runs the program on a desktop over `root`, kept between runs, and `body` once it has launched.
void runOnRoot(const std::string& root, const std::function<void(sim::Desktop&)>& body) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse("{}"), &error);
  ASSERT_TRUE(desktop) << error;
  desktop->useRootFolder(root);
  ASSERT_TRUE(desktop->install(&error)) << error;
  bool ran = false;
  auto& loop = host::core::RunLoop::main();
  loop.setDriver([&] {
    if (ran) return false;
    ran = true;
    body(*desktop);
    return true;
  });
  velmora::velmoraMain();
  loop.setDriver(nullptr);
  sim::resetHost();
}

TEST(SavedCopiesProgram, TheNextLaunchOpensThePanelWhereTheUserLeftIt) {
  testing_support::TemporaryFolder root;
  runOnRoot(root.path(), [](sim::Desktop& desktop) {
    SavedCopiesController::shared()->show();
    // From the panel's background above its buttons, 100 points right and 50 down.
    sim::postMouseMove(desktop, {300, 42});
    sim::postMousePress(desktop, sim::MouseButton::left, 0);
    sim::postMouseMove(desktop, {350, 67});
    sim::postMouseMove(desktop, {400, 92});
    sim::postMouseRelease(desktop, sim::MouseButton::left);
    EXPECT_EQ(SavedCopiesController::shared()->panel->frame().origin, (host::gfx::Point{114, 458}));
  });
  runOnRoot(root.path(), [](sim::Desktop&) {
    auto shelf = SavedCopiesController::shared();
    shelf->show();
    EXPECT_EQ(shelf->panel->frame().origin, (host::gfx::Point{114, 458}));
    shelf->panel->orderOut();
  });
}

}  // namespace

}  // namespace saved_copies_program_test
