/*
 * Holds the menu editor's decisions as plain calculations on names, points and rectangles, leaving
 * the views to act on the answers. A press on an icon is first matched to its group and then
 * applied to the customisation. A press on a card runs through the tracker, whose drag steps lead
 * to a gap index and, on the drop, to a new section order; the gap index counts the other cards
 * only, and both functions depend on that.
 */
#include "main/app/MenuSectionOrderRules.h"

#include <algorithm>
#include <cmath>

#include "main/actions/MenuCustomisation.h"

namespace velmora {

const std::vector<IconEntry>& iconGroupEntries(IconGroup group) {
  static const std::vector<IconEntry> editing{{"Undo", "arrow.uturn.backward"}, {"Redo", "arrow.uturn.forward"},
                                              {"Select All", "square.dashed"},  {"Cut", "scissors"},
                                              {"Copy", "doc.on.doc"},           {"Paste", "clipboard"}};
  static const std::vector<IconEntry> utilities{{"Get Info", "info.circle"},
                                                {"New Folder", "folder.badge.plus"},
                                                {"Screenshot", "camera"},
                                                {"Mail Trash", "trash"},
                                                {"Show View Options", "eye"}};
  static const std::vector<IconEntry> desktop{{"Previous Desktop", "arrow.left"},
                                              {"Move Window to Previous Desktop", "arrow.left.to.line"},
                                              {"Desktop number", "display"},
                                              {"Move Window to Next Desktop", "arrow.right.to.line"},
                                              {"Next Desktop", "arrow.right"}};
  switch (group) {
    case IconGroup::editing:
      return editing;
    case IconGroup::utilities:
      return utilities;
    case IconGroup::desktop:
      return desktop;
  }
  return desktop;
}

std::optional<IconGroup> iconGroupForPress(long tag, std::string_view name) {
  // Checked before the cast so that only the three known groups can come out. Tag 2 with
  // "Screenshot" gives utilities; tag 1 with the same name gives nothing.
  if (tag < 1 || tag > 3) return std::nullopt;
  const auto group = static_cast<IconGroup>(tag - 1);
  const auto& entries = iconGroupEntries(group);
  const bool member = std::any_of(entries.begin(), entries.end(), [&](const IconEntry& e) { return e.name == name; });
  return member ? std::optional(group) : std::nullopt;
}

bool applyIconPress(MenuCustomisation& customisation, IconGroup group, std::string_view name, bool groupOn) {
  if (!groupOn) {
    // With the whole group hidden, the flip below can only turn the pressed button on. Without
    // this step, buttons left enabled earlier would reappear along with it.
    for (const auto& entry : iconGroupEntries(group)) {
      const auto canonical = canonicalMenuButtonName(entry.name);
      customisation.disabled.insert(canonical);
      // This button also has a setting of its own, which has to be turned off with it.
      if (canonical == "Desktop number") customisation.defaults->set(kShowDesktopIdentifier, false);
    }
    customisation.save();
  }
  customisation.toggleButtonShown(name);
  return !groupOn;
}

std::optional<double> SectionPressTracker::deadline() const {
  if (dragging_ || finished_) return std::nullopt;
  return deadline_;
}

std::vector<SectionPressTracker::Action> SectionPressTracker::deadlinePassed() {
  if (dragging_ || finished_) return {};
  // Marks the drag as begun, so later calls return nothing and dragged won't begin it a second
  // time.
  dragging_ = true;
  return {{Step::beginDrag, pressWindow_}};
}

std::vector<SectionPressTracker::Action> SectionPressTracker::dragged(host::gfx::Point point,
                                                                      host::gfx::Point windowPoint, double now) {
  if (finished_) return {};
  std::vector<Action> actions;
  if (!dragging_) {
    const double distance = std::hypot(point.x - press_.x, point.y - press_.y);
    // Either limit is enough to begin. A move of (3, 4) is exactly 5 points and starts the drag; a
    // shorter one starts it only from the deadline onwards.
    if (distance < moveToDrag && now < deadline_) return {};
    dragging_ = true;
    // The card starts from where it was pressed, and then follows this event.
    actions.push_back({Step::beginDrag, pressWindow_});
  }
  actions.push_back({Step::moveDrag, windowPoint});
  return actions;
}

// Takes no time, so a long press counts as a drag only if the loop reported the deadline before
// the release. A click is reported at the press point, even if the pointer moved slightly since.
std::vector<SectionPressTracker::Action> SectionPressTracker::released(host::gfx::Point windowPoint) {
  if (finished_) return {};
  finished_ = true;
  if (dragging_) return {{Step::endDrag, windowPoint}};
  return {{Step::shortClick, press_}};
}

// Expects the centres from the top card down. With y upwards, centres 300, 200, 100 and the
// pointer at 150, the first centre below it is the third, so the result is 2.
std::size_t sectionDropIndex(const std::vector<double>& otherCentres, double pointerY, bool flipped) {
  for (std::size_t i = 0; i < otherCentres.size(); ++i) {
    const bool below = flipped ? pointerY < otherCentres[i] : pointerY > otherCentres[i];
    if (below) return i;
  }
  return otherCentres.size();
}

std::optional<std::vector<MenuSection>> sectionOrderAfterDrop(std::vector<MenuSection> order, MenuSection section,
                                                              std::size_t gapIndex) {
  const auto at = std::find(order.begin(), order.end(), section);
  if (at == order.end()) return std::nullopt;
  const auto from = static_cast<std::size_t>(at - order.begin());
  // The gap is counted without the dragged card, so a gap equal to its old index puts it back
  // where it was.
  if (from == gapIndex) return std::nullopt;
  order.erase(at);
  // Removing first makes the gap index fit the shortened list. Moving B in A, B, C, D to gap 2
  // leaves A, C, D and gives A, C, B, D. A gap past the end is held to the end.
  const auto to = std::min(gapIndex, order.size());
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), section);
  return order;
}

CursorAreas sectionCursorAreas(host::gfx::Rect bounds, const std::vector<host::gfx::Rect>& checkboxes) {
  using host::gfx::Rect;
  CursorAreas areas;
  // Starts as the whole bounds and is cut by one checkbox after another; without checkboxes it
  // stays a single open hand rectangle.
  std::vector<Rect> remaining{bounds};
  for (const auto& checkbox : checkboxes) {
    const Rect c = checkbox.intersection(bounds);
    if (c.isEmpty()) continue;
    std::vector<Rect> next;
    for (const auto& r : remaining) {
      if (r.intersection(c).isEmpty()) {
        next.push_back(r);
        continue;
      }
      // Left and right of C over R's full height; below and above C over C's width.
      const double x0 = std::max(r.minX(), c.minX()), x1 = std::min(r.maxX(), c.maxX());
      // For a 100 by 40 area and a 20 by 20 box at (10, 10), the strips are 10 by 40, 70 by 40 and
      // two of 20 by 10, which with the box fill the area without overlapping.
      const Rect parts[] = {
          {{r.minX(), r.minY()}, {c.minX() - r.minX(), r.size.height}},
          {{c.maxX(), r.minY()}, {r.maxX() - c.maxX(), r.size.height}},
          {{x0, r.minY()}, {x1 - x0, c.minY() - r.minY()}},
          {{x0, c.maxY()}, {x1 - x0, r.maxY() - c.maxY()}},
      };
      // A box reaching past an edge of this piece gives a zero or negative size on that side, and
      // such strips are dropped.
      for (const auto& part : parts)
        if (part.size.width > 0 && part.size.height > 0) next.push_back(part);
    }
    remaining = std::move(next);
    areas.arrow.push_back(c);
  }
  areas.openHand = std::move(remaining);
  return areas;
}

}  // namespace velmora
