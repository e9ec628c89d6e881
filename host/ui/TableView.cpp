#include "host/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/ImageView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"

namespace host::ui {

void TableRowView::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setNeedsDisplay(true);
}

void TableRowView::drawBackgroundInRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context || !backgroundColor || *backgroundColor == gfx::Color::clear()) return;
  context->fillRect(bounds(), *backgroundColor, gfx::CompositingOperation::sourceOver);
}

void TableRowView::drawSelectionInRect(gfx::Rect) {
  if (auto* context = gfx::GraphicsContext::current())
    context->fillRect(bounds(), gfx::Color::systemBlue(), gfx::CompositingOperation::sourceOver);
}

void TableRowView::drawRect(gfx::Rect dirtyRect) {
  drawBackgroundInRect(dirtyRect);
  if (selected_ && selectionHighlightStyle != TableSelectionHighlightStyle::none) drawSelectionInRect(dirtyRect);
}

void TableView::reloadData() {
  for (const auto& row : rows_) row->removeFromSuperview();
  rows_.clear();
  cells_.clear();
  rowTops_.clear();
  rowHeights_.clear();
  auto source = dataSource.lock();
  auto tableDelegate = delegate.lock();
  const int count = source ? std::max(0, source->numberOfRowsInTableView(*this)) : 0;
  if (selectedRow_ && *selectedRow_ >= count) selectedRow_.reset();
  if (clickedRow_ && *clickedRow_ >= count) clickedRow_.reset();
  double top = 0;
  for (int row = 0; row < count; ++row) {
    auto asked = tableDelegate ? tableDelegate->tableViewHeightOfRow(*this, row) : std::nullopt;
    const double height = asked && std::isfinite(*asked) && *asked >= 0 ? *asked : rowHeight;
    rowTops_.push_back(top);
    rowHeights_.push_back(std::max(0.0, height + intercellSpacing.height));
    top += rowHeights_.back();
  }
  for (int row = 0; row < count; ++row) {
    auto rowView = tableDelegate ? tableDelegate->tableViewRowViewForRow(*this, row) : nullptr;
    if (!rowView) rowView = std::make_shared<TableRowView>();
    rowView->selectionHighlightStyle = selectionHighlightStyle;
    rowView->setSelected(selectedRow_ == row);
    std::vector<std::shared_ptr<View>> cells;
    for (const auto& column : columns_) {
      auto cell = tableDelegate ? tableDelegate->tableViewViewForRow(*this, column, row) : nullptr;
      if (cell) rowView->addSubview(cell);
      cells.push_back(cell);
    }
    addSubview(rowView);
    rows_.push_back(rowView);
    cells_.push_back(std::move(cells));
  }
  setFrame({frame().origin, {frame().width(), top}});
  tile();
}

void TableView::tile() {
  // A row or cell that follows the table's size must not tile the table again.
  if (tiling_) return;
  tiling_ = true;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    rows_[row]->setFrame(rectOfRow(static_cast<int>(row)));
    const double height = std::max(0.0, rowHeights_[row] - intercellSpacing.height);
    double x = 0;
    for (std::size_t column = 0; column < columns_.size(); ++column) {
      if (const auto& cell = cells_[row][column])
        cell->setFrame(
            {{x + intercellSpacing.width / 2, intercellSpacing.height / 2}, {columns_[column].width, height}});
      x += columns_[column].width + intercellSpacing.width;
    }
  }
  tiling_ = false;
}

void TableView::frameSizeDidChange() { tile(); }

void TableView::setWidthOfColumn(std::size_t index, double width) {
  if (index >= columns_.size()) return;
  columns_[index].width = std::isfinite(width) ? std::max(0.0, width) : 0.0;
  tile();
}

std::shared_ptr<TableRowView> TableView::rowViewAtRow(int row) const {
  if (row < 0 || row >= numberOfRows()) return nullptr;
  return rows_[static_cast<std::size_t>(row)];
}

std::shared_ptr<View> TableView::viewAtColumn(int column, int row) const {
  if (row < 0 || row >= numberOfRows() || column < 0 || column >= static_cast<int>(columns_.size())) return nullptr;
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

gfx::Rect TableView::rectOfRow(int row) const {
  if (row < 0 || row >= numberOfRows()) return {};
  const auto index = static_cast<std::size_t>(row);
  return {{0, rowTops_[index]}, {frame().width(), rowHeights_[index]}};
}

std::optional<int> TableView::rowAtPoint(gfx::Point point) const {
  if (rows_.empty() || point.x < 0 || point.x >= frame().width() || point.y < 0) return std::nullopt;
  // The last row whose top is at or above the point.
  const auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), point.y);
  const auto index = static_cast<std::size_t>(after - rowTops_.begin()) - 1;
  if (point.y >= rowTops_[index] + rowHeights_[index]) return std::nullopt;
  return static_cast<int>(index);
}

void TableView::setSelectedRow(std::optional<int> row) {
  selectedRow_ = row;
  for (std::size_t index = 0; index < rows_.size(); ++index)
    rows_[index]->setSelected(row && *row == static_cast<int>(index));
}

void TableView::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context || !backgroundColor || *backgroundColor == gfx::Color::clear()) return;
  context->fillRect(bounds(), *backgroundColor, gfx::CompositingOperation::sourceOver);
}

void TableView::mouseDown(const Event& event) {
  pressed_ = false;
  if (!isEnabled()) return;
  clickedRow_ = rowAtPoint(convertPointFromView(event.locationInWindow, nullptr));
  if (!clickedRow_) return;
  pressed_ = true;
  // The delegate may reload the table while it answers.
  const int row = *clickedRow_;
  auto tableDelegate = delegate.lock();
  if (!tableDelegate || tableDelegate->tableViewShouldSelectRow(*this, row))
    if (row < numberOfRows()) setSelectedRow(row);
}

void TableView::mouseUp(const Event&) {
  if (!pressed_) return;
  pressed_ = false;
  sendAction();
}

}  // namespace host::ui
