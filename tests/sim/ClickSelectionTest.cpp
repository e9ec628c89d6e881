// Clicks that select: what a click selects in Finder's views and desktop and in Mail's message list,
// what accessibility then reports, and on which main-queue turn after the click the application
// takes it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "host/ax/Accessibility.h"
#include "host/core/DispatchQueue.h"
#include "host/core/RunLoop.h"
#include "host/events/Event.h"
#include "main/accessibility/AXReaders.h"
#include "sim/AccessibilityServer.h"
#include "sim/ClickSelection.h"
#include "sim/FinderViews.h"
#include "sim/MailApp.h"
#include "support/DesktopFixture.h"

namespace click_selection_test {

namespace {

using host::events::kFlagCommand;
using host::events::kFlagControl;
using host::events::kFlagOption;
using host::events::kFlagShift;
using host::gfx::Point;
using sim::ClickSelecting;

// Two pure functions are tested here without a desktop: one works out the new selection from the
// old one, the clicked index and the kind of click, the other picks the kind from the event's
// modifier flags.
TEST(ClickSelection, TheModifiersDecideWhatAClickSelects) {
  struct Case {
    const char* name;
    // One flag for each item in view order; the result has as many flags as the input, even when
    // the index lies past the end.
    std::vector<bool> before;
    std::optional<std::size_t> clicked;
    ClickSelecting kind;
    std::vector<bool> after;
  };
  const auto none = std::nullopt;
  const Case cases[] = {
      {"a plain click selects the item alone", {1, 0, 1, 0}, 1, ClickSelecting::plain, {0, 1, 0, 0}},
      {"a plain click on a selected item keeps it alone", {1, 1, 0}, 0, ClickSelecting::plain, {1, 0, 0}},
      {"a plain click on empty space selects nothing", {1, 0, 1}, none, ClickSelecting::plain, {0, 0, 0}},
      {"an index past the items is empty space", {0, 1}, 5, ClickSelecting::plain, {0, 0}},
      {"Command adds an item", {1, 0, 0}, 2, ClickSelecting::toggle, {1, 0, 1}},
      {"Command removes an item", {1, 0, 1}, 2, ClickSelecting::toggle, {1, 0, 0}},
      {"Command on empty space keeps the selection", {1, 0, 1}, none, ClickSelecting::toggle, {1, 0, 1}},
      {"Shift extends from the nearest selected item",
       {1, 0, 0, 0, 0, 1},
       3,
       ClickSelecting::extend,
       {1, 0, 0, 1, 1, 1}},
      {"Shift extends upwards", {0, 0, 0, 1}, 1, ClickSelecting::extend, {0, 1, 1, 1}},
      {"Shift between two as near extends from the earlier",
       {1, 0, 0, 0, 1},
       2,
       ClickSelecting::extend,
       {1, 1, 1, 0, 1}},
      {"Shift with nothing selected selects the item", {0, 0, 0}, 2, ClickSelecting::extend, {0, 0, 1}},
      {"Shift on empty space keeps the selection", {0, 1, 0}, none, ClickSelecting::extend, {0, 1, 0}},
      {"a click in an empty view selects nothing", {}, none, ClickSelecting::plain, {}},
  };
  // Take the first Shift case: items 0 and 5 are selected and 3 is clicked. Item 5 is two away and
  // item 0 three, so 3 to 5 become selected and item 0 stays as it was. In the tie, a click on 2
  // between 0 and 4 is two away from both; the earlier wins, so 0 to 2 are selected and 4 is kept.
  for (const auto& c : cases) EXPECT_EQ(sim::selectionAfterClick(c.before, c.clicked, c.kind), c.after) << c.name;

  // Only Command and Shift change the kind, and Command wins when both are held, so the last pair
  // gives toggle and not extend.
  const std::pair<std::uint64_t, ClickSelecting> kinds[] = {
      {0, ClickSelecting::plain},
      {kFlagOption, ClickSelecting::plain},
      {kFlagControl, ClickSelecting::plain},
      {kFlagCommand, ClickSelecting::toggle},
      {kFlagShift, ClickSelecting::extend},
      {kFlagCommand | kFlagShift, ClickSelecting::toggle},
  };
  for (const auto& [flags, kind] : kinds) EXPECT_EQ(sim::clickSelectingOf(flags), kind) << flags;
}

// Finder's three views side by side in the lower half of the screen, the desktop's icons at its
// right edge above them, and Mail's window in the upper half, its list holding three of its four
// messages.
class ClickSelectionTest : public testing_support::DesktopTest {
 protected:
  // The "Old" message is in the Trash and has no row in the list, so rows and messages count
  // differently: rows 0, 1 and 2 show messages 0, 2 and 3. The tests of Mail lean on that gap to
  // catch a row index used as a message index.
  std::string fixtureJSON() const override {
    return R"({"apps": [
        {"kind": "finder", "windows": [
          {"title": "Icons", "folder": "/Users/alex/Documents", "view": "icon", "frame": [0, 450, 480, 400]},
          {"title": "List", "folder": "/Users/alex/Documents", "view": "list", "frame": [480, 450, 480, 400]},
          {"title": "Columns", "folder": "/Users/alex/Documents", "view": "column", "frame": [960, 450, 480, 400]}]},
        {"kind": "mail", "frontmost": true, "windows": [{"title": "Inbox", "frame": [100, 30, 900, 400]}],
         "messages": [{"subject": "Invoice", "from": "Ann", "selected": true},
                      {"subject": "Old", "from": "Bob", "mailbox": "Trash"},
                      {"subject": "Lunch", "from": "Cy"},
                      {"subject": "Report", "from": "Dee"}]}],
      "files": [{"path": "/Users/alex/Documents/a.txt"}, {"path": "/Users/alex/Documents/b.txt"},
                {"path": "/Users/alex/Documents/c.txt"}, {"path": "/Users/alex/Documents/d.txt"},
                {"path": "/Users/alex/Desktop/Notes.txt"}, {"path": "/Users/alex/Desktop/Shopping.txt"}]})";
  }

  // The application is looked up on each call and dereferenced unchecked, which holds because the
  // fixture above declares both a Finder and a Mail.
  sim::AppModel& finder() { return *desktop->appOfKind(sim::AppKind::finder); }
  sim::AppModel& mail() { return *desktop->appOfKind(sim::AppKind::mail); }
  sim::WindowModel& finderWindow(const std::string& title) {
    for (auto& window : finder().windows)
      if (window.title == title) return window;
    // There is no window to return a reference to, so a mistyped title ends the test with an
    // exception that names it.
    throw std::logic_error("no window " + title);
  }
  // The selection a place holds: a Finder window by its title, or "desktop".
  std::vector<std::string>& selectionOf(const std::string& place) {
    // The result is a reference into the desktop's own state: tests assign to it to set the
    // selection before a click and read it again afterwards.
    return place == "desktop" ? desktop->desktopSelection : finderWindow(place).selection;
  }
  // Where item i of a place lies: the centre of its name, or in a column-view row the gap between
  // its icon and its name; empty space of the view without an item.
  Point pointOf(const std::string& place, std::optional<std::size_t> item) {
    const auto screen = desktop->screens.front().frame;
    if (place == "desktop") {
      // This point is right of Mail's window, which ends at x 1000, and above the Finder windows,
      // which begin at y 450, so the click meets neither.
      if (!item) return {1200, 200};
      const auto frame = sim::desktopItemPlace(screen, *item).frame;
      return {frame.midX(), frame.midY()};
    }
    const auto& window = finderWindow(place);
    const auto area = sim::finderViewArea(window.frame);
    // Five points in from the right edge and 250 down, which the cases count on being clear of the
    // folder's four items.
    if (!item) return {area.maxX() - 5, area.minY() + 250};
    // The same name is passed for every item. The four files in the folder all have names of one
    // letter and the same extension, so one can stand for the others.
    const auto at = sim::finderItemPlace(window.view, area, *item, "a.txt");
    // A point in the gap, two points right of the icon, is on neither the icon nor the name, so
    // this shows that the whole row takes the click.
    if (window.view == "column") return {at.icon.maxX() + 2, at.icon.midY()};
    return {at.label.midX(), at.label.midY()};
  }
  std::string nameOf(const std::string& place, std::size_t item) {
    const auto folder = place == "desktop" ? "/Users/alex/Desktop" : finderWindow(place).folder;
    // The index counts in the order of the folder listing, not in the order of the fixture's
    // files, so it has to be the same index that pointOf was given.
    return desktop->accessibility().folderListings().items(folder)->items[item].file;
  }
  // The row counts the messages shown in the list, so row 1 is message 2 of the fixture.
  Point mailRowPoint(std::size_t row) {
    const auto frame = sim::mailRowPlace(sim::mailListFrame(mail().windows.front().frame), row).frame;
    return {frame.minX() + 10, frame.midY()};
  }
  // One flag for each message of the model, the one in the Trash included, so its flag stands at
  // index 1 although no row shows it.
  std::vector<bool> mailSelection() {
    std::vector<bool> selected;
    for (const auto& message : mail().messages) selected.push_back(message.selected);
    return selected;
  }
  // A failed read and a value that is not an element both give nothing, which ends a climb through
  // the parents.
  static std::optional<host::ax::Element> parentOf(const host::ax::Element& element) {
    auto parent = host::ax::copyAttributeValue(element, "AXParent");
    if (!parent.ok() || !parent.value->as<host::ax::Element>()) return std::nullopt;
    return *parent.value->as<host::ax::Element>();
  }
  // A failed read and a value of another type both come back as an empty list. A caller that has
  // to tell a missing attribute from an empty one must check the read itself first, as
  // axSelectedAt does.
  static std::vector<host::ax::Element> elementsOf(const host::ax::Element& element, const char* attribute) {
    auto list = host::ax::copyAttributeValue(element, attribute);
    if (!list.ok() || !list.value->as<std::vector<host::ax::Element>>()) return {};
    return *list.value->as<std::vector<host::ax::Element>>();
  }
  // Whether what lies at a point reads as selected, as the program reads it: the first element on
  // the way up that carries "AXSelected" tells, or the first whose selected rows or children list
  // the element below it.
  std::optional<bool> axSelectedAt(Point p) {
    auto found = velmora::axElementAtPoint(p.x, p.y);
    if (!found) return std::nullopt;
    std::optional<host::ax::Element> below, element = found->first;
    // The step copies the element into below before it moves on to the parent, so below is always
    // the child the climb came from, and is empty only on the first pass. At most eight elements
    // are looked at, which bounds the climb if the parents never end.
    for (int depth = 0; element && depth < 8; ++depth, below = element, element = parentOf(*element)) {
      // What counts here is that the attribute is present: a value of false is an answer too and
      // ends the climb.
      if (auto selected = velmora::axBoolAttribute(*element, "AXSelected")) return selected;
      for (const char* attribute : {"AXSelectedRows", "AXSelectedChildren"}) {
        // A list that can be read decides the answer even when it is empty: the element below is
        // then not in it and the result is false. Only a list that cannot be read lets the climb
        // go on.
        if (!below || !host::ax::copyAttributeValue(*element, attribute).ok()) continue;
        const auto selected = elementsOf(*element, attribute);
        return std::find(selected.begin(), selected.end(), *below) != selected.end();
      }
    }
    return std::nullopt;
  }
  // The click takes no point of its own, so the pointer has to be moved there first.
  void clickAt(Point p, std::uint64_t flags = 0) {
    moveTo(p);
    click(flags);
  }
};

// The order of names within a selection is not part of what the tests promise, so both sides are
// sorted before they are compared.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Each case sets a selection by name, clicks at a real point on the screen, and compares both the
// model's selection and what accessibility reads at that same point. A name such as "gone", which
// no file has, shows what becomes of entries without an item.
TEST_F(ClickSelectionTest, AClickSelectsInEveryViewOfFinderAndAccessibilityFollows) {
  struct Case {
    const char* name;
    std::string place;
    std::optional<std::size_t> item;
    std::uint64_t flags;
    std::vector<std::string> before, after;
  };
  const auto space = std::nullopt;
  const Case cases[] = {
      {"icon view, a plain click", "Icons", 2, 0, {"a.txt", "b.txt"}, {"c.txt"}},
      {"list view, a plain click", "List", 1, 0, {"a.txt", "d.txt"}, {"b.txt"}},
      {"column view, in the gap between icon and name", "Columns", 3, 0, {}, {"d.txt"}},
      {"desktop, a plain click", "desktop", 1, 0, {"Notes.txt"}, {"Shopping.txt"}},
      {"empty space of a view", "List", space, 0, {"a.txt", "b.txt"}, {}},
      {"empty space of the desktop", "desktop", space, 0, {"Notes.txt"}, {}},
      {"Command adds, keeping a name that is not there",
       "List",
       2,
       kFlagCommand,
       {"gone", "a.txt"},
       {"a.txt", "c.txt", "gone"}},
      {"a plain click forgets a name that is not there", "Icons", 0, 0, {"gone"}, {"a.txt"}},
      {"Command removes", "Icons", 0, kFlagCommand, {"a.txt", "b.txt"}, {"b.txt"}},
      {"Shift extends", "Columns", 3, kFlagShift, {"a.txt"}, {"a.txt", "b.txt", "c.txt", "d.txt"}},
      {"Option is a plain click", "List", 3, kFlagOption, {"a.txt"}, {"d.txt"}},
  };
  for (const auto& c : cases) {
    selectionOf(c.place) = c.before;
    const auto at = pointOf(c.place, c.item);
    clickAt(at, c.flags);
    EXPECT_EQ(sorted(selectionOf(c.place)), sorted(c.after)) << c.name;
    if (c.item) {
      // What accessibility should report is derived from the expected names. When Command removes
      // "a.txt" from the icon view, item 0 is no longer among them, so the element there has to
      // read as not selected.
      const bool selected = std::count(c.after.begin(), c.after.end(), nameOf(c.place, *c.item)) > 0;
      EXPECT_EQ(axSelectedAt(at), selected) << c.name;
    }
  }

  // Clicks outside the items' view (the sidebar, the toolbar, the title bar) leave the selection.
  const auto area = sim::finderViewArea(finderWindow("List").frame);
  // The three points are 20 left of the items' area, 20 above it, and 5 below the top of the
  // window. The selection is set anew for each, so one point's result cannot hide another's.
  for (const Point p : {Point{area.minX() - 20, area.minY() + 30}, Point{area.midX(), area.minY() - 20},
                        Point{area.midX(), finderWindow("List").frame.minY() + 5}}) {
    selectionOf("List") = {"a.txt"};
    clickAt(p);
    EXPECT_EQ(selectionOf("List"), std::vector<std::string>{"a.txt"}) << p.x << "," << p.y;
  }
  // The outline's selected rows follow too.
  selectionOf("List") = {};
  clickAt(pointOf("List", 2));
  auto found = velmora::axElementAtPoint(pointOf("List", 2).x, pointOf("List", 2).y);
  ASSERT_TRUE(found);
  // The element found at the point may lie inside the row, so the climb goes on to the first
  // "AXRow". Running out of parents leaves it empty, which the assertion below catches before it
  // is dereferenced.
  std::optional<host::ax::Element> row = found->first;
  while (row && velmora::axStringAttribute(*row, "AXRole") != "AXRow") row = parentOf(*row);
  ASSERT_TRUE(row);
  const auto outline = parentOf(*row);
  ASSERT_TRUE(outline);
  EXPECT_EQ(velmora::axStringAttribute(*outline, "AXRole"), "AXOutline");
  // The list must hold this row and no other, which is stricter than finding the row somewhere in
  // it.
  EXPECT_EQ(elementsOf(*outline, "AXSelectedRows"), std::vector<host::ax::Element>{*row});
}

// The expected flags are those of the model's four messages, while the clicks aim at rows of the
// list, so each case also checks how a row is matched to its message.
TEST_F(ClickSelectionTest, AClickOnMailsListSelectsItsMessage) {
  struct Case {
    const char* name;
    std::vector<bool> before;
    std::optional<Point> at;  // none: row 1, which shows the third message
    std::uint64_t flags;
    std::vector<bool> after;
  };
  // All three points lie within Mail's window, which spans x 100 to 1000 and y 30 to 430: one near
  // the bottom of the list below its three rows, one in the message view, one 10 points below the
  // top edge.
  const Point emptyList{200, 400}, viewer{700, 200}, titleBar{200, 40};
  const Case cases[] = {
      {"a plain click selects the row's message alone", {1, 0, 0, 0}, std::nullopt, 0, {0, 0, 1, 0}},
      {"Command adds it", {1, 0, 0, 0}, std::nullopt, kFlagCommand, {1, 0, 1, 0}},
      {"Shift extends to it", {0, 0, 0, 1}, std::nullopt, kFlagShift, {0, 0, 1, 1}},
      {"empty space of the list selects nothing", {1, 0, 1, 0}, emptyList, 0, {0, 0, 0, 0}},
      {"the message view leaves the list alone", {1, 0, 0, 0}, viewer, 0, {1, 0, 0, 0}},
      {"the title bar leaves the list alone", {1, 0, 0, 0}, titleBar, 0, {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // All the flags are written for every case, so nothing selected by the click before carries
    // over. In the Shift case message 3 is selected and row 1 is message 2, its neighbour in the
    // list, so these two end up selected.
    for (std::size_t i = 0; i < c.before.size(); ++i) mail().messages[i].selected = c.before[i];
    clickAt(c.at.value_or(mailRowPoint(1)), c.flags);
    EXPECT_EQ(mailSelection(), c.after) << c.name;
  }
  // The last case leaves only the first message selected, so row 1 reads false here and the click
  // that follows has something to change.
  EXPECT_EQ(axSelectedAt(mailRowPoint(1)), false);
  clickAt(mailRowPoint(1));
  EXPECT_EQ(axSelectedAt(mailRowPoint(1)), true);
  EXPECT_EQ(axSelectedAt(mailRowPoint(0)), false);
}

// The number of turns is set on the application, and the test finds the first turn on which
// accessibility shows the item as selected. With two turns set, the looks on turns 0 and 1 read
// false and the one on turn 2 reads true.
TEST_F(ClickSelectionTest, TheSelectionChangesTheApplicationsTurnsAfterTheClick) {
  struct Case {
    const char* name;
    // The application and the point are functions because the fixture is rebuilt after every case;
    // a reference or point taken when the table is made would belong to the first desktop.
    std::function<sim::AppModel&()> app;
    std::function<Point()> at;
    // Zero means at once, and -1 that the application never takes the click in.
    int turns;
    std::optional<int> seenOn;  // the main-queue turn after the click, 0 for the click's own
  };
  auto finderApp = [this]() -> sim::AppModel& { return finder(); };
  auto mailApp = [this]() -> sim::AppModel& { return mail(); };
  auto listItem = [this] { return pointOf("List", 3); };
  auto columnItem = [this] { return pointOf("Columns", 3); };
  auto desktopItem = [this] { return pointOf("desktop", 0); };
  auto message = [this] { return mailRowPoint(2); };
  const Case cases[] = {
      {"Finder list view at once", finderApp, listItem, 0, 0},
      {"Finder list view two turns later", finderApp, listItem, 2, 2},
      {"Finder list view never", finderApp, listItem, -1, std::nullopt},
      {"Finder column view two turns later", finderApp, columnItem, 2, 2},
      {"Finder desktop five turns later", finderApp, desktopItem, 5, 5},
      {"Mail at once", mailApp, message, 0, 0},
      {"Mail two turns later", mailApp, message, 2, 2},
      {"Mail never", mailApp, message, -1, std::nullopt},
  };
  // The limit lies well beyond the longest delay in the table, five turns, and it also ends the
  // looking in the cases where the selection never comes, so that the run loop can settle.
  constexpr int kTurnsLooked = 20;
  for (const auto& c : cases) {
    c.app().selectionTurns = c.turns;
    const Point at = c.at();
    // Looked at as the program's waits look: once right after the click, then once a turn.
    std::optional<int> seenOn;
    // The function queues itself by reference, so it has to outlive every turn it has queued. The
    // settling below runs them all before this scope ends.
    std::function<void(int)> look = [&](int turn) {
      if (axSelectedAt(at) == true) {
        seenOn = turn;
        return;
      }
      if (turn < kTurnsLooked) host::core::DispatchQueue::main().async([&look, turn] { look(turn + 1); });
    };
    moveTo(at);
    // The press and the release are posted directly and the first look follows with no settling in
    // between, so turn 0 is the state right after the click.
    sim::postMousePress(*desktop, sim::MouseButton::left, 0);
    sim::postMouseRelease(*desktop, sim::MouseButton::left);
    look(0);
    // The later looks run only here. Without this call a delayed selection would never be seen.
    host::core::RunLoop::main().settle();
    EXPECT_EQ(seenOn, c.seenOn) << c.name;
    // A new desktop for the next case clears both the selection just made and the number of turns.
    // The item to be clicked has to start unselected, or the look on turn 0 would already see it.
    TearDown();
    SetUp();
  }
}

}  // namespace

}  // namespace click_selection_test
