// Tables with multiple selection, drags from a table with real pointer events, drops on a table and
// on a plain view, and drags from other applications.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/ui/Alert.h"
#include "host/ui/Dragging.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"
#include "support/Drawing.h"

namespace table_drag_test {

using host::gfx::Point;
using host::gfx::Rect;
using host::system::PasteboardItem;
namespace ui = host::ui;

namespace {

// A type of the test's own. Drops that carry something else read as "-" in the log of Rows, which
// tells the two apart.
const std::string kRowType = "local.test.row";
constexpr auto kCommand = ui::EventModifierFlags::command;
constexpr auto kShift = ui::EventModifierFlags::shift;

// Five rows of 20 points: headers "H0" and "H1" carry nothing when dragged; the others carry their
// name under kRowType. Records the drops it is asked about.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfRowsInTableView(ui::TableView&) override { return static_cast<int>(names.size()); }
  std::shared_ptr<ui::View> tableViewViewForRow(ui::TableView&, const ui::TableColumn&, int row) override {
    auto cell = std::make_shared<ui::TableCellView>();
    // The label is both the cell's textField and its subview. The subview link matters for
    // rowForView, which is later asked about the label and has to find the row around it.
    cell->textField = ui::TextField::labelWithString(names[static_cast<std::size_t>(row)]);
    cell->addSubview(cell->textField);
    return cell;
  }
  std::optional<PasteboardItem> tableViewPasteboardWriterForRow(ui::TableView&, int row) override {
    const auto& name = names[static_cast<std::size_t>(row)];
    // front() needs a name that is not empty. Returning nullopt leaves this row out of the drag
    // without stopping the other selected rows.
    if (name.front() == 'H') return std::nullopt;
    return PasteboardItem::withString(name, kRowType);
  }
  unsigned tableViewValidateDrop(ui::TableView& table, const ui::DraggingInfo& info, int proposed,
                                 ui::TableViewDropOperation operation) override {
    // Gives lines such as "validate 3 above x": the proposed row, the operation, then the dragged
    // string.
    log.push_back("validate " + std::to_string(proposed) +
                  (operation == ui::TableViewDropOperation::above ? " above" : " on") + " " +
                  info.draggingPasteboard().stringForType(kRowType).value_or("-"));
    // Both tables are keyed by the row first proposed, not by the row it is moved to. With
    // retarget[4] = 2, a proposal of 4 ends at 2, and refused is still looked up with 4.
    if (auto it = retarget.find(proposed); it != retarget.end())
      table.setDropRow(it->second, ui::TableViewDropOperation::above);
    return refused.count(proposed) ? ui::DragOperation::none : ui::DragOperation::move;
  }
  bool tableViewAcceptDrop(ui::TableView&, const ui::DraggingInfo& info, int row, ui::TableViewDropOperation) override {
    // Logs the row the table finally settled on, so a retargeted drop shows its new row here while
    // the validate line shows the old one.
    log.push_back("accept " + std::to_string(row) + " " +
                  info.draggingPasteboard().stringForType(kRowType).value_or("-"));
    return true;
  }

  // The position is the row number: "a" is row 1, "b" row 2 and "c" row 4, with headers at 0 and
  // 3. The expected rows and strings in the tests depend on this order.
  std::vector<std::string> names{"H0", "a", "b", "H1", "c"};
  std::map<int, int> retarget;
  std::set<int> refused;
  std::vector<std::string> log;
};

// Counts the actions sent by the table, to tell a click from a release that ends a drag.
class ActionCounter : public ui::ActionTarget {
 public:
  bool respondsToAction(std::string_view) const override { return true; }
  void performAction(std::string_view, const std::shared_ptr<host::ui::Object>&) override { ++actions; }
  int actions = 0;
};

// Puts a table of five rows in a window at a known place, so tests can aim real pointer events at
// rows by arithmetic. The rows fill the top 100 points of the 200-point window and leave an empty
// area below them.
class TableDragTest : public testing_support::DesktopTest {
 protected:
  // The base is set up first and torn down last, so the windows live entirely within the time the
  // base's desktop is available.
  void SetUp() override {
    DesktopTest::SetUp();
    // A borderless window whose top-left corner is at the event point (100, 100), 200 × 200, a
    // scroll view filling it and the table as its document.
    window = std::make_shared<ui::Window>(ui::frameworkRectFromEventRect({{100, 100}, {200, 200}}),
                                          ui::WindowStyleMask::borderless, ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<ui::View>());
    scroll = std::make_shared<ui::ScrollView>(Rect{{0, 0}, {200, 200}});
    window->contentView()->addSubview(scroll);
    table = std::make_shared<ui::TableView>(Rect{{0, 0}, {200, 0}});
    table->rowHeight = 20;
    // No spacing and no header make row r span exactly 20r to 20r + 20 below the window's top.
    // rowPoint relies on that.
    table->intercellSpacing = {0, 0};
    table->hasHeaderView = false;
    table->addTableColumn({"Item", 200});
    table->allowsMultipleSelection = true;
    table->dataSource = rows;
    table->delegate = rows;
    scroll->setDocumentView(table);
    table->reloadData();
    window->orderFrontRegardless();
  }
  void TearDown() override {
    // Also takes down windows a test opened itself, such as an alert's parent and sheet.
    for (const auto& shown : ui::Window::orderedWindows()) shown->orderOut();
    DesktopTest::TearDown();
  }

  // A point of row r, `fraction` of its height down from its top, in event coordinates.
  static Point rowPoint(int row, double fraction = 0.5) { return {150, 100 + 20 * row + 20 * fraction}; }
  // Presses where the pointer already is, so a moveTo has to come first.
  void press(std::uint64_t flags = 0) { sim::postMousePress(*desktop, sim::MouseButton::left, flags); }
  void release() { sim::postMouseRelease(*desktop, sim::MouseButton::left); }
  // Empty when no drag is running. An item without kRowType shows as "?" instead of being dropped
  // from the list, so it cannot go unnoticed.
  std::vector<std::string> draggedStrings() const {
    std::vector<std::string> out;
    if (auto* session = table->draggingSession())
      for (const auto& item : session->info().draggingPasteboard().pasteboardItems())
        out.push_back(item.stringForType(kRowType).value_or("?"));
    return out;
  }

  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ScrollView> scroll;
  std::shared_ptr<ui::TableView> table;
};

TEST_F(TableDragTest, ClicksSelectCommandClicksToggleAndShiftClicksExtend) {
  // The steps build on each other: each starts from the selection the one before it left. After
  // {2}, the shift click on 3 gives {2, 3}, a command click on 2 leaves {3}, and one on 3 leaves
  // nothing, which is allowed at this point.
  const struct {
    int row;
    std::uint64_t flags;
    std::vector<int> selected;
  } steps[] = {
      {1, 0, {1}},           {2, kCommand, {1, 2}},        {4, kCommand, {1, 2, 4}},
      {1, kCommand, {2, 4}}, {0, kShift, {0, 1, 2, 3, 4}},  // from the last row selected (4) up to 0
      {2, 0, {2}},  // a plain click on a selected row of several selects it alone
      {3, kShift, {2, 3}},   {2, kCommand, {3}},           {3, kCommand, {}},
  };
  for (const auto& step : steps) {
    moveTo(rowPoint(step.row));
    click(step.flags);
    EXPECT_EQ(table->selectedRowIndexes(), step.selected) << step.row;
  }

  // Without multiple selection every click selects its row alone; without an empty selection the
  // last selected row stays.
  table->allowsMultipleSelection = false;
  table->allowsEmptySelection = false;
  for (auto flags : {std::uint64_t{0}, kCommand, kShift}) {
    moveTo(rowPoint(4));
    click(flags);
    EXPECT_EQ(table->selectedRowIndexes(), std::vector<int>{4});
  }
  table->allowsMultipleSelection = true;
  // The pointer is still over row 4, the only selected row. The command click would toggle it off,
  // but an empty selection is not allowed, so it stays even with multiple selection back on.
  click(kCommand);
  EXPECT_EQ(table->selectedRowIndexes(), std::vector<int>{4});
  EXPECT_EQ(table->selectedRow(), 4);
}

TEST_F(TableDragTest, PlainPressOnASelectedRowKeepsTheSelectionForADrag) {
  // The false replaces the current selection instead of adding to it.
  table->selectRowIndexes({1, 2, 3}, false);
  moveTo(rowPoint(2));
  // Selecting row 2 alone at this moment would lose the other rows before the drag could pick them
  // up, so the press has to leave the selection alone.
  press();
  EXPECT_EQ(table->selectedRowIndexes(), (std::vector<int>{1, 2, 3}));
  moveTo(rowPoint(2, 0.5 + 3.0 / 20));  // 3 points: not yet a drag
  EXPECT_FALSE(table->draggingSession());
  // The press was 10 points down the row and this is 14, a distance of 4, which is enough to start
  // the drag.
  moveTo(rowPoint(2, 0.5 + 4.0 / 20));
  ASSERT_TRUE(table->draggingSession());
  // The header among the selected rows has no item and is left out.
  EXPECT_EQ(draggedStrings(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(table->draggingSession()->info().draggingSourceOperationMask(), ui::DragOperation::every);
  // The table is registered for no types here, so the release ends the session without a drop.
  release();
  EXPECT_FALSE(table->draggingSession());
  // A drag leaves the selection as it was.
  EXPECT_EQ(table->selectedRowIndexes(), (std::vector<int>{1, 2, 3}));
}

TEST_F(TableDragTest, DragsCarryThePressedRowWhenItWasNotSelected) {
  table->setDraggingSourceOperationMask(ui::DragOperation::move, true);
  // The pressed row decides only whether the selection is replaced. Pressing row 4 with {1, 2}
  // selected changes the selection to {4} and drags "c"; pressing header 0 with {0, 1} selected
  // keeps both rows, and "a" is still dragged.
  const struct {
    std::vector<int> selected;
    int pressed;
    std::vector<std::string> dragged;  // empty: no drag starts
  } cases[] = {
      {{1, 2}, 4, {"c"}},  // selected alone first
      {{}, 0, {}},         // a header carries nothing
      {{0, 3}, 3, {}},     // only headers selected
      {{0, 1}, 0, {"a"}},  // a header among items
  };
  for (const auto& c : cases) {
    table->selectRowIndexes(c.selected, false);
    moveTo(rowPoint(c.pressed));
    press();
    // From half to 0.9 of a 20-point row is 8 points, well past the drag distance. Where no
    // session exists, the cause is that no row gave an item.
    moveTo(rowPoint(c.pressed, 0.9));
    EXPECT_EQ(draggedStrings(), c.dragged) << c.pressed;
    if (auto* session = table->draggingSession()) {
      EXPECT_EQ(session->info().draggingSourceOperationMask(), ui::DragOperation::move);
    }
    release();
  }
}

TEST_F(TableDragTest, DropProposesTheNearestGapAbove) {
  table->registerForDraggedTypes({kRowType});
  // A point goes to the nearer edge of its row. In row 2, 0.2 is 4 points from the upper edge and
  // gives 2, while 0.8 is 4 points from the lower edge and gives 3. Exactly half goes to the lower
  // one, and the gap after the last row is 5, the number of rows.
  const struct {
    int row;
    double fraction;
    int proposed;
  } cases[] = {{0, 0, 0}, {0, 0.45, 0}, {0, 0.5, 1}, {2, 0.2, 2}, {2, 0.8, 3}, {4, 0.99, 5}};
  for (const auto& c : cases) {
    rows->log.clear();
    const auto point = rowPoint(c.row, c.fraction);
    EXPECT_TRUE(ui::dropFromOtherApplication(window,
                                             window->convertPointFromScreen(ui::frameworkPointFromEventPoint(point)),
                                             {PasteboardItem::withString("x", kRowType)}));
    const auto proposed = std::to_string(c.proposed);
    // The table validates twice because the drag first enters and is then updated at the same
    // point; the accept follows with the same row.
    EXPECT_EQ(rows->log, (std::vector<std::string>{"validate " + proposed + " above x",
                                                   "validate " + proposed + " above x", "accept " + proposed + " x"}))
        << c.row << " " << c.fraction;
  }
}

TEST_F(TableDragTest, RowsDraggedWithThePointerDropWhereTheLastValidationLeftThem) {
  table->registerForDraggedTypes({kRowType});
  // Keyed by the proposed gap: a drop proposed at 4 is moved to 2, and one proposed at 0 is
  // refused.
  rows->retarget[4] = 2;
  rows->refused.insert(0);
  // The target row and fraction give the gap. Row 3 at 0.25 is gap 3, and at 0.75 it is gap 4. Row
  // 0 at 0.25 is gap 0, which is refused, and at 0.75 it is gap 1, directly above the dragged row
  // 1.
  const struct {
    int from;
    int toRow;
    double fraction;
    std::string accepted;  // empty: refused
  } cases[] = {
      {1, 3, 0.25, "accept 3 a"},
      {2, 3, 0.75, "accept 2 b"},  // proposed 4, retargeted to 2
      {4, 0, 0.25, ""},            // refused at 0
      {1, 0, 0.75, "accept 1 a"},  // its own place: the data source decides
  };
  for (const auto& c : cases) {
    rows->log.clear();
    moveTo(rowPoint(c.from));
    press();
    // This one move both starts the drag and sets the drop position. The release that follows does
    // not move, so it uses the answer given here.
    moveTo(rowPoint(c.toRow, c.fraction));
    ASSERT_TRUE(table->draggingSession()) << c.from;
    release();
    std::vector<std::string> accepted;
    // rfind with position 0 matches only at the start of the line, so it works as a prefix test
    // and leaves out the validate lines.
    for (const auto& line : rows->log)
      if (line.rfind("accept", 0) == 0) accepted.push_back(line);
    EXPECT_EQ(accepted, c.accepted.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.accepted})
        << c.from << " to " << c.toRow;
  }
  // A drag released outside the table drops nothing, and the release sends no action.
  auto counter = std::make_shared<ActionCounter>();
  // Attached only now, so the releases in the loop above are not counted.
  table->target = counter;
  table->action = "rowClicked:";
  rows->log.clear();
  moveTo(rowPoint(1));
  press();
  // The window ends at 300 in event coordinates, so this point is 50 below it.
  moveTo({150, 350});
  release();
  EXPECT_TRUE(std::none_of(rows->log.begin(), rows->log.end(),
                           [](const std::string& line) { return line.rfind("accept", 0) == 0; }));
  EXPECT_EQ(counter->actions, 0);
  // A click without a drag sends it.
  moveTo(rowPoint(1));
  // Shows that target and action are wired up, so the count of zero above was caused by the drag.
  click();
  EXPECT_EQ(counter->actions, 1);
}

// A plain view that takes drops of file URLs and records what it hears.
class DropView : public ui::View {
 public:
  using View::View;
  // Gives the same answer as draggingUpdated, and the log keeps the two apart so tests can check
  // the order of calls.
  unsigned draggingEntered(const ui::DraggingInfo& info) override {
    log.push_back("entered");
    return answer(info);
  }
  unsigned draggingUpdated(const ui::DraggingInfo& info) override {
    log.push_back("updated");
    return answer(info);
  }
  void draggingExited(const ui::DraggingInfo&) override { log.push_back("exited"); }
  bool performDragOperation(const ui::DraggingInfo& info) override {
    std::string paths;
    // Each path is preceded by a space, giving "perform /a /b" for two files. Items that are not
    // file URLs add nothing.
    for (const auto& url : info.draggingPasteboard().fileURLs()) paths += " " + url.path();
    log.push_back("perform" + paths);
    return true;
  }
  void concludeDragOperation(const ui::DraggingInfo&) override { log.push_back("concluded"); }
  // One file among the items is enough for copy. Plain text gets none even though the test
  // registers the view for strings, so the view is asked and then declines.
  unsigned answer(const ui::DraggingInfo& info) const {
    return info.draggingPasteboard().fileURLs().empty() ? ui::DragOperation::none : ui::DragOperation::copy;
  }
  std::vector<std::string> log;
};

TEST_F(TableDragTest, AViewHearsAnotherApplicationsDragOnlyForItsRegisteredTypes) {
  // Clears the window's content so that the new view takes the table's place.
  scroll->removeFromSuperview();
  auto target = std::make_shared<DropView>(Rect{{0, 0}, {200, 200}});
  target->registerForDraggedTypes({host::system::PasteboardType::fileURL, host::system::PasteboardType::string});
  // The point lies on an unregistered subview: the drag goes to the registered view around it.
  target->addSubview(std::make_shared<ui::View>(Rect{{10, 10}, {50, 50}}));
  window->contentView()->addSubview(target);
  const auto file = PasteboardItem::withURL(host::fs::URL::fileURL("/Users/alex/notes.txt"));
  const auto text = PasteboardItem::withString("hello", host::system::PasteboardType::string);
  const auto other = PasteboardItem::withString("x", kRowType);
  // An accepted drop ends with perform and concluded. When the view answers none it hears exited
  // instead, and neither of those. A type it is not registered for never reaches it, so nothing is
  // logged.
  const struct {
    std::vector<PasteboardItem> items;
    bool performed;
    std::vector<std::string> heard;
  } cases[] = {
      {{file, text}, true, {"entered", "updated", "perform /Users/alex/notes.txt", "concluded"}},
      {{text}, false, {"entered", "updated", "exited"}},  // answered none
      {{other}, false, {}},                               // not a registered type
  };
  for (const auto& c : cases) {
    target->log.clear();
    EXPECT_EQ(ui::dropFromOtherApplication(window, {30, 170}, c.items), c.performed);
    EXPECT_EQ(target->log, c.heard);
  }
  // A window with a sheet on it takes no drops.
  auto sheet = std::make_shared<ui::Window>(Rect{{0, 0}, {50, 50}}, ui::WindowStyleMask::borderless,
                                            ui::BackingStoreType::buffered, false);
  sheet->setContentView(std::make_shared<ui::View>());
  window->beginSheet(sheet, nullptr);
  target->log.clear();
  // The same point and file were accepted above, so only the sheet can account for the refusal.
  EXPECT_FALSE(ui::dropFromOtherApplication(window, {30, 170}, {file}));
  EXPECT_TRUE(target->log.empty());
  // Ends the sheet before the fixture takes the windows down.
  window->endSheet(sheet, 0);
}

// A clip view that takes plain-text drops on the empty part of a list.
class DropClipView : public ui::ClipView {
 public:
  using ClipView::ClipView;
  unsigned draggingEntered(const ui::DraggingInfo&) override { return ui::DragOperation::copy; }
  bool performDragOperation(const ui::DraggingInfo& info) override {
    // Reads the plain string; a drop without one is recorded as "-", so each performed drop leaves
    // one entry.
    dropped.push_back(info.draggingPasteboard().string().value_or("-"));
    return true;
  }
  std::vector<std::string> dropped;
};

TEST_F(TableDragTest, AClipViewOfTheProgramsOwnTakesDropsBesideTheTablesRows) {
  auto clip = std::make_shared<DropClipView>();
  clip->drawsBackground = true;
  // Replacing the clip view must carry the document over: the table has to become the new clip's
  // subview, and the clip, created without a frame, has to take the scroll view's area.
  scroll->setContentView(clip);
  EXPECT_EQ(scroll->contentView(), clip);
  EXPECT_EQ(table->superview(), clip);
  EXPECT_EQ(clip->frame(), (Rect{{0, 0}, {200, 200}}));
  clip->registerForDraggedTypes({host::system::PasteboardType::string});
  // The table needs the string type too. Without it, text dropped on a row would pass on to the
  // registered clip view around the table.
  table->registerForDraggedTypes({kRowType, host::system::PasteboardType::string});
  auto text = [](std::string value) {
    return std::vector<PasteboardItem>{PasteboardItem::withString(value, host::system::PasteboardType::string)};
  };
  // Turns an event point into the window coordinates that dropFromOtherApplication takes, by way
  // of framework screen coordinates.
  auto at = [&](Point event) { return window->convertPointFromScreen(ui::frameworkPointFromEventPoint(event)); };
  // Below the rows the clip view takes it; on a row the table does (its data source here only
  // answers for its own type and refuses nothing).
  EXPECT_TRUE(ui::dropFromOtherApplication(window, at({150, 250}), text("below")));
  // The point is 150 below the window's top while the rows end at 100, so it lies beside the
  // table, on the clip view.
  EXPECT_EQ(clip->dropped, std::vector<std::string>{"below"});
  rows->log.clear();
  EXPECT_TRUE(ui::dropFromOtherApplication(window, at(rowPoint(1)), text("on a row")));
  EXPECT_EQ(clip->dropped, std::vector<std::string>{"below"});
  // The middle of row 1 rounds to the gap below it, 2. The text was written under the string type,
  // so the lookup by kRowType finds nothing and logs "-".
  EXPECT_EQ(rows->log.back(), "accept 2 -");
  // The clip view paints its background.
  const auto lines = testing_support::drawn(*clip);
  ASSERT_FALSE(lines.empty());
  // The background has to be the first thing drawn, or it would cover what came before it.
  EXPECT_EQ(lines.front(), "rect 0,0 200x200 controlBackground");
}

// Runs the same drag inside a sheet that the alert lays out itself. Nothing about the table's
// place on screen is fixed here, so points are taken from the row views instead of from rowPoint.
TEST_F(TableDragTest, ATableInAnAlertSheetsAccessoryReordersByDragging) {
  auto parent = std::make_shared<ui::Window>(ui::frameworkRectFromEventRect({{400, 100}, {500, 400}}),
                                             ui::WindowStyleMask::titled, ui::BackingStoreType::buffered, false);
  parent->setContentView(std::make_shared<ui::View>());
  parent->makeKeyAndOrderFront();
  auto sheetRows = std::make_shared<Rows>();
  auto sheetTable = std::make_shared<ui::TableView>(Rect{{0, 0}, {300, 0}});
  sheetTable->rowHeight = 30;
  sheetTable->addTableColumn({"Category", 290});
  sheetTable->hasHeaderView = false;
  sheetTable->allowsEmptySelection = false;
  sheetTable->dataSource = sheetRows;
  sheetTable->delegate = sheetRows;
  sheetTable->registerForDraggedTypes({kRowType});
  sheetTable->setDraggingSourceOperationMask(ui::DragOperation::move, true);
  auto accessory = std::make_shared<ui::View>(Rect{{0, 0}, {300, 124}});
  auto sheetScroll = std::make_shared<ui::ScrollView>(accessory->bounds());
  sheetScroll->borderType = ui::BorderType::bezelBorder;
  accessory->addSubview(sheetScroll);
  sheetScroll->setDocumentView(sheetTable);
  sheetTable->reloadData();
  // Row 0 is selected beforehand, so the final selection of row 1 shows that the press changed it.
  sheetTable->selectRowIndexes({0}, false);

  ui::Alert alert;
  alert.messageText = "Order";
  alert.addButton("Apply");
  alert.addButton("Cancel");
  alert.accessoryView = accessory;
  alert.beginSheetModalForWindow(parent, nullptr);
  ASSERT_TRUE(parent->attachedSheet());
  // The points below are computed from the table's place on screen, so the table must be in the
  // shown sheet before they are asked for.
  ASSERT_EQ(sheetTable->window(), parent->attachedSheet());

  // From the middle of row 1 to the upper quarter of row 2, which the scroll view shows whole.
  auto place = [&](int row, double fromTop) {
    const auto r = screenRect(*sheetTable->rowViewAtRow(row));
    return ui::eventPointFromFrameworkPoint({r.midX(), r.maxY() - r.height() * fromTop});
  };
  moveTo(place(1, 0.5));
  press();
  // At least 22.5 points away: 15 to the end of row 1 and 7.5 into row 2. That starts the drag and
  // proposes the gap above row 2.
  moveTo(place(2, 0.25));
  ASSERT_TRUE(sheetTable->draggingSession());
  release();
  EXPECT_EQ(sheetRows->log.back(), "accept 2 a");
  // Rows only records the drop and moves no names, so the pressed row keeps its number and stays
  // selected.
  EXPECT_EQ(sheetTable->selectedRowIndexes(), std::vector<int>{1});
}

TEST_F(TableDragTest, RowsScrollIntoViewAndViewsKnowTheirRow) {
  scroll->setFrame({{0, 0}, {200, 50}});
  // Lays the scroll view out again for its new height of 50, on which the expected distances
  // depend.
  scroll->tile();
  table->scrollRowToVisible(4);
  // Row 4 spans 80 to 100 and the view is 50 high, so it has to scroll by 100 - 50 = 50 to show
  // the row whole.
  EXPECT_EQ(scroll->scrolledDistance(), 50);
  table->scrollRowToVisible(0);
  EXPECT_EQ(scroll->scrolledDistance(), 0);
  // There is no row 9, and the request leaves the scroll position as it was.
  table->scrollRowToVisible(9);
  EXPECT_EQ(scroll->scrolledDistance(), 0);

  // Column 0, row 3. The cast holds because Rows returns a TableCellView for each row, headers
  // included.
  auto cell = std::static_pointer_cast<ui::TableCellView>(table->viewAtColumn(0, 3));
  // The label sits inside the cell, so the lookup has to work from a nested view as well as from
  // the row view itself.
  EXPECT_EQ(table->rowForView(*cell->textField), 3);
  EXPECT_EQ(table->rowForView(*table->rowViewAtRow(2)), 2);
  // The table and the scroll view lie around the rows and not inside one, so neither has a row.
  EXPECT_EQ(table->rowForView(*table), std::nullopt);
  EXPECT_EQ(table->rowForView(*scroll), std::nullopt);
}

}  // namespace

}  // namespace table_drag_test
