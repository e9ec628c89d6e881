// Tables with rows of their own heights in a scroll view that follows its window, row views that draw
// their own background, and a clip view holding a view beside the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/ScrollView.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"
#include "support/Drawing.h"

namespace table_view_test {

using host::gfx::Point;
using host::gfx::Rect;
namespace ui = host::ui;

namespace {

// A row view that paints a rounded background and nothing for the selection.
class RoundedRowView : public ui::TableRowView {
 public:
  void drawBackgroundInRect(Rect) override {
    if (auto* context = host::gfx::GraphicsContext::current())
      context->fillRoundedRect(bounds().insetBy(1, 2), 6, 6, host::gfx::Color::systemBlue().withAlphaComponent(0.3));
  }
  void drawSelectionInRect(Rect) override {}
};

// Rows of 34, 11 and 28 points, each with a rounded row view and a cell holding one label.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfRowsInTableView(ui::TableView&) override { return static_cast<int>(heights.size()); }
  std::optional<double> tableViewHeightOfRow(ui::TableView&, int row) override {
    asked.push_back("height " + std::to_string(row));
    return heights[static_cast<std::size_t>(row)];
  }
  std::shared_ptr<ui::TableRowView> tableViewRowViewForRow(ui::TableView&, int row) override {
    asked.push_back("row " + std::to_string(row));
    return std::make_shared<RoundedRowView>();
  }
  std::shared_ptr<ui::View> tableViewViewForRow(ui::TableView&, const ui::TableColumn&, int row) override {
    asked.push_back("cell " + std::to_string(row));
    auto cell = std::make_shared<ui::TableCellView>();
    cell->textField = ui::TextField::labelWithString("row " + std::to_string(row));
    cell->addSubview(cell->textField);
    return cell;
  }
  std::vector<double> heights{34, 11, 28};
  std::vector<std::string> asked;
};

class TableViewTest : public testing_support::DesktopTest {
 protected:
  void TearDown() override {
    for (const auto& window : ui::Window::orderedWindows()) window->orderOut();
    DesktopTest::TearDown();
  }
};

TEST_F(TableViewTest, RowsTakeTheDelegatesHeightsAndAreFoundWithoutMakingViews) {
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<ui::TableView>(Rect{{0, 0}, {200, 0}});
  table->intercellSpacing = {0, 1};
  table->addTableColumn({"LauncherItem", 199});
  table->dataSource = rows;
  table->delegate = rows;
  table->reloadData();

  // Every height first, then the views of each row in order.
  EXPECT_EQ(rows->asked, (std::vector<std::string>{"height 0", "height 1", "height 2", "row 0", "cell 0", "row 1",
                                                   "cell 1", "row 2", "cell 2"}));
  EXPECT_EQ(table->frame().height(), 35 + 12 + 29);
  EXPECT_EQ(table->rectOfRow(1), (Rect{{0, 35}, {200, 12}}));
  EXPECT_EQ(table->rectOfRow(3), Rect{});
  EXPECT_EQ(table->viewAtColumn(0, 2)->frame(), (Rect{{0, 0.5}, {199, 28}}));
  const struct {
    double y;
    std::optional<int> row;
  } cases[] = {{0, 0}, {34.9, 0}, {35, 1}, {46.9, 1}, {47, 2}, {75.9, 2}, {76, std::nullopt}, {-1, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(table->rowAtPoint({10, c.y}), c.row) << c.y;

  rows->asked.clear();
  EXPECT_TRUE(table->rowViewAtRow(1));
  EXPECT_FALSE(table->viewAtColumn(1, 0));
  EXPECT_FALSE(table->viewAtColumn(0, 3));
  EXPECT_TRUE(rows->asked.empty());

  // A narrower column lays the cells out again.
  table->setWidthOfColumn(0, 149);
  EXPECT_EQ(table->viewAtColumn(0, 0)->frame().width(), 149);
}

TEST_F(TableViewTest, ATableInAScrollViewFollowsTheWindowsWidthAndKeepsExtraViewsInTheClipView) {
  auto window = std::make_shared<ui::Panel>(ui::frameworkRectFromEventRect({{100, 100}, {200, 60}}),
                                            ui::WindowStyleMask::borderless, ui::BackingStoreType::buffered, false);
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<ui::TableView>();
  table->intercellSpacing = {0, 1};
  table->hasHeaderView = false;
  table->backgroundColor = host::gfx::Color::clear();
  table->addTableColumn({"LauncherItem", 199});
  table->dataSource = rows;
  table->delegate = rows;
  auto scroll = std::make_shared<ui::ScrollView>(Rect{{0, 0}, {200, 60}});
  scroll->drawsBackground = false;
  scroll->setDocumentView(table);
  auto label = ui::TextField::labelWithString("Empty Folder");
  label->setFrame({{0, 22}, {200, 16}});
  label->autoresizingMask =
      ui::AutoresizingMask::widthSizable | ui::AutoresizingMask::minYMargin | ui::AutoresizingMask::maxYMargin;
  scroll->contentView()->addSubview(label);
  window->setContentView(scroll);
  table->reloadData();
  window->orderFront();
  scroll->layoutSubtreeIfNeeded();

  EXPECT_EQ(scroll->contentView()->subviews(), (std::vector<std::shared_ptr<ui::View>>{table, label}));
  EXPECT_EQ(table->frame(), (Rect{{0, 0}, {200, 76}}));
  scroll->hasVerticalScroller = true;
  EXPECT_TRUE(scroll->isVerticalScrollerShown());
  scroll->hasVerticalScroller = false;
  EXPECT_FALSE(scroll->isVerticalScrollerShown());

  window->setContentSize({300, 100});
  scroll->layoutSubtreeIfNeeded();
  EXPECT_EQ(scroll->contentView()->frame(), (Rect{{0, 0}, {300, 100}}));
  EXPECT_EQ(table->rectOfRow(0), (Rect{{0, 0}, {300, 35}}));
  EXPECT_EQ(label->frame(), (Rect{{0, 42}, {300, 16}}));
  // A point in the second row, through the window (which grew upwards from its bottom edge at y =
  // 160), the clip view and the table.
  const auto inTable = table->convertPointFromView(
      window->convertPointFromScreen(ui::frameworkPointFromEventPoint({150, 60 + 40})), nullptr);
  EXPECT_EQ(table->rowAtPoint(inTable), 1);

  // The rows draw their own rounded backgrounds; the clear table and the scroll view draw nothing.
  host::gfx::GraphicsContext context;
  scroll->displayInContext(context);
  std::vector<std::string> fills;
  for (const auto& op : context.operations())
    if (op.kind != host::gfx::DrawOperation::Kind::text) fills.push_back(testing_support::describe(op));
  EXPECT_EQ(fills, (std::vector<std::string>{"rounded 1,2 298x31 r6/6 systemBlue@0.3",
                                             "rounded 1,37 298x8 r6/6 systemBlue@0.3",
                                             "rounded 1,49 298x25 r6/6 systemBlue@0.3"}));
}

TEST_F(TableViewTest, APlainRowViewDrawsItsSelectionOnlyWhenTheTableHighlights) {
  auto plain = std::make_shared<ui::TableRowView>(Rect{{0, 0}, {100, 20}});
  plain->setSelected(true);
  auto draws = [&] {
    host::gfx::GraphicsContext context;
    plain->displayInContext(context);
    return context.operations().size();
  };
  EXPECT_EQ(draws(), 1u);
  plain->selectionHighlightStyle = ui::TableSelectionHighlightStyle::none;
  EXPECT_EQ(draws(), 0u);
}

}  // namespace

}  // namespace table_view_test
