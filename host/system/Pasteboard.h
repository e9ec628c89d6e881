#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/fs/URL.h"

namespace host::system {

// The general pasteboard: plain text, file URLs beside it (what a file viewer's copy puts there),
// and a change count that grows by one at every write, by this program or another, also when the
// contents are the same. Main thread.
class Pasteboard {
 public:
  static Pasteboard& general();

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
};

class PasteboardBackend {
 public:
  virtual ~PasteboardBackend() = default;
  virtual std::optional<std::string> pasteboardString() const = 0;
  virtual std::vector<fs::URL> pasteboardFileURLs() const = 0;
  // Replaces the contents with the text alone (nothing empties them); the new change count, or
  // nothing when the pasteboard refuses the write.
  virtual std::optional<std::int64_t> setPasteboardString(std::optional<std::string> text) = 0;
  virtual std::int64_t pasteboardChangeCount() const = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
PasteboardBackend* pasteboardBackend();

}  // namespace host::system
