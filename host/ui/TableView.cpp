/*
 * Builds one row view per data source row with a cell slot per column, and handles selection,
 * clicks, dragging rows out and dropping onto the table. reloadData() rebuilds rows_, cells_,
 * rowTops_ and rowHeights_ as parallel lists that tiling, hit testing and drops index by row.
 * selection_ holds rows in the order they were selected; applySelection() copies its last entry to
 * selectedRow_ and updates the row views. A press starts in mouseDown(), may turn into a drag
 * session once the pointer has moved far enough, and ends in mouseUp() as a drop or an action.
 */
#include "host/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/ImageView.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"

namespace host::ui {

namespace {

// Recurses through plain container views too, so controls nested at any depth get the style; the
// view passed in is not styled itself.
void setControlsBackgroundStyle(View& view, BackgroundStyle style) {
  for (const auto& sub : view.subviews()) {
    if (auto control = std::dynamic_pointer_cast<Control>(sub)) control->backgroundStyle = style;
    setControlsBackgroundStyle(*sub, style);
  }
}

}  // namespace

void TableCellView::setBackgroundStyle(BackgroundStyle style) {
  backgroundStyle_ = style;
  setControlsBackgroundStyle(*this, style);
  setNeedsDisplay(true);
}

void TableRowView::setSelected(bool selected) {
  if (selected_ != selected) setNeedsDisplay(true);
  selected_ = selected;
  // Cells are restyled even when the flag did not change, because the highlight style or the cells
  // themselves may have changed since the last call.
  for (const auto& sub : subviews())
    if (auto cell = std::dynamic_pointer_cast<TableCellView>(sub)) cell->setBackgroundStyle(interiorBackgroundStyle());
}

BackgroundStyle TableRowView::interiorBackgroundStyle() const {
  return selected_ && selectionHighlightStyle != TableSelectionHighlightStyle::none ? BackgroundStyle::emphasized
                                                                                    : BackgroundStyle::normal;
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

// The selection goes second, so that it covers the background.
void TableRowView::drawRect(gfx::Rect dirtyRect) {
  drawBackgroundInRect(dirtyRect);
  if (selected_ && selectionHighlightStyle != TableSelectionHighlightStyle::none) drawSelectionInRect(dirtyRect);
}

void TableView::reloadData() {
  // Last first: each row then leaves from the end of the table's subviews.
  for (auto row = rows_.rbegin(); row != rows_.rend(); ++row) (*row)->removeFromSuperview();
  rows_.clear();
  cells_.clear();
  rowTops_.clear();
  rowHeights_.clear();
  auto source = dataSource.lock();
  auto tableDelegate = delegate.lock();
  // Without a data source, or with a negative count, the table becomes empty.
  const int count = source ? std::max(0, source->numberOfRowsInTableView(*this)) : 0;
  // The selection survives a reload by row number, not by content. With 1, 4 and 2 selected and
  // three rows left, 4 goes and 2 is still the last selected.
  std::erase_if(selection_, [count](int row) { return row >= count; });
  selectedRow_ = selection_.empty() ? std::nullopt : std::optional<int>(selection_.back());
  if (clickedRow_ && *clickedRow_ >= count) clickedRow_.reset();
  double top = 0;
  for (int row = 0; row < count; ++row) {
    auto asked = tableDelegate ? tableDelegate->tableViewHeightOfRow(*this, row) : std::nullopt;
    // No answer, or one that is negative or not finite, falls back to rowHeight, so one bad height
    // cannot spoil the tops of the rows below it.
    const double height = asked && std::isfinite(*asked) && *asked >= 0 ? *asked : rowHeight;
    rowTops_.push_back(top);
    // The stored height includes the spacing: rows of 20 with a spacing of 2 get tops 0, 22 and
    // 44. tile() takes the spacing off again for the cells.
    rowHeights_.push_back(std::max(0.0, height + intercellSpacing.height));
    top += rowHeights_.back();
  }
  // A second pass, so every top and height is settled before the delegate is asked for a view.
  for (int row = 0; row < count; ++row) {
    auto rowView = tableDelegate ? tableDelegate->tableViewRowViewForRow(*this, row) : nullptr;
    if (!rowView) rowView = std::make_shared<TableRowView>();
    rowView->selectionHighlightStyle = selectionHighlightStyle;
    std::vector<std::shared_ptr<View>> cells;
    for (const auto& column : columns_) {
      auto cell = tableDelegate ? tableDelegate->tableViewViewForRow(*this, column, row) : nullptr;
      if (cell) rowView->addSubview(cell);
      // A missing cell is stored as null to keep the slots in step with columns_; tile() and
      // viewAtColumn() index both by the same column number.
      cells.push_back(cell);
    }
    // Comes after the highlight style is set and the cells are added, since setSelected() uses the
    // one to style the others.
    rowView->setSelected(isRowSelected(row));
    addSubview(rowView);
    rows_.push_back(rowView);
    cells_.push_back(std::move(cells));
  }
  setFrame({frame().origin, {frame().width(), top}});
  // Called outright so that the new rows get frames even when the table's size stays the same.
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
      // Half the spacing lies on each side of a cell. With a spacing of 4 and a first column 100
      // wide, the first cell starts at 2 and the second at 106. A null cell still uses up its
      // column's width.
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
  // A negative or non-finite width becomes zero, which keeps the positions of later columns
  // finite.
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
  // Never below zero, since the first top is 0 and negative points were turned away above. With
  // tops 0, 22 and 44, a y of 30 finds 44 at index 2, which gives row 1.
  const auto index = static_cast<std::size_t>(after - rowTops_.begin()) - 1;
  if (point.y >= rowTops_[index] + rowHeights_[index]) return std::nullopt;
  return static_cast<int>(index);
}

void TableView::setSelectedRow(std::optional<int> row) {
  selection_.clear();
  if (row) selection_.push_back(*row);
  applySelection();
}

void TableView::applySelection() {
  selectedRow_ = selection_.empty() ? std::nullopt : std::optional<int>(selection_.back());
  for (std::size_t index = 0; index < rows_.size(); ++index)
    rows_[index]->setSelected(isRowSelected(static_cast<int>(index)));
}

std::vector<int> TableView::selectedRowIndexes() const {
  // Sorts a copy, because the order of selection_ itself tells which row was selected last.
  auto rows = selection_;
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool TableView::isRowSelected(int row) const {
  return std::find(selection_.begin(), selection_.end(), row) != selection_.end();
}

void TableView::selectRowIndexes(const std::vector<int>& rows, bool byExtendingSelection) {
  if (!byExtendingSelection) selection_.clear();
  for (int row : rows) {
    if (row < 0 || row >= numberOfRows()) continue;
    // Without multiple selection each valid row replaces the one before, even when extending:
    // passing 2 and 5 leaves 5.
    if (!allowsMultipleSelection) selection_.clear();
    // Erasing first prevents duplicates and makes a row that was already selected the latest one.
    std::erase(selection_, row);
    selection_.push_back(row);
  }
  applySelection();
}

void TableView::deselectRow(int row) {
  std::erase(selection_, row);
  applySelection();
}

void TableView::deselectAll() {
  selection_.clear();
  applySelection();
}

void TableView::scrollRowToVisible(int row) {
  if (row < 0 || row >= numberOfRows()) return;
  auto clip = std::dynamic_pointer_cast<ClipView>(superview());
  auto scrollView = clip ? std::dynamic_pointer_cast<ScrollView>(clip->superview()) : nullptr;
  // Does nothing unless the table is the scroll view's own document view, as the rectangle passed
  // on is in the table's coordinates.
  if (!scrollView || scrollView->documentView().get() != this) return;
  scrollView->scrollRectToVisible(rectOfRow(row));
}

std::optional<int> TableView::rowForView(const View& view) const {
  // Each superview is kept alive by its own superview or window while the walk goes on.
  for (const View* current = &view; current; current = current->superview().get()) {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [current](const auto& row) { return row.get() == current; });
    if (found != rows_.end()) return static_cast<int>(found - rows_.begin());
  }
  return std::nullopt;
}

void TableView::setDraggingSourceOperationMask(unsigned mask, bool forLocal) {
  (forLocal ? localDragMask_ : externalDragMask_) = mask;
}

unsigned TableView::draggingSourceOperationMask(DraggingContext context) const {
  return context == DraggingContext::withinApplication ? localDragMask_ : externalDragMask_;
}

void TableView::setDropRow(int row, TableViewDropOperation operation) {
  dropRow_ = row;
  dropOperation_ = operation;
}

void TableView::drawRect(gfx::Rect) {
  auto* context = gfx::GraphicsContext::current();
  if (!context || !backgroundColor || *backgroundColor == gfx::Color::clear()) return;
  context->fillRect(bounds(), *backgroundColor, gfx::CompositingOperation::sourceOver);
}

// clickRow() asks this before a command-click deselects a row; deselectRow() and deselectAll() do
// not check it themselves.
bool TableView::mayEndWithout(int row) const {
  return allowsEmptySelection || selection_.size() > 1 || !isRowSelected(row);
}

void TableView::clickRow(int row, std::uint64_t modifierFlags) {
  // The delegate may reload the table while it answers.
  auto shouldSelect = [this](int candidate) {
    auto tableDelegate = delegate.lock();
    const bool allowed = !tableDelegate || tableDelegate->tableViewShouldSelectRow(*this, candidate);
    // The row count is read after the delegate has answered, so a row that a reload removed is
    // refused.
    return allowed && candidate < numberOfRows();
  };
  const bool command = (modifierFlags & EventModifierFlags::command) != 0;
  const bool shift = (modifierFlags & EventModifierFlags::shift) != 0;
  if (allowsMultipleSelection && command) {
    if (isRowSelected(row)) {
      if (mayEndWithout(row)) deselectRow(row);
    } else if (shouldSelect(row)) {
      selectRowIndexes({row}, true);
    }
    return;
  }
  if (allowsMultipleSelection && shift && selectedRow_) {
    // Copied before the loop, because a reload by the delegate can change selectedRow_.
    const int anchor = *selectedRow_;
    const int step = row >= anchor ? 1 : -1;
    // Walks from the last selected row to the clicked one, whichever way that is. From 5 to 2 it
    // adds 4, 3 and 2, and 2 becomes the next anchor. Refused rows are skipped without ending the
    // walk, and rows selected outside the range stay.
    for (int candidate = anchor;; candidate += step) {
      if (!isRowSelected(candidate) && shouldSelect(candidate)) selection_.push_back(candidate);
      if (candidate == row) break;
    }
    // The clicked row, when selected, is the last one selected.
    if (isRowSelected(row)) {
      std::erase(selection_, row);
      selection_.push_back(row);
    }
    // The loop changed selection_ directly, so the row views are brought up to date once, here.
    applySelection();
    return;
  }
  // A plain press on one of several selected rows leaves them all selected, so that a drag can
  // carry them together. mouseUp() narrows the selection to that row if no drag began.
  if (allowsMultipleSelection && isRowSelected(row) && selection_.size() > 1) {
    selectAloneOnRelease_ = true;
    return;
  }
  if (shouldSelect(row)) setSelectedRow(row);
}

void TableView::mouseDown(const Event& event) {
  // Clears what an earlier press may have left behind, even when the table is disabled.
  pressed_ = false;
  selectAloneOnRelease_ = false;
  session_.reset();
  if (!isEnabled()) return;
  const auto point = convertPointFromView(event.locationInWindow, nullptr);
  clickedRow_ = rowAtPoint(point);
  // A press outside the rows keeps the selection, and with pressed_ still false its release sends
  // no action.
  if (!clickedRow_) return;
  pressed_ = true;
  pressPoint_ = point;
  clickRow(*clickedRow_, event.modifierFlags);
}

void TableView::mouseUp(const Event& event) {
  if (session_) {
    // The drag ends where the pointer is; the source's own press sends no action.
    auto session = std::move(session_);
    // session_ has already been emptied, so code that the drop runs does not find the old drag
    // still in progress. Without a window the session ends with no drop.
    pressed_ = false;
    if (auto owner = window()) session->dropAt(owner->convertPointToScreen(event.locationInWindow));
    return;
  }
  if (!pressed_) return;
  pressed_ = false;
  if (selectAloneOnRelease_) {
    selectAloneOnRelease_ = false;
    // Checked again because a reload since the press may have cleared the clicked row or shortened
    // the table.
    if (clickedRow_ && *clickedRow_ < numberOfRows()) setSelectedRow(*clickedRow_);
  }
  // Sent after the selection is settled, so the action's receiver sees the final rows.
  sendAction();
}

void TableView::mouseDragged(const Event& event) {
  auto owner = window();
  if (!owner) return;
  if (session_) {
    session_->moveTo(owner->convertPointToScreen(event.locationInWindow));
    return;
  }
  if (!pressed_ || !clickedRow_) return;
  const auto point = convertPointFromView(event.locationInWindow, nullptr);
  // Straight-line distance from the press: 3 across and 4 down count as 5.
  if (std::hypot(point.x - pressPoint_.x, point.y - pressPoint_.y) < kDragThreshold) return;
  beginDrag(event);
}

void TableView::beginDrag(const Event& event) {
  // The press is used up even if no session follows. Its release then sends no action and leaves a
  // multiple selection alone, and further movement does not try again.
  pressed_ = false;
  selectAloneOnRelease_ = false;
  const int row = *clickedRow_;
  if (row >= numberOfRows()) return;
  // The press may have left the row unselected, as when a command-click took it out; dragging it
  // then makes it the whole selection.
  if (!isRowSelected(row)) setSelectedRow(row);
  auto source = dataSource.lock();
  if (!source) return;
  std::vector<system::PasteboardItem> items;
  // Items go on the pasteboard from the top row down, whatever order the rows were selected in;
  // rows for which the source gives no item are left out.
  for (int selected : selectedRowIndexes())
    if (auto item = source->tableViewPasteboardWriterForRow(*this, selected)) items.push_back(std::move(*item));
  if (items.empty()) return;
  auto owner = window();
  if (!owner) return;
  // shared_from_this() needs the table to be owned by a shared_ptr.
  session_ = std::make_unique<DraggingSession>(std::make_shared<system::Pasteboard>(std::move(items)), localDragMask_,
                                               std::static_pointer_cast<View>(shared_from_this()));
  session_->moveTo(owner->convertPointToScreen(event.locationInWindow));
}

unsigned TableView::validateDrop(const DraggingInfo& info) {
  const auto point = convertPointFromView(info.draggingLocation(), nullptr);
  // The proposal is a gap between rows, from 0 to the row count. With three rows of 20, a y of 25
  // lies in the upper half of row 1 and gives 1, 35 gives 2, and anything below the rows gives 3.
  // Points above the table and empty tables give 0.
  int proposed = 0;
  const int count = numberOfRows();
  if (count > 0 && point.y >= 0) {
    proposed = count;
    for (int row = 0; row < count; ++row) {
      const auto index = static_cast<std::size_t>(row);
      if (point.y < rowTops_[index] + rowHeights_[index]) {
        proposed = point.y < rowTops_[index] + rowHeights_[index] / 2 ? row : row + 1;
        break;
      }
    }
  }
  // Set before the source is asked, so that it can call setDropRow() while validating and its
  // choice stands.
  setDropRow(proposed, TableViewDropOperation::above);
  auto source = dataSource.lock();
  lastValidation_ = source ? source->tableViewValidateDrop(*this, info, proposed, TableViewDropOperation::above)
                           : DragOperation::none;
  return lastValidation_;
}

unsigned TableView::draggingEntered(const DraggingInfo& info) { return validateDrop(info); }

unsigned TableView::draggingUpdated(const DraggingInfo& info) { return validateDrop(info); }

void TableView::draggingExited(const DraggingInfo&) {
  lastValidation_ = DragOperation::none;
  dropRow_ = -1;
}

bool TableView::performDragOperation(const DraggingInfo& info) {
  if (lastValidation_ == DragOperation::none) return false;
  // Cleared before the source is called, so one validation allows one drop at most.
  lastValidation_ = DragOperation::none;
  auto source = dataSource.lock();
  // Uses the stored row and operation, not the pointer's place, so the source gets the target it
  // last validated or chose.
  return source && source->tableViewAcceptDrop(*this, info, dropRow_, dropOperation_);
}

}  // namespace host::ui
