#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host::system {

// The general pasteboard: plain text and a change count that grows with every change, by this
// program or another. Main thread.
class Pasteboard {
 public:
  static Pasteboard& general();

  std::optional<std::string> string() const;
  // Clears the pasteboard and puts the text on it; returns the new change count.
  std::int64_t setString(const std::string& text);
  std::int64_t clearContents();
  std::int64_t changeCount() const;
};

class PasteboardBackend {
 public:
  virtual ~PasteboardBackend() = default;
  virtual std::optional<std::string> pasteboardString() const = 0;
  virtual std::int64_t setPasteboardString(std::optional<std::string> text) = 0;
  virtual std::int64_t pasteboardChangeCount() const = 0;
};
// The backend installed now (`core::ProcessGlobals`); null when none is.
PasteboardBackend* pasteboardBackend();

}  // namespace host::system
