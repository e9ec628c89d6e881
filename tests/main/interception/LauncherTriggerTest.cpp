// The launcher trigger's tests over small desktops: the game in front with its one-entry cache, the
// Pages and Logic rules, and the bounds of the web-area search.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/workspace/Workspace.h"
#include "main/accessibility/AXReaders.h"
#include "main/app/VelmoraController.h"
#include "main/interception/LauncherTrigger.h"
#include "sim/AccessibilityServer.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace launcher_trigger_test {

using host::gfx::Point;
using host::gfx::Rect;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// Leaves AXDescription unset when no description is given, so such an element has no attribute at
// all rather than an empty one.
sim::GenNode node(const std::string& role, Rect frame, const std::string& description = "") {
  auto n = sim::genNode(role, frame);
  if (!description.empty()) n.attributes["AXDescription"] = description;
  return n;
}

// Finds the element by a path of the window's number and child index 0, the first node the
// window's content hands back. The application must be in the fixture and have at least one
// window.
host::ax::Element contentRoot(ProgramHarness& h, const std::string& bundleID) {
  auto& app = *h.desktop->appWithBundleID(bundleID);
  return h.desktop->accessibility().element(app.pid, "w:" + std::to_string(app.windows[0].number) + "/0");
}

// Chess has a games category, Racer a Game Mode key holding the string YES, and Cave a path inside
// a Steam library. Ledger has a category that is no game and a Game Mode key set to false, so the
// key being present is not enough.
TEST(LauncherTrigger, GamesByCategoryGameModeOrSteamLibraryWithOneCachedAnswer) {
  ProgramHarness h(R"({"apps": [
      {"kind": "game"},
      {"bundleID": "com.example.Chess", "name": "Chess", "category": "public.app-category.board-games"},
      {"bundleID": "com.example.Racer", "name": "Racer", "info": {"GCSupportsGameMode": "YES"}},
      {"bundleID": "com.example.Cave", "name": "Cave",
       "path": "/Users/alex/Library/Application Support/Steam/SteamApps/common/Cave/Cave.app"},
      {"bundleID": "com.example.Ledger", "name": "Ledger", "category": "public.app-category.finance",
       "info": {"LSSupportsGameMode": false}, "frontmost": true}]})");
  auto controller = std::make_shared<VelmoraController>();
  // Activates the application by its process identifier, so the next question to the tap is about
  // a different frontmost application.
  auto front = [&](const std::string& bundleID) {
    host::workspace::runningApplication(h.desktop->appWithBundleID(bundleID)->pid)->activate();
  };
  struct Case {
    const char* bundleID;
    bool game;
  } cases[] = {{"com.example.Game", true},
               {"com.example.Chess", true},
               {"com.example.Racer", true},
               {"com.example.Cave", true},
               {"com.example.Ledger", false}};
  // The order matters to the steps after the loop: Ledger comes last, which leaves it in front
  // with its "no" in the cache.
  for (const auto& c : cases) {
    front(c.bundleID);
    EXPECT_EQ(controller->tap->isFrontmostApplicationGame(), c.game) << c.bundleID;
    ASSERT_TRUE(controller->tap->launcherGameAppCache);
    // The single entry has to name the application just asked about, which shows that each
    // question replaced the entry before it.
    EXPECT_EQ(controller->tap->launcherGameAppCache->processIdentifier, h.desktop->appWithBundleID(c.bundleID)->pid);
  }
  // The answer for the application in front is kept: a changed answer in the cache is what counts,
  // until another application is asked about.
  controller->tap->launcherGameAppCache->isGame = true;
  // Ledger was found to be no game, so true can come only from the overwritten entry.
  EXPECT_TRUE(controller->tap->isFrontmostApplicationGame());
  // Asking about Chess displaces the altered entry. Back at Ledger the answer is worked out again
  // and is false; a cache with one entry per application would still give the altered true.
  front("com.example.Chess");
  EXPECT_TRUE(controller->tap->isFrontmostApplicationGame());
  front("com.example.Ledger");
  EXPECT_FALSE(controller->tap->isFrontmostApplicationGame());
}

// The hot spot must lie less than one point from (4.5, 4) on both axes: (5.4, 3.1) is 0.9 off each
// way and passes, while 5.5 across or 5 down is a full point off and fails. An image one point
// smaller than 26 by 36 in either direction fails too, and so does having no cursor to read.
TEST(LauncherTrigger, PagesCanvasArrow) {
  using host::ui::Cursor;
  struct Case {
    std::optional<Cursor> cursor;
    bool empty;
  } cases[] = {
      {std::nullopt, false},
      {Cursor{{4.5, 4}, {26, 36}}, true},
      {Cursor{{5.4, 3.1}, {26, 36}}, true},
      {Cursor{{5.5, 4}, {26, 36}}, false},
      {Cursor{{4.5, 5}, {26, 36}}, false},
      {Cursor{{4.5, 4}, {25, 36}}, false},
      {Cursor{{4.5, 4}, {26, 35}}, false},
  };
  for (const auto& c : cases) {
    // In the failure message -1 stands for a case without a cursor.
    EXPECT_EQ(isPagesEmptyCanvasCursor(c.cursor), c.empty)
        << (c.cursor ? c.cursor->hotSpot.x : -1) << "," << (c.cursor ? c.cursor->imageSize.width : -1);
  }
}

// The window spans y 100 to 700. The described group fills y 200 to 600, split at x 500 into a
// layout area and a plain group, and a second group above it holds a layout area of its own. The
// four points fall one in each half, one in the upper group and one above both.
TEST(LauncherTrigger, LogicTracksContentsSettleItBelowTheWindowChrome) {
  ProgramHarness h(R"({"apps": [{"bundleID": "com.apple.logic10", "name": "Logic Pro", "frontmost": true,
      "windows": [{"title": "Song", "frame": [100, 100, 800, 600]}]}]})");
  auto& app = *h.desktop->appWithBundleID("com.apple.logic10");
  h.desktop->customWindowContent[app.windows[0].number] = [] {
    // The description is what marks this group as the tracks; its role is the same as that of the
    // group above it.
    auto tracks = node("AXGroup", {{100, 200}, {800, 400}}, "Tracks contents");
    tracks.add(node("AXLayoutArea", {{100, 200}, {400, 400}}));
    tracks.add(node("AXGroup", {{500, 200}, {400, 400}}));
    // A button inside the tracks: its role would make it no empty spot, but the tracks rule comes first.
    auto other = node("AXGroup", {{100, 130}, {800, 70}});
    other.add(node("AXLayoutArea", {{100, 130}, {800, 70}}));
    return std::vector<sim::GenNode>{tracks, other};
  };
  EXPECT_TRUE(isLauncherTriggerSpot({300, 400}));   // a layout area in the tracks
  // A plain group holds nothing to operate, yet inside the tracks it is refused, because there a
  // spot has to be over a layout area.
  EXPECT_FALSE(isLauncherTriggerSpot({700, 400}));  // anything else in the tracks
  EXPECT_TRUE(isLauncherTriggerSpot({300, 160}));   // outside them, the general rules: nothing to operate
  EXPECT_FALSE(isLauncherTriggerSpot({300, 110}));  // the title strip
}

// Nothing in these pages is interactive, so a true answer means that the search gave up at a
// limit. Giving up counts as interactive content, which keeps the launcher from opening over a
// page that was not fully examined.
TEST(LauncherTrigger, WebSearchExaminesAtMost1024ElementsAndGoesNoDeeperThan64) {
  ProgramHarness h(R"({"apps": [{"bundleID": "com.example.Reader", "name": "Reader", "frontmost": true,
      "windows": [{"title": "Page", "frame": [0, 0, 1000, 800]}]}]})");
  const int window = h.desktop->appWithBundleID("com.example.Reader")->windows[0].number;
  const Point point{500, 500};
  // The first rectangle contains the point (500, 500); the second ends at (10, 38) and does not.
  const Rect everywhere{{0, 28}, {1000, 772}}, elsewhere{{0, 28}, {10, 10}};
  // A web area with `wide` children away from the point, the last of them over it with `deep` children
  // of its own away from the point.
  auto wide = [&](int count, int deep) {
    // Made one child at a time, as a page's many elements are, so a look at one costs no more.
    auto children = std::make_shared<sim::MadeChildren>();
    children->count = static_cast<std::size_t>(count);
    // Captures by value, because the window's content calls this after the enclosing lambda has
    // returned. The shared pointer held by the content closure keeps the maker alive just as long.
    children->make = [=](std::size_t i) {
      // Indexes start at 0, so with a count of 1000 the indexes 0 to 998 are away from the point
      // and 999 is the group over it. The group over the point comes last so that the others are
      // examined first.
      if (i + 1 < static_cast<std::size_t>(count)) return node("AXGroup", elsewhere);
      auto last = node("AXGroup", everywhere);
      for (int j = 0; j < deep; ++j) last.add(node("AXGroup", elsewhere));
      return last;
    };
    h.desktop->customWindowContent[window] = [=] {
      auto web = node("AXWebArea", everywhere);
      web.made = children;
      return std::vector<sim::GenNode>{web};
    };
    // The content has to be in place before the root is looked up and searched. The 1024 is the
    // budget of elements for the whole search.
    return webAreaHasInteractiveContent(contentRoot(h, "com.example.Reader"), 1024, point);
  };
  // The web area uses one of the 1,024, and its 1,023 children use the rest, so the search
  // finishes and finds nothing.
  EXPECT_FALSE(wide(1023, 0));
  EXPECT_TRUE(wide(1024, 0));  // as many children as the budget left
  // Every element examined counts, the web area, the group over the point and each skipped one: 1,024
  // of them are looked at, a 1,025th is not.
  EXPECT_FALSE(wide(1000, 23));
  // One web area, 1,000 children and 24 grandchildren make 1,025, one over the budget; with 23
  // grandchildren the total was exactly 1,024.
  EXPECT_TRUE(wide(1000, 24));
  // Nests groups that all contain the point, so the search has to follow them downwards. At most
  // 66 elements exist, far below the budget, which leaves depth as the one limit that can end the
  // search.
  auto chain = [&](int depth) {
    h.desktop->customWindowContent[window] = [=] {
      auto web = node("AXWebArea", everywhere);
      auto* at = &web;
      // Moves the pointer to the group just added, so the next one becomes its child and not its
      // sibling.
      for (int i = 0; i < depth; ++i) at = &at->add(node("AXGroup", everywhere));
      return std::vector<sim::GenNode>{web};
    };
    return webAreaHasInteractiveContent(contentRoot(h, "com.example.Reader"), 1024, point);
  };
  // With the web area at depth 0, the 64th group sits at depth 64 and is still examined; a 65th
  // lies beyond the limit and makes the answer true.
  EXPECT_FALSE(chain(64));
  EXPECT_TRUE(chain(65));
}

// The pane covers x 200 to 600 and y 100 to 500, the strip the same width and y 600 to 700. Their
// class names tell which way each one scrolls, and so which edges are kept free for a scroll bar.
TEST(LauncherTrigger, WebContentLinksOverflowEdgesAndEmptyMiddles) {
  ProgramHarness h(R"({"apps": [{"bundleID": "com.example.Reader", "name": "Reader", "frontmost": true,
      "windows": [{"title": "Page", "frame": [0, 0, 1000, 800]}]}]})");
  const int window = h.desktop->appWithBundleID("com.example.Reader")->windows[0].number;
  h.desktop->customWindowContent[window] = [] {
    auto web = node("AXWebArea", {{0, 28}, {1000, 772}});
    web.add(node("AXLink", {{20, 40}, {100, 20}}));
    auto pane = node("AXGroup", {{200, 100}, {400, 400}});
    pane.attributes["AXDOMClassList"] = std::vector<std::string>{"pane", "overflow-y-auto"};
    web.add(pane);
    auto strip = node("AXGroup", {{200, 600}, {400, 100}});
    strip.attributes["AXDOMClassList"] = std::vector<std::string>{"overflow-x-scroll"};
    web.add(strip);
    return std::vector<sim::GenNode>{web};
  };
  // The pane's right edge is at 600: 585 is 15 points from it and is refused, 583 is 17 points
  // away and is accepted. In the strip, 690 is 10 points above the bottom and refused, while 610
  // is as near to the top and accepted, so the top edge has no such band.
  struct Case {
    Point at;
    bool empty;
  } cases[] = {{{50, 50}, false},    // the link
               {{400, 300}, true},   // the middle of the scrolling pane
               {{210, 300}, false},  // within 16 points of its left edge
               {{585, 300}, false},  // and of its right edge
               {{583, 300}, true},   // just clear of it
               {{400, 690}, false},  // the bottom band of a sideways scroller
               {{400, 610}, true},   // above it
               {{800, 300}, true}};  // the page itself
  for (const auto& c : cases) EXPECT_EQ(isLauncherTriggerSpot(c.at), c.empty) << c.at.x << "," << c.at.y;
}

// A viewer whose window holds nothing but a button, and what the launcher hook was asked for.
struct LauncherDesktop {
  // The stored hold of 0.5 seconds is what the times in the hold test are measured against.
  static constexpr const char* kFixture = R"({"apps": [
      {"bundleID": "com.example.Viewer", "name": "Viewer", "frontmost": true,
       "windows": [{"title": "Picture", "frame": [100, 100, 700, 600]}]}],
      "defaults": {"OstrelHoldDelay": 0.5}})";
  ProgramHarness h;
  // The points asked for, in order. They pile up until a test clears them.
  std::vector<Point> requests;

  // A fixture passed in must also contain com.example.Viewer with a window, because the button is
  // placed in that window.
  explicit LauncherDesktop(const std::string& fixture = kFixture) : h(fixture) {
    auto& app = *h.desktop->appWithBundleID("com.example.Viewer");
    h.desktop->customWindowContent[app.windows[0].number] = [] {
      auto button = node("AXButton", {{600, 600}, {80, 24}});
      button.actions = {"AXPress"};
      return std::vector<sim::GenNode>{button};
    };
  }
  // Replaces the launcher hook after launch, so a request is recorded and no launcher opens.
  // Events delivered during launch are thrown away first, so that the body sees just those it
  // causes. The hook holds a pointer to this object, which must therefore stay in place while the
  // program runs.
  void run(const std::function<void(VelmoraController&, sim::Desktop&)>& body) {
    h.launch([&] {
      h.controller().tap->onShowLauncher = [this](Point p) { requests.push_back(p); };
      h.desktop->takeDeliveredEvents();
      body(h.controller(), *h.desktop);
    });
  }
  // Empties the queue of delivered events, so each call reports the presses and releases since the
  // last one. Other kinds of event are dropped.
  std::vector<host::events::EventType> viewerSaw(sim::Desktop& desktop) {
    std::vector<host::events::EventType> types;
    for (const auto& e : desktop.takeDeliveredEvents())
      if (host::events::isMouseDown(e.type) || host::events::isMouseUp(e.type)) types.push_back(e.type);
    return types;
  }
};

// The clock stops at 0.49 seconds, just short of the 0.5 second hold, and then at 0.51, just past
// it. The request carries the pointer's position when the hold ends, (403, 400), not the place of
// the press.
TEST(LauncherGestures, AHoldOnAnEmptySpotAsksForTheLauncherWhileTheApplicationGetsItsClick) {
  LauncherDesktop d;
  d.run([&](VelmoraController&, sim::Desktop& desktop) {
    auto& loop = host::core::RunLoop::main();
    using T = host::events::EventType;
    sim::postMouseMove(desktop, {400, 400});
    sim::postMousePress(desktop, sim::MouseButton::left, 0);
    loop.advance(0.49);
    EXPECT_TRUE(d.requests.empty());
    sim::postMouseMove(desktop, {403, 400});  // exactly 3 points keeps the hold
    loop.advance(0.02);
    EXPECT_EQ(d.requests, (std::vector<Point>{Point{403, 400}}));
    sim::postMouseRelease(desktop, sim::MouseButton::left);
    // Both halves of the click reached the application, so a hold watches the press without taking
    // it.
    EXPECT_EQ(d.viewerSaw(desktop), (std::vector<T>{T::leftMouseDown, T::leftMouseUp}));
    struct Case {
      const char* what;
      Point press, moveTo;
      bool releaseEarly;
    } quiet[] = {{"moving farther than 3 points", {400, 400}, {403.01, 400}, false},
                 {"a release before the delay", {400, 400}, {400, 400}, true},
                 {"the title strip", {400, 110}, {400, 110}, false},
                 {"the resize edge outside the window", {803, 400}, {803, 400}, false},
                 {"a button", {640, 612}, {640, 612}, false}};
    for (const auto& c : quiet) {
      d.requests.clear();
      sim::postMouseMove(desktop, c.press);
      sim::postMousePress(desktop, sim::MouseButton::left, 0);
      sim::postMouseMove(desktop, c.moveTo);
      if (c.releaseEarly) sim::postMouseRelease(desktop, sim::MouseButton::left);
      // 0.6 seconds is past the hold, so a hold that was still pending would have asked by now.
      loop.advance(0.6);
      // Lets go of the button before the next case, which has to begin with a new press.
      if (!c.releaseEarly) sim::postMouseRelease(desktop, sim::MouseButton::left);
      EXPECT_TRUE(d.requests.empty()) << c.what;
    }
  });
}

// Covers a negative number, a negative number stored as a string, and zero. Taken literally, each
// would be over as soon as the button went down, and every click would open the launcher.
TEST(LauncherGestures, AStoredHoldOfNoTimeIsNoHoldAndAPlainClickOpensNothing) {
  for (const char* stored : {"-2", "\"-0.5\"", "0"}) {
    SCOPED_TRACE(stored);
    // The stored value is pasted in as raw JSON, so the second one keeps its quotes and arrives as
    // a string.
    LauncherDesktop d(std::string(R"({"apps": [
        {"bundleID": "com.example.Viewer", "name": "Viewer", "frontmost": true,
         "windows": [{"title": "Picture", "frame": [100, 100, 700, 600]}]}],
        "defaults": {"OstrelHoldDelay": )") +
                      stored + "}}");
    d.run([&](VelmoraController&, sim::Desktop& desktop) {
      auto& loop = host::core::RunLoop::main();
      sim::postMouseMove(desktop, {400, 400});
      sim::postMousePress(desktop, sim::MouseButton::left, 0);
      loop.advance(0.05);
      sim::postMouseRelease(desktop, sim::MouseButton::left);
      loop.advance(1.0);
      EXPECT_TRUE(d.requests.empty());
      // The hold is the default's.
      sim::postMousePress(desktop, sim::MouseButton::left, 0);
      // No request at 0.74 seconds and one by 0.76 puts the default hold between the two.
      loop.advance(0.74);
      EXPECT_TRUE(d.requests.empty());
      loop.advance(0.02);
      EXPECT_EQ(d.requests.size(), 1u);
      sim::postMouseRelease(desktop, sim::MouseButton::left);
    });
  }
}

TEST(LauncherGestures, AnOptionClickOnAnEmptySpotIsTheLaunchersAloneAndOnAButtonTheApplications) {
  LauncherDesktop d(R"({"apps": [
      {"bundleID": "com.example.Viewer", "name": "Viewer", "frontmost": true,
       "windows": [{"title": "Picture", "frame": [100, 100, 700, 600]}]}],
      "defaults": {"OstrelTriggerMode": "optionClick"}})");
  d.run([&](VelmoraController& c, sim::Desktop& desktop) {
    auto& loop = host::core::RunLoop::main();
    using T = host::events::EventType;
    sim::postMouseMove(desktop, {400, 400});
    sim::postMousePress(desktop, sim::MouseButton::left, host::events::kFlagOption);
    EXPECT_TRUE(d.requests.empty()) << "asked for after the tap has returned";
    sim::postMouseRelease(desktop, sim::MouseButton::left);
    // The request was queued during the press, and this turn of the loop delivers it.
    loop.settle();
    EXPECT_EQ(d.requests, (std::vector<Point>{Point{400, 400}}));
    // Neither the press nor its release was passed on. Had the release alone come through, the
    // application would have seen half a click.
    EXPECT_TRUE(d.viewerSaw(desktop).empty());
    // The release ended the suppression, so the next Option click is judged by its own spot.
    EXPECT_FALSE(c.tap->tapMemory.suppressLauncherOptionClickUntilMouseUp);
    d.requests.clear();
    sim::postMouseMove(desktop, {640, 612});
    sim::postMousePress(desktop, sim::MouseButton::left, host::events::kFlagOption);
    sim::postMouseRelease(desktop, sim::MouseButton::left);
    // Waits well past the default hold, so a late request would show up as well as an immediate
    // one.
    loop.advance(1.5);
    EXPECT_TRUE(d.requests.empty());
    const auto seen = desktop.takeDeliveredEvents();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().type, T::leftMouseDown);
    // The press reaches the application with Option still on it, so the button can react to the
    // modifier.
    EXPECT_EQ(seen.front().flags & host::events::kFlagOption, host::events::kFlagOption);
    // A plain left press starts no hold in this mode.
    sim::postMouseMove(desktop, {400, 400});
    sim::postMousePress(desktop, sim::MouseButton::left, 0);
    loop.advance(1.5);
    sim::postMouseRelease(desktop, sim::MouseButton::left);
    EXPECT_TRUE(d.requests.empty());
  });
}

}  // namespace

}  // namespace launcher_trigger_test
