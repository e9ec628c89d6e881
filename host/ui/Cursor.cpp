#include "host/ui/Cursor.h"

#include "host/ui/Backend.h"

namespace host::ui {

std::optional<SystemCursor> currentSystemCursor() {
  auto b = backend();
  return b ? b->currentSystemCursor() : std::nullopt;
}

}  // namespace host::ui
