#pragma once

#include <optional>

#include "host/gfx/Geometry.h"

namespace host::ui {

// A cursor as the system shows it: where its hot spot lies in its image (points from the image's
// top-left corner), and the image's size.
struct Cursor {
  gfx::Point hotSpot;
  gfx::Size imageSize;

  // The system's arrow, and its pointing hand (over a link or a choice that takes a click).
  static Cursor arrow() { return {{4, 4}, {17, 23}}; }
  static Cursor pointingHand() { return {{6, 1}, {18, 21}}; }

  // The cursor the system shows now, whichever application set it; nothing when the system tells
  // none (no desktop behind the host). Main thread.
  static std::optional<Cursor> currentSystemCursor();

  bool operator==(const Cursor&) const = default;
};

}  // namespace host::ui
