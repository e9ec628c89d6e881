/*
 * Decides what a drag over the item list may do and carries out the drop. An item row leaves the
 * table with its URL string under the reorder type, and both validation and acceptance test for
 * that type first. A payload found there is handled as a move inside the table; anything else is
 * read as an offer and copied in. The clip view answers for its own area through the functions its
 * owner installs.
 */
#include <set>

#include "host/ui/Dragging.h"
#include "main/launcher/LauncherSettingsController.h"

namespace velmora {

using host::system::Pasteboard;
using host::system::PasteboardItem;
namespace PasteboardType = host::system::PasteboardType;
namespace DragOperation = host::ui::DragOperation;

LauncherPasteboardOffer launcherPasteboardOffer(const Pasteboard& pasteboard) {
  return {pasteboard.readURLs(), pasteboard.stringForType(PasteboardType::URL),
          pasteboard.stringForType(PasteboardType::string)};
}

std::vector<host::fs::URL> launcherURLsFromPasteboard(const Pasteboard& pasteboard) {
  return launcherURLsFromOffer(launcherPasteboardOffer(pasteboard));
}

unsigned LauncherItemsDropClipView::draggingEntered(const host::ui::DraggingInfo& info) {
  // The function is tested before the call because calling an empty std::function throws.
  return canAcceptExternalDrop && canAcceptExternalDrop(info.draggingPasteboard()) ? DragOperation::copy
                                                                                   : DragOperation::none;
}

unsigned LauncherItemsDropClipView::draggingUpdated(const host::ui::DraggingInfo& info) {
  return draggingEntered(info);
}

bool LauncherItemsDropClipView::performDragOperation(const host::ui::DraggingInfo& info) {
  return acceptExternalDrop && acceptExternalDrop(info.draggingPasteboard());
}

std::optional<PasteboardItem> LauncherSettingsController::tableViewPasteboardWriterForRow(host::ui::TableView&,
                                                                                          int row) {
  const auto rows = displayRows();
  // The rows were just rebuilt from the store, so the table's index is checked against this list
  // before it is used.
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return std::nullopt;
  const auto& shown = rows[static_cast<std::size_t>(row)];
  if (!shown.isItem()) return std::nullopt;
  return PasteboardItem::withString(shown.url.absoluteString(), kLauncherReorderPasteboardType);
}

unsigned LauncherSettingsController::tableViewValidateDrop(host::ui::TableView&, const host::ui::DraggingInfo& info,
                                                           int proposedRow, host::ui::TableViewDropOperation) {
  const auto& pasteboard = info.draggingPasteboard();
  // A reorder payload without a destination ends here as a refusal; it is not offered as a copy
  // instead.
  if (auto payload = pasteboard.stringForType(kLauncherReorderPasteboardType))
    return reorderDestination(*payload, proposedRow) ? DragOperation::move : DragOperation::none;
  return launcherURLsFromPasteboard(pasteboard).empty() ? DragOperation::none : DragOperation::copy;
}

bool LauncherSettingsController::tableViewAcceptDrop(host::ui::TableView&, const host::ui::DraggingInfo& info, int row,
                                                     host::ui::TableViewDropOperation) {
  const auto& pasteboard = info.draggingPasteboard();
  // Tested in the same order as in validation, so the drop does what the drag cursor promised.
  if (auto payload = pasteboard.stringForType(kLauncherReorderPasteboardType)) return reorderItem(*payload, row);
  return addOffered(launcherPasteboardOffer(pasteboard));
}

}  // namespace velmora
