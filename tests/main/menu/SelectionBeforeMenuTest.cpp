/*
 * Checks what comes between a press on an unselected Mail message or Finder item and its menu: the
 * program sends a left click to select the item, then looks again until the selection shows. The
 * first tests cover the decision whether a Mail row needs that click; the others present the menu
 * and follow the click and the repeated checks. Mail and Finder's icon and list views check turn
 * by turn on the main queue, driven by settle(), and show the menu even if the selection never
 * comes. Finder's column view checks on a timer, driven by advance(), and then withholds the menu.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/core/Log.h"
#include "host/core/RunLoop.h"
#include "main/accessibility/AXReaders.h"
#include "main/accessibility/FinderItemUnderPointer.h"
#include "main/app/VelmoraController.h"
#include "main/menu/SelectionBeforeMenu.h"
#include "sim/AccessibilityServer.h"
#include "sim/ProgramWindows.h"
#include "support/MailFixtures.h"
#include "support/ProgramHarness.h"

namespace selection_before_menu_test {

using host::ax::Element;
using host::events::EventType;
using testing_support::mailFixture;
using testing_support::MailList;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// Runs the queued work without moving the clock; the timer in the column view test still needs
// advance().
void settle() { host::core::RunLoop::main().settle(); }

// The left presses and releases that reached the applications: where, and with which flags.
struct Click {
  EventType type;
  host::gfx::Point at;
  std::uint64_t flags;
  bool operator==(const Click&) const = default;
};
// Taking the events removes them from the desktop, those of other types included, so a second call
// reports just what arrived since.
std::vector<Click> leftClicks(sim::Desktop& desktop) {
  std::vector<Click> clicks;
  for (const auto& e : desktop.takeDeliveredEvents())
    if (e.type == EventType::leftMouseDown || e.type == EventType::leftMouseUp)
      clicks.push_back({e.type, e.location, e.flags});
  return clicks;
}
// The press comes first because the vectors are compared in order, and flags of 0 mean that
// neither event carries a modifier.
std::vector<Click> plainClickAt(host::gfx::Point at) {
  return {{EventType::leftMouseDown, at, 0}, {EventType::leftMouseUp, at, 0}};
}

// Runs `change` on the main queue `turns` turns from now.
void afterTurns(int turns, std::function<void()> change) {
  // Each block queues the next one from inside the queue, so the change really waits its turns:
  // with 3, the blocks see 3, 2 and 1, and the third runs it. A count of zero or less runs it on
  // the first turn.
  host::core::DispatchQueue::main().async([turns, change] {
    if (turns <= 1)
      change();
    else
      afterTurns(turns - 1, change);
  });
}

// Counts main-queue turns until the controller shows a menu; -1 when it never did within `limit`.
void countTurnsToMenu(VelmoraController& c, int& turns, int limit = 200) {
  // The controller and the counter are held by reference, so the caller must let the queue run out
  // before either goes away. The counter has to start at 0.
  host::core::DispatchQueue::main().async([&c, &turns, limit] {
    ++turns;
    if (c.menu->isShowingMenu()) return;
    if (turns >= limit) {
      // Giving up without queueing another block lets the queue empty, so that settle() can return
      // when no menu comes.
      turns = -1;
      return;
    }
    countTurnsToMenu(c, turns, limit);
  });
}

// A row that reads selected needs no click, whatever the lists say. Otherwise finding it in either
// list settles the matter the same way, and a list that holds just other rows means a click is
// needed. With both lists empty the row's own state decides: false asks for a click, while no
// state at all does not, since nothing could confirm the selection afterwards.
TEST(MailListVerdict, TheRowsOwnStateThenTheListsSelection) {
  ProgramHarness h(mailFixture());
  auto& ax = h.desktop->accessibility();
  const auto pid = h.desktop->appWithBundleID("com.apple.mail")->pid;
  const Element row = ax.element(pid, "w:1/0/0"), other = ax.element(pid, "w:1/0/1");
  struct Case {
    const char* what;
    // Empty when the row reports no state, which is not the same as reporting false.
    std::optional<bool> rowSelected;
    std::vector<Element> rows, children;
    bool needs;
  } cases[] = {
      {"the row reads selected", true, {other}, {other}, false},
      {"the selected rows hold it", false, {other, row}, {}, false},
      {"only the selected children hold it", false, {}, {row}, false},
      {"the selected children hold another row", false, {}, {other}, true},
      {"the selected rows hold another row", std::nullopt, {other}, {}, true},
      {"no selection lists, the row reads unselected", false, {}, {}, true},
      {"no selection lists and no state of its own", std::nullopt, {}, {}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mailListRowNeedsSelection(c.rowSelected, c.rows, c.children, row), c.needs) << c.what;
}

// Asks the question directly on a controller that was never launched, so no menu opens and no
// click is sent. The list is changed between the questions, and each answer must follow its
// present state.
TEST(MailRowNeedsSelection, FindsTheRowAndItsListAboveThePointer) {
  ProgramHarness h(mailFixture());
  MailList list;
  list.install(*h.desktop);
  VelmoraController c;
  const auto pid = h.desktop->appWithBundleID("com.apple.mail")->pid;
  const auto lunch = MailList::rowPoint(1);
  EXPECT_FALSE(c.menu->rows().selection->mailRowNeedsSelection(pid, MailList::rowPoint(0).x, MailList::rowPoint(0).y));
  EXPECT_TRUE(c.menu->rows().selection->mailRowNeedsSelection(pid, lunch.x, lunch.y));
  EXPECT_FALSE(c.menu->rows().selection->mailRowNeedsSelection(pid, 200, 650));  // below the messages: no row
  // The same point under another process id finds no Mail row.
  EXPECT_FALSE(c.menu->rows().selection->mailRowNeedsSelection(pid + 1, lunch.x, lunch.y));
  // The list names another row in its selected children only.
  list.selected.clear();
  // An empty vector is a list that is reported but holds nothing; the reset() further down takes
  // the list away altogether.
  list.selectedRows = std::vector<int>{};
  list.selectedChildren = std::vector<int>{2};
  EXPECT_TRUE(c.menu->rows().selection->mailRowNeedsSelection(pid, lunch.x, lunch.y));
  // Neither selection lists nor a state of its own: nothing to click.
  list.selectedRows.reset();
  list.selectedChildren.reset();
  list.rowsReportSelected = false;
  EXPECT_FALSE(c.menu->rows().selection->mailRowNeedsSelection(pid, lunch.x, lunch.y));
}

// Counted from the element under the pointer, 16 groups put the row 17th and the list 18th, just
// within reach. With 17 groups the list is 19th and is not found. The same tree in another
// application gives no at either depth.
TEST(MailRowNeedsSelection, LooksEighteenElementsUpAndOnlyInMail) {
  for (const char* bundleID : {"com.apple.mail", "com.microsoft.Outlook"}) {
    ProgramHarness h(mailFixture(bundleID));
    auto* app = h.desktop->appWithBundleID(bundleID);
    for (int depth : {16, 17}) {
      // The list, its row, and `depth` groups inside the row, the deepest under the pointer.
      h.desktop->customWindowContent[app->windows[0].number] = [depth] {
        const host::gfx::Rect frame{{100, 128}, {800, 40}};
        auto list = sim::genNode("AXTable", frame);
        list.attributes["AXIdentifier"] = std::string("Mail.messageList");
        // Points into the tree while it grows: each add() returns the new child, and the next
        // group goes inside that one. The list may be copied out only when the tree is complete.
        sim::GenNode* at = &list.add(sim::genNode("AXRow", frame));
        // Unselected, and with no selection lists, the row would need a click, so only the depth
        // and the application can turn the answer to false.
        at->attributes["AXSelected"] = false;
        for (int i = 0; i < depth; ++i) at = &at->add(sim::genNode("AXGroup", frame));
        return std::vector<sim::GenNode>{list};
      };
      const bool mail = std::string(bundleID) == "com.apple.mail";
      EXPECT_EQ(VelmoraController().menu->rows().selection->mailRowNeedsSelection(app->pid, 200, 140),
                mail && depth == 16)
          << bundleID << " " << depth;
    }
  }
}

TEST(SelectingAMailRow, AnAlreadySelectedRowGetsItsMenuAtOnceWithoutAClick) {
  ProgramHarness h(mailFixture());
  MailList list;
  list.install(*h.desktop);
  h.launch([&] {
    auto& c = h.controller();
    const auto at = MailList::rowPoint(0);
    c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
    EXPECT_TRUE(c.menu->isShowingMenu());
    // The menu is already up; this gives a click still waiting in the queue the chance to arrive
    // before the test looks for one.
    settle();
    EXPECT_TRUE(leftClicks(*h.desktop).empty());
  });
}

// The presenter's check before the click counts as the first, so a selection on check 4 is the
// third one after it. When the selection never comes, 98 checks are that first one and 97 after
// the click, and the menu is shown all the same.
TEST(SelectingAMailRow, ClicksThenChecksEachTurnUntilTheRowReadsSelected) {
  struct Case {
    const char* what;
    int selectOnCheck;  // counting the presenter's own check as the first
    int checks;
  } cases[] = {
      {"selected on the third check after the click", 4, 4},
      {"never selected: the menu after the 96th turn", -1, 98},
  };
  for (const auto& k : cases) {
    ProgramHarness h(mailFixture());
    MailList list;
    list.selectRow = 1;
    list.selectOnCheck = k.selectOnCheck;
    list.install(*h.desktop);
    h.launch([&] {
      auto& c = h.controller();
      const auto at = MailList::rowPoint(1);
      c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
      // The presenter returns before the selection is confirmed, so no menu may show yet.
      EXPECT_FALSE(c.menu->isShowingMenu()) << k.what;
      settle();
      EXPECT_TRUE(c.menu->isShowingMenu()) << k.what;
      EXPECT_EQ(list.checks, k.checks) << k.what;
      EXPECT_EQ(leftClicks(*h.desktop), plainClickAt(at)) << k.what;
    });
  }
}

TEST(SelectingAMailRow, TheClickCarriesNoModifiersWhileOptionIsHeldThroughTheTap) {
  ProgramHarness h(mailFixture("com.apple.mail", "", R"({"MenuTriggerMode": "optionRightClick"})"));
  MailList list;
  list.install(*h.desktop);
  h.launch([&] {
    const auto at = MailList::rowPoint(2);
    h.desktop->pointer = at;
    // Option stays down for the rest of the test, so a click that took over the current modifiers
    // would carry the flag and fail the comparison with plainClickAt.
    h.desktop->setModifierFlags(host::events::kFlagOption);
    sim::postMousePress(*h.desktop, sim::MouseButton::right, host::events::kFlagOption);
    sim::postMouseRelease(*h.desktop, sim::MouseButton::right);
    settle();
    EXPECT_TRUE(h.controller().menu->isShowingMenu());
    EXPECT_EQ(leftClicks(*h.desktop), plainClickAt(at));
  });
}

// Finder over ~/Documents (a.txt selected) in a view of its own, answering at once; a click selects
// nothing by itself (the tests move the selection by hand).
std::string finderFixture(const std::string& view) {
  return R"({"files": [{"path": "/Users/alex/Documents/Report.pdf", "text": "r"},
      {"path": "/Users/alex/Documents/a.txt", "text": "a"}, {"path": "/Users/alex/Documents/b.txt", "text": "b"}],
    "apps": [{"kind": "finder", "frontmost": true, "axLatency": 0, "selectionTurns": -1,
      "windows": [{"title": "Documents", "frame": [100, 100, 800, 500], "folder": "/Users/alex/Documents",
                   "view": ")" +
         view + R"(", "selection": ["a.txt"]}]}]})";
}

// Returns a reference, so that a test can move the selection by assigning to it.
std::vector<std::string>& finderSelection(sim::Desktop& desktop) {
  return desktop.appOfKind(sim::AppKind::finder)->windows[0].selection;
}

class SelectingAFinderItem : public ::testing::TestWithParam<std::string> {};

TEST_P(SelectingAFinderItem, IconAndListViewsClickAtThePressPointAndWaitForTheSelection) {
  // Report.pdf, the first item, on its icon or its name.
  const host::gfx::Point at = GetParam() == "icon" ? host::gfx::Point{310, 214} : host::gfx::Point{300, 202};
  // The selection comes on the third turn, or never.
  for (int turns : {3, -1}) {
    ProgramHarness h(finderFixture(GetParam()));
    h.launch([&] {
      auto& c = h.controller();
      c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
      // Set at the moment of the selection, to show that the menu did not come before it. It stays
      // false when the selection never comes.
      bool shownWhenSelected = false;
      if (turns > 0)
        afterTurns(turns, [&] {
          shownWhenSelected = c.menu->isShowingMenu();
          finderSelection(*h.desktop) = {"Report.pdf"};
        });
      int turnsToMenu = 0;
      // Queued last, so in each turn the counter looks after the presenter and after the change.
      // The selection made in turn 3 is seen by the presenter in turn 4, and the counter ends at
      // 4, that is turns + 1. Without a selection it must pass 96, which the -1 for no menu would
      // not.
      countTurnsToMenu(c, turnsToMenu);
      settle();
      EXPECT_FALSE(shownWhenSelected);
      // Selected on the third turn: shown on the next check; never: after the last.
      if (turns > 0)
        EXPECT_EQ(turnsToMenu, turns + 1) << GetParam();
      else
        EXPECT_GT(turnsToMenu, 96) << GetParam();
      // Holds without a selection too: a.txt is then still the selected file, yet the menu is for
      // the item under the pointer.
      EXPECT_EQ(c.menu->rows().finderRow->infoURLs(),
                std::vector<host::fs::URL>{host::fs::URL::fileURL("/Users/alex/Documents/Report.pdf")});
      EXPECT_EQ(leftClicks(*h.desktop), plainClickAt(at)) << GetParam();
    });
  }
}

// The column view has its own test below, because it confirms on a timer and may withhold the
// menu.
INSTANTIATE_TEST_SUITE_P(Views, SelectingAFinderItem, ::testing::Values("icon", "list"));

// The column view's first row (Report.pdf): its icon and its name, and the gap between them.
struct ColumnRow {
  host::gfx::Rect icon, name;
};
// Reads the frames from the accessibility tree instead of fixing them here. Entry 1 of the
// ancestor chain must be the row, with the icon and the name as its first two children; at()
// throws if the tree is shorter.
ColumnRow columnRow(std::int32_t finder) {
  auto name = axElementAtPoint(290, 178);
  auto row = axAncestorChain(name->first, finder).at(1);
  const auto children = axChildren(row);
  auto frame = [](const Element& e) { return host::gfx::Rect{*axPosition(e), *axSize(e)}; };
  return {frame(children.at(0)), frame(children.at(1))};
}

TEST(SelectingAFinderColumnRow, ClicksAtThePointerOrTheIconsCentreThenConfirmsOnATimer) {
  struct Case {
    const char* what;
    bool inGap;
    int selectedAfterTurns;  // -1: never
    bool gateCloses;
    // Only its sign is used; the time itself is tested by the steps passed to advance().
    double shownAfter;  // seconds; -1: never
    bool logged;
  } cases[] = {
      {"on the name, selected at once", false, 1, false, 0.012, false},
      {"in the gap, selected at once", true, 1, false, 0.012, false},
      {"never selected", true, -1, false, -1, true},
      {"the features switched off meanwhile", true, -1, true, -1, false},
  };
  for (const auto& k : cases) {
    ProgramHarness h(finderFixture("column"));
    h.launch([&] {
      auto& c = h.controller();
      auto& loop = host::core::RunLoop::main();
      const auto row = columnRow(h.desktop->appOfKind(sim::AppKind::finder)->pid);
      // Without a gap between icon and name, the cases that press there would test nothing.
      ASSERT_LT(row.icon.maxX(), row.name.minX());
      const host::gfx::Point at = k.inGap ? host::gfx::Point{(row.icon.maxX() + row.name.minX()) / 2, 178}
                                          : host::gfx::Point{row.name.midX(), 178};
      // Marks the end of the log before the press, so that lines from the launch are not counted.
      std::size_t mark = host::core::Log::lines().size();
      c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
      if (k.selectedAfterTurns > 0)
        afterTurns(k.selectedAfterTurns, [&] { finderSelection(*h.desktop) = {"Report.pdf"}; });
      settle();
      // A press in the gap is clicked at the icon's centre, one on the name where it was made.
      EXPECT_EQ(leftClicks(*h.desktop), plainClickAt(k.inGap ? host::gfx::Point{row.icon.midX(), row.icon.midY()} : at))
          << k.what;
      // Closed only after the click has gone out, so it is the checks that must notice: they end
      // with neither a menu nor a log line.
      if (k.gateCloses) c.mayUseFeatures = [] { return false; };
      // Twelve checks 0.012 s apart: none shows the menu before its time.
      loop.advance(0.0115);
      EXPECT_FALSE(c.menu->isShowingMenu()) << k.what;
      if (k.shownAfter > 0) {
        loop.advance(0.001);
        EXPECT_TRUE(c.menu->isShowingMenu()) << k.what;
      } else {
        // The clock now stands at 0.0115 + 0.126 = 0.1375 s: the eleventh check, at 0.132, is past
        // and the twelfth, at 0.144, is not, so nothing may be logged yet. The next step, to
        // 0.1495, takes in the twelfth.
        loop.advance(0.012 * 10.5);
        EXPECT_TRUE(host::core::Log::since(mark).empty()) << k.what;
        loop.advance(0.012);
        EXPECT_FALSE(c.menu->isShowingMenu()) << k.what;
      }
      const std::vector<std::string> line{
          "Velmora: Finder Column View could not confirm selection after middle-click; menu withheld"};
      // Compares all that was logged since the mark, so a second line would fail as well as a
      // missing one.
      EXPECT_EQ(host::core::Log::since(mark), k.logged ? line : std::vector<std::string>{}) << k.what;
    });
  }
}

}  // namespace

}  // namespace selection_before_menu_test
