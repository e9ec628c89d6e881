#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/gfx/Geometry.h"
#include "host/ui/Cursor.h"

namespace host::ui {

class Alert;
class OpenPanel;
class Window;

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
  // A sheet (an alert's or an open panel's window) is now shown on a window. The desktop may answer
  // it at once (pressing one of an alert's buttons, `OpenPanel::choose` or `cancel`), or leave it
  // open to be answered later.
  virtual void sheetShown(Window& parent, Window& sheet) {
    (void)parent;
    (void)sheet;
  }
  // An application-modal open panel is on screen; the desktop answers it (`OpenPanel::choose` or
  // `cancel`) before this returns. A panel still open afterwards is cancelled.
  virtual void answerOpenPanel(OpenPanel& panel) { (void)panel; }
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
};

// The backend installed now (`core::ProcessGlobals`); null when none is.
Backend* backend();

}  // namespace host::ui
