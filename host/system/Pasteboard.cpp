#include "host/system/Pasteboard.h"

namespace host::system {
namespace {
PasteboardBackend* currentBackend = nullptr;
}

void setPasteboardBackend(PasteboardBackend* backend) { currentBackend = backend; }

Pasteboard& Pasteboard::general() {
  static Pasteboard pasteboard;
  return pasteboard;
}

std::optional<std::string> Pasteboard::string() const {
  return currentBackend ? currentBackend->pasteboardString() : std::nullopt;
}

std::int64_t Pasteboard::setString(const std::string& text) {
  return currentBackend ? currentBackend->setPasteboardString(text) : 0;
}

std::int64_t Pasteboard::clearContents() { return currentBackend ? currentBackend->setPasteboardString(std::nullopt) : 0; }

std::int64_t Pasteboard::changeCount() const { return currentBackend ? currentBackend->pasteboardChangeCount() : 0; }

}  // namespace host::system
