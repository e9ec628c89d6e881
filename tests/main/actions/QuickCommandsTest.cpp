/*
 * Launches the program over a simulated desktop, presses its quick buttons and checks which key
 * and click events reach the applications, when they arrive on the virtual clock, and what becomes
 * of the menu, the pasteboard and a waiting Finder cut. A test calls run with a fixture and a
 * body; in the body open shows the menu, press clicks a button, advance moves time, and events or
 * expectAt compare what was delivered. Reading events or beeps also removes them, so tests drain
 * old ones before a step they want to judge alone. The helpers depend on pointers that run sets
 * only while the body executes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/core/Clock.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/core/RunLoop.h"
#include "host/fs/FileSystem.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Control.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "host/workspace/Workspace.h"
#include "main/menu/MenuButtons.h"
#include "main/menu/PersistentMenu.h"
#include "main/menu/QuickActionsRow.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"
#include "support/QuickActionsFixtures.h"

namespace quick_commands_test {

using testing_support::finderFixture;
using testing_support::kEditor;
using testing_support::kEditorBehind;
using testing_support::kFolderBackground;
using testing_support::kSelectedItem;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

using Events = std::vector<std::string>;

const char* kFinder = "com.apple.finder";
// This is the identifier under which the editor's events are recorded, whereas kEditor is a whole
// fixture passed to run.
const char* kEditorID = "com.example.Editor";
// The screenshot test's own fixture lists just an editor, yet the capture keys are recorded under
// this identifier.
const char* kScreenCapture = "com.apple.screencaptureui";

// Drives the launched program: opens menus at points and presses their quick buttons as a user
// would, moving the virtual clock in between, and reads what reached the applications.
class QuickCommandsTest : public ::testing::Test {
 protected:
  // Each call builds a new program and desktop, so one test can call it several times without
  // state carrying over in the harness. A failed ASSERT in the body returns from the body alone,
  // and the pointers are still reset below.
  void run(const std::string& fixture, const std::function<void()>& body) {
    ProgramHarness h(fixture);
    harness = &h;
    h.launch([&] {
      controller = &h.controller();
      body();
    });
    // The harness lives on this stack frame, so both pointers would dangle after the return if
    // they were kept.
    harness = nullptr;
    controller = nullptr;
  }

  // Presents the menu directly at the point, with the pointer already there. Whatever was
  // delivered up to then is thrown away, so a later events() call starts after the opening. A test
  // that wants to see earlier keys must read them before calling this.
  void open(host::gfx::Point at) {
    harness->desktop->pointer = at;
    controller->menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
    ASSERT_TRUE(controller->menu->isShowingMenu());
    harness->desktop->takeDeliveredEvents();
  }

  // Returns null when no menu is current, when the quick actions row is absent, or when no visible
  // button in it has this tool tip. Tool tips change with state, for example from "Paste files" to
  // "Move files here", so a lookup also checks which wording is showing.
  std::shared_ptr<host::ui::Button> button(const std::string& toolTip) {
    if (!controller->menu->currentMenu()) return nullptr;
    // The lambda calls itself, so it needs a named std::function captured by reference. The search
    // goes depth first and returns the first match; a hidden button is passed over.
    std::function<std::shared_ptr<host::ui::Button>(const std::shared_ptr<host::ui::View>&)> find =
        [&](const std::shared_ptr<host::ui::View>& view) -> std::shared_ptr<host::ui::Button> {
      if (auto b = std::dynamic_pointer_cast<host::ui::Button>(view); b && b->toolTip == toolTip && !b->isHidden())
        return b;
      for (const auto& sub : view->subviews())
        if (auto found = find(sub)) return found;
      return nullptr;
    };
    // Only the row with this identifier is searched, so a matching button elsewhere in the menu is
    // not found.
    for (const auto& item : controller->menu->currentMenu()->itemArray())
      if (item->identifier == "VelmoraQuickActionsRow") return find(item->view);
    return nullptr;
  }

  // A left click on the button; the release comes while the button tracks the press, over the
  // button or, when given, at another point.
  void press(const std::string& toolTip, std::optional<host::gfx::Point> releaseAt = std::nullopt) {
    auto b = button(toolTip);
    ASSERT_TRUE(b) << toolTip;
    ASSERT_TRUE(b->isEnabled()) << toolTip;
    // The button's place is read on the next line, so pending layout has to be settled first or
    // the click could miss.
    b->window()->contentView()->layoutSubtreeIfNeeded();
    // Bounds go from the button to its window (the null view) and then to the screen; the midpoint
    // is converted again below because posted mouse events use another coordinate system.
    const auto r = b->window()->convertRectToScreen(b->convertRectToView(b->bounds(), nullptr));
    auto& desktop = *harness->desktop;
    sim::postMouseMove(desktop, host::ui::eventPointFromFrameworkPoint({r.midX(), r.midY()}));
    auto& loop = host::core::RunLoop::main();
    bool released = false;
    // The release has to be posted from inside the press, because the button is still tracking
    // when postMousePress is running. The first call of the driver posts it and later calls return
    // false.
    loop.setDriver([&] {
      if (released) return false;
      released = true;
      // This point is posted as given, in event coordinates, unlike the button's midpoint, which
      // is converted.
      if (releaseAt) sim::postMouseMove(desktop, *releaseAt);
      sim::postMouseRelease(desktop, sim::MouseButton::left);
      return true;
    });
    sim::postMousePress(desktop, sim::MouseButton::left, 0);
    // The driver refers to local variables by reference, so it must be removed before this
    // function returns.
    loop.setDriver(nullptr);
    ASSERT_TRUE(released);
  }

  // What reached the applications since the last look: "BUNDLEID key-down CODE FLAGS" for keys,
  // "BUNDLEID left-down X,Y" for clicks.
  Events events() {
    // Drains the desktop's deliveries and turns each into one line of text that can be compared
    // with ==. Calling it for its side effect alone is a way to discard earlier events.
    Events out;
    for (const auto& e : harness->desktop->takeDeliveredEvents()) {
      char line[160];
      using T = host::events::EventType;
      // The mask keeps bits 16 to 20 of the flags, so 0x100108 prints as 0x100000 and lower bits
      // cannot upset a comparison. Mouse lines end in " (user)" unless the event is synthetic,
      // which lets an expected line without that ending prove the program posted the click.
      if (e.type == T::keyDown || e.type == T::keyUp)
        std::snprintf(line, sizeof line, "%s %s %lld 0x%llx", e.bundleID.c_str(),
                      e.type == T::keyDown ? "key-down" : "key-up", static_cast<long long>(e.keyCode),
                      static_cast<unsigned long long>(e.flags & 0x1f0000));
      else
        std::snprintf(line, sizeof line, "%s %s %g,%g%s", e.bundleID.c_str(),
                      e.type == T::leftMouseDown ? "left-down"
                      : e.type == T::leftMouseUp ? "left-up"
                                                 : "other",
                      e.location.x, e.location.y, e.synthetic ? "" : " (user)");
      out.push_back(line);
    }
    return out;
  }
  // Builds the down and up pair with the same flags: keys(kFinder, 8, "0x100000") gives
  // "com.apple.finder key-down 8 0x100000" and the matching key-up line.
  static Events keys(const std::string& bundleID, int code, const char* flags) {
    const auto tail = " " + std::to_string(code) + " " + flags;
    return {bundleID + " key-down" + tail, bundleID + " key-up" + tail};
  }
  static void advance(double seconds) { host::core::RunLoop::main().advance(seconds); }
  // Nothing reaches the applications until `seconds` after `start`, then exactly these events.
  void expectAt(double start, double seconds, const Events& expected) {
    const double now = host::core::Clock::now();
    // Stops half a millisecond short of the due time; the next advance ends half a millisecond
    // past it. For 0.12 the two looks are at 0.1195 and 0.1205. The step is computed from the
    // current time, so successive calls with the same start do not add up their overshoot.
    advance(start + seconds - 0.0005 - now);
    EXPECT_EQ(events(), Events{}) << "before " << seconds;
    advance(0.001);
    EXPECT_EQ(events(), expected) << "at " << seconds;
  }
  // The application must be running in the fixture, since the result of the lookup is dereferenced
  // unchecked.
  std::int32_t pid(const char* bundleID) { return harness->desktop->appWithBundleID(bundleID)->pid; }
  std::string editorText() { return harness->desktop->appWithBundleID(kEditorID)->windows[0].text; }

  // Neither pointer owns its object; both are null outside run.
  ProgramHarness* harness = nullptr;
  VelmoraController* controller = nullptr;
};

// The steps share one editor and build on each other: Cut needs the selection made by Select All,
// Undo needs the Cut, and Redo needs the Undo. Reordering them changes the expected text. An empty
// event list means the command took effect without a posted key.
TEST_F(QuickCommandsTest, EditMenuButtonsPostKeysOrPressTheirItemsAtOnceAndCloseTheMenu) {
  run(kEditor, [&] {
    struct Step {
      const char* button;
      Events events;
      std::string text;
      // No value means the pasteboard holds no string, as before the first Copy.
      std::optional<std::string> pasteboard;
    } steps[] = {
        {"Select All", keys(kEditorID, 0, "0x100000"), "hello", std::nullopt},
        {"Copy", {}, "hello", "hello"},
        {"Cut", keys(kEditorID, 7, "0x100000"), "", "hello"},
        // Undo now reads "Undo Cut", found by its first word.
        {"Undo", keys(kEditorID, 6, "0x100000"), "hello", "hello"},
        {"Redo", keys(kEditorID, 6, "0x120000"), "", "hello"},
        {"Paste", {}, "hello", "hello"},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.button);
      open({300, 300});
      press(step.button);
      // Time has not been advanced since the press, so these keys must have been posted
      // immediately.
      EXPECT_EQ(events(), step.events);
      EXPECT_FALSE(controller->menu->isShowingMenu());
      EXPECT_EQ(controller->menu->rows().quickActions->keepMenuOpen(), false);
      // The press moved the pointer from the opening point to the button, and the anchor must
      // match that newer place.
      EXPECT_EQ(controller->menu->rows().quickActions->anchorPoint(), host::ui::mouseLocation());
      EXPECT_EQ(editorText(), step.text);
      EXPECT_EQ(host::system::Pasteboard::general().string(), step.pasteboard);
      // Another second passes to show that no delayed duplicate follows.
      advance(1);
      EXPECT_TRUE(events().empty());
    }
  });
}

// Follows a cut through its stages: the keys go out 0.05 s after the press, the pasteboard count
// is recorded about 0.08 s after that, and the paste uses flags 0x180000 to move. A plain copy
// must cancel the waiting cut, after which the same key goes out with 0x100000.
TEST_F(QuickCommandsTest, CutFilesThenPasteFilesMovesAndCopyFilesCopies) {
  run(finderFixture("Paste Item"), [&] {
    const auto finderPid = pid(kFinder);
    open(kSelectedItem);
    double start = host::core::Clock::now();
    press("Cut files");
    EXPECT_FALSE(controller->menu->isShowingMenu());
    expectAt(start, 0.05, keys(kFinder, 8, "0x100000"));
    EXPECT_TRUE(controller->poster->finderCutPending);
    EXPECT_FALSE(controller->poster->finderCutPasteboardChangeCount);
    // expectAt ended at 0.0505 s, so this look is at 0.1295 and the next at 0.1305; the count must
    // be recorded between them.
    advance(0.079);
    EXPECT_FALSE(controller->poster->finderCutPasteboardChangeCount);
    advance(0.001);
    EXPECT_EQ(controller->poster->finderCutPasteboardChangeCount, host::system::Pasteboard::general().changeCount());

    open(kFolderBackground);
    start = host::core::Clock::now();
    press("Move files here");
    expectAt(start, 0.02, keys(kFinder, 9, "0x180000"));
    EXPECT_FALSE(controller->poster->finderCutPending);
    EXPECT_FALSE(controller->poster->finderCutPasteboardChangeCount);

    // Copy files after a cut: the paste copies.
    controller->poster->finderCutPending = true;
    open(kSelectedItem);
    press("Copy files");
    advance(0.05);
    EXPECT_EQ(events(), keys(kFinder, 8, "0x100000"));
    EXPECT_FALSE(controller->poster->finderCutPending);
    open(kFolderBackground);
    // With no cut waiting the button carries this tool tip instead of "Move files here".
    press("Paste files");
    advance(0.02);
    EXPECT_EQ(events(), keys(kFinder, 9, "0x100000"));
    EXPECT_EQ(host::workspace::frontmostApplication()->processIdentifier, finderPid);
  });
}

TEST_F(QuickCommandsTest, APasteboardChangedSinceTheCutMakesThePasteACopy) {
  struct Case {
    const char* what;
    // Both times are measured from the press, against a count taken at about 0.13 s. A write at
    // 0.3 comes after it, so the counts differ at 0.5 and the paste copies. A write at 0.1 is
    // already included in the recorded count, so the paste moves. A paste at 0.06 has no count to
    // compare and also moves.
    double pasteAfter;              // seconds from the Cut files press
    std::optional<double> writeAt;  // a write of the pasteboard by someone else
    const char* flags;
  } cases[] = {
      {"pasted before the count is taken", 0.06, std::nullopt, "0x180000"},
      {"a copy elsewhere in between", 0.5, 0.3, "0x100000"},
      {"a write before the count is taken goes unnoticed", 0.5, 0.1, "0x180000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run(finderFixture("Paste Item"), [&] {
      open(kSelectedItem);
      press("Cut files");
      if (c.writeAt)
        host::core::DispatchQueue::main().asyncAfter(*c.writeAt,
                                                     [] { host::system::Pasteboard::general().setString("a.txt"); });
      advance(c.pasteAfter);
      events();
      open(kFolderBackground);
      // The tool tip is the same in all three cases, even where the paste turns out to be a copy;
      // only the flags tell them apart.
      press("Move files here");
      advance(0.02);
      EXPECT_EQ(events(), keys(kFinder, 9, c.flags));
      // In the first case the count is still due when the paste happens. Waiting beyond that time
      // shows that it is not recorded after the cut has ended.
      advance(1);
      EXPECT_FALSE(controller->poster->finderCutPending);
      EXPECT_FALSE(controller->poster->finderCutPasteboardChangeCount);
    });
  }
}

TEST_F(QuickCommandsTest, ASlowFinderTurnsTheMoveIntoACopy) {
  // Kept as the program does it: this Finder writes the pasteboard 0.2 s after Command-C, later than
  // the count is taken, so its own write reads as a copy elsewhere and the paste copies.
  run(R"({"files": [{"path": "/Users/alex/Documents/a.txt", "text": "a"},
                    {"path": "/Users/alex/Documents/b.txt", "text": "b"}],
          "apps": [{"kind": "finder", "frontmost": true, "axLatency": 0, "pasteboardDelay": 0.2,
            "windows": [{"title": "Documents", "frame": [100, 100, 800, 500], "folder": "/Users/alex/Documents",
                         "view": "list", "selection": ["a.txt"]}]}]})",
      [&] {
        // Measured from the press, the keys arrive at 0.05 s, the count is recorded near 0.13 and
        // the Finder writes at 0.25. The looks at 0.15 and 0.35 fall on either side of that write.
        open(kSelectedItem);
        press("Cut files");
        advance(0.15);
        // Copied out here because the paste below ends the cut.
        const auto recorded = controller->poster->finderCutPasteboardChangeCount;
        ASSERT_TRUE(recorded);
        advance(0.2);
        EXPECT_EQ(host::system::Pasteboard::general().string(), "a.txt");
        EXPECT_NE(host::system::Pasteboard::general().changeCount(), *recorded);
        events();
        open(kFolderBackground);
        press("Move files here");
        advance(0.02);
        EXPECT_EQ(events(), keys(kFinder, 9, "0x100000"));
        EXPECT_FALSE(controller->poster->finderCutPending);
        auto root = host::fs::currentRoot();
        ASSERT_TRUE(root);
        // Source and duplicate both exist, which a move would not leave behind.
        EXPECT_TRUE(root->linkStatus("/Users/alex/Documents/a.txt"));
        EXPECT_TRUE(root->linkStatus("/Users/alex/Documents/a copy.txt"));
      });
}

TEST_F(QuickCommandsTest, CutFilesWhileFinderIsNotInFrontLogsAndBeeps) {
  run(finderFixture("Paste", "Show View Options", "{}", "", kEditorBehind), [&] {
    // An earlier cut is seeded with the recognisable count 5, so the end of the test can tell that
    // a refused cut neither clears nor replaces it.
    controller->poster->finderCutPending = true;
    controller->poster->finderCutPasteboardChangeCount = 5;
    open(kSelectedItem);
    press("Cut files");
    // Within the moment before the keys, another application comes to the front.
    host::workspace::runningApplication(pid(kEditorID))->activate();
    harness->desktop->takeBeeps();
    // Marks the end of the log so that since(mark) returns only lines added by the refused
    // command.
    std::size_t mark = host::core::Log::lines().size();
    advance(0.05);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(harness->desktop->takeBeeps(), 1);
    EXPECT_EQ(host::core::Log::since(mark),
              std::vector<std::string>{"Velmora Finder Cut/Copy not sent: Finder is not frontmost"});
    EXPECT_TRUE(controller->poster->finderCutPending);
    EXPECT_EQ(controller->poster->finderCutPasteboardChangeCount, 5);
  });
}

TEST_F(QuickCommandsTest, ScreenshotsPostTheirKeysAndTheWindowCaptureClicksTheWindowsCentre) {
  // The empty DisabledMenuButtons list keeps the screenshot buttons from being switched off.
  run(R"({"apps": [{"kind": "editor", "frontmost": true, "axLatency": 0,
          "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600], "text": "hello"}]}],
          "defaults": {"DisabledMenuButtons": []}})",
      [&] {
        open({300, 300});
        const double start = host::core::Clock::now();
        press("Screenshot Window");
        EXPECT_FALSE(controller->menu->isShowingMenu());
        // The screenshot interface takes its keys whatever is in front, and the click of its selection.
        expectAt(start, 0.12, keys(kScreenCapture, 21, "0x120000"));
        expectAt(start, 0.30, keys(kScreenCapture, 49, "0x0"));
        // The frame starts at 100, 100 and measures 800 by 600, so its centre is 100 + 400 = 500
        // and 100 + 300 = 400.
        expectAt(start, 0.48,
                 {"com.apple.screencaptureui left-down 500,400", "com.apple.screencaptureui left-up 500,400"});

        // A window whose size cannot be read: a beep and no keys.
        harness->desktop->takeBeeps();
        // An application element takes the place of the window here, and the capture is called
        // directly because the menu has already closed.
        controller->menu->setOpenedFor({"", host::ax::applicationElement(pid(kEditorID))});
        controller->menu->rows().quickActions->takeScreenshot(false);
        advance(1);
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(harness->desktop->takeBeeps(), 1);
      });
  run(finderFixture("Paste", "Show View Options", R"({"DisabledMenuButtons": []})"), [&] {
    open(kFolderBackground);
    const double start = host::core::Clock::now();
    press("Screenshot Desktop");
    expectAt(start, 0.12, keys(kScreenCapture, 20, "0x120000"));
  });
}

TEST_F(QuickCommandsTest, NewFolderBringsFinderAndItsWindowForwardFirst) {
  run(finderFixture("Paste", "Show View Options", "{}", "", kEditorBehind), [&] {
    open(kFolderBackground);
    // Taken while the menu is open, to compare with the window that has the focus after the
    // command.
    const auto window = controller->menu->openedFor().window;
    ASSERT_TRUE(window);
    const double start = host::core::Clock::now();
    press("New Folder");
    host::workspace::runningApplication(pid(kEditorID))->activate();
    // The editor was brought forward after the press, so finding Finder in front just past 0.02 s
    // shows the command activated it then, ahead of its keys at 0.05.
    advance(0.0205);
    EXPECT_EQ(host::workspace::frontmostApplication()->processIdentifier, pid(kFinder));
    const auto focused = host::ax::copyAttributeValue(host::ax::applicationElement(pid(kFinder)), "AXFocusedWindow");
    ASSERT_TRUE(focused.ok());
    EXPECT_EQ(*focused.value->as<host::ax::Element>(), *window);
    expectAt(start, 0.05, keys(kFinder, 45, "0x120000"));
  });
}

TEST_F(QuickCommandsTest, KeysAndClicksWaitingWhenTheFeaturesGoOffAreNotPosted) {
  // The gate closes after the press, before the command's keys are due.
  const auto closeGate = [&] { controller->mayUseFeatures = [] { return false; }; };
  run(finderFixture("Paste Item", "Show View Options", "{}", "", kEditorBehind), [&] {
    open(kSelectedItem);
    press("Cut files");
    closeGate();
    // One second covers both the keys due at 0.05 s and the later recording of the count.
    advance(1);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(controller->poster->finderCutPending);
    // The poster's own calls check the gate as well, so nothing gets through when the buttons are
    // bypassed.
    controller->poster->postKeystroke(0, 0x100000);
    controller->poster->postPlainLeftClick({300, 300});
    EXPECT_TRUE(events().empty());

    // Kept as the program does it: a paste refused by the closed gate still ends the waiting cut, so
    // the next paste copies.
    controller->mayUseFeatures = [] { return true; };
    controller->poster->finderCutPending = true;
    open(kFolderBackground);
    press("Move files here");
    closeGate();
    advance(1);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(controller->poster->finderCutPending);

    // New Folder still brings Finder forward.
    controller->mayUseFeatures = [] { return true; };
    open(kFolderBackground);
    press("New Folder");
    closeGate();
    // Putting the editor in front makes the final check meaningful: Finder can only be frontmost
    // again if the command brought it there.
    host::workspace::runningApplication(pid(kEditorID))->activate();
    advance(1);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(host::workspace::frontmostApplication()->processIdentifier, pid(kFinder));
  });
}

TEST_F(QuickCommandsTest, TheMenusStateRefreshAsksEachButtonsProbe) {
  run(kEditor, [&] {
    open({300, 300});
    // The editor's text is selected behind the open menu: Cut and Copy come alive; the Undo item,
    // still reading "Undo", stays disabled.
    sim::postKey(*harness->desktop, 0, 0x100000);
    // Button states are not live; the selection shows up only after the refresh on the next line.
    EXPECT_FALSE(button("Copy")->isEnabled());
    refreshMenuButtonStates(controller->menu->currentMenu());
    EXPECT_TRUE(button("Cut")->isEnabled());
    EXPECT_TRUE(button("Copy")->isEnabled());
    EXPECT_FALSE(button("Undo")->isEnabled());
    // A cut makes Undo read "Undo Cut", which its probe finds by the first word.
    press("Cut");
    // Opening the menu anew is enough to show the current states, without an explicit refresh.
    open({300, 300});
    EXPECT_TRUE(button("Undo")->isEnabled());
    EXPECT_FALSE(button("Redo")->isEnabled());
    // This undoes the cut behind the open menu, which gives Redo something to act on.
    sim::postKey(*harness->desktop, 6, 0x100000);
    refreshMenuButtonStates(controller->menu->currentMenu());
    EXPECT_TRUE(button("Redo")->isEnabled());
  });
}

TEST_F(QuickCommandsTest, APressReleasedOutsideTheButtonStillClosesTheMenu) {
  // Kept as the program does it: the menu closes after every left press on a quick button.
  run(kEditor, [&] {
    open({300, 300});
    press("Select All", host::gfx::Point{600, 600});
    EXPECT_FALSE(controller->menu->isShowingMenu());
    advance(1);
    // Mouse events may legitimately reach the application here, so only key events are ruled out.
    for (const auto& event : events()) EXPECT_EQ(event.find("key-"), std::string::npos) << event;
  });
}

}  // namespace

}  // namespace quick_commands_test
