/*
 * Flattens a clipboard into pasteboard items: files first, then URL objects, then at most one item
 * of strings.
 */
#include "sim/Clipboard.h"

namespace sim {

std::vector<host::system::PasteboardItem> pasteboardItemsOf(const Clipboard& clipboard) {
  using host::system::PasteboardItem;
  using host::system::PasteboardType::string;
  using host::system::PasteboardType::URL;
  std::vector<PasteboardItem> items;
  for (const auto& path : clipboard.files) items.push_back(PasteboardItem::withURL(host::fs::URL::fileURL(path)));
  for (const auto& text : clipboard.urls)
    if (auto parsed = host::fs::URL::fromString(text)) items.push_back(PasteboardItem::withURL(std::move(*parsed)));
  // Both strings go into one item, as two types of the same content; with neither set, no empty
  // item is added.
  if (clipboard.url || clipboard.text) {
    PasteboardItem strings;
    if (clipboard.url) strings.setString(*clipboard.url, URL);
    if (clipboard.text) strings.setString(*clipboard.text, string);
    items.push_back(std::move(strings));
  }
  return items;
}

}  // namespace sim
