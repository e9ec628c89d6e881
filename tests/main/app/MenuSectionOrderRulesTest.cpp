/*
 * Checks the rules behind the layout editor without opening a window. A press tracker is fed
 * pointer positions and times and answers with the steps to carry out, either one click or a drag
 * with a beginning and an end. The other tests cover what follows from a drag or a press: the
 * index a card is dropped at, the order that results, the button group an icon press belongs to
 * and what it stores, and the areas where each cursor shows.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/defaults/Defaults.h"
#include "main/actions/MenuCustomisation.h"
#include "main/app/MenuSectionOrderRules.h"

namespace menu_section_order_rules_test {

using host::gfx::Point;
using host::gfx::Rect;
using namespace velmora;
using Step = SectionPressTracker::Step;
using Action = SectionPressTracker::Action;

namespace {

TEST(SectionPressTracker, ClicksUnlessThePointerMovesFivePointsOrThePressLasts) {
  // The same press in two coordinate systems, here 100 and 200 apart, so a mix-up shows. A click
  // is reported at the first point, drag steps use the second.
  const Point press{10, 10}, pressWindow{110, 210};
  {
    SectionPressTracker t{press, pressWindow, 1.0};
    EXPECT_EQ(t.deadline(), 1.26);
    // The distance is measured in a straight line: 3 across and 3 up make about 4.24, under the
    // limit of 5, though the two sum to 6.
    EXPECT_TRUE(t.dragged({13, 13}, {113, 213}, 1.1).empty()) << "4.2 points is not a drag";
    // The click goes to the press point, wherever the release is.
    EXPECT_EQ(t.released({113, 213}), (std::vector<Action>{{Step::shortClick, press}}));
    EXPECT_TRUE(t.isFinished());
    // A finished tracker answers a further release with nothing, so one press cannot click twice.
    EXPECT_TRUE(t.released({0, 0}).empty());
  }
  {
    SectionPressTracker t{press, pressWindow, 1.0};
    // Exactly 5 points is enough. The drag begins at the press point, not where the pointer is
    // now, and the move to the present position follows in the same answer.
    EXPECT_EQ(t.dragged({10, 15}, {110, 215}, 1.01),
              (std::vector<Action>{{Step::beginDrag, pressWindow}, {Step::moveDrag, {110, 215}}}));
    EXPECT_EQ(t.deadline(), std::nullopt) << "a drag waits for its release however long it takes";
    EXPECT_EQ(t.dragged({10, 16}, {110, 216}, 9.0), (std::vector<Action>{{Step::moveDrag, {110, 216}}}));
    EXPECT_EQ(t.released({110, 230}), (std::vector<Action>{{Step::endDrag, {110, 230}}}));
  }
  {
    // Held still past the deadline: a drag without any movement.
    SectionPressTracker t{press, pressWindow, 1.0};
    EXPECT_EQ(t.deadlinePassed(), (std::vector<Action>{{Step::beginDrag, pressWindow}}));
    // The drag has already begun, so a second expiry must not begin it again.
    EXPECT_TRUE(t.deadlinePassed().empty());
    EXPECT_EQ(t.released(pressWindow), (std::vector<Action>{{Step::endDrag, pressWindow}}));
  }
  {
    // A small movement that arrives after the deadline also begins the drag.
    SectionPressTracker t{press, pressWindow, 1.0};
    // The time equals the deadline, 1.0 + 0.26, which already counts as passed, so a movement of 1
    // point is enough. Only the first step is compared here.
    EXPECT_EQ(t.dragged({11, 10}, {111, 210}, 1.26).front(), (Action{Step::beginDrag, pressWindow}));
  }
}

TEST(SectionPressTracker, EveryPressEndsInOneClickOrOneWholeDrag) {
  // A fixed seed, so that a failing run can be repeated.
  std::mt19937 random(24);
  for (int run = 0; run < 500; ++run) {
    SectionPressTracker t{{0, 0}, {0, 0}, 0};
    std::vector<Step> steps;
    double now = 0;
    for (int i = 0; i < 6 && !t.isFinished(); ++i) {
      // Six events of at most 0.1 s each can reach about 0.6 s, so some runs pass the 0.26 s
      // deadline and others end before it. Movements of up to 8 points likewise fall on both sides
      // of the 5 point limit.
      now += std::uniform_real_distribution<double>(0, 0.1)(random);
      std::vector<Action> actions;
      switch (random() % 3) {
        case 0:
          // Reported only when due, as a timer would do it. Once a drag has begun there is no
          // deadline, and this event does nothing.
          if (auto deadline = t.deadline(); deadline && now >= *deadline) actions = t.deadlinePassed();
          break;
        case 1: {
          const double d = std::uniform_real_distribution<double>(0, 8)(random);
          actions = t.dragged({d, 0}, {d, 0}, now);
          break;
        }
        default:
          actions = t.released({0, 0});
      }
      for (const auto& a : actions) steps.push_back(a.step);
    }
    // Six events may pass without a release, so one is added to bring the press to its end.
    if (!t.isFinished())
      for (const auto& a : t.released({0, 0})) steps.push_back(a.step);
    ASSERT_FALSE(steps.empty());
    if (steps.front() == Step::shortClick) {
      EXPECT_EQ(steps.size(), 1u);
    } else {
      EXPECT_EQ(steps.front(), Step::beginDrag);
      EXPECT_EQ(steps.back(), Step::endDrag);
      EXPECT_EQ(std::count(steps.begin(), steps.end(), Step::beginDrag), 1);
      EXPECT_EQ(std::count(steps.begin(), steps.end(), Step::endDrag), 1);
    }
  }
}

TEST(SectionDrag, TheGapGoesBeforeTheFirstCardBelowThePointer) {
  // Unflipped panel: y grows upwards, so the first card has the largest centre.
  const std::vector<double> centres{300, 200, 100};
  // The index is that of the first centre strictly below the pointer. At 250 that is 200, index 1.
  // At 200 the card's own centre no longer counts, which gives 2, and at 50 none is left, so the
  // index is the number of cards.
  const std::pair<double, std::size_t> cases[] = {{350, 0}, {250, 1}, {200, 2}, {150, 2}, {50, 3}, {-10, 3}};
  for (const auto& [pointer, index] : cases) EXPECT_EQ(sectionDropIndex(centres, pointer, false), index) << pointer;
  // Flipped, y grows downwards, so below means larger: the first centre beyond 60 is 90, at index
  // 2.
  EXPECT_EQ(sectionDropIndex({10, 50, 90}, 60, true), 2u);
  EXPECT_EQ(sectionDropIndex({}, 60, false), 0u);
}

TEST(SectionDrag, DroppingReordersUnlessTheCardStaysWhereItWas) {
  using enum MenuSection;
  const std::vector<MenuSection> order{quickActions,   fileFolderActions, applicationMenus,
                                       quickTagsFlags, customisedFolders, desktopControls};
  // The index counts places in the list without the dragged card. The third card put back at 2 is
  // where it was, while the first card needs 5, the length of what remains, to reach the end.
  EXPECT_EQ(sectionOrderAfterDrop(order, applicationMenus, 2), std::nullopt);
  EXPECT_EQ(sectionOrderAfterDrop(order, quickActions, 5),
            (std::vector<MenuSection>{fileFolderActions, applicationMenus, quickTagsFlags, customisedFolders,
                                      desktopControls, quickActions}));
  EXPECT_EQ(sectionOrderAfterDrop(order, desktopControls, 0),
            (std::vector<MenuSection>{desktopControls, quickActions, fileFolderActions, applicationMenus,
                                      quickTagsFlags, customisedFolders}));
  // An index past the end is held to the end, and a card that is not in the order gives no new
  // order.
  EXPECT_EQ(sectionOrderAfterDrop(order, quickActions, 99)->back(), quickActions);
  EXPECT_EQ(sectionOrderAfterDrop({quickActions}, desktopControls, 0), std::nullopt);
}

TEST(SectionIcons, APressCountsOnlyForAnEntryOfItsTagsGroup) {
  EXPECT_EQ(iconGroupForPress(1, "Undo"), IconGroup::editing);
  EXPECT_EQ(iconGroupForPress(2, "Mail Trash"), IconGroup::utilities);
  EXPECT_EQ(iconGroupForPress(3, "Desktop number"), IconGroup::desktop);
  // The tag selects the group and the name must be one of its entries, so a known name under
  // another group's tag counts for nothing.
  EXPECT_EQ(iconGroupForPress(2, "Undo"), std::nullopt);
  EXPECT_EQ(iconGroupForPress(0, "Undo"), std::nullopt);
  EXPECT_EQ(iconGroupForPress(4, "Undo"), std::nullopt);
  EXPECT_EQ(iconGroupEntries(IconGroup::desktop).size(), 5u);
}

TEST(SectionIcons, APressInASwitchedOffGroupLeavesOnlyThatButtonShown) {
  auto defaults = host::defaults::Defaults::inMemory();
  MenuCustomisation customisation{defaults};
  // The result is true because the group was off and has to come on; the presses further down,
  // with the group on, return false.
  EXPECT_TRUE(applyIconPress(customisation, IconGroup::desktop, "Next Desktop", false));
  std::vector<std::string> shown;
  for (const auto& entry : iconGroupEntries(IconGroup::desktop))
    if (customisation.isButtonShown(entry.name)) shown.push_back(entry.name);
  // The previous and next buttons are shown and hidden as a pair, so pressing one leaves both. The
  // desktop number is stored under a key of its own, apart from the list of disabled buttons.
  EXPECT_EQ(shown, (std::vector<std::string>{"Previous Desktop", "Next Desktop"}));
  EXPECT_EQ(defaults->object("ShowDesktopIdentifier"), host::defaults::Value(false));
  EXPECT_TRUE(defaults->hasObject("DisabledMenuButtons"));

  // With the group on a press only flips the button.
  EXPECT_FALSE(applyIconPress(customisation, IconGroup::desktop, "Desktop number", true));
  EXPECT_TRUE(customisation.isButtonShown("Desktop number"));
  EXPECT_FALSE(applyIconPress(customisation, IconGroup::editing, "Copy", true));
  EXPECT_FALSE(customisation.isButtonShown("Copy"));
}

TEST(SectionCursors, ArrowsOverCheckboxesAndTheOpenHandAroundThem) {
  const Rect bounds{{0, 0}, {100, 50}};
  // The second box sticks out of the bounds and is cut to 10 by 10. The third lies wholly outside
  // and leaves no area.
  auto areas = sectionCursorAreas(bounds, {{{10, 10}, {20, 10}}, {{90, 40}, {30, 30}}, {{200, 0}, {5, 5}}});
  EXPECT_EQ(areas.arrow, (std::vector<Rect>{{{10, 10}, {20, 10}}, {{90, 40}, {10, 10}}}));
  // The open-hand areas cover the rest exactly: their area plus the arrows' is the bounds'.
  double covered = 0;
  for (const auto& r : areas.openHand) {
    covered += r.size.width * r.size.height;
    for (const auto& a : areas.arrow) EXPECT_TRUE(r.intersection(a).isEmpty());
  }
  // The arrows take 20 × 10 = 200 and 10 × 10 = 100 of the 100 × 50 = 5000.
  EXPECT_DOUBLE_EQ(covered + 200 + 100, 5000);
  EXPECT_EQ(sectionCursorAreas(bounds, {}).openHand, std::vector<Rect>{bounds});
}

}  // namespace

}  // namespace menu_section_order_rules_test
