/*
 * Presents a list of kinds as a one-column table whose rows can be dragged into a new order. A
 * drag travels as text: the pasteboard writer stores the row's index, validation parses it and
 * checks it against the current row count, and acceptance parses it again before moving the kind,
 * reloading and selecting the row where it landed. The parsing, range checks and move are free
 * functions that know nothing of the table, so the table's methods mainly connect them to the
 * host's callbacks. The result stays in `order`; nothing here writes it elsewhere.
 */
#include "main/launcher/LauncherCategoryOrderTable.h"

#include <algorithm>
#include <charconv>

#include "host/gfx/Image.h"
#include "host/ui/ImageView.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/TextField.h"
#include "main/launcher/LauncherSettingsController.h"

namespace velmora {

using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

namespace {}  // namespace

std::shared_ptr<LauncherCategoryOrderTable> LauncherCategoryOrderTable::make(std::vector<LauncherItemKind> order) {
  auto table = std::make_shared<LauncherCategoryOrderTable>(std::move(order));
  // The table points to itself here rather than in its constructor because a weak_ptr needs the
  // finished shared_ptr. The references are weak since an owning one to itself would keep the
  // table alive for good.
  table->dataSource = std::weak_ptr<host::ui::TableViewDataSource>(table);
  table->delegate = std::weak_ptr<host::ui::TableViewDelegate>(table);
  return table;
}

LauncherCategoryOrderTable::LauncherCategoryOrderTable(std::vector<LauncherItemKind> kinds) : order(std::move(kinds)) {
  addTableColumn({"Category"});
  hasHeaderView = false;
  rowHeight = 30;
  // No gap between rows, so the four 30-point rows fit inside the sheet's bordered 124-point list.
  intercellSpacing.height = 0;
  allowsEmptySelection = false;
  allowsMultipleSelection = false;
  // The pasteboard writer and both drop methods use this same type, so a change of type has to
  // reach all of them.
  registerForDraggedTypes({kLauncherCategoryOrderPasteboardType});
  setDraggingSourceOperationMask(host::ui::DragOperation::move, true);
}

int LauncherCategoryOrderTable::numberOfRowsInTableView(host::ui::TableView&) { return static_cast<int>(order.size()); }

std::shared_ptr<host::ui::View> LauncherCategoryOrderTable::tableViewViewForRow(host::ui::TableView&,
                                                                                const host::ui::TableColumn&, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= order.size()) return nullptr;
  const auto kind = order[static_cast<std::size_t>(row)];
  auto cell = std::make_shared<host::ui::TableCellView>();
  auto image = std::make_shared<host::ui::ImageView>();
  // Without a symbol the image view stays empty but keeps its 18-point width, so the title does
  // not shift.
  if (auto symbol = host::gfx::Image::systemSymbol(symbolName(kind), title(kind)))
    image->image = std::make_shared<host::gfx::Image>(*symbol);
  image->translatesAutoresizingMaskIntoConstraints = false;
  auto label = host::ui::TextField::labelWithString(title(kind));
  label->translatesAutoresizingMaskIntoConstraints = false;
  cell->addSubview(image);
  cell->addSubview(label);
  cell->imageView = image;
  cell->textField = label;
  // The label is placed from the image's trailing edge, so titles start 16 + 18 + 7 = 41 points
  // from the cell's leading edge. The constraints tie both views to the cell, which is why they
  // are added to it first.
  LayoutConstraint::activate({
      LayoutConstraint::make(image, LayoutAttribute::leading, cell, LayoutAttribute::leading, 16),
      LayoutConstraint::make(image, LayoutAttribute::centerY, cell, LayoutAttribute::centerY, 0),
      LayoutConstraint::make(image, LayoutAttribute::width, 18),
      LayoutConstraint::make(image, LayoutAttribute::height, 18),
      LayoutConstraint::make(label, LayoutAttribute::leading, image, LayoutAttribute::trailing, 7),
      LayoutConstraint::make(label, LayoutAttribute::centerY, cell, LayoutAttribute::centerY, 0),
  });
  return cell;
}

std::optional<long long> parseCategoryOrderIndex(std::string_view text) {
  // One sign at most: from_chars takes a "-" itself, so a "+" is removed first and may not leave a sign.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this test "+-5" would come out as -5.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: from_chars reports empty text and overflow through `error`, but for
  // "3x" it succeeds with 3 and only `end` shows that text was left over.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::size_t> categoryOrderSourceRow(const std::optional<std::string>& payload, std::size_t count) {
  if (!payload) return std::nullopt;
  const auto index = parseCategoryOrderIndex(*payload);
  // A source must be an existing row: with four kinds "3" is accepted and "4" refused, and an
  // empty order refuses every index.
  if (!index || *index < 0 || static_cast<unsigned long long>(*index) >= count) return std::nullopt;
  return static_cast<std::size_t>(*index);
}

bool categoryOrderDropAllowed(int proposedRow, const std::optional<std::string>& payload, std::size_t count) {
  // `count` itself is allowed because the row is a boundary, not an existing row: four rows have
  // the boundaries 0 to 4, the last lying below the final row.
  if (proposedRow < 0 || static_cast<std::size_t>(proposedRow) > count) return false;
  return categoryOrderSourceRow(payload, count).has_value();
}

// `row` counts boundaries in the order as it was before the removal. With A B C D, moving source 0
// to row 3 gives destination 2 and B C A D; moving source 3 to row 1 gives A D B C. Dropping
// source 1 at row 1 or 2 puts it back where it was.
std::optional<std::size_t> moveLauncherCategory(std::vector<LauncherItemKind>& order, std::size_t source, int row) {
  if (source >= order.size()) return std::nullopt;
  const auto kind = order[source];
  order.erase(order.begin() + static_cast<std::ptrdiff_t>(source));
  // Removing the dragged row shifts every row below it up by one.
  long long destination = static_cast<long long>(source) < row ? static_cast<long long>(row) - 1 : row;
  // The size is already one smaller here, so its value is the end position. The clamp also covers
  // rows out of range, which the accepting method does not check: -1 becomes 0, and 9 in a list of
  // four becomes 3.
  destination = std::clamp<long long>(destination, 0, static_cast<long long>(order.size()));
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(destination), kind);
  return static_cast<std::size_t>(destination);
}

std::optional<host::system::PasteboardItem> LauncherCategoryOrderTable::tableViewPasteboardWriterForRow(
    host::ui::TableView&, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= order.size()) return std::nullopt;
  // The payload names a position, not a kind, so it is only meaningful while `order` stays
  // unchanged during the drag.
  return host::system::PasteboardItem::withString(std::to_string(row), kLauncherCategoryOrderPasteboardType);
}

unsigned LauncherCategoryOrderTable::tableViewValidateDrop(host::ui::TableView&, const host::ui::DraggingInfo& info,
                                                           int proposedRow, host::ui::TableViewDropOperation) {
  const auto payload = info.draggingPasteboard().stringForType(kLauncherCategoryOrderPasteboardType);
  if (!categoryOrderDropAllowed(proposedRow, payload, order.size())) return host::ui::DragOperation::none;
  // The proposed operation is ignored: a drop onto a row becomes a drop above it, the meaning
  // `moveLauncherCategory` gives to its row.
  setDropRow(proposedRow, host::ui::TableViewDropOperation::above);
  return host::ui::DragOperation::move;
}

bool LauncherCategoryOrderTable::tableViewAcceptDrop(host::ui::TableView&, const host::ui::DraggingInfo& info, int row,
                                                     host::ui::TableViewDropOperation) {
  const auto source = categoryOrderSourceRow(
      info.draggingPasteboard().stringForType(kLauncherCategoryOrderPasteboardType), order.size());
  if (!source) return false;
  const auto destination = moveLauncherCategory(order, *source, row);
  if (!destination) return false;
  // The reload comes before the selection because `destination` is an index into the new order. A
  // drop that leaves the order as it was still takes this path and counts as accepted.
  reloadData();
  selectRowIndexes({static_cast<int>(*destination)}, false);
  return true;
}

}  // namespace velmora
