#pragma once

#include <optional>

#include "host/gfx/Geometry.h"

namespace host::ui {

// The cursor the system shows now: its hot spot in its image (origin top left) and its image's size,
// in points.
struct SystemCursor {
  gfx::Point hotSpot;
  gfx::Size imageSize;
  bool operator==(const SystemCursor&) const = default;
};

// The current system cursor; nothing when it cannot be read (no desktop behind the host). Main thread.
std::optional<SystemCursor> currentSystemCursor();

}  // namespace host::ui
