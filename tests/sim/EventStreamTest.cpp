/*
 * Sends simulated clicks through chains of event taps and compares what the taps saw with an
 * expected log. RecordingTap values describe the taps; makeTaps turns them into live ones that
 * share the fixture's log, and press posts a click and counts what reached the viewer. For each
 * event a tap gets, record logs it, passes virtual time on the main run loop and picks the answer.
 * The log and the count together show the order of the taps, the effect of their answers and the
 * moment a tap is disabled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/events/EventTap.h"
#include "sim/Desktop.h"
#include "support/DesktopFixture.h"

namespace event_stream_test {

using host::events::Event;
using host::events::EventTap;
using host::events::EventType;
using host::events::TapPlacement;

namespace {

enum class Answer { pass, drop, postDownstream };

// A tap that writes what its callback sees into a shared log, takes `seconds` of virtual time over
// each event and answers as told.
struct RecordingTap {
  std::string name;
  TapPlacement placement = TapPlacement::tailAppend;
  bool listenOnly = false;
  Answer answer = Answer::pass;
  double seconds = 0;
  // Set by makeTaps and not owned. The taps of a test point at the same log, so it also shows the
  // order between them.
  std::vector<std::string>* log = nullptr;
  std::shared_ptr<EventTap> tap{};
  std::shared_ptr<host::core::RunLoopSource> source{};
};

std::string describe(EventType type) {
  switch (type) {
    case EventType::tapDisabledByTimeout:
      return "disabled by time-out";
    case EventType::tapDisabledByUserInput:
      return "disabled by user input";
    case EventType::keyDown:
      return "key";
    default:
      return "press";
  }
}

std::shared_ptr<Event> record(host::events::TapProxy proxy, EventType type, const std::shared_ptr<Event>& event,
                              void* info) {
  auto& tap = *static_cast<RecordingTap*>(info);
  tap.log->push_back(tap.name + ": " + describe(type));
  // A notice of disabling is logged and handed back at once, so it takes no virtual time and posts
  // nothing.
  if (type == EventType::tapDisabledByTimeout || type == EventType::tapDisabledByUserInput) return event;
  host::core::RunLoop::main().passTime(tap.seconds);
  if (tap.answer == Answer::drop) return nullptr;
  // The key is posted while the press is still held in this callback, so a tap further down logs
  // the key before the press. The check on keyDown keeps a key from causing another key.
  if (tap.answer == Answer::postDownstream && type != EventType::keyDown)
    host::events::tapPostEvent(proxy, Event::createKeyboardEvent(nullptr, 0, true));
  return event;
}

class EventStreamTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    return R"({"apps": [{"bundleID": "com.example.Viewer", "name": "Viewer", "frontmost": true,
                         "windows": [{"frame": [100, 100, 600, 600]}]}]})";
  }

  // Makes the taps, in order, each with its source in the main run loop.
  void makeTaps(std::vector<RecordingTap>& taps) {
    // By reference, because &t becomes the callback's info: the vector must not be resized or
    // destroyed while its taps can still be called.
    for (auto& t : taps) {
      t.log = &log;
      t.tap = EventTap::create(
          t.placement, t.listenOnly ? host::events::TapOptions::listenOnly : host::events::TapOptions::defaultTap,
          ~std::uint64_t{0}, record, &t);
      ASSERT_TRUE(t.tap);
      t.source = t.tap->createRunLoopSource();
      host::core::RunLoop::main().addSource(t.source, host::core::Modes::common());
    }
  }
  // A left press over the viewer; answers how many presses reached it.
  std::size_t press() {
    host::events::post(host::events::TapLocation::hid,
                       Event::createMouseEvent(nullptr, EventType::leftMouseDown, {300, 300}, 0));
    std::size_t presses = 0;
    // The comparison adds 1 or 0, so a key that a tap posted is not counted as a press.
    for (const auto& event : desktop->takeDeliveredEvents()) presses += event.type == EventType::leftMouseDown;
    return presses;
  }

  std::vector<std::string> log;
};

TEST_F(EventStreamTest, TapsSeeAnEventInPlacementOrderAndTheirAnswersDecideWhatGoesOn) {
  struct Case {
    const char* name;
    std::vector<RecordingTap> taps;
    std::vector<std::string> log;
    std::size_t delivered;
  };
  const auto head = TapPlacement::headInsert;
  // Creation order matters: A appended, B put at the head and C appended are called as B, A, C.
  std::vector<Case> cases{
      {"all pass", {{"A"}, {"B", head}, {"C"}}, {"B: press", "A: press", "C: press"}, 1},
      {"one drops", {{"A", head, false, Answer::drop}, {"B"}}, {"A: press"}, 0},
      {"a listener cannot drop", {{"A", head, true, Answer::drop}, {"B"}}, {"A: press", "B: press"}, 1},
      {"posted from a tap goes on below it",
       {{"A"}, {"B", TapPlacement::tailAppend, false, Answer::postDownstream}, {"C"}},
       {"A: press", "B: press", "C: key", "C: press"},
       1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    makeTaps(c.taps);
    EXPECT_EQ(press(), c.delivered);
    EXPECT_EQ(log, c.log);
    // Takes the taps out of the stream, so the next case starts with none.
    for (auto& t : c.taps) t.tap->invalidate();
    EXPECT_TRUE(desktop->eventStream().taps().empty());
  }
}

TEST_F(EventStreamTest, ACallbackSlowerThanOneSecondOfVirtualTimeGetsItsTapDisabledByTimeout) {
  struct Case {
    double seconds;
    bool disabled;
  };
  // The limit itself is still allowed: 1.0 leaves the tap enabled, 1.01 disables it.
  for (const auto& c : {Case{0.5, false}, Case{1.0, false}, Case{1.01, true}, Case{6, true}}) {
    SCOPED_TRACE(c.seconds);
    log.clear();
    std::vector<RecordingTap> taps{{"slow", TapPlacement::tailAppend, false, Answer::pass, c.seconds}, {"next"}};
    makeTaps(taps);
    // The slow tap's answer still goes on; once disabled, the tap sees nothing more.
    EXPECT_EQ(press(), 1u);
    EXPECT_EQ(press(), 1u);
    // Two presses are logged here. At 1.01 s: slow press, slow time-out, next press, next press.
    // At 1.0 s: slow, next, slow, next.
    std::vector<std::string> expected{"slow: press"};
    if (c.disabled) expected.push_back("slow: disabled by time-out");
    expected.push_back("next: press");
    if (!c.disabled) expected.push_back("slow: press");
    expected.push_back("next: press");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(taps[0].tap->isEnabled(), !c.disabled);
    for (auto& t : taps) t.tap->invalidate();
  }
}

TEST_F(EventStreamTest, TheSystemDisablesATapOnceAndATapNeedsItsSourceAndTrust) {
  std::vector<RecordingTap> taps{{"A"}};
  makeTaps(taps);
  auto& stream = desktop->eventStream();
  stream.disable(taps[0].tap, EventType::tapDisabledByUserInput);
  // The tap is already disabled, so this call adds no second notice and the log keeps just the
  // first reason.
  stream.disable(taps[0].tap, EventType::tapDisabledByTimeout);
  EXPECT_EQ(press(), 1u);
  EXPECT_EQ(log, std::vector<std::string>{"A: disabled by user input"});

  // Enabled again, but with its source out of every mode, the tap sees nothing.
  log.clear();
  taps[0].tap->enable(true);
  // No addSource follows this call, and the press then leaves the log empty although makeTaps had
  // added an earlier source.
  auto source = taps[0].tap->createRunLoopSource();
  EXPECT_EQ(press(), 1u);
  EXPECT_TRUE(log.empty());

  // An untrusted program gets no tap.
  desktop->trusted = false;
  EXPECT_FALSE(EventTap::create(TapPlacement::headInsert, host::events::TapOptions::defaultTap, ~std::uint64_t{0},
                                record, &taps[0]));
  // The one tap left is A from makeTaps; the refused one was not entered in the stream.
  EXPECT_EQ(stream.taps().size(), 1u);
}

}  // namespace

}  // namespace event_stream_test
