#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/fs/URL.h"

namespace host::system {

// The type identifiers of what pasteboards carry.
namespace PasteboardType {
// A file URL object.
inline const std::string fileURL = "public.file-url";
// A web address: as a URL object, or as a string written under this type.
inline const std::string URL = "public.url";
// Plain text.
inline const std::string string = "public.utf8-plain-text";
}  // namespace PasteboardType

// One item of a pasteboard: a URL object, or strings under type identifiers, or both. Any thread
// (a value).
class PasteboardItem {
 public:
  PasteboardItem() = default;
  // An item holding a URL object.
  static PasteboardItem withURL(fs::URL url);
  // An item holding one string.
  static PasteboardItem withString(std::string value, std::string type);

  // Puts a string under a type, replacing what the item had under it. False for an empty type.
  bool setString(std::string value, const std::string& type);
  // The string written under the type; a URL object is not read as a string.
  std::optional<std::string> stringForType(const std::string& type) const;
  const std::optional<fs::URL>& url() const { return url_; }

  // The types the item offers: a file URL object's `PasteboardType::fileURL`, another URL object's
  // `PasteboardType::URL`, then the types of its strings in the order first written.
  std::vector<std::string> types() const;

  bool operator==(const PasteboardItem&) const = default;

 private:
  std::optional<fs::URL> url_;
  std::vector<std::pair<std::string, std::string>> strings_;
};

// A pasteboard: the general one (`general`), which the desktop behind the host keeps and other
// applications write, or one that holds items of its own, as a drag's pasteboard does. The general
// pasteboard's change count grows by one at every write, by this program or another, also when the
// contents are the same. Main thread.
class Pasteboard {
 public:
  static Pasteboard& general();
  // A pasteboard of its own holding these items (a drag's); its change count is 0.
  explicit Pasteboard(std::vector<PasteboardItem> items = {});

  // The items, in order.
  std::vector<PasteboardItem> pasteboardItems() const;
  // The types any item offers, each once, in the order the items offer them.
  std::vector<std::string> types() const;
  // The string of the first item holding one under the type; nothing when none does.
  std::optional<std::string> stringForType(const std::string& type) const;
  // The URL objects of the items (file URLs and web addresses), in order: what reading URL objects
  // answers. Strings written under `PasteboardType::URL` are not among them.
  std::vector<fs::URL> readURLs() const;

  // The plain text; nothing when the contents hold none (files alone, an image).
  std::optional<std::string> string() const;
  // The file URLs on the pasteboard, in order; empty when it holds none.
  std::vector<fs::URL> fileURLs() const;
  // Replaces the contents with the text as plain text. False, changing nothing, when the
  // pasteboard refuses the write.
  bool setString(const std::string& text);
  // Empties the pasteboard; returns the new change count.
  std::int64_t clearContents();
  std::int64_t changeCount() const;

 private:
  struct GeneralTag {};
  explicit Pasteboard(GeneralTag) : general_(true) {}
  bool general_ = false;
  std::vector<PasteboardItem> items_;
};

class PasteboardBackend {
 public:
  virtual ~PasteboardBackend() = default;
  virtual std::optional<std::string> pasteboardString() const = 0;
  virtual std::vector<fs::URL> pasteboardFileURLs() const = 0;
  // All the contents as items. By default the file URLs, one item each, then the plain text as an
  // item of its own.
  virtual std::vector<PasteboardItem> pasteboardItems() const;
  // Replaces the contents with the text alone (nothing empties them); the new change count, or
  // nothing when the pasteboard refuses the write.
  virtual std::optional<std::int64_t> setPasteboardString(std::optional<std::string> text) = 0;
  virtual std::int64_t pasteboardChangeCount() const = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
PasteboardBackend* pasteboardBackend();

}  // namespace host::system
