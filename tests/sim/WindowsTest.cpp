// The simulated applications' windows: the title bar's buttons and what clicks on them do, zoom,
// the main window, moving a window by its title bar, and the accessibility the program reads there.
#include <gtest/gtest.h>

#include "host/ax/Accessibility.h"
#include "host/core/RunLoop.h"
#include "host/events/EventTap.h"
#include "main/accessibility/AXReaders.h"
#include "sim/AccessibilityServer.h"
#include "support/DesktopFixture.h"

namespace windows_test {

namespace {

using host::ax::Element;
using host::ax::Error;
using host::events::EventType;
using host::gfx::Point;
using host::gfx::Rect;
using host::gfx::Size;

// Helpers look windows up by title at the time of the call, so they follow a window as it moves or
// zooms. A helper that takes a title and returns an element needs that window still to exist.
class WindowsTest : public testing_support::DesktopTest {
 protected:
  std::string fixtureJSON() const override {
    // No two of the given frames overlap, so clicks and drags at a point concern one window.
    // "Fixed" and "Pinned" differ from the others by one key each: the first cannot be resized,
    // the second cannot be moved.
    return R"({"apps": [
        {"kind": "editor", "frontmost": true, "windows": [{"title": "Notes", "frame": [100, 100, 500, 300]}]},
        {"bundleID": "com.example.Viewer", "name": "Viewer", "windows": [
          {"title": "Picture", "frame": [800, 100, 400, 300]},
          {"title": "Sketch", "frame": [800, 450, 300, 200]},
          {"title": "Fixed", "frame": [100, 450, 300, 200], "resizable": false},
          {"title": "Pinned", "frame": [450, 700, 200, 100], "movable": false},
          {"title": "Full", "frame": [0, 0, 50, 50], "fullScreen": true}]}]})";
  }

  sim::AppModel& viewer() { return *desktop->appWithBundleID("com.example.Viewer"); }
  // Returns a pointer into the application's own list, or null when no window has the title. Look
  // the window up again after one has closed instead of keeping the pointer.
  sim::WindowModel* viewerWindow(const std::string& title) {
    for (auto& w : viewer().windows)
      if (w.title == title) return &w;
    return nullptr;
  }
  // Dereferences the lookup without a check, so the title must belong to an open window. Elements
  // of a closed window have to be fetched beforehand.
  Element windowElement(const std::string& title) {
    return desktop->accessibility().element(viewer().pid, "w:" + std::to_string(viewerWindow(title)->number));
  }
  // Empty both when the attribute cannot be read and when its value is not an element.
  std::optional<Element> elementAttribute(const Element& e, const std::string& name) {
    auto value = host::ax::copyAttributeValue(e, name);
    if (!value.ok() || !value.value->as<Element>()) return std::nullopt;
    return *value.value->as<Element>();
  }
  // Position and size are separate attributes; without either one there is no frame.
  std::optional<Rect> frameOf(const Element& e) {
    auto position = velmora::axPosition(e);
    auto size = velmora::axSize(e);
    if (!position || !size) return std::nullopt;
    return Rect{*position, *size};
  }
  // Goes to the end in two equal moves, so one call produces two drag events. The flags are handed
  // over with the press alone, yet the Command test below expects them on the drags and the
  // release too.
  void drag(Point from, Point to, std::uint64_t flags) {
    moveTo(from);
    sim::postMousePress(*desktop, sim::MouseButton::left, flags);
    moveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
    moveTo(to);
    sim::postMouseRelease(*desktop, sim::MouseButton::left);
  }
  // Pairs of process and window number, frontmost first.
  std::vector<std::pair<std::int32_t, int>> stack() const { return desktop->windowOrder(); }
  // The frame a zoomed window takes: the full width of 1440, starting 24 points from the top.
  const Rect visible{{0, 24}, {1440, 876}};
};

TEST_F(WindowsTest, TitleBarsCarryTheirButtonsAtFixedPlaces) {
  const auto window = windowElement("Picture");
  // Measured from the window's origin at 800,100, the buttons are 14-point squares 8 points in and
  // 8 down, each 20 to the right of the one before. Later tests rely on these offsets for their
  // click points.
  const std::pair<const char*, Rect> buttons[] = {{"AXCloseButton", {{808, 108}, {14, 14}}},
                                                  {"AXMinimizeButton", {{828, 108}, {14, 14}}},
                                                  {"AXZoomButton", {{848, 108}, {14, 14}}}};
  for (const auto& [name, frame] : buttons) {
    // The window attribute that leads to a button has the same name as that button's subrole, so
    // one string serves for both checks.
    auto button = elementAttribute(window, name);
    ASSERT_TRUE(button) << name;
    EXPECT_EQ(velmora::axStringAttribute(*button, "AXRole"), "AXButton") << name;
    EXPECT_EQ(velmora::axStringAttribute(*button, "AXSubrole"), name);
    EXPECT_EQ(frameOf(*button), frame) << name;
    EXPECT_EQ(elementAttribute(*button, "AXParent"), window) << name;
    EXPECT_EQ(host::ax::copyActionNames(*button).value, std::vector<std::string>{"AXPress"}) << name;
    // The element at the button's middle is the button, in front of the title bar.
    auto hit = host::ax::copyElementAtPosition(host::ax::systemWideElement(), static_cast<float>(frame.midX()),
                                               static_cast<float>(frame.midY()));
    ASSERT_TRUE(hit.ok()) << name;
    EXPECT_EQ(*hit.value, *button) << name;
  }
  // The buttons are not among the window's content.
  for (const auto& child : velmora::axChildren(window))
    EXPECT_NE(velmora::axStringAttribute(child, "AXRole"), "AXButton");
  // A full-screen window has none.
  EXPECT_EQ(host::ax::copyAttributeValue(windowElement("Full"), "AXZoomButton").error, Error::noValue);
  // The size is settable unless the window is fixed in size or in place; the position unless in place.
  const std::tuple<const char*, bool, bool, bool> settable[] = {
      {"Picture", true, true, true}, {"Fixed", true, false, false}, {"Pinned", false, false, false}};
  // The zoom button's state goes with the settable size. "Pinned" may not be resized either,
  // although its description only says it cannot be moved. The button itself still exists when
  // disabled, which the dereference below depends on.
  for (const auto& [title, position, size, zoomEnabled] : settable) {
    EXPECT_EQ(host::ax::isAttributeSettable(windowElement(title), "AXPosition").value, position) << title;
    EXPECT_EQ(host::ax::isAttributeSettable(windowElement(title), "AXSize").value, size) << title;
    EXPECT_EQ(velmora::axBoolAttribute(*elementAttribute(windowElement(title), "AXZoomButton"), "AXEnabled"),
              zoomEnabled)
        << title;
  }
}

TEST_F(WindowsTest, ClicksOnTheButtonsCloseMinimiseAndZoom) {
  const Rect picture{{800, 100}, {400, 300}};
  // Zoom, with Option or without, switches between the frame and the screen's visible frame.
  moveTo({855, 115});
  // The zoom button covers 848 to 862 by 108 to 122, so the pointer is at its middle. This first
  // click uses Option and the one that undoes it does not.
  click(host::events::kFlagOption);
  EXPECT_EQ(viewerWindow("Picture")->frame, visible);
  // The window's origin is now 0,24, which puts the button at 48 to 62 by 32 to 46.
  moveTo({55, 39});  // the zoom button has moved with the window
  click();
  // The second click brings back the frame the window had before zooming.
  EXPECT_EQ(viewerWindow("Picture")->frame, picture);
  // A press that is released off the button does nothing.
  moveTo({855, 115});
  // Press and release are posted separately because the pointer has to move between them. The
  // unchanged frame also shows that a press on a button does not start dragging the window.
  sim::postMousePress(*desktop, sim::MouseButton::left, 0);
  moveTo({900, 115});
  sim::postMouseRelease(*desktop, sim::MouseButton::left);
  EXPECT_EQ(viewerWindow("Picture")->frame, picture);
  // A window fixed in size does not zoom.
  moveTo({155, 465});
  click();
  EXPECT_EQ(viewerWindow("Fixed")->frame, (Rect{{100, 450}, {300, 200}}));

  moveTo({835, 115});
  click();
  // A minimised window stays in the model and can still be found by title, but it drops out of the
  // application's accessibility children, as the loop below checks.
  EXPECT_TRUE(viewerWindow("Picture")->minimized);
  for (const auto& w : velmora::axChildren(desktop->accessibility().applicationElement(viewer().pid)))
    EXPECT_NE(velmora::axStringAttribute(w, "AXTitle"), "Picture");

  // Pressing the close button through accessibility closes the window for good.
  const auto close = elementAttribute(windowElement("Sketch"), "AXCloseButton");
  // The number and the button's element are both fetched before the press, since neither can be
  // looked up by title once the window is gone.
  const int sketch = viewerWindow("Sketch")->number;
  ASSERT_TRUE(close);
  EXPECT_EQ(host::ax::performAction(*close, "AXPress"), Error::success);
  EXPECT_EQ(viewerWindow("Sketch"), nullptr);
  const auto order = stack();
  EXPECT_EQ(std::count(order.begin(), order.end(), std::make_pair(viewer().pid, sketch)), 0);
  // An element that outlives its window reports that it is invalid, as opposed to the missing
  // value that a full-screen window gives for its buttons.
  EXPECT_EQ(host::ax::copyAttributeValue(*close, "AXRole").error, Error::invalidUIElement);
}

TEST_F(WindowsTest, AWindowMadeMainStaysWhereItIsAndTheZoomItemZoomsIt) {
  // Taken before the main window changes, to show that being main is separate from stacking order
  // and from the frontmost application.
  const auto before = stack();
  const auto editor = desktop->frontmostPid();
  EXPECT_EQ(host::ax::setAttributeValue(windowElement("Sketch"), "AXMain", true), Error::success);
  EXPECT_EQ(stack(), before);
  EXPECT_EQ(desktop->frontmostPid(), editor);
  EXPECT_EQ(velmora::axBoolAttribute(windowElement("Sketch"), "AXMain"), true);
  EXPECT_EQ(velmora::axBoolAttribute(windowElement("Picture"), "AXMain"), false);
  const auto application = desktop->accessibility().applicationElement(viewer().pid);
  EXPECT_EQ(elementAttribute(application, "AXMainWindow"), windowElement("Sketch"));

  // Window is the fifth menu of the bar (Apple, Viewer, File, Edit, Window); Zoom its second item.
  const auto zoom = desktop->accessibility().element(viewer().pid, "mb/4/menu/1");
  ASSERT_EQ(velmora::axStringAttribute(zoom, "AXTitle"), "Zoom");
  EXPECT_EQ(host::ax::performAction(zoom, "AXPress"), Error::success);
  // The item acts on the main window, here "Sketch", although another application is frontmost.
  // "Picture" must keep its frame.
  EXPECT_EQ(viewerWindow("Sketch")->frame, visible);
  EXPECT_EQ(viewerWindow("Picture")->frame, (Rect{{800, 100}, {400, 300}}));
  // Pressing the item again restores the earlier frame, just as the title bar's button does.
  EXPECT_EQ(host::ax::performAction(zoom, "AXPress"), Error::success);
  EXPECT_EQ(viewerWindow("Sketch")->frame, (Rect{{800, 450}, {300, 200}}));

  // Raising a window makes it the main one again.
  EXPECT_EQ(host::ax::performAction(windowElement("Picture"), "AXRaise"), Error::success);
  EXPECT_EQ(velmora::axBoolAttribute(windowElement("Picture"), "AXMain"), true);
}

TEST_F(WindowsTest, TitleBarDragsMoveWindowsAndCommandLeavesThemBehind) {
  const auto editor = desktop->frontmostPid();
  const auto before = stack();
  // Empties the record of delivered events, so that the list read after the drag holds that drag
  // alone.
  desktop->takeDeliveredEvents();
  drag({1000, 110}, {900, 160}, host::events::kFlagCommand);
  // The pointer travels -100,+50, which takes the origin from 800,100 to 700,150.
  EXPECT_EQ(viewerWindow("Picture")->frame.origin, (Point{700, 150}));
  EXPECT_EQ(stack(), before);
  EXPECT_EQ(desktop->frontmostPid(), editor);
  std::vector<EventType> types;
  for (const auto& e : desktop->takeDeliveredEvents()) {
    EXPECT_EQ(e.bundleID, "com.example.Viewer");
    // Bits outside the mask are ignored; inside it Command must be the only one set, on the
    // release as well as on the press.
    EXPECT_EQ(e.flags & 0x1f0000, host::events::kFlagCommand);
    types.push_back(e.type);
  }
  // The move to the starting point leaves no entry, and the two drags are the halfway move and the
  // final one.
  EXPECT_EQ(types, (std::vector{EventType::leftMouseDown, EventType::leftMouseDragged, EventType::leftMouseDragged,
                                EventType::leftMouseUp}));

  // Without Command the window comes forward with its application, and moves.
  drag({200, 460}, {250, 470}, 0);
  // A window fixed in size can still be moved, here by 50,10.
  EXPECT_EQ(viewerWindow("Fixed")->frame.origin, (Point{150, 460}));
  EXPECT_EQ(desktop->frontmostPid(), viewer().pid);
  EXPECT_EQ(stack().front(), std::make_pair(viewer().pid, viewerWindow("Fixed")->number));

  // A window fixed in place, a drag from the content and a drag from a button move nothing.
  drag({600, 710}, {650, 760}, 0);
  // "Picture" now begins at 700,150, so y = 200 is 50 points below its top and in its content. The
  // drag before this one starts in the title bar of "Pinned", and the one after it on the zoom
  // button of "Sketch", where the release off the button must not zoom either.
  drag({1000, 200}, {1100, 300}, host::events::kFlagCommand);
  drag({855, 465}, {1000, 500}, 0);
  EXPECT_EQ(viewerWindow("Pinned")->frame.origin, (Point{450, 700}));
  EXPECT_EQ(viewerWindow("Picture")->frame.origin, (Point{700, 150}));
  EXPECT_EQ(viewerWindow("Sketch")->frame.origin, (Point{800, 450}));
}

// The last argument is the pointer given when the tap was created and must be a vector of exactly
// this type. Events are kept by shared pointer and passed on unchanged.
std::shared_ptr<host::events::Event> keepDrags(host::events::TapProxy, EventType type,
                                               const std::shared_ptr<host::events::Event>& event, void* seen) {
  if (type == EventType::leftMouseDragged)
    static_cast<std::vector<std::shared_ptr<host::events::Event>>*>(seen)->push_back(event);
  return event;
}

// Stands in for the program's replayed title-bar drag: the right press is swallowed and a Command left
// press posted in its place, and the user's own right drags and release are rewritten as left ones.
std::shared_ptr<host::events::Event> replayAsCommandLeftDrag(host::events::TapProxy proxy, EventType type,
                                                             const std::shared_ptr<host::events::Event>& event, void*) {
  if (type == EventType::rightMouseDown) {
    // Posts through the proxy at the place of the user's own press, so the left press lands on the
    // same title bar.
    host::events::tapPostEvent(
        proxy, host::events::Event::createMouseEvent(nullptr, EventType::leftMouseDown, event->location(), 0));
    // Returning no event swallows the right press, leaving the posted one as the only press.
    return nullptr;
  }
  // Whatever is not a right release becomes a drag, so the tap's mask must let in just the three
  // right-button types.
  event->setType(type == EventType::rightMouseUp ? EventType::leftMouseUp : EventType::leftMouseDragged);
  // Changing the type does not by itself make it a left-button event; the button number has to
  // become 0 as well.
  event->setIntegerValueField(host::events::EventField::mouseEventButtonNumber, 0);
  return event;
}

TEST_F(WindowsTest, TheUserDragsRewrittenAfterAPostedPressMoveTheWindowThatPressTook) {
  auto tap = host::events::EventTap::create(
      host::events::TapPlacement::headInsert, host::events::TapOptions::defaultTap,
      host::events::maskForType(EventType::rightMouseDown) | host::events::maskForType(EventType::rightMouseDragged) |
          host::events::maskForType(EventType::rightMouseUp),
      replayAsCommandLeftDrag, nullptr);
  ASSERT_TRUE(tap);
  // The tap's callback is served through this source, so it has to be on the main loop before any
  // input is posted.
  auto source = tap->createRunLoopSource();
  host::core::RunLoop::main().addSource(source, host::core::Modes::common());
  moveTo({1000, 110});
  sim::postMousePress(*desktop, sim::MouseButton::right, 0);
  // Lets the loop work through the posted press before the pointer moves, so that the window has
  // been taken when the rewritten drags arrive.
  host::core::RunLoop::main().settle();
  moveTo({950, 130});
  moveTo({900, 160});
  sim::postMouseRelease(*desktop, sim::MouseButton::right);
  // The two moves add up: -50,+20 and then -50,+30 make -100,+50, which takes the origin from
  // 800,100 to 700,150.
  EXPECT_EQ(viewerWindow("Picture")->frame.origin, (Point{700, 150}));
  // Takes the tap out of action before the test ends, so it does not rewrite right-button events
  // afterwards.
  tap->invalidate();
}

TEST_F(WindowsTest, TheMouseReportsHowFarItWent) {
  // The tap gets a bare pointer to this vector, so the vector must outlive the tap's use of it.
  std::vector<std::shared_ptr<host::events::Event>> drags;
  auto tap =
      host::events::EventTap::create(host::events::TapPlacement::headInsert, host::events::TapOptions::listenOnly,
                                     host::events::maskForType(EventType::leftMouseDragged), keepDrags, &drags);
  ASSERT_TRUE(tap);
  auto source = tap->createRunLoopSource();
  host::core::RunLoop::main().addSource(source, host::core::Modes::common());
  drag({300, 300}, {340, 250}, 0);
  // Stops here on any other count, since the checks below index both entries.
  ASSERT_EQ(drags.size(), 2u);
  using host::events::EventField;
  // The drag covers 40,-50 in two halves by way of 320,275. Each event reports the distance from
  // the previous position, 20,-25, not the distance from the press; upward is negative.
  EXPECT_EQ(drags[0]->integerValueField(EventField::mouseEventDeltaX), 20);
  EXPECT_EQ(drags[0]->integerValueField(EventField::mouseEventDeltaY), -25);
  EXPECT_EQ(drags[1]->integerValueField(EventField::mouseEventDeltaX), 20);
  EXPECT_EQ(drags[1]->integerValueField(EventField::mouseEventDeltaY), -25);
  tap->invalidate();
}

}  // namespace

}  // namespace windows_test
