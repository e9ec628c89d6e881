#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/Control.h"

namespace host::ui {

class TableView;
class TextField;

// A column of a table: its identifier and width.
struct TableColumn {
  std::string identifier;
  double width = 100;
};

// The row view a table puts behind each row's cell views.
class TableRowView : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
};

// A cell's view with the common parts of one: a text field and an image, when the program sets them.
class TableCellView : public View {
 public:
  using View::View;
  std::shared_ptr<TextField> textField;
};

// Where a view-based table gets its rows. Held weakly. Main thread.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfRowsInTableView(TableView& table) = 0;
};

// What a view-based table asks of its delegate for each row. Held weakly. Main thread.
class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  // The cell view of a row in a column; none leaves the cell empty.
  virtual std::shared_ptr<View> tableViewViewForRow(TableView& table, const TableColumn& column, int row) = 0;
  // The row's view; none gives a plain row view.
  virtual std::shared_ptr<TableRowView> tableViewRowViewForRow(TableView& table, int row) {
    (void)table, (void)row;
    return nullptr;
  }
  // Asked on a click on a row: whether the row becomes selected.
  virtual bool tableViewShouldSelectRow(TableView& table, int row) {
    (void)table, (void)row;
    return true;
  }
};

// Highlight styles, numbered as the platform's.
enum class TableSelectionHighlightStyle { none = -1, regular = 0, sourceList = 1 };

// A view-based table. Every reload asks the delegate for a row view and a cell view of every row, in
// row order, without reuse. A row's rectangle spans the table's width and is the row height plus the
// intercell spacing's height; rows stack from the table's top (the table is flipped), and each cell
// is as wide as its column and as high as a row, inset by half the spacing. A left press on a row,
// outside the enabled controls of its cells (which take their own presses), selects it when the
// delegate allows, and the release sends the table's action. Main thread only.
class TableView : public Control {
 public:
  using Control::Control;

  double rowHeight = 17;
  gfx::Size intercellSpacing{3, 2};
  // A table without a header view shows its rows from its very top.
  bool hasHeaderView = true;
  TableSelectionHighlightStyle selectionHighlightStyle = TableSelectionHighlightStyle::regular;
  std::weak_ptr<TableViewDataSource> dataSource;
  std::weak_ptr<TableViewDelegate> delegate;

  void addTableColumn(TableColumn column) { columns_.push_back(std::move(column)); }
  const std::vector<TableColumn>& tableColumns() const { return columns_; }

  // Asks the data source and the delegate again, makes every row's views, and sizes the table to its
  // rows (its width stays).
  void reloadData();
  int numberOfRows() const { return static_cast<int>(rows_.size()); }
  std::shared_ptr<TableRowView> rowViewAtRow(int row) const;
  // In the table's coordinates.
  gfx::Rect rectOfRow(int row) const;
  // The row under a point in the table's coordinates; nothing outside the rows.
  std::optional<int> rowAtPoint(gfx::Point point) const;
  std::optional<int> selectedRow() const { return selectedRow_; }
  // The row the last click landed on.
  std::optional<int> clickedRow() const { return clickedRow_; }

  bool isFlipped() const override { return true; }
  void mouseDown(const Event& event) override;
  void mouseUp(const Event& event) override;

 private:
  std::vector<TableColumn> columns_;
  std::vector<std::shared_ptr<TableRowView>> rows_;
  std::optional<int> selectedRow_;
  std::optional<int> clickedRow_;
  bool pressed_ = false;
};

}  // namespace host::ui
