/*
 * Sizes and places views in a grid whose tracks are measured from the views themselves. Both
 * fittingSize and layout start from measureTracks, which takes the largest ownLength among the
 * visible views of a track unless the column or row fixes its size, so the size reported and the
 * layout made agree. layout then walks the cells from the top left, and placeInCell turns each
 * track and placement into a position and a length. Tracks are measured anew on each call.
 */
#include "host/ui/GridView.h"

#include <algorithm>
#include <optional>

namespace host::ui {
namespace {

// A cell view's own length on an axis: its size constraint (an equality to a constant, raised by
// at-least constraints), else its fitting size.
double ownLength(const View& view, LayoutAttribute attribute) {
  std::optional<double> fixed;
  double minimum = 0;
  for (const auto& constraint : view.constraints()) {
    if (constraint->firstAttribute != attribute || constraint->secondItem.lock()) continue;
    if (constraint->relation == LayoutRelation::greaterThanOrEqual)
      minimum = std::max(minimum, constraint->constant);
    else
      fixed = constraint->constant;
  }
  const auto fitting = view.fittingSize();
  const double natural = attribute == LayoutAttribute::width ? fitting.width : fitting.height;
  // An equality of 40 with an at-least of 60 gives 60; without the equality, a fitting length of
  // 80 stands, being over the minimum.
  return std::max(fixed.value_or(natural), minimum);
}

// When the grid's own placement is inherited too, that value comes back, and placeInCell treats it
// as leading.
GridCellPlacement resolved(GridCellPlacement own, GridCellPlacement grid) {
  return own == GridCellPlacement::inherited ? grid : own;
}

// Where a view of `length` goes in a cell from `start` of `room`, and its length there.
std::pair<double, double> placeInCell(GridCellPlacement placement, double start, double room, double length) {
  // In a cell from 10 with room 100, a view 40 long starts at 70 when trailing, at 40 when centred
  // and at 10 by default; fill gives it 10 and the full 100. A view longer than its room keeps its
  // length, so trailing or centred it starts before the cell does.
  switch (placement) {
    case GridCellPlacement::fill:
      return {start, room};
    case GridCellPlacement::trailing:
      return {start + room - length, length};
    case GridCellPlacement::center:
      return {start + (room - length) / 2, length};
    default:
      return {start, length};
  }
}

}  // namespace

std::shared_ptr<GridView> GridView::gridViewWithViews(const std::vector<std::vector<std::shared_ptr<View>>>& rows) {
  auto grid = std::make_shared<GridView>();
  for (const auto& row : rows) grid->addRowWithViews(row);
  // Sized once, here; rows added later do not change the frame.
  grid->setFrame({{0, 0}, grid->fittingSize()});
  return grid;
}

std::shared_ptr<GridColumn> GridView::columnAtIndex(int index) const {
  if (index < 0 || index >= numberOfColumns()) return nullptr;
  return columns_[static_cast<std::size_t>(index)];
}

std::shared_ptr<GridRow> GridView::rowAtIndex(int index) const {
  if (index < 0 || index >= numberOfRows()) return nullptr;
  return rows_[static_cast<std::size_t>(index)];
}

std::shared_ptr<View> GridView::cellViewAt(int column, int row) const {
  if (column < 0 || row < 0 || row >= numberOfRows() || column >= numberOfColumns()) return nullptr;
  const auto& cells = cells_[static_cast<std::size_t>(row)];
  // A row holds only the cells it was given, so a column past its end is an empty cell; earlier
  // rows need no padding when a later one widens the grid.
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : nullptr;
}

void GridView::addRowWithViews(const std::vector<std::shared_ptr<View>>& views) {
  // rows_ and cells_ must grow together: cellViewAt checks a row index against the first and uses
  // it on the second.
  rows_.push_back(std::make_shared<GridRow>());
  cells_.push_back(views);
  while (columns_.size() < views.size()) columns_.push_back(std::make_shared<GridColumn>());
  for (const auto& view : views) {
    if (!view) continue;
    view->translatesAutoresizingMaskIntoConstraints = false;
    addSubview(view);
  }
}

namespace {

struct Tracks {
  std::vector<double> widths;
  std::vector<double> heights;
};

// The columns' widths and the rows' heights: fixed ones, else the largest visible view's.
Tracks measureTracks(const GridView& grid) {
  Tracks tracks{std::vector<double>(static_cast<std::size_t>(grid.numberOfColumns())),
                std::vector<double>(static_cast<std::size_t>(grid.numberOfRows()))};
  for (int r = 0; r < grid.numberOfRows(); ++r)
    for (int c = 0; c < grid.numberOfColumns(); ++c) {
      auto view = grid.cellViewAt(c, r);
      // A column of hidden views alone measures 0 but still counts as a track, so the spacing
      // around it remains.
      if (!view || view->isHidden()) continue;
      auto& width = tracks.widths[static_cast<std::size_t>(c)];
      auto& height = tracks.heights[static_cast<std::size_t>(r)];
      width = std::max(width, ownLength(*view, LayoutAttribute::width));
      height = std::max(height, ownLength(*view, LayoutAttribute::height));
    }
  // Applied after measuring, so a fixed size replaces the measured one even where a view is
  // larger.
  for (int c = 0; c < grid.numberOfColumns(); ++c)
    if (grid.columnAtIndex(c)->width > 0) tracks.widths[static_cast<std::size_t>(c)] = grid.columnAtIndex(c)->width;
  for (int r = 0; r < grid.numberOfRows(); ++r)
    if (grid.rowAtIndex(r)->height > 0) tracks.heights[static_cast<std::size_t>(r)] = grid.rowAtIndex(r)->height;
  return tracks;
}

}  // namespace

gfx::Size GridView::fittingSize() const {
  const auto tracks = measureTracks(*this);
  double width = 0, height = 0;
  for (double w : tracks.widths) width += w;
  for (double h : tracks.heights) height += h;
  // Two columns of 50 and 30 with a spacing of 6 make 86. The check for empty matters because the
  // size is unsigned and 0 - 1 would wrap to a huge count.
  if (!tracks.widths.empty()) width += columnSpacing * static_cast<double>(tracks.widths.size() - 1);
  if (!tracks.heights.empty()) height += rowSpacing * static_cast<double>(tracks.heights.size() - 1);
  return {width, height};
}

void GridView::layout() {
  const auto tracks = measureTracks(*this);
  double top = 0;
  for (int r = 0; r < numberOfRows(); ++r) {
    const double rowHeight = tracks.heights[static_cast<std::size_t>(r)];
    double left = 0;
    for (int c = 0; c < numberOfColumns(); ++c) {
      const double columnWidth = tracks.widths[static_cast<std::size_t>(c)];
      if (auto view = cellViewAt(c, r)) {
        const auto [x, width] = placeInCell(resolved(columnAtIndex(c)->xPlacement, xPlacement), left, columnWidth,
                                            ownLength(*view, LayoutAttribute::width));
        const auto [y, height] = placeInCell(resolved(rowAtIndex(r)->yPlacement, yPlacement), top, rowHeight,
                                             ownLength(*view, LayoutAttribute::height));
        view->setFrame({{x, y}, {width, height}});
      }
      // Advances past empty cells too, which keeps the views of a column aligned from row to row.
      left += columnWidth + columnSpacing;
    }
    top += rowHeight + rowSpacing;
  }
}

}  // namespace host::ui
