#include "host/system/Pasteboard.h"

#include "host/core/ProcessGlobals.h"

namespace host::system {

PasteboardBackend* pasteboardBackend() { return core::ProcessGlobals::backends().pasteboard; }

Pasteboard& Pasteboard::general() {
  static Pasteboard pasteboard;
  return pasteboard;
}

std::optional<std::string> Pasteboard::string() const {
  return pasteboardBackend() ? pasteboardBackend()->pasteboardString() : std::nullopt;
}

std::vector<fs::URL> Pasteboard::fileURLs() const {
  return pasteboardBackend() ? pasteboardBackend()->pasteboardFileURLs() : std::vector<fs::URL>{};
}

bool Pasteboard::setString(const std::string& text) {
  return pasteboardBackend() && pasteboardBackend()->setPasteboardString(text).has_value();
}

std::int64_t Pasteboard::clearContents() {
  if (!pasteboardBackend()) return 0;
  return pasteboardBackend()->setPasteboardString(std::nullopt).value_or(pasteboardBackend()->pasteboardChangeCount());
}

std::int64_t Pasteboard::changeCount() const {
  return pasteboardBackend() ? pasteboardBackend()->pasteboardChangeCount() : 0;
}

}  // namespace host::system
