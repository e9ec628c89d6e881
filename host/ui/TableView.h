#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Color.h"
#include "host/ui/Control.h"

namespace host::ui {

class ImageView;
class TableView;
class TextField;

// A column of a table: its identifier and width.
struct TableColumn {
  std::string identifier;
  double width = 100;
};

// Highlight styles, numbered as the platform's.
enum class TableSelectionHighlightStyle { none = -1, regular = 0, sourceList = 1 };

// The row view a table puts behind each row's cell views. It draws its background, then, while it is
// selected and its table highlights selections, its selection; subclasses draw their own.
class TableRowView : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }

  // Kept by the table: whether the row is selected, and how the table highlights a selection.
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  TableSelectionHighlightStyle selectionHighlightStyle = TableSelectionHighlightStyle::regular;
  // None draws no background of the row's own.
  std::optional<gfx::Color> backgroundColor;

  // Fills the bounds with the background colour, when there is one.
  virtual void drawBackgroundInRect(gfx::Rect dirtyRect);
  // Fills the bounds with the selection colour (the system blue).
  virtual void drawSelectionInRect(gfx::Rect dirtyRect);
  void drawRect(gfx::Rect dirtyRect) override;

 private:
  bool selected_ = false;
};

// A cell's view with the common parts of one: a text field and an image view, when the program sets
// them (it also adds them as subviews).
class TableCellView : public View {
 public:
  using View::View;
  std::shared_ptr<TextField> textField;
  std::shared_ptr<ImageView> imageView;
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
  // The height of a row, without the intercell spacing; none (or a height below 0) uses the
  // table's `rowHeight`. Asked at every reload, for every row, before the views.
  virtual std::optional<double> tableViewHeightOfRow(TableView& table, int row) {
    (void)table, (void)row;
    return std::nullopt;
  }
  // Asked on a click on a row: whether the row becomes selected.
  virtual bool tableViewShouldSelectRow(TableView& table, int row) {
    (void)table, (void)row;
    return true;
  }
};

// Table styles, numbered as the platform's. Every style is laid out here as the plain one: rows
// span the table's whole width.
enum class TableViewStyle { automatic = 0, fullWidth = 1, inset = 2, sourceList = 3, plain = 4 };

// A view-based table. Every reload asks the delegate for every row's height, then for a row view and
// a cell view of every row, in row order, without reuse; nothing is made later, so reading a row's
// views never makes one. A row's rectangle spans the table's width and is the row's height plus the
// intercell spacing's height; rows stack from the table's top (the table is flipped), and each cell
// is as wide as its column and as high as its row, inset by half the spacing. A table that is a
// scroll view's document view is as wide as the scroll view's clip view, and at least as wide as its
// columns. A left press on a row, outside the enabled controls of its cells (which take their own
// presses), selects it when the delegate allows, and the release sends the table's action (its
// target and action, `Control`). Main thread only.
class TableView : public Control {
 public:
  using Control::Control;

  double rowHeight = 17;
  gfx::Size intercellSpacing{3, 2};
  // A table without a header view shows its rows from its very top.
  bool hasHeaderView = true;
  TableViewStyle style = TableViewStyle::automatic;
  // Drawn behind the rows; none (or the clear colour) draws nothing, and what lies behind shows.
  std::optional<gfx::Color> backgroundColor;
  TableSelectionHighlightStyle selectionHighlightStyle = TableSelectionHighlightStyle::regular;
  std::weak_ptr<TableViewDataSource> dataSource;
  std::weak_ptr<TableViewDelegate> delegate;

  void addTableColumn(TableColumn column) { columns_.push_back(std::move(column)); }
  const std::vector<TableColumn>& tableColumns() const { return columns_; }
  // Changes a column's width and lays the rows' cells out again; nothing for an index out of range.
  void setWidthOfColumn(std::size_t index, double width);

  // Asks the data source and the delegate again, makes every row's views, and sizes the table to its
  // rows (its width stays).
  void reloadData();
  int numberOfRows() const { return static_cast<int>(rows_.size()); }
  // The row's view as it exists; none for a row out of range.
  std::shared_ptr<TableRowView> rowViewAtRow(int row) const;
  // The cell view of a row in a column as it exists; none out of range or where the delegate gave
  // none.
  std::shared_ptr<View> viewAtColumn(int column, int row) const;
  // In the table's coordinates; empty for a row out of range.
  gfx::Rect rectOfRow(int row) const;
  // The row under a point in the table's coordinates; nothing outside the rows.
  std::optional<int> rowAtPoint(gfx::Point point) const;
  std::optional<int> selectedRow() const { return selectedRow_; }
  // The row the last click landed on; none when the click was below the rows.
  std::optional<int> clickedRow() const { return clickedRow_; }

  // Lays the rows and their cells out again for the table's present width.
  void tile();

  bool isFlipped() const override { return true; }
  void frameSizeDidChange() override;
  void drawRect(gfx::Rect dirtyRect) override;
  void mouseDown(const Event& event) override;
  void mouseUp(const Event& event) override;

 private:
  void setSelectedRow(std::optional<int> row);

  std::vector<TableColumn> columns_;
  std::vector<std::shared_ptr<TableRowView>> rows_;
  // By row, then by column.
  std::vector<std::vector<std::shared_ptr<View>>> cells_;
  // Each row's top and height (the spacing included).
  std::vector<double> rowTops_;
  std::vector<double> rowHeights_;
  std::optional<int> selectedRow_;
  std::optional<int> clickedRow_;
  bool pressed_ = false;
  bool tiling_ = false;
};

}  // namespace host::ui
