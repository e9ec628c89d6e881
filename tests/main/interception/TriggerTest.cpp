/*
 * Runs a table of mouse events through the tap's isTriggerDown, each row giving a button layout,
 * trigger mode, event, flags and app behaviour with the expected answer, then spot-checks
 * isTriggerUp, isTriggerDrag and the VelmoraEnabled default. One controller serves all the rows:
 * each row writes its layout and mode into the controller's settings just before the call, so the
 * predicate has to read them afresh. The host is reset and the defaults are swapped for in-memory
 * ones before that controller is built.
 */
#include <gtest/gtest.h>

#include "host/defaults/Defaults.h"
#include "host/events/Event.h"
#include "main/app/VelmoraController.h"
#include "sim/Desktop.h"

namespace trigger_test {

using host::events::Event;
using host::events::EventType;
using namespace velmora;

namespace {

// The flags are set after creation, so the event carries exactly the row's flags. Type and button
// are independent, and the location is fixed because the table does not vary it.
std::shared_ptr<Event> mouse(EventType type, std::int64_t button, host::events::EventFlags flags) {
  auto event = Event::createMouseEvent(nullptr, type, {0, 0}, button);
  event->setFlags(flags);
  return event;
}

TEST(TriggerPredicates, ByLayoutModeModifiersAndBehaviour) {
  sim::resetHost();
  host::defaults::Defaults::setStandard(host::defaults::Defaults::inMemory());
  constexpr auto opt = host::events::kFlagOption, ctl = host::events::kFlagControl;
  using B = AppMenuBehaviour;
  struct Case {
    MouseButtonLayout layout;
    MenuTriggerMode mode;
    EventType type;
    std::int64_t button;
    host::events::EventFlags flags;
    B behaviour;
    bool down;
  };
  // Option swaps the two "first" behaviours: velmoraFirst triggers without it and not with it,
  // macOSFirst the other way round. In optionRightClick mode velmoraFirst needs Option instead.
  // With threeButton only button 2 triggers, so neither button 3 nor the right button does.
  const Case cases[] = {
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, 0, B::velmoraFirst,
       true},
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, 0, B::velmoraOnly,
       true},
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, 0, B::macOSFirst,
       false},
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, opt, B::macOSFirst,
       true},
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, opt, B::velmoraFirst,
       false},
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, 0, B::macOSOnly, false},
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, 0, B::ignoreApplication,
       false},
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, ctl, B::velmoraFirst,
       false},
      {MouseButtonLayout::twoButton, MenuTriggerMode::optionRightClick, EventType::rightMouseDown, 1, 0,
       B::velmoraFirst, false},
      {MouseButtonLayout::twoButton, MenuTriggerMode::optionRightClick, EventType::rightMouseDown, 1, opt,
       B::velmoraFirst, true},
      {MouseButtonLayout::twoButton, MenuTriggerMode::rightClick, EventType::otherMouseDown, 2, 0, B::velmoraFirst,
       false},
      {MouseButtonLayout::threeButton, MenuTriggerMode::rightClick, EventType::otherMouseDown, 2, 0, B::velmoraFirst,
       true},
      {MouseButtonLayout::threeButton, MenuTriggerMode::rightClick, EventType::otherMouseDown, 3, 0, B::velmoraFirst,
       false},
      {MouseButtonLayout::threeButton, MenuTriggerMode::rightClick, EventType::rightMouseDown, 1, 0, B::velmoraFirst,
       false},
  };
  VelmoraController c;
  for (const auto& k : cases) {
    c.settings.mouseButtonLayout = k.layout;
    c.settings.menuTriggerMode = k.mode;
    // The type goes in twice, as the argument and inside the event; both come from the same row,
    // so they agree.
    EXPECT_EQ(c.tap->isTriggerDown(k.type, *mouse(k.type, k.button, k.flags), k.behaviour), k.down)
        << static_cast<int>(k.type) << " flags " << k.flags << " behaviour " << toString(k.behaviour);
  }
  // Up and drag follow the same rule.
  c.settings.mouseButtonLayout = MouseButtonLayout::twoButton;
  c.settings.menuTriggerMode = MenuTriggerMode::rightClick;
  EXPECT_TRUE(c.tap->isTriggerUp(EventType::rightMouseUp, *mouse(EventType::rightMouseUp, 1, 0), B::velmoraFirst));
  EXPECT_TRUE(
      c.tap->isTriggerDrag(EventType::rightMouseDragged, *mouse(EventType::rightMouseDragged, 1, 0), B::velmoraFirst));
  // A press handed to isTriggerUp is refused, although the same button, layout and behaviour make
  // a release a trigger.
  EXPECT_FALSE(c.tap->isTriggerUp(EventType::rightMouseDown, *mouse(EventType::rightMouseDown, 1, 0), B::velmoraFirst));
  // With the own menu switched off, nothing is a trigger.
  host::defaults::Defaults::standard()->set("VelmoraEnabled", false);
  // The same input as the table's first row, which was a trigger there. Only the default has
  // changed since, so the predicate must notice a change made after the controller was built.
  EXPECT_FALSE(
      c.tap->isTriggerDown(EventType::rightMouseDown, *mouse(EventType::rightMouseDown, 1, 0), B::velmoraFirst));
  sim::resetHost();
}

}  // namespace

}  // namespace trigger_test
