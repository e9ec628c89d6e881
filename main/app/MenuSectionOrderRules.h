#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/gfx/Geometry.h"
#include "main/settings/SettingsModel.h"

namespace velmora {

// The decisions of the menu layout editor, kept apart from its views.

// The icon groups of the editor: 0 editing, 1 utilities, 2 desktop. An icon button's tag is its
// group's number plus 1.
enum class IconGroup { editing = 0, utilities = 1, desktop = 2 };
struct IconEntry {
  const char* name;    // the canonical button name
  const char* symbol;  // the system symbol shown
};
const std::vector<IconEntry>& iconGroupEntries(IconGroup group);
// The group an icon button's tag and name stand for: nothing for a tag outside 1 to 3 or a name
// outside that tag's group.
std::optional<IconGroup> iconGroupForPress(long tag, std::string_view name);

class MenuCustomisation;

// An icon button pressed: flips the button (and its partner) in the customisation. When its group is
// off, every button of the group is hidden first, so that the pressed one (with its partner) is the
// only one shown once the caller switches the group on. Answers whether the group must be switched
// on.
bool applyIconPress(MenuCustomisation& customisation, IconGroup group, std::string_view name, bool groupOn);

// A press on a card: a short click on the control under it, or a drag of the whole card once the
// pointer has moved 5 points or the press has lasted 0.26 s. Fed the events of the tracking loop in
// order, it says what each one does.
class SectionPressTracker {
 public:
  static constexpr double holdToDrag = 0.26;
  static constexpr double moveToDrag = 5;

  enum class Step { beginDrag, moveDrag, endDrag, shortClick };
  struct Action {
    Step step;
    host::gfx::Point point;  // the press point (surface) for a click; window points otherwise
    bool operator==(const Action&) const = default;
  };

  SectionPressTracker(host::gfx::Point pressPoint, host::gfx::Point pressWindowPoint, double pressTime)
      : press_(pressPoint), pressWindow_(pressWindowPoint), deadline_(pressTime + holdToDrag) {}

  // The time the loop waits until for the next event; none once the drag has begun.
  std::optional<double> deadline() const;
  bool isDragging() const { return dragging_; }
  bool isFinished() const { return finished_; }

  // The wait ended at the deadline without an event.
  std::vector<Action> deadlinePassed();
  // A left-button dragged event: its point in the surface's and in the window's coordinates, and
  // the time it came.
  std::vector<Action> dragged(host::gfx::Point point, host::gfx::Point windowPoint, double now);
  // The button came up; the loop ends.
  std::vector<Action> released(host::gfx::Point windowPoint);

 private:
  host::gfx::Point press_;
  host::gfx::Point pressWindow_;
  double deadline_;
  bool dragging_ = false;
  bool finished_ = false;
};

// Where the gap goes while a card is dragged: before the first other card whose vertical centre
// lies below the pointer, or at the end. The centres and the pointer are in the panel's
// coordinates, whose y grows upwards unless it is flipped.
std::size_t sectionDropIndex(const std::vector<double>& otherCentres, double pointerY, bool flipped);

// The order after a card of a section was dropped where the gap stood; nothing when it is unchanged
// (dropped where it started) or the section is not in the order.
std::optional<std::vector<MenuSection>> sectionOrderAfterDrop(std::vector<MenuSection> order, MenuSection section,
                                                              std::size_t gapIndex);

// The card's cursor areas: the arrow over each checkbox rectangle (clipped to the bounds), the open
// hand over what is left of the bounds, cut into rectangles.
struct CursorAreas {
  std::vector<host::gfx::Rect> arrow;
  std::vector<host::gfx::Rect> openHand;
};
CursorAreas sectionCursorAreas(host::gfx::Rect bounds, const std::vector<host::gfx::Rect>& checkboxes);

}  // namespace velmora
