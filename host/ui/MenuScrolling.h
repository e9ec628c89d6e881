#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/gfx/Font.h"
#include "host/gfx/Geometry.h"
#include "host/ui/View.h"

namespace host::ui {

// A menu level taller than the room it has: the strips of its scroll arrows, and how fast resting on
// one scrolls (a row at each step).
inline constexpr double kMenuScrollArrowHeight = 18;
inline constexpr double kMenuScrollStepInterval = 0.1;

struct MenuLevelHeight {
  double height = 0;
  bool scrolls = false;
};
// The height a level measured `measured` points tall gets where `room` points are free: `room` when it
// is taller and the room holds both arrows with a row of `rowHeight` between them (it scrolls then),
// else `measured`.
MenuLevelHeight menuLevelHeight(double measured, double room, double rowHeight);

// How far a scrolling level's rows lie scrolled after scrolling by `points` (positive towards the top)
// from `offset`: never above the first row, never past the last (`rowsHeight` of rows shown
// `shownHeight` at a time).
double scrolledMenuOffset(double offset, double points, double rowsHeight, double shownHeight);

class MenuScroller;

// The rows of a scrolling level, between its arrows: shows the part scrolled to and clips the rest.
// The wheel scrolls it.
class MenuScrollRowsView : public View {
 public:
  MenuScrollRowsView(std::weak_ptr<MenuScroller> scroller, gfx::Rect frame)
      : View(frame), scroller_(std::move(scroller)) {}
  bool isFlipped() const override { return true; }
  bool clipsToBounds() const override { return true; }
  void scrollWheel(const Event& event) override;

 private:
  std::weak_ptr<MenuScroller> scroller_;
};

// The arrow at the top or the bottom edge of a scrolling level: while the pointer rests on it the level
// scrolls a row at a time that way.
class MenuScrollArrowView : public View {
 public:
  MenuScrollArrowView(std::weak_ptr<MenuScroller> scroller, bool towardsTop, gfx::Font font, gfx::Rect frame)
      : View(frame), scroller_(std::move(scroller)), towardsTop_(towardsTop), font_(std::move(font)) {}
  ~MenuScrollArrowView() override;
  void updateTrackingAreas() override;
  void mouseEntered(const Event& event) override;
  void mouseExited(const Event& event) override;
  void scrollWheel(const Event& event) override;
  void drawRect(gfx::Rect dirtyRect) override;
  void stopScrolling();

 private:
  std::weak_ptr<MenuScroller> scroller_;
  const bool towardsTop_;
  const gfx::Font font_;
  std::shared_ptr<TrackingArea> area_;
  std::shared_ptr<core::Timer> timer_;
};

// The scrolling of one menu level: its rows in their clip view between two arrows, each row view with
// its place before scrolling, and how far they are scrolled. It opens scrolled to the first row.
// Main thread.
class MenuScroller {
 public:
  // Puts the clip view and the arrows across a flipped content view `size` big; the rows are
  // `rowsHeight` tall in all and an arrow step scrolls by `step`.
  static std::shared_ptr<MenuScroller> make(View& content, gfx::Size size, double rowsHeight, double step,
                                            const gfx::Font& arrowFont);

  // Adds a view laid out in the rows' coordinates (the first row at 0) to the clip view.
  void place(const std::shared_ptr<View>& view);
  // Scrolls by `points` (positive towards the top) as far as the rows go; the arrows show where more
  // rows lie. Answers whether anything moved.
  bool scrollBy(double points);
  double offset() const { return offset_; }
  double step() const { return step_; }
  // Whether a row whose rectangle on the screen (framework coordinates) is `screenRect` shows: its
  // middle lies in the part of the rows between the arrows. A row scrolled out of sight has no place
  // to point at.
  bool shows(gfx::Rect screenRect) const;
  const std::shared_ptr<MenuScrollRowsView>& rowsView() const { return rows_; }

 private:
  MenuScroller(double rowsHeight, double step) : rowsHeight_(rowsHeight), step_(step) {}

  const double rowsHeight_;
  const double step_;
  double offset_ = 0;
  std::shared_ptr<MenuScrollRowsView> rows_;
  std::shared_ptr<MenuScrollArrowView> up_;
  std::shared_ptr<MenuScrollArrowView> down_;
  std::vector<std::pair<std::shared_ptr<View>, double>> placed_;
};

}  // namespace host::ui
