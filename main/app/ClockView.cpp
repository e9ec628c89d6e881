/*
 * Keeps a face drawn in the Dock tile, with a timer matched to that face. The chosen face comes
 * from the defaults at construction and is written back by setFace. Timer ticks, face changes and
 * appearance changes all mark the view dirty and ask the Dock tile to display, and drawRect then
 * reads the clock afresh, so no time is kept between drawings.
 */
#include "main/app/ClockView.h"

#include "host/core/Calendar.h"
#include "host/defaults/Defaults.h"
#include "host/ui/Appearance.h"
#include "host/ui/Application.h"
#include "host/ui/DockTile.h"

namespace velmora {

namespace {

constexpr const char* kClockFaceKey = "ClockFace";

void displayDockTile() { host::ui::Application::shared().dockTile().display(); }

// The formatter every digital face shares, made once.
const host::core::DateFormatter& timeFormatter() {
  // Allocated once and never deleted, so it stays valid until the process ends.
  static const auto* formatter = [] {
    auto* made = new host::core::DateFormatter;
    made->dateFormat = "HH:mm";
    return made;
  }();
  return *formatter;
}

}  // namespace

std::shared_ptr<ClockView> ClockView::make(host::gfx::Rect frame) {
  auto view = std::make_shared<ClockView>(frame);
  // Scheduling calls shared_from_this, which needs an owning shared pointer, so it can't be done
  // in the constructor.
  view->scheduleClockTimer();
  return view;
}

ClockView::ClockView(host::gfx::Rect frame) : View(frame) {
  const auto stored = host::defaults::Defaults::standard()->stringForKey(kClockFaceKey);
  face_ = (stored ? clockFaceFromString(*stored) : std::nullopt).value_or(ClockFace::launcherGlass);
}

ClockView::~ClockView() {
  if (timer) timer->invalidate();
}

void ClockView::setFace(ClockFace face) {
  face_ = face;
  host::defaults::Defaults::standard()->set(kClockFaceKey, std::string(toString(face)));
  // Must follow the assignment of face_, because the schedule is chosen from it.
  scheduleClockTimer();
  setNeedsDisplay(true);
  displayDockTile();
}

void ClockView::updateClock() {
  setNeedsDisplay(true);
  displayDockTile();
}

void ClockView::viewDidChangeEffectiveAppearance() {
  View::viewDidChangeEffectiveAppearance();
  setNeedsDisplay(true);
  displayDockTile();
}

void ClockView::scheduleClockTimer() {
  // The old timer is stopped before it is dropped, so that two timers never drive the same view. A
  // launcher face then returns below with none.
  if (timer) timer->invalidate();
  timer.reset();
  const auto now = host::core::Date::now();
  host::core::DateComponents wholeMinute;
  // Asks for the next moment whose seconds are 0: from 10:15:42 that is 10:16:00.
  wholeMinute.second = 0;
  const auto schedule = clockTimerSchedule(face_, now, host::core::Calendar::current().nextDate(now, wholeMinute));
  if (!schedule) return;
  // The timer's block holds the view weakly. A strong pointer would form a cycle, view to timer to
  // block to view, and the view would never be destroyed.
  std::weak_ptr<ClockView> weakSelf = std::static_pointer_cast<ClockView>(shared_from_this());
  timer = host::core::Timer::make(schedule->firstFire, schedule->interval, true, [weakSelf](host::core::Timer& fired) {
    if (auto self = weakSelf.lock())
      self->updateClock();
    else
      fired.invalidate();
  });
  host::core::RunLoop::main().addTimer(timer, host::core::Modes::common());
}

void ClockView::drawRect(host::gfx::Rect dirtyRect) {
  View::drawRect(dirtyRect);
  const bool dark = host::ui::bestMatch(host::ui::Application::shared().effectiveAppearance(),
                                        {host::ui::AppearanceName::darkAqua, host::ui::AppearanceName::aqua}) ==
                    host::ui::AppearanceName::darkAqua;
  ClockTime time;
  if (face_ != ClockFace::launcherGlass && face_ != ClockFace::launcherSolid) {
    // One reading supplies the hands and the text, so they can't disagree across a minute change.
    // Launcher faces keep the empty time, which their drawing doesn't use.
    const auto now = host::core::Date::now();
    const auto calendar = host::core::Calendar::current();
    time.hour = calendar.component(host::core::CalendarComponent::hour, now);
    time.minute = calendar.component(host::core::CalendarComponent::minute, now);
    time.second = calendar.component(host::core::CalendarComponent::second, now);
    time.text = timeFormatter().string(now);
  }
  drawClockFace(face_, bounds(), dark, time);
}

}  // namespace velmora
