/*
 * Drives the actions of the Finder row against a simulated desktop: moving to the Trash, renaming,
 * showing folder sizes and opening a folder through a script. The main fixture builds a controller
 * with an event tap, and its helper opens a real panel menu so that tests can see whether an
 * action closes it or leaves it open. Results are read from the log, the simulated files and the
 * views shown. Work put off to a later turn is reached by settling or advancing the run loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/core/RunLoop.h"
#include "host/events/EventTap.h"
#include "host/ui/Window.h"
#include "main/app/VelmoraController.h"
#include "main/disks/USBVolumeActionCoordinator.h"
#include "main/menu/FinderRowActions.h"
#include "main/menu/MenuFinderCompactInfoView.h"
#include "main/menu/PersistentMenu.h"
#include "support/DesktopFixture.h"

namespace finder_row_actions_test {

using host::fs::URL;
using velmora::VelmoraController;

namespace {

std::shared_ptr<host::events::Event> passEvent(host::events::TapProxy, host::events::EventType,
                                               const std::shared_ptr<host::events::Event>& event, void*) {
  return event;
}

class FinderRowActionsTest : public testing_support::DesktopTest {
 protected:
  // Docs holds 1 byte in a.txt and 2 bytes in Sub/b.txt, which is the total of 3 that the folder
  // size test expects. STICK gives the Trash test a mounted volume.
  std::string fixtureJSON() const override {
    return R"({"volumes": [{"device": "disk4s1", "name": "STICK"}],
               "files": [{"path": "/Users/alex/Docs/a.txt", "text": "a"},
                         {"path": "/Users/alex/Docs/Sub/b.txt", "text": "bb"}]})";
  }
  void SetUp() override {
    DesktopTest::SetUp();
    controller = std::make_shared<VelmoraController>();
    controller->mayUseFeatures = [] { return true; };
    // The delayed Trash step does nothing without a tap, so one must exist for its refusal to be
    // logged. It only listens, and the callback hands events back unchanged.
    controller->tap->eventTap = host::events::EventTap::create(
        host::events::TapPlacement::headInsert, host::events::TapOptions::listenOnly, 0, &passEvent, nullptr);
    // Drops whatever the setup logged, so that tests can compare the whole log.
    host::core::Log::clear();
  }
  void TearDown() override {
    // The coordinator is shared by the whole process, so a popover left open here would carry over
    // into the next test.
    velmora::USBVolumeActionCoordinator::shared()->closeAll();
    controller.reset();
    DesktopTest::TearDown();
  }

  // A button in the root level of an open panel menu whose controller is `controller`.
  std::shared_ptr<host::ui::Button> buttonInOpenMenu() {
    auto button = std::make_shared<host::ui::Button>(host::gfx::Rect{{4, 2}, {24, 24}});
    auto row = std::make_shared<host::ui::View>(host::gfx::Rect{{0, 0}, {120, 30}});
    row->addSubview(button);
    auto item = host::ui::MenuItem::make();
    item->view = row;
    auto menu = host::ui::Menu::make();
    menu->addItem(item);
    auto session = std::make_shared<velmora::PersistentMenuSession>(menu, host::gfx::Point{200, 700});
    session->show();
    // Tells the controller about the menu opened by hand; isShowingMenu and the rows' closing of
    // the menu work from this.
    controller->menu->menuShown(menu, session);
    return button;
  }

  std::shared_ptr<VelmoraController> controller;
};

TEST_F(FinderRowActionsTest, EveryStepOfTheTrashRefusesAVolumeRoot) {
  // A single volume root among ordinary files is enough to refuse the whole selection.
  const std::vector<URL> withRoot = {URL::fileURL("/Users/alex/Docs/a.txt"), URL::fileURL("/Volumes/STICK")};
  auto button = buttonInOpenMenu();
  struct Step {
    const char* logLine;
    std::function<void()> run;
  };
  // Each step is called directly, because a refusal at the first would keep the later ones from
  // being reached. Every step has to check for itself, with its own log line.
  const Step steps[] = {
      {"Velmora: blocked Trash for mounted volume selection",
       [&] { velmora::confirmMoveToTrash(button, controller->menu->rows().finderRow, withRoot, "2 items", 42); }},
      {"Velmora: blocked confirmed Trash for mounted volume",
       [&] { velmora::confirmedFinderTrash(controller->menu->rows().finderRow, withRoot, 42, false); }},
      {"Velmora: blocked delayed Trash for mounted volume",
       [&] { velmora::sendFinderTrashShortcut(controller->menu->rows().finderRow, withRoot, 42); }},
  };
  for (const auto& step : steps) {
    host::core::Log::clear();
    step.run();
    // Gives any put-off work time to run, so that a late popover, keystroke or extra log line
    // would still be noticed.
    host::core::RunLoop::main().advance(0.1);
    EXPECT_EQ(host::core::Log::lines(), std::vector<std::string>{step.logLine});
    EXPECT_FALSE(velmora::USBVolumeActionCoordinator::shared()->trashPopover);
    EXPECT_TRUE(controller->menu->isShowingMenu()) << step.logLine;
  }
  // Without the tap the delayed step says nothing at all.
  controller->tap->eventTap.reset();
  host::core::Log::clear();
  velmora::sendFinderTrashShortcut(controller->menu->rows().finderRow, withRoot, 42);
  EXPECT_TRUE(host::core::Log::lines().empty());
}

TEST_F(FinderRowActionsTest, TheTrashQuestionShowsBesideTheButtonAndTheMenuStaysOpen) {
  auto button = buttonInOpenMenu();
  velmora::confirmMoveToTrash(button, controller->menu->rows().finderRow, {URL::fileURL("/Users/alex/Docs/a.txt")},
                              "a.txt", 42);
  auto popover = velmora::USBVolumeActionCoordinator::shared()->trashPopover;
  ASSERT_TRUE(popover);
  EXPECT_TRUE(popover->isShown());
  EXPECT_TRUE(controller->menu->isShowingMenu());
}

TEST_F(FinderRowActionsTest, RenamingAnItemNeverReplacesAnother) {
  const auto a = URL::fileURL("/Users/alex/Docs/a.txt");
  buttonInOpenMenu();
  // Onto a sibling's name: refused, the menu stays, both files stay.
  velmora::renameItem(a, "Sub", controller->menu->rows().finderRow);
  EXPECT_TRUE(controller->menu->isShowingMenu());
  EXPECT_TRUE(host::fs::fileExists(a));
  // Its own name with spaces around it: the menu closes and nothing changes.
  velmora::renameItem(a, "  a.txt ", controller->menu->rows().finderRow);
  EXPECT_FALSE(controller->menu->isShowingMenu());
  EXPECT_TRUE(host::fs::fileExists(a));
  // The rename before closed the menu, so a new one is needed to show that a real rename closes it
  // as well.
  buttonInOpenMenu();
  velmora::renameItem(a, " Notes.txt", controller->menu->rows().finderRow);
  EXPECT_FALSE(controller->menu->isShowingMenu());
  EXPECT_FALSE(host::fs::fileExists(a));
  // Reading the text back shows that the file was moved under the trimmed name with its content,
  // not created anew.
  EXPECT_EQ(*host::fs::readFile(URL::fileURL("/Users/alex/Docs/Notes.txt")), "a");
}

TEST_F(FinderRowActionsTest, AFolderSizeArrivingAfterTheMenuWasReplacedIsDropped) {
  // Both runs differ only in the second startMenu. The kept run proves that the size does arrive,
  // without which the replaced run would pass for nothing.
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "kept");
    auto button = buttonInOpenMenu();
    const auto& row = controller->menu->rows().finderRow;
    row->startMenu({});
    row->showInfoMenu({URL::fileURL("/Users/alex/Docs")}, host::ax::Element(), button);
    auto shown = row->infoMenu();
    ASSERT_TRUE(shown);
    // Holding the view keeps it readable after the Info level has been dropped, so a late write to
    // it would be seen.
    auto view = std::dynamic_pointer_cast<velmora::MenuFinderCompactInfoView>(shown->itemArray().front()->view);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->fields[2], (std::pair<std::string, std::string>{"Size", "Calculating\u2026"}));
    // The next menu's build drops this Info level.
    if (replaced) row->startMenu({});
    host::core::RunLoop::main().settle();
    // The size is worked out on a later turn: it reaches the view of the current menu and is
    // discarded for a replaced one.
    EXPECT_EQ(view->fields[2].second, replaced ? "Calculating\u2026" : "3 bytes");
  }
}

// The script runner writing far more to its standard error than a pipe holds.
class FinderOpenScriptTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    // The tool fails with status 1 after writing 300000 bytes. A runner that waited for the exit
    // before reading would block with the pipe full, and the tool could never end.
    return R"({"toolFaults": [{"tool": "osascript", "status": 1, "stderrBytes": 300000}],
               "files": [{"path": "/Users/alex/Folder", "dir": true}]})";
  }
};

TEST_F(FinderOpenScriptTest, AScriptThatWritesMoreThanAPipeHoldsStillEndsAndIsLoggedWhole) {
  auto controller = std::make_shared<VelmoraController>();
  host::core::Log::clear();
  // Takes away earlier beeps, so that the single one counted at the end belongs to the failed
  // script.
  desktop->takeBeeps();
  controller->menu->rows().finderRow->openItems({URL::fileURL("/Users/alex/Folder")});
  host::core::RunLoop::main().advance(0.05);
  const auto lines = host::core::Log::lines();
  // The whole error text must arrive as one log entry, neither cut off nor split into pieces.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Velmora Finder Open in Window failed for /Users/alex/Folder: " + std::string(300000, 'x'));
  EXPECT_EQ(desktop->takeBeeps(), 1);
}

}  // namespace

}  // namespace finder_row_actions_test
