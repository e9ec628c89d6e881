#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Appearance.h"
#include "host/ui/Cursor.h"

namespace host::ui {

class Alert;

// A display as the desktop describes it, in event coordinates (origin top left of the main display).
struct DisplayDescription {
  gfx::Rect frame;
  double menuBarHeight = 24;
  double safeAreaTop = 0;
  // The display's number ("NSScreenNumber").
  std::uint32_t displayID = 0;
};

// What the desktop behind the host supplies to the toolkit: the user's answers to modal questions,
// and word of what the program shows.
class Backend {
 public:
  virtual ~Backend() = default;
  // The alert is on screen; answers the index of the button the user chooses.
  virtual int answerAlert(const Alert& alert) = 0;
  virtual void applicationActivated() {}
  // The program asked for the system's alert sound.
  virtual void beep() {}
  // The displays, main first.
  virtual std::vector<DisplayDescription> displays() const = 0;
  virtual bool menuBarVisible() const { return true; }
  // The pointer, in event coordinates.
  virtual gfx::Point pointerLocation() const = 0;
  // The cursor the system shows now.
  virtual std::optional<Cursor> currentSystemCursor() const { return std::nullopt; }
  // Where the program's status items end in the menu bar of the main display: the x (event
  // coordinates) of the left edge of the system's own extras. None while the menu bar is hidden.
  virtual std::optional<double> statusItemsTrailingEdge() const { return std::nullopt; }
  // The system's appearance (light or dark); none when the desktop does not say.
  virtual std::optional<AppearanceName> systemAppearance() const { return std::nullopt; }
};

// The backend installed now (`core::ProcessGlobals`); null when none is.
Backend* backend();

}  // namespace host::ui
