#include "host/ui/Cursor.h"

#include "host/ui/Backend.h"

namespace host::ui {

std::optional<Cursor> Cursor::currentSystemCursor() {
  auto* desktop = backend();
  if (!desktop) return std::nullopt;
  return desktop->currentSystemCursor();
}

}  // namespace host::ui
