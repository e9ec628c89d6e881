#pragma once

#include <memory>

#include "host/core/RunLoop.h"
#include "host/gfx/Geometry.h"
#include "host/ui/View.h"
#include "main/app/ClockFaces.h"

namespace velmora {

// The Dock icon's content: one of the clock or launcher faces, drawn live. The clock faces redraw
// on a timer of their own (every second, or every whole minute for the digital face); the launcher
// faces only when something changes. Main thread.
class ClockView : public host::ui::View {
 public:
  // The face stored under "ClockFace" (the glass launcher face when absent or unrecognised), with
  // its timer running.
  static std::shared_ptr<ClockView> make(host::gfx::Rect frame);
  explicit ClockView(host::gfx::Rect frame);
  ~ClockView() override;

  ClockFace face() const { return face_; }
  // Every assignment, also of the same face, stores it, restarts the timer for it and redisplays
  // the Dock tile.
  void setFace(ClockFace face);
  // The timer's action: the Dock tile redisplays.
  void updateClock();
  // Replaces the timer with the one the face needs, or none.
  void scheduleClockTimer();

  void viewDidChangeEffectiveAppearance() override;
  void drawRect(host::gfx::Rect dirtyRect) override;

  // The repeating redraw timer of the current face; none for the launcher faces.
  std::shared_ptr<host::core::Timer> timer;

 private:
  ClockFace face_ = ClockFace::launcherGlass;
};

}  // namespace velmora
