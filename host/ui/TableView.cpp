#include "host/ui/TableView.h"

#include <algorithm>

#include "host/ui/TextField.h"
#include "host/ui/Window.h"

namespace host::ui {

void TableView::reloadData() {
  for (const auto& row : rows_) row->removeFromSuperview();
  rows_.clear();
  auto source = dataSource.lock();
  auto tableDelegate = delegate.lock();
  const int count = source ? std::max(0, source->numberOfRowsInTableView(*this)) : 0;
  if (selectedRow_ && *selectedRow_ >= count) selectedRow_.reset();
  const double width = frame().width();
  for (int row = 0; row < count; ++row) {
    auto rowView = tableDelegate ? tableDelegate->tableViewRowViewForRow(*this, row) : nullptr;
    if (!rowView) rowView = std::make_shared<TableRowView>();
    rowView->setFrame(rectOfRow(row));
    double x = 0;
    for (const auto& column : columns_) {
      if (auto cell = tableDelegate ? tableDelegate->tableViewViewForRow(*this, column, row) : nullptr) {
        cell->setFrame({{x + intercellSpacing.width / 2, intercellSpacing.height / 2}, {column.width, rowHeight}});
        rowView->addSubview(cell);
      }
      x += column.width + intercellSpacing.width;
    }
    addSubview(rowView);
    rows_.push_back(rowView);
  }
  setFrame({frame().origin, {width, count * (rowHeight + intercellSpacing.height)}});
}

std::shared_ptr<TableRowView> TableView::rowViewAtRow(int row) const {
  if (row < 0 || row >= numberOfRows()) return nullptr;
  return rows_[static_cast<std::size_t>(row)];
}

gfx::Rect TableView::rectOfRow(int row) const {
  const double height = rowHeight + intercellSpacing.height;
  return {{0, row * height}, {frame().width(), height}};
}

std::optional<int> TableView::rowAtPoint(gfx::Point point) const {
  const double height = rowHeight + intercellSpacing.height;
  if (height <= 0 || point.x < 0 || point.x >= frame().width() || point.y < 0) return std::nullopt;
  const int row = static_cast<int>(point.y / height);
  if (row >= numberOfRows()) return std::nullopt;
  return row;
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
    if (row < numberOfRows()) selectedRow_ = row;
}

void TableView::mouseUp(const Event&) {
  if (!pressed_) return;
  pressed_ = false;
  sendAction();
}

}  // namespace host::ui
