// Titled windows that move, resize their views by their masks and hide on close, and view-based tables.
#include <gtest/gtest.h>

#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"

namespace windows_and_tables_test {

using host::gfx::Point;
using host::gfx::Rect;
namespace ui = host::ui;

namespace {

// Keeps the window's origin as read from the window at the moment of each call, so a test can
// count the calls and also see that the frame had already moved when the delegate was told.
class MoveRecorder : public ui::WindowDelegate {
 public:
  void windowDidMove(ui::Window& window) override { origins.push_back(window.frame().origin); }
  std::vector<Point> origins;
};

class WindowsAndTablesTest : public testing_support::DesktopTest {
 protected:
  void TearDown() override {
    // Windows that a test leaves on screen are ordered out while the desktop still exists; the
    // base teardown comes after.
    for (const auto& window : ui::Window::orderedWindows()) window->orderOut();
    DesktopTest::TearDown();
  }
  // Points are event coordinates, with y growing downwards. The pointer is at the start before the
  // button goes down, so the press lands there, and it then makes two moves with the button held:
  // from (150, 110) to (170, 130) it passes (160, 120).
  void drag(Point from, Point to) {
    moveTo(from);
    sim::postMousePress(*desktop, sim::MouseButton::left, 0);
    moveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
    moveTo(to);
    sim::postMouseRelease(*desktop, sim::MouseButton::left);
  }
};

TEST_F(WindowsAndTablesTest, ContentSizeKeepsTheOriginAndResizesViewsByTheirMasks) {
  auto window = std::make_shared<ui::Window>(Rect{{100, 100}, {300, 200}},
                                             ui::WindowStyleMask::titled | ui::WindowStyleMask::closable,
                                             ui::BackingStoreType::buffered, false);
  // The rectangle given to the constructor is the content's. The title bar adds 28 on top, 200 +
  // 28 = 228, and the origin stays because it is the bottom left corner.
  EXPECT_EQ(window->frame(), (Rect{{100, 100}, {300, 228}}));
  auto root = std::make_shared<ui::View>();
  window->setContentView(root);
  auto filling = std::make_shared<ui::View>(Rect{{10, 40}, {280, 120}});
  filling->autoresizingMask = ui::AutoresizingMask::widthSizable | ui::AutoresizingMask::heightSizable;
  auto pinnedTop = std::make_shared<ui::View>(Rect{{10, 170}, {50, 20}});
  pinnedTop->autoresizingMask = ui::AutoresizingMask::minYMargin;
  auto fixed = std::make_shared<ui::View>(Rect{{10, 10}, {50, 20}});
  // The views join once root is the content view, so the first resize they go through is the one
  // from setContentSize.
  for (const auto& view : {filling, pinnedTop, fixed}) root->addSubview(view);

  // The content loses 100 in height. The filling view takes all of it, 120 - 100 = 20; the pinned
  // one gives it up from its lower margin, 170 - 100 = 70; the one without a mask keeps its frame.
  // The window becomes 100 + 28 = 128 high.
  window->setContentSize({300, 100});
  EXPECT_EQ(window->frame(), (Rect{{100, 100}, {300, 128}}));
  EXPECT_EQ(filling->frame(), (Rect{{10, 40}, {280, 20}}));
  EXPECT_EQ(pinnedTop->frame(), (Rect{{10, 70}, {50, 20}}));
  EXPECT_EQ(fixed->frame(), (Rect{{10, 10}, {50, 20}}));

  window->orderFront();
  window->performClose();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->isClosed());
  auto kept = std::make_shared<ui::Window>(Rect{{0, 0}, {10, 10}}, ui::WindowStyleMask::titled,
                                           ui::BackingStoreType::buffered, false);
  // Cleared before the close, so that the same window can be ordered front again afterwards.
  kept->releasedWhenClosed = false;
  kept->orderFront();
  kept->close();
  kept->orderFront();
  EXPECT_TRUE(kept->isVisible());
}

TEST_F(WindowsAndTablesTest, DragsOfTheTitleBarOrTheBackgroundMoveTheWindowAndTellItsDelegate) {
  // Content at the event rectangle (100, 128) to (300, 228); the title bar above it.
  auto window = std::make_shared<ui::Panel>(ui::frameworkRectFromEventRect({{100, 128}, {200, 100}}),
                                            ui::WindowStyleMask::titled | ui::WindowStyleMask::nonactivatingPanel,
                                            ui::BackingStoreType::buffered, false);
  auto recorder = std::make_shared<MoveRecorder>();
  window->delegate = recorder;
  auto root = std::make_shared<ui::View>();
  window->setContentView(root);
  auto button = ui::Button::buttonWithTitle("Go", {}, "");
  button->setFrame({{0, 0}, {60, 30}});
  auto label = ui::TextField::labelWithString("Heading");
  label->setFrame({{100, 60}, {80, 20}});
  root->addSubview(button);
  root->addSubview(label);
  window->orderFront();
  // Frame origins are in framework coordinates, where y grows upwards, while drag() takes event
  // coordinates. A drag 20 down therefore shows as start.y - 20.
  const Point start = window->frame().origin;

  drag({150, 110}, {170, 130});
  EXPECT_EQ(window->frame().origin, (Point{start.x + 20, start.y - 20}));
  // One call for each of the two moves in drag(); the press and the release add none.
  ASSERT_EQ(recorder->origins.size(), 2u);

  // Without movability by the background, a press in the content stays where it lands.
  drag({280, 200}, {300, 220});
  EXPECT_EQ(window->frame().origin, (Point{start.x + 20, start.y - 20}));
  window->movableByWindowBackground = true;
  drag({300, 220}, {310, 220});
  EXPECT_EQ(window->frame().origin, (Point{start.x + 30, start.y - 20}));
  // A label lets the press move the window; a control keeps it.
  drag({260, 190}, {250, 190});
  EXPECT_EQ(window->frame().origin, (Point{start.x + 20, start.y - 20}));
  // The content now spans (120, 148) to (320, 248) in event coordinates, which puts the button at
  // (120, 218) to (180, 248). The press at (150, 230) lands on it, so 50 points of drag leave the
  // window in place.
  drag({150, 230}, {100, 230});
  EXPECT_EQ(window->frame().origin, (Point{start.x + 20, start.y - 20}));
  EXPECT_EQ(recorder->origins.back(), window->frame().origin);
}

// Rows made for every row at each reload, and a click that asks whether its row may be selected.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfRowsInTableView(ui::TableView&) override { return count; }
  // Logs column and row, such as "only 2", and makes a new cell each time, so the log shows
  // exactly which cells the table asked for and in what order.
  std::shared_ptr<ui::View> tableViewViewForRow(ui::TableView&, const ui::TableColumn& column, int row) override {
    asked.push_back(column.identifier + " " + std::to_string(row));
    auto cell = std::make_shared<ui::TableCellView>();
    auto button = ui::Button::buttonWithTitle("B", {}, "");
    button->setFrame({{40, 2}, {20, 10}});
    cell->addSubview(button);
    return cell;
  }
  // The row is logged before the answer, so a refused row still counts as asked about.
  bool tableViewShouldSelectRow(ui::TableView&, int row) override {
    clicked.push_back(row);
    return row != 1;
  }
  // May change between reloads; the table is told by calling reloadData() again.
  int count = 3;
  std::vector<std::string> asked;
  std::vector<int> clicked;
};

TEST_F(WindowsAndTablesTest, TablesMakeEveryRowAndAskBeforeSelectingAClickedOne) {
  auto window = std::make_shared<ui::Panel>(ui::frameworkRectFromEventRect({{100, 100}, {200, 200}}),
                                            ui::WindowStyleMask::borderless, ui::BackingStoreType::buffered, false);
  auto rows = std::make_shared<Rows>();
  // Starts with no height: reloadData() gives the table the height of its rows.
  auto table = std::make_shared<ui::TableView>(Rect{{0, 0}, {200, 0}});
  table->rowHeight = 20;
  table->intercellSpacing = {0, 2};
  table->addTableColumn({"only", 200});
  table->dataSource = rows;
  table->delegate = rows;
  auto root = std::make_shared<ui::View>();
  window->setContentView(root);
  root->addSubview(table);
  table->reloadData();
  window->orderFront();
  // An exact match: one request for each row, with none added by showing the window after the
  // reload.
  EXPECT_EQ(rows->asked, (std::vector<std::string>{"only 0", "only 1", "only 2"}));
  // A row takes its height plus the spacing, 20 + 2 = 22, so three rows make 66 and row 2 starts
  // at 44. Row 1 covers 22 up to but not including 44, and 66 is already past the last row.
  EXPECT_EQ(table->frame().height(), 66);
  EXPECT_EQ(table->rectOfRow(2), (Rect{{0, 44}, {200, 22}}));
  EXPECT_EQ(table->rowAtPoint({5, 43.9}), 1);
  EXPECT_EQ(table->rowAtPoint({5, 66}), std::nullopt);

  // The table is flipped and sits at the bottom of the window's content, whose top is at y = 100.
  const double tableTop = 100 + 200 - 66;
  // 5 below the table's top is in row 0 and 27 is in row 1, which the delegate refuses. Both are
  // asked about, and the selection stays on row 0.
  moveTo({110, tableTop + 5});
  click();
  moveTo({110, tableTop + 27});
  click();
  EXPECT_EQ(rows->clicked, (std::vector<int>{0, 1}));
  EXPECT_EQ(table->selectedRow(), 0);
  // A press on a control in a cell goes to the control alone.
  moveTo({150, tableTop + 44 + 1 + 12});
  // The pointer is 50 into the row, within the button's 40 to 60. Its y is row 2's start at 44,
  // one point of spacing and 12 down the cell, which is 8 up from the bottom of a 20 high cell and
  // within the button's 2 to 12.
  click();
  EXPECT_EQ(rows->clicked.size(), 2u);

  // Row 0 was selected until now; a reload that leaves no rows must drop the selection too.
  rows->count = 0;
  table->reloadData();
  EXPECT_EQ(table->numberOfRows(), 0);
  EXPECT_EQ(table->selectedRow(), std::nullopt);
}

}  // namespace

}  // namespace windows_and_tables_test
