/*
 * Copies the menus of a simulated application through its accessibility elements and checks the
 * rows, submenus, commands and refreshes of the copy. mirror() builds one bar menu and leaves its
 * submenus empty, with their builds queued; pump steps fill them later and may queue deeper ones.
 * The queue belongs to the controller, so menus mirrored in one test share it. Chosen items act on
 * the application, and the tests see the effect on the pasteboard, in a fresh mirror or in a
 * refreshed item.
 */
#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Menu.h"
#include "main/accessibility/AXMenuActionTarget.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "main/app/VelmoraController.h"
#include "sim/AccessibilityServer.h"
#include "support/ProgramHarness.h"

namespace ax_menu_mirror_test {

using testing_support::ProgramHarness;
using namespace velmora;
using host::ui::Menu;

namespace {

// Writes each row as one string, with the suffixes in a fixed order: a disabled, marked item with
// a submenu would read "Name [disabled] [on] >". Separators are never reported as disabled.
std::vector<std::string> titles(const Menu& menu) {
  std::vector<std::string> out;
  for (const auto& item : menu.itemArray()) {
    std::string t = item->isSeparatorItem() ? "---" : item->title;
    if (!item->enabled && !item->isSeparatorItem()) t += " [disabled]";
    if (item->state == host::ui::ControlStateValue::on) t += " [on]";
    if (item->hasSubmenu()) t += " >";
    out.push_back(t);
  }
  return out;
}

class MirrorTest : public ::testing::Test {
 protected:
  explicit MirrorTest(const std::string& fixture = R"({"apps": [{"kind": "editor", "frontmost": true,
      "windows": [{"title": "Untitled", "frame": [100, 100, 600, 400], "text": "hello world"}]}]})")
      : harness(fixture), controller(std::make_shared<VelmoraController>()) {
    pid = harness.desktop->apps().back()->pid;
  }
  // The items of one menu of the bar (1 is the application menu).
  std::vector<host::ax::Element> barMenuItems(int index) {
    // Index 2 becomes the path "mb/2". The result is dereferenced unchecked, so the index must
    // name a bar item that has a menu.
    auto menu = firstAXMenuChild(harness.desktop->accessibility().element(pid, "mb/" + std::to_string(index)));
    return axChildren(*menu);
  }
  std::shared_ptr<Menu> mirror(int index) {
    auto menu = Menu::make();
    controller->menu->rows().mirror->mirrorAXMenuChildren(barMenuItems(index), menu, 0);
    return menu;
  }
  // Scheduling only queues the work; settle() is what lets the main run loop carry it out, so
  // submenus are still empty before that call.
  void pumpAll() {
    controller->menu->rows().mirror->letPumpRun();
    controller->menu->rows().mirror->scheduleAXSubmenuPump();
    host::core::RunLoop::main().settle();
  }
  // Declared before the controller, so the desktop exists when the controller is made and outlives
  // it on teardown.
  ProgramHarness harness;
  std::shared_ptr<VelmoraController> controller;
  std::int32_t pid = 0;
};

// Thirteen items give ten rows: "Open…" counts as a repeat of "Open...", and the second Close and
// Close All go too.
TEST_F(MirrorTest, RepeatsAlternatesAndUnlocalisedTitlesAreLeftOut) {
  // File: New, Open..., Open…, Open Recent >, ---, Close, Close, Close All, Save…, Duplicate, Save As…, ---, Print…
  EXPECT_EQ(titles(*mirror(2)), (std::vector<std::string>{"New", "Open...", "Open Recent >", "---", "Close", "Save…",
                                                          "Duplicate", "Save As…", "---", "Print…"}));
  // The application menu: the Services submenu keeps only its localised item once filled.
  auto app = mirror(1);
  // The arrow shows although the submenu has no items yet: an empty submenu is attached at once.
  EXPECT_EQ(titles(*app)[4], "Services >");
  EXPECT_EQ(app->itemArray()[4]->submenu()->numberOfItems(), 0);  // filled later
  pumpAll();
  EXPECT_EQ(titles(*app->itemArray()[4]->submenu()), std::vector<std::string>{"Services Settings"});
  // Nothing mirrored shows a shortcut.
  for (const auto& item : app->itemArray()) EXPECT_TRUE(item->keyEquivalent.empty());
}

TEST_F(MirrorTest, SubmenusFillLazilyWithMarksAndDisabledItems) {
  auto edit = mirror(3);
  pumpAll();
  auto find = [&](const std::shared_ptr<Menu>& menu, const std::string& title) {
    for (const auto& item : menu->itemArray())
      if (item->title == title) return item;
    ADD_FAILURE() << "no " << title;
    // Both returns must have the same type for the lambda's return type to be deduced, hence the
    // spelled-out empty pointer.
    return std::shared_ptr<host::ui::MenuItem>();
  };
  EXPECT_EQ(titles(*find(edit, "Speech")->submenu()),
            (std::vector<std::string>{"Start Speaking", "Stop Speaking [disabled]"}));
  EXPECT_EQ(titles(*find(edit, "Spelling and Grammar")->submenu())[3], "Check Spelling While Typing [on]");
  // The trailing "<<Autofill unlocalized>>" leaves no trailing separator.
  EXPECT_EQ(titles(*edit).back(), "Speech >");
  // Three levels down, built by the pump without help.
  auto format = mirror(4);
  pumpAll();
  auto kern = find(find(format, "Font")->submenu(), "Kern");
  EXPECT_EQ(titles(*kern->submenu()).front(), "Use Default [on]");
  EXPECT_TRUE(controller->menu->rows().mirror->pendingAXSubmenuBuilds().empty());
}

TEST_F(MirrorTest, ChoosingAMirroredItemRunsTheCommandInTheApplication) {
  auto edit = mirror(3);
  auto selectAll = edit->itemArray()[8];
  ASSERT_EQ(selectAll->title, "Select All");
  ASSERT_EQ(selectAll->action, "invoke:");
  selectAll->target.lock()->performAction("invoke:", selectAll);
  // The first mirror keeps the enabled states it was built with, so Copy is looked up in a second
  // one, taken after Select All.
  auto refreshed = mirror(3);
  auto copy = refreshed->itemArray()[4];
  ASSERT_EQ(copy->title, "Copy");
  EXPECT_TRUE(copy->enabled);
  copy->target.lock()->performAction("invoke:", copy);
  EXPECT_EQ(host::system::Pasteboard::general().string(), "hello world");
}

TEST_F(MirrorTest, PumpBuildsTheShallowestEntryOfTheHighlightedBranchFirst) {
  auto format = mirror(4);  // queues Font (1) and Text (1)
  ASSERT_EQ(controller->menu->rows().mirror->pendingAXSubmenuBuilds().size(), 2u);
  auto font = format->itemArray()[0]->submenu();
  auto text = format->itemArray()[1]->submenu();
  controller->menu->rows().mirror->letPumpRun();
  // Without a highlighted branch the first entry of the smallest depth goes first.
  controller->menu->rows().mirror->runAXSubmenuPump(controller->menu->buildGeneration());
  // One pump step builds one entry: Font and Text are both at depth 1, and Font was queued first.
  EXPECT_GT(font->numberOfItems(), 0);
  EXPECT_EQ(text->numberOfItems(), 0);
  // Font queued Kern and Ligatures at depth 2; highlighting Font's branch puts them before Text.
  controller->menu->rows().mirror->promotePendingAXSubmenu(format->itemArray()[0]);
  controller->menu->rows().mirror->runAXSubmenuPump(controller->menu->buildGeneration());
  // By depth alone Text, at 1, would come before Kern and Ligatures, at 2. Its staying empty shows
  // that the highlighted branch outranks depth.
  EXPECT_EQ(text->numberOfItems(), 0);
  // Promoting Text builds it at once.
  controller->menu->rows().mirror->promotePendingAXSubmenu(format->itemArray()[1]);
  // No pump step runs in between, so the promotion itself must have built Text.
  EXPECT_GT(text->numberOfItems(), 0);
}

TEST_F(MirrorTest, DismissalWhileAPumpStepWaitsLeavesItUndone) {
  auto format = mirror(4);
  controller->menu->rows().mirror->letPumpRun();
  controller->menu->rows().mirror->scheduleAXSubmenuPump();
  // The reset has to fall between scheduling and settle(); after settle() Font would already be
  // filled.
  controller->menu->resetMenuBuildState();
  host::core::RunLoop::main().settle();
  EXPECT_EQ(format->itemArray()[0]->submenu()->numberOfItems(), 0);
}

TEST_F(MirrorTest, RefreshFollowsTheApplicationAndWaitsForEventTracking) {
  auto edit = mirror(3);
  auto undo = edit->itemArray()[0];
  EXPECT_FALSE(undo->enabled);
  // Select All, then Paste: Undo becomes possible.
  edit->itemArray()[8]->target.lock()->performAction("invoke:", nullptr);
  // Set after Select All, so that Paste replaces the selected text and gives the application
  // something to undo.
  host::system::Pasteboard::general().setString("!");
  edit->itemArray()[5]->target.lock()->performAction("invoke:", nullptr);
  controller->menu->menuShown(nullptr, nullptr);
  controller->menu->rows().mirror->scheduleMirroredItemRefresh(edit);
  host::core::RunLoop::main().advance(1);
  EXPECT_FALSE(undo->enabled);  // the delayed refreshes wait for event tracking
  host::core::RunLoop::main().run(host::core::RunLoopMode::EventTracking);
  // This is the item fetched before the edits, so the refresh changes the existing menu in place.
  EXPECT_TRUE(undo->enabled);
}

class MirrorShapesTest : public MirrorTest {
 protected:
  // Odd is menu 2, after the application menu. In the raw string the \n reaches the JSON parser as
  // an escape, so the title holds a real line break.
  MirrorShapesTest()
      : MirrorTest(R"({"apps": [{"bundleID": "com.example.Shapes", "name": "Shapes", "menus": [
          {"title": "Shapes", "items": [{"title": "About"}]},
          {"title": "Odd", "items": [
            "-", {"title": "  Spaced   out\n title "}, "-", "-", "-",
            {"title": "Marked", "mark": " "},
            {"title": "Close", "key": "w"}, {"title": "Close All", "key": "w", "modifiers": ["command", "option"]},
            "-"]}]}]})") {}
};

// The leading separator stays, the run of three becomes one and the trailing one goes. White space
// within a title shrinks to single spaces, and a mark of one space still counts as on. Close All
// is kept although it shares the key w with Close.
TEST_F(MirrorShapesTest, WhiteSpaceSeparatorsAndMarks) {
  EXPECT_EQ(titles(*mirror(2)),
            (std::vector<std::string>{"---", "Spaced out title", "---", "Marked [on]", "Close", "Close All"}));
}

}  // namespace

}  // namespace ax_menu_mirror_test
