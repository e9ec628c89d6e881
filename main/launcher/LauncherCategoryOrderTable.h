#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/TableView.h"
#include "main/launcher/LauncherValues.h"

namespace velmora {

// The small table of the category-order sheet: one row per category, reordered by dragging a row
// within it. It is its own data source and delegate, and keeps its arrangement in `order` until the
// sheet applies it. Made only with an order (`make`). Main thread only.
class LauncherCategoryOrderTable : public host::ui::TableView,
                                   public host::ui::TableViewDataSource,
                                   public host::ui::TableViewDelegate {
 public:
  static std::shared_ptr<LauncherCategoryOrderTable> make(std::vector<LauncherItemKind> order);

  std::vector<LauncherItemKind> order;

  int numberOfRowsInTableView(host::ui::TableView& table) override;
  // The kind's symbol and title; none for a row outside `order`.
  std::shared_ptr<host::ui::View> tableViewViewForRow(host::ui::TableView& table, const host::ui::TableColumn& column,
                                                      int row) override;
  // The row's index as decimal text under the category-order type; none for a row outside `order`.
  std::optional<host::system::PasteboardItem> tableViewPasteboardWriterForRow(host::ui::TableView& table,
                                                                              int row) override;
  // A category row dropped at a boundary of the rows moves there; anything else is refused.
  unsigned tableViewValidateDrop(host::ui::TableView& table, const host::ui::DraggingInfo& info, int proposedRow,
                                 host::ui::TableViewDropOperation operation) override;
  bool tableViewAcceptDrop(host::ui::TableView& table, const host::ui::DraggingInfo& info, int row,
                           host::ui::TableViewDropOperation operation) override;

  explicit LauncherCategoryOrderTable(std::vector<LauncherItemKind> kinds);
};

// A whole decimal number with an optional leading "+" or "-"; none for anything else, empty text,
// white space and numbers out of range included. Any thread.
std::optional<long long> parseCategoryOrderIndex(std::string_view text);
// The dragged row a payload names: none when there is none, it does not parse, or it is not a row of
// an order of `count` kinds.
std::optional<std::size_t> categoryOrderSourceRow(const std::optional<std::string>& payload, std::size_t count);
// Whether a drop above the proposed row may be made: the row lies within 0 ... count and the payload
// names a row.
bool categoryOrderDropAllowed(int proposedRow, const std::optional<std::string>& payload, std::size_t count);
// Moves the kind at `source` to the drop above `row` and returns the row it lands on; none, changing
// nothing, when `source` is not a row of the order.
std::optional<std::size_t> moveLauncherCategory(std::vector<LauncherItemKind>& order, std::size_t source, int row);

}  // namespace velmora
