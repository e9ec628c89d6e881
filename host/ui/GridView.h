#pragma once

#include <memory>
#include <vector>

#include "host/ui/View.h"

namespace host::ui {

// Where a grid places a view inside its cell, numbered as the platform's. Inherited takes the
// row's or column's, then the grid's own; leading is the left (or top), trailing the right (or
// bottom); fill stretches the view over the cell.
enum class GridCellPlacement {
  inherited = 0,
  none = 1,
  leading = 2,
  top = 2,
  trailing = 3,
  bottom = 3,
  center = 4,
  fill = 5
};

// A column or a row of a grid: its placement of its views and a fixed size (0: as its widest or
// tallest view needs).
struct GridColumn {
  GridCellPlacement xPlacement = GridCellPlacement::inherited;
  double width = 0;
};
struct GridRow {
  GridCellPlacement yPlacement = GridCellPlacement::inherited;
  double height = 0;
};

// A view that lays out views in rows and columns. Each column is as wide as its widest view, each
// row as tall as its tallest, `columnSpacing` and `rowSpacing` apart, from the grid's top left. A
// view's size on an axis is its size constraint there (an equality to a constant, raised by
// at-least constraints), else its fitting size; a view placed with `fill` takes its cell's size.
// By default views sit at the leading edge of their column and are centred in their row. Hidden
// views take no room but keep their cells. Its coordinates run from the top. Main thread only.
class GridView : public View {
 public:
  using View::View;

  // A grid whose rows hold these views, the shorter rows padded with empty cells; a null view is an
  // empty cell.
  static std::shared_ptr<GridView> gridViewWithViews(const std::vector<std::vector<std::shared_ptr<View>>>& rows);

  double rowSpacing = 6;
  double columnSpacing = 6;
  GridCellPlacement xPlacement = GridCellPlacement::leading;
  GridCellPlacement yPlacement = GridCellPlacement::center;

  int numberOfRows() const { return static_cast<int>(rows_.size()); }
  int numberOfColumns() const { return static_cast<int>(columns_.size()); }
  // The column or row at an index; none outside the grid.
  std::shared_ptr<GridColumn> columnAtIndex(int index) const;
  std::shared_ptr<GridRow> rowAtIndex(int index) const;
  // The view in a cell; none for an empty cell or outside the grid.
  std::shared_ptr<View> cellViewAt(int column, int row) const;
  // Appends a row of views, widening the grid when it has more.
  void addRowWithViews(const std::vector<std::shared_ptr<View>>& views);

  bool isFlipped() const override { return true; }
  // The columns' widths and the rows' heights with the spacing between them.
  gfx::Size fittingSize() const override;
  void layout() override;

 private:
  std::vector<std::shared_ptr<GridColumn>> columns_;
  std::vector<std::shared_ptr<GridRow>> rows_;
  std::vector<std::vector<std::shared_ptr<View>>> cells_;  // by row, then column
};

}  // namespace host::ui
