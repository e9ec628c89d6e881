#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/gfx/Color.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Control.h"
#include "host/ui/Dragging.h"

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

  // Kept by the table: whether the row is selected, and how the table highlights a selection. The
  // row's cell views take the row's interior background style.
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  // Emphasized while the row is selected and the table highlights it, as the selection colour is
  // saturated; normal otherwise.
  BackgroundStyle interiorBackgroundStyle() const;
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

  // The background the cell is drawn on; setting it sets it on every control inside the cell.
  BackgroundStyle backgroundStyle() const { return backgroundStyle_; }
  void setBackgroundStyle(BackgroundStyle style);

 private:
  BackgroundStyle backgroundStyle_ = BackgroundStyle::normal;
};

// Where a drop on a table lands: on a row, or in the gap above it (the row count: below the last).
enum class TableViewDropOperation { on = 0, above = 1 };

// Where a view-based table gets its rows, and what it asks about drags from and to it. Held weakly.
// Main thread.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfRowsInTableView(TableView& table) = 0;
  // What a drag of the row carries; none leaves the row out of the drag.
  virtual std::optional<system::PasteboardItem> tableViewPasteboardWriterForRow(TableView& table, int row) {
    (void)table, (void)row;
    return std::nullopt;
  }
  // A drag over the table proposes a drop (`TableView`'s rule); the answer is the drag operation
  // (`DragOperation`), and the data source may retarget the drop with `TableView::setDropRow`. By
  // default every drop is refused.
  virtual unsigned tableViewValidateDrop(TableView& table, const DraggingInfo& info, int proposedRow,
                                         TableViewDropOperation operation) {
    (void)table, (void)info, (void)proposedRow, (void)operation;
    return DragOperation::none;
  }
  // The drag was released on the drop the last validation left; answers whether it was taken.
  virtual bool tableViewAcceptDrop(TableView& table, const DraggingInfo& info, int row,
                                   TableViewDropOperation operation) {
    (void)table, (void)info, (void)row, (void)operation;
    return false;
  }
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
// target and action, `Control`). With multiple selection a click selects its row alone,
// Command-click adds the row or removes it, and Shift-click extends the selection from the last row
// selected to the clicked one; a plain press on a row that is already selected selects it alone only
// at the release, so that a drag carries the whole selection.
//
// Dragging from the table: a press on a row followed by a dragged event at least 4 points away
// starts a drag (`DraggingSession`) carrying the data source's pasteboard items of the selected
// rows, in row order (the press's row is selected first when it was not; rows without an item are
// left out, and without any item no drag starts); it offers the table's dragging source operations
// for drags within the program. Later drags move it, and the release drops it.
//
// Dropping on the table (for its registered types): the proposed row is the gap nearest the pointer,
// r in the upper half of row r, r + 1 in its lower half, the row count below the last row (and 0
// above the first), proposed as a drop above it. The data source validates it at every move and may
// retarget it; the release hands it the drop the last validation left, unless that validation
// answered none. Main thread only.
class TableView : public Control {
 public:
  using Control::Control;

  // How far a press must be dragged to start a drag from the table.
  static constexpr double kDragThreshold = 4;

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
  // The last row selected; none without a selection.
  std::optional<int> selectedRow() const { return selectedRow_; }

  bool allowsMultipleSelection = false;
  // False: a click never leaves the table without a selected row.
  bool allowsEmptySelection = true;
  // The selected rows, ascending.
  std::vector<int> selectedRowIndexes() const;
  bool isRowSelected(int row) const;
  // Selects the rows inside the table (the delegate is not asked), replacing the selection or added
  // to it; without multiple selection only the last of them counts.
  void selectRowIndexes(const std::vector<int>& rows, bool byExtendingSelection);
  void deselectRow(int row);
  void deselectAll();
  // Scrolls the enclosing scroll view as little as needed for the row to show; nothing out of range
  // or outside a scroll view.
  void scrollRowToVisible(int row);
  // The row whose row view holds the view (or is it); none for a view outside the rows.
  std::optional<int> rowForView(const View& view) const;

  // The operations a drag from the table offers, within the program (`forLocal`) and to other
  // applications; every operation within, copy outside by default.
  void setDraggingSourceOperationMask(unsigned mask, bool forLocal);
  unsigned draggingSourceOperationMask(DraggingContext context) const;
  // While the data source validates a drop: where the drop lands instead of the proposed row.
  void setDropRow(int row, TableViewDropOperation operation);
  // The drop as the last validation left it.
  int dropRow() const { return dropRow_; }
  TableViewDropOperation dropOperation() const { return dropOperation_; }
  // The drag the table started, while it runs.
  const DraggingSession* draggingSession() const { return session_.get(); }
  // The row the last click landed on; none when the click was below the rows.
  std::optional<int> clickedRow() const { return clickedRow_; }

  // Lays the rows and their cells out again for the table's present width.
  void tile();

  bool isFlipped() const override { return true; }
  void frameSizeDidChange() override;
  void drawRect(gfx::Rect dirtyRect) override;
  void mouseDown(const Event& event) override;
  void mouseUp(const Event& event) override;
  void mouseDragged(const Event& event) override;
  unsigned draggingEntered(const DraggingInfo& info) override;
  unsigned draggingUpdated(const DraggingInfo& info) override;
  void draggingExited(const DraggingInfo& info) override;
  bool performDragOperation(const DraggingInfo& info) override;

 private:
  void setSelectedRow(std::optional<int> row);
  void applySelection();
  void clickRow(int row, std::uint64_t modifierFlags);
  bool mayEndWithout(int row) const;
  void beginDrag(const Event& event);
  unsigned validateDrop(const DraggingInfo& info);

  std::vector<TableColumn> columns_;
  std::vector<std::shared_ptr<TableRowView>> rows_;
  // By row, then by column.
  std::vector<std::vector<std::shared_ptr<View>>> cells_;
  // Each row's top and height (the spacing included).
  std::vector<double> rowTops_;
  std::vector<double> rowHeights_;
  std::optional<int> selectedRow_;
  std::vector<int> selection_;
  std::optional<int> clickedRow_;
  bool pressed_ = false;
  // A plain press on a selected row of several: the row is selected alone at the release, unless a
  // drag started.
  bool selectAloneOnRelease_ = false;
  gfx::Point pressPoint_;
  std::unique_ptr<DraggingSession> session_;
  unsigned localDragMask_ = DragOperation::every;
  unsigned externalDragMask_ = DragOperation::copy;
  int dropRow_ = -1;
  TableViewDropOperation dropOperation_ = TableViewDropOperation::above;
  unsigned lastValidation_ = DragOperation::none;
  bool tiling_ = false;
};

}  // namespace host::ui
