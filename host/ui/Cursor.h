#pragma once

#include <optional>
#include <vector>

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
  // The open hand (something that can be dragged) and the closed hand (something being dragged).
  static Cursor openHand() { return {{8, 8}, {16, 16}}; }
  static Cursor closedHand() { return {{8, 8}, {16, 16.5}}; }

  // The program's cursor stack, as the platform keeps one: a pushed cursor shows until it is popped.
  // The simulated pointer's picture does not follow it; the stack is only recorded, for tests and
  // the runner. Popping an empty stack does nothing. Main thread.
  void push() const;
  static void pop();
  // The pushed cursors, bottom first.
  static std::vector<Cursor> pushedCursors();

  // The cursor the system shows now, whichever application set it; nothing when the system tells
  // none (no desktop behind the host). Main thread.
  static std::optional<Cursor> currentSystemCursor();

  bool operator==(const Cursor&) const = default;
};

}  // namespace host::ui
