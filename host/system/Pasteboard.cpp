/*
 * Gives one interface to two kinds of pasteboard: the general one, whose contents live in the
 * backend, and private ones, whose items live in the object. Nearly every method branches on
 * `general_` first. The general pasteboard looks its backend up on each call and caches nothing;
 * without one it reads as empty and refuses text. Queries by type walk the items in order, so the
 * order of items decides which answer wins.
 */
#include "host/system/Pasteboard.h"

#include <algorithm>

#include "host/core/ProcessGlobals.h"

namespace host::system {

PasteboardBackend* pasteboardBackend() { return core::ProcessGlobals::backends().pasteboard; }

PasteboardItem PasteboardItem::withURL(fs::URL url) {
  PasteboardItem item;
  item.url_ = std::move(url);
  return item;
}

PasteboardItem PasteboardItem::withString(std::string value, std::string type) {
  PasteboardItem item;
  // An empty type is refused by `setString`, and the item then comes back with no strings.
  item.setString(std::move(value), type);
  return item;
}

bool PasteboardItem::setString(std::string value, const std::string& type) {
  if (type.empty()) return false;
  // Replacing the text in place keeps the type's position, which `types` reports.
  for (auto& [written, text] : strings_)
    if (written == type) {
      text = std::move(value);
      return true;
    }
  strings_.emplace_back(type, std::move(value));
  return true;
}

std::optional<std::string> PasteboardItem::stringForType(const std::string& type) const {
  for (const auto& [written, text] : strings_)
    if (written == type) return text;
  return std::nullopt;
}

std::vector<std::string> PasteboardItem::types() const {
  std::vector<std::string> out;
  // The URL object's type goes first, and the search below keeps it single: a web URL plus a
  // string under `PasteboardType::URL` gives one entry.
  if (url_) out.push_back(url_->isFileURL() ? PasteboardType::fileURL : PasteboardType::URL);
  for (const auto& [type, text] : strings_)
    if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(type);
  return out;
}

std::vector<PasteboardItem> PasteboardBackend::pasteboardItems() const {
  std::vector<PasteboardItem> items;
  for (auto& url : pasteboardFileURLs()) items.push_back(PasteboardItem::withURL(std::move(url)));
  if (auto text = pasteboardString()) items.push_back(PasteboardItem::withString(std::move(*text), PasteboardType::string));
  return items;
}

Pasteboard& Pasteboard::general() {
  // The tag constructor sets `general_`, so `items_` stays empty and is not consulted for this
  // object.
  static Pasteboard pasteboard{GeneralTag{}};
  return pasteboard;
}

Pasteboard::Pasteboard(std::vector<PasteboardItem> items) : items_(std::move(items)) {}

std::vector<PasteboardItem> Pasteboard::pasteboardItems() const {
  if (!general_) return items_;
  return pasteboardBackend() ? pasteboardBackend()->pasteboardItems() : std::vector<PasteboardItem>{};
}

std::vector<std::string> Pasteboard::types() const {
  std::vector<std::string> out;
  for (const auto& item : pasteboardItems())
    for (auto& type : item.types())
      if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(std::move(type));
  return out;
}

std::optional<std::string> Pasteboard::stringForType(const std::string& type) const {
  // `string` calls this method for a private pasteboard, and this method calls `string` for the
  // general one. The opposite tests of `general_` keep the two from calling each other without
  // end.
  if (general_ && type == PasteboardType::string) return string();
  for (const auto& item : pasteboardItems())
    if (auto text = item.stringForType(type)) return text;
  return std::nullopt;
}

std::vector<fs::URL> Pasteboard::readURLs() const {
  std::vector<fs::URL> out;
  for (const auto& item : pasteboardItems())
    if (item.url()) out.push_back(*item.url());
  return out;
}

std::optional<std::string> Pasteboard::string() const {
  if (!general_) return stringForType(PasteboardType::string);
  return pasteboardBackend() ? pasteboardBackend()->pasteboardString() : std::nullopt;
}

std::vector<fs::URL> Pasteboard::fileURLs() const {
  // The general pasteboard asks the backend for file URLs directly, without building items first.
  if (general_)
    return pasteboardBackend() ? pasteboardBackend()->pasteboardFileURLs() : std::vector<fs::URL>{};
  std::vector<fs::URL> out;
  for (auto& url : readURLs())
    if (url.isFileURL()) out.push_back(std::move(url));
  return out;
}

bool Pasteboard::setString(const std::string& text) {
  if (!general_) {
    // The assignment drops every earlier item, URL objects included.
    items_ = {PasteboardItem::withString(text, PasteboardType::string)};
    return true;
  }
  return pasteboardBackend() && pasteboardBackend()->setPasteboardString(text).has_value();
}

std::int64_t Pasteboard::clearContents() {
  if (!general_) {
    items_.clear();
    return 0;
  }
  if (!pasteboardBackend()) return 0;
  // The write comes first; if it is refused, the current count is returned in place of a new one.
  return pasteboardBackend()->setPasteboardString(std::nullopt).value_or(pasteboardBackend()->pasteboardChangeCount());
}

std::int64_t Pasteboard::changeCount() const {
  if (!general_) return 0;
  return pasteboardBackend() ? pasteboardBackend()->pasteboardChangeCount() : 0;
}

}  // namespace host::system
