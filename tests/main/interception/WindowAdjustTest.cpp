// Adjust on windows through the program's tap, with a listening tap behind it that records every event
// exactly as it leaves: the replayed title-bar drag, its ends, Safari's address field and the Finder's
// Command-click.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/core/Clock.h"
#include "host/core/RunLoop.h"
#include "host/events/EventTap.h"
#include "main/accessibility/AXReaders.h"
#include "main/app/VelmoraController.h"
#include "main/interception/WindowAdjust.h"
#include "sim/AccessibilityServer.h"
#include "sim/EventStream.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace window_adjust_test {

using host::events::Event;
using host::events::EventField;
using host::events::EventType;
using host::gfx::Point;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

constexpr auto kCommand = host::events::kFlagCommand;

// Every mouse event that passes the program's tap, as it passes.
class Recorder {
 public:
  // Appended at the tail and listening only, this tap sees an event after the program's tap has
  // dealt with it and cannot change it. Create a Recorder inside launch, when the program's own
  // tap is already in place.
  Recorder() {
    // The tap gets a bare pointer to this object, so a Recorder must stay where it was built for
    // as long as the tap is valid.
    tap_ = host::events::EventTap::create(host::events::TapPlacement::tailAppend, host::events::TapOptions::listenOnly,
                                          0x0E0000DE, &Recorder::record, this);
    source_ = tap_->createRunLoopSource();
    host::core::RunLoop::main().addSource(source_, host::core::Modes::common());
    tap_->enable(true);
  }
  // Invalidating the tap comes first: its callback writes through the bare pointer, which dangles
  // once the recorder is gone.
  ~Recorder() {
    tap_->invalidate();
    host::core::RunLoop::main().removeSource(source_, host::core::Modes::common());
  }
  // Hands over the list and leaves an empty one behind, so each call returns just what has passed
  // since the last. Tests also call it only to drop events they do not want to check.
  std::vector<std::shared_ptr<Event>> take() { return std::exchange(events_, {}); }

 private:
  static std::shared_ptr<Event> record(host::events::TapProxy, EventType, const std::shared_ptr<Event>& event,
                                       void* self) {
    // A copy is kept, so changes made to the event further on cannot alter what was recorded.
    static_cast<Recorder*>(self)->events_.push_back(event->copy());
    return event;
  }
  std::shared_ptr<host::events::EventTap> tap_;
  std::shared_ptr<host::core::RunLoopSource> source_;
  std::vector<std::shared_ptr<Event>> events_;
};

// A hardware event with every field the replay must carry over or reset.
void inject(sim::Desktop& desktop, EventType type, Point at, std::int64_t clickState = 1) {
  auto event = std::make_shared<Event>();
  event->setType(type);
  event->setLocation(at);
  event->setTimestamp(host::core::Clock::now());
  // Left types get button 0 and everything else gets button 1, so a replayed event showing button
  // 0 proves that the right button was rewritten.
  const std::int64_t button =
      type == EventType::leftMouseDown || type == EventType::leftMouseUp || type == EventType::leftMouseDragged ? 0 : 1;
  event->setIntegerValueField(EventField::mouseEventButtonNumber, button);
  event->setIntegerValueField(EventField::mouseEventNumber, 77);
  event->setIntegerValueField(EventField::mouseEventClickState, clickState);
  // 0.5 is neither of the pressures expected of a replay, 1.0 while pressed and 0.0 on release, so
  // a value merely passed through would fail the check. The non-zero deltas below serve the same
  // end where a reset to 0 is expected.
  event->setDoubleValueField(EventField::mouseEventPressure, 0.5);
  event->setIntegerValueField(EventField::mouseEventDeltaX, 2);
  event->setIntegerValueField(EventField::mouseEventDeltaY, -1);
  // The pointer moves before the event enters, so code that asks for the pointer rather than the
  // event's location gets the same point. The time-out test depends on this for the place of its
  // release.
  desktop.pointer = at;
  desktop.eventStream().enter(event);
}

// The fields of a replayed event that must be exactly so.
void expectReplayed(const Event& e, EventType type, Point at, double pressure, const char* what) {
  // Command must be the only flag, and event number 77 must survive from the injected event.
  // Pressure is compared exactly, which is sound because the expected values are 1.0 and 0.0.
  EXPECT_EQ(e.type(), type) << what;
  EXPECT_EQ(e.location(), at) << what;
  EXPECT_EQ(e.flags(), kCommand) << what;
  EXPECT_EQ(e.integerValueField(EventField::mouseEventButtonNumber), 0) << what;
  EXPECT_EQ(e.integerValueField(EventField::mouseEventNumber), 77) << what;
  EXPECT_EQ(e.integerValueField(EventField::mouseEventClickState), 1) << what;
  EXPECT_EQ(e.doubleValueField(EventField::mouseEventPressure), pressure) << what;
}

// Key events are left out, so that a test can compare the whole mouse sequence and catch a stray
// right-button event.
std::vector<sim::DeliveredEvent> editorMouseEvents(sim::Desktop& desktop) {
  std::vector<sim::DeliveredEvent> mouse;
  for (const auto& e : desktop.takeDeliveredEvents())
    if (e.type != EventType::keyDown && e.type != EventType::keyUp) mouse.push_back(e);
  return mouse;
}

const char* kEditor = R"({"apps": [
    {"kind": "editor", "frontmost": true, "windows": [{"title": "Untitled", "frame": [100, 100, 700, 600], "text": "hi"}]}]})";
// 10 points below the top edge of the editor's window, whose frame starts at y 100.
const Point kTitle{400, 110};

TEST(WindowAdjust, ATitleBarDragReplaysThePressAsCommandLeftEventsFromTwoPointsOn) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& desktop = *h.desktop;
    Recorder recorder;
    // Drops whatever was delivered during launch, so that the later comparison covers this gesture
    // alone.
    desktop.takeDeliveredEvents();
    inject(desktop, EventType::rightMouseDown, kTitle);
    // The drag is set up on the press already, though nothing is replayed until the pointer has
    // moved far enough.
    ASSERT_TRUE(h.controller().tap->adjustWindowDrag);
    // Moves of 1.5 and 1.3 give a straight-line distance of about 1.98, just under 2. Adding the
    // two axes would give 2.8, so this also pins down how the distance is measured.
    inject(desktop, EventType::rightMouseDragged, {401.5, 111.3});
    EXPECT_TRUE(recorder.take().empty()) << "nothing before 2 points";
    const double dragTime = host::core::Clock::now();
    // Exactly 2 points from the press, so the limit itself already starts the replay. This one
    // event yields two: the held-back press, then the drag.
    inject(desktop, EventType::rightMouseDragged, {402, 110});
    auto events = recorder.take();
    ASSERT_EQ(events.size(), 2u);
    expectReplayed(*events[0], EventType::leftMouseDown, kTitle, 1.0, "press");
    // The press keeps its original location but takes the time of the drag that released it. The
    // equality needs the clock to stand still between reading dragTime and the injection.
    EXPECT_EQ(events[0]->timestamp(), dragTime);
    EXPECT_EQ(events[0]->integerValueField(EventField::mouseEventDeltaX), 0);
    EXPECT_EQ(events[0]->integerValueField(EventField::mouseEventDeltaY), 0);
    expectReplayed(*events[1], EventType::leftMouseDragged, {402, 110}, 1.0, "drag");
    EXPECT_EQ(events[1]->integerValueField(EventField::mouseEventDeltaX), 2) << "a drag keeps its deltas";
    EXPECT_EQ(events[1]->integerValueField(EventField::mouseEventDeltaY), -1);
    inject(desktop, EventType::rightMouseUp, {420, 115});
    events = recorder.take();
    ASSERT_EQ(events.size(), 1u);
    expectReplayed(*events[0], EventType::leftMouseUp, {420, 115}, 0.0, "release");
    // An ordinary release carries no tag; the releases that the program makes up to end a drag
    // carry kSyntheticDragTag, as the next tests show.
    EXPECT_EQ(events[0]->integerValueField(EventField::eventSourceUserData), 0) << "the release the user made";
    EXPECT_FALSE(h.controller().tap->adjustWindowDrag);
    // Both flags must be clear after a normal end, or they would apply to a later right-button
    // gesture.
    EXPECT_FALSE(h.controller().tap->tapMemory.swallowAdjustMouseUp ||
                 h.controller().tap->tapMemory.discardCancelledWindowDrag);
    // The editor saw one Command left gesture and nothing of the right button.
    std::vector<EventType> types;
    // The recorder shows what left the tap; this shows what reached the application, so both ends
    // of the path are checked.
    for (const auto& e : editorMouseEvents(desktop)) {
      types.push_back(e.type);
      EXPECT_EQ(e.flags, kCommand);
    }
    EXPECT_EQ(types,
              (std::vector<EventType>{EventType::leftMouseDown, EventType::leftMouseDragged, EventType::leftMouseUp}));
  });
}

TEST(WindowAdjust, ADragReleasedWithinTwoPointsLeavesNoTrace) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& desktop = *h.desktop;
    Recorder recorder;
    desktop.takeDeliveredEvents();
    inject(desktop, EventType::rightMouseDown, kTitle);
    // One point on each axis is a distance of about 1.41, so the press is still held back when the
    // release comes.
    inject(desktop, EventType::rightMouseDragged, {401, 111});
    inject(desktop, EventType::rightMouseUp, {401, 111});
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(editorMouseEvents(desktop).empty());
    // The release has used up the gesture's state, and no swallowing is left over for the next
    // one.
    EXPECT_FALSE(h.controller().tap->adjustWindowDrag || h.controller().tap->tapMemory.swallowAdjustMouseUp);
  });
}

TEST(WindowAdjust, ALeftPressEndsTheDragWithATaggedReleaseAtItsLocation) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& desktop = *h.desktop;
    Recorder recorder;
    inject(desktop, EventType::rightMouseDown, kTitle);
    // 10 points is past the limit, so the application now has a left press that needs a release.
    // The two replayed events are dropped by the take below.
    inject(desktop, EventType::rightMouseDragged, {410, 110});
    recorder.take();
    const double pressTime = host::core::Clock::now();
    inject(desktop, EventType::leftMouseDown, {500, 300});
    auto events = recorder.take();
    ASSERT_EQ(events.size(), 2u);
    // The release comes before the new left press; the other way round, the application would get
    // two presses in a row. It sits at the new press's {500, 300}, not at the last drag point
    // {410, 110}.
    expectReplayed(*events[0], EventType::leftMouseUp, {500, 300}, 0.0, "tagged release");
    EXPECT_EQ(events[0]->integerValueField(EventField::eventSourceUserData), kSyntheticDragTag);
    EXPECT_EQ(events[0]->timestamp(), pressTime);
    EXPECT_EQ(events[0]->integerValueField(EventField::mouseEventDeltaX), 0);
    EXPECT_EQ(events[0]->integerValueField(EventField::mouseEventDeltaY), 0);
    EXPECT_EQ(events[1]->type(), EventType::leftMouseDown) << "the left press goes on";
    // The rest of the right-button gesture is swallowed, and its release ends that.
    inject(desktop, EventType::leftMouseUp, {500, 300});
    recorder.take();
    // The right button is still held as far as the user is concerned. Its remaining events must
    // not leave the tap, because the drag they belonged to has already ended.
    inject(desktop, EventType::rightMouseDragged, {520, 300});
    inject(desktop, EventType::rightMouseUp, {520, 300});
    EXPECT_TRUE(recorder.take().empty());
    // The right release is the last event of the cancelled gesture, so it clears both flags.
    EXPECT_FALSE(h.controller().tap->tapMemory.discardCancelledWindowDrag ||
                 h.controller().tap->tapMemory.swallowAdjustMouseUp);
  });
}

TEST(WindowAdjust, ATapTimeOutEndsTheDragThroughTheSessionAtThePointer) {
  ProgramHarness h(kEditor);
  h.launch([&] {
    auto& desktop = *h.desktop;
    Recorder recorder;
    inject(desktop, EventType::rightMouseDown, kTitle);
    inject(desktop, EventType::rightMouseDragged, {430, 120});
    recorder.take();
    // The front tap is the program's, since the recorder was appended at the tail. The recorder
    // stays enabled and can see the release posted during the time-out.
    desktop.eventStream().disable(desktop.eventStream().taps().front(), EventType::tapDisabledByTimeout);
    auto events = recorder.take();
    ASSERT_EQ(events.size(), 1u);
    // No mouse event is at hand here, so the location is the pointer's, which the last injected
    // drag left at {430, 120}.
    expectReplayed(*events[0], EventType::leftMouseUp, {430, 120}, 0.0, "tagged release");
    EXPECT_EQ(events[0]->integerValueField(EventField::eventSourceUserData), kSyntheticDragTag);
    // The flag stays set because the right button has not been released yet, and the rest of its
    // gesture is still to be discarded.
    EXPECT_TRUE(h.controller().tap->tapMemory.discardCancelledWindowDrag);
    // Stopping interception after that has no drag left to end.
    h.controller().tap->stopInterception();
    // The time-out has already sent the release, so a second one here would be a left release
    // without a press.
    EXPECT_TRUE(recorder.take().empty());
  });
}

TEST(WindowAdjust, SafarisAddressFieldIsNoDragArea) {
  ProgramHarness h(R"({"apps": [
      {"bundleID": "com.apple.Safari", "name": "Safari", "frontmost": true,
       "windows": [{"title": "Start", "frame": [100, 100, 800, 600]}]},
      {"bundleID": "com.example.Reader", "name": "Reader",
       "windows": [{"title": "Page", "frame": [100, 800, 800, 200]}]}]})");
  // Both windows get the same field at the same offset from their top, so only the owning
  // application can explain a different answer.
  for (auto* app : {h.desktop->appWithBundleID("com.apple.Safari"), h.desktop->appWithBundleID("com.example.Reader")}) {
    const double top = app->windows[0].frame.minY();
    // The top edge is captured by value, because the function is stored and called after this loop
    // step has ended.
    h.desktop->customWindowContent[app->windows[0].number] = [top] {
      auto field = sim::genNode("AXTextField", host::gfx::Rect{{300, top + 28}, {300, 5}});
      field.attributes["AXDescription"] = std::string("Smart Search Field");
      return std::vector<sim::GenNode>{field};
    };
  }
  const auto safari = h.desktop->appWithBundleID("com.apple.Safari");
  const auto window = h.desktop->accessibility().element(safari->pid, "w:" + std::to_string(safari->windows[0].number));
  // The field spans x 300 to 600 and y 128 to 133, from the window's top at 100 plus 28, so {400,
  // 130} lies inside it.
  EXPECT_TRUE(isSafariAddressField({400, 130}));
  EXPECT_FALSE(isPointInWindowTitleStrip(window, {400, 130}));
  // The same height as the point before but to the right of the field, which shows that the field
  // alone was the reason for the refusal.
  EXPECT_TRUE(isPointInWindowTitleStrip(window, {700, 130}));
  // The window's top at 100 plus 34 is 134, so the lower edge no longer belongs to the strip.
  EXPECT_FALSE(isPointInWindowTitleStrip(window, {700, 134})) << "the strip is 34 points high";
  // Inside the Reader's copy of the field, which spans y 828 to 833.
  EXPECT_FALSE(isSafariAddressField({400, 830})) << "only Safari's";
}

TEST(WindowAdjust, AFinderDoublePressOnAFolderIsADoubleCommandClick) {
  ProgramHarness h(R"({"files": [
      {"path": "/Users/alex/Documents/a.txt", "text": "a"},
      {"path": "/Users/alex/Documents/Projects", "dir": true}],
    "apps": [{"kind": "finder", "frontmost": true, "windows": [{"title": "Documents", "frame": [100, 100, 800, 500],
      "folder": "/Users/alex/Documents", "view": "list"}]}],
    "defaults": {"MouseButtonLayout": "threeButton"}})");
  h.launch([&] {
    auto& desktop = *h.desktop;
    Recorder recorder;
    // The count sent on depends on both the injected click state and the item: state 2 gives 2 on
    // the folder but 1 on the file, and state 1 stays 1 on the folder.
    struct Case {
      Point at;
      std::int64_t clickState;
      std::int64_t count;
    } cases[] = {{{265, 202}, 2, 2},  // the icon of Projects, listed first
                 {{265, 202}, 1, 1},
                 {{265, 222}, 2, 1}};  // a.txt: a file stays at one click
    for (const auto& c : cases) {
      inject(desktop, EventType::rightMouseDown, c.at, c.clickState);
      inject(desktop, EventType::rightMouseUp, c.at, c.clickState);
      // Lets pending work on the run loop finish before the recorder is read.
      host::core::RunLoop::main().settle();
      std::vector<std::shared_ptr<Event>> clicks;
      for (auto& e : recorder.take())
        if (e->type() == EventType::leftMouseDown || e->type() == EventType::leftMouseUp) clicks.push_back(e);
      // A double click is not sent as two pairs: a single press and release carry click state 2.
      ASSERT_EQ(clicks.size(), 2u) << c.at.y << " " << c.clickState;
      for (const auto& e : clicks) {
        EXPECT_EQ(e->flags(), kCommand);
        EXPECT_EQ(e->location(), c.at);
        EXPECT_EQ(e->integerValueField(EventField::mouseEventClickState), c.count) << c.at.y << " " << c.clickState;
      }
    }
  });
}

// The Command-click comes back through the tap before the right press's decision is over, and counts
// as any left press does: it ends what the last left press left waiting and closes a native menu.
TEST(WindowAdjust, TheCommandClickCountsAsALeftPressWhileThePressIsDecided) {
  ProgramHarness h(R"({"files": [{"path": "/Users/alex/Documents/a.txt", "text": "a"}],
    "apps": [{"kind": "finder", "frontmost": true, "windows": [{"title": "Documents", "frame": [100, 100, 800, 500],
      "folder": "/Users/alex/Documents", "view": "list"}]}],
    "defaults": {"MouseButtonLayout": "threeButton"}})");
  h.launch([&] {
    auto& desktop = *h.desktop;
    // A reference, so the checks below read the state as the injected press has left it.
    auto& memory = h.controller().tap->tapMemory;
    Recorder recorder;
    // Set by hand to stand for leftovers of an earlier left press and an open native menu, which
    // the Command-click must clear.
    memory.nativeContextMenuMayBeOpen = memory.pendingSavedCopyOptionMouseUp = true;
    inject(desktop, EventType::rightMouseDown, {265, 202});
    // Read without settling the loop, so both halves of the click must have passed the taps before
    // inject returned.
    EXPECT_EQ(recorder.take().size(), 2u);
    EXPECT_FALSE(memory.nativeContextMenuMayBeOpen || memory.pendingSavedCopyOptionMouseUp);
    // Button 0 has no decision left once its click is over, whereas button 1 below keeps one,
    // false, until its release arrives.
    EXPECT_EQ(memory.pointerGesturePassthrough.lookUp(0), std::nullopt);
    // The press's own memory: its release is swallowed.
    EXPECT_TRUE(memory.swallowAdjustMouseUp);
    EXPECT_EQ(memory.pointerGesturePassthrough.lookUp(1), false);
  });
}

TEST(WindowAdjust, ZoomPressesTheZoomItemElseOptionClicksTheButtonAndRestoreGivesTheFirstFrameBack) {
  ProgramHarness h(R"({"apps": [
      {"bundleID": "com.example.Sketch", "name": "Sketch", "frontmost": true,
       "menus": [{"title": "Window", "items": [{"title": "Minimise"}, {"title": "Zoom"}]}],
       "windows": [{"title": "Drawing", "frame": [100, 100, 600, 400]}]},
      {"bundleID": "com.example.Plain", "name": "Plain",
       "menus": [{"title": "Window", "items": [{"title": "Zoom", "enabled": false}]}],
       "windows": [{"title": "Notes", "frame": [800, 100, 300, 300]}]}]})");
  h.launch([&] {
    auto& desktop = *h.desktop;
    auto& c = h.controller();
    Recorder recorder;
    auto windowOf = [&](const char* bundleID) {
      auto app = desktop.appWithBundleID(bundleID);
      const int number = app->windows[0].number;
      // Replaces the window's content with one button. The frame is captured by value, so the
      // button stays where it was first placed even when the test moves the window.
      desktop.customWindowContent[number] = [frame = app->windows[0].frame] {
        return std::vector<sim::GenNode>{
            sim::genNode("AXButton", host::gfx::Rect{{frame.maxX() - 40, frame.minY() + 40}, {20, 20}})};
      };
      return std::pair{app->pid, desktop.accessibility().element(app->pid, "w:" + std::to_string(number))};
    };
    auto [sketch, drawing] = windowOf("com.example.Sketch");
    // The path names the window by its number and then its first child, the button installed by
    // windowOf.
    auto button =
        desktop.accessibility().element(sketch, "w:" + std::to_string(desktop.app(sketch)->windows[0].number) + "/0");
    // Discards earlier menu presses, so the next take shows only those made by the zoom.
    desktop.accessibility().takeMenuPresses();
    // An Adjust zoom remembers the frame first; a second one keeps the frame from before the first.
    c.tap->rememberWindowFrame(drawing);
    c.tap->adjustZoomWindow(sketch, drawing, button);
    // With an enabled Zoom item the menu is used and no mouse event is made, so the recorder stays
    // empty.
    EXPECT_EQ(desktop.accessibility().takeMenuPresses(), std::vector<std::string>{"com.example.Sketch: Window > Zoom"});
    EXPECT_TRUE(recorder.take().empty());
    // Stands for the effect of the first zoom. If the next rememberWindowFrame stored this
    // position, the restore would give {0, 30} instead of {100, 100}.
    host::ax::setAttributeValue(drawing, "AXPosition", Point{0, 30});
    c.tap->rememberWindowFrame(drawing);
    c.tap->adjustZoomWindow(sketch, drawing, button);
    host::ax::setAttributeValue(drawing, "AXPosition", Point{50, 60});
    // One restore brings it back, a second changes nothing.
    c.tap->restoreWindowFrame(drawing);
    EXPECT_EQ(axPosition(drawing), (Point{100, 100}));
    EXPECT_EQ(axSize(drawing), (host::gfx::Size{600, 400}));
    // Restoring drops the remembered frame, which is why the second restore finds nothing and
    // leaves the window at {50, 60}.
    EXPECT_TRUE(c.tap->originalWindowFrames.empty());
    host::ax::setAttributeValue(drawing, "AXPosition", Point{50, 60});
    c.tap->restoreWindowFrame(drawing);
    EXPECT_EQ(axPosition(drawing), (Point{50, 60}));
    desktop.accessibility().takeMenuPresses();
    // A disabled Zoom item: the system's Option-click on the button instead.
    auto [plain, notes] = windowOf("com.example.Plain");
    auto plainButton =
        desktop.accessibility().element(plain, "w:" + std::to_string(desktop.app(plain)->windows[0].number) + "/0");
    c.tap->adjustZoomWindow(plain, notes, plainButton);
    EXPECT_TRUE(desktop.accessibility().takeMenuPresses().empty());
    auto clicks = recorder.take();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0]->type(), EventType::leftMouseDown);
    EXPECT_EQ(clicks[0]->flags(), host::events::kFlagOption);
    // The centre of the button: its corner is at 1100 - 40 = 1060 and 100 + 40 = 140, and half of
    // its 20 points is added on each axis.
    EXPECT_EQ(clicks[0]->location(), (Point{1070, 150}));
  });
}

}  // namespace

}  // namespace window_adjust_test
