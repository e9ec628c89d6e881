/*
 * Checks how the neighbouring desktop is found among the spaces of each display, and how the VLM
 * functions use this to move a window or answer questions about the current space. The first tests
 * hand lists of displays straight to the search functions. The later ones install a fake window
 * server in the process globals, which the VLM functions go through, and change its fields between
 * calls. Negative results tell apart the steps that can fail, while 0 is an ordinary answer, such
 * as no desktop in that direction.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/windows/Backend.h"
#include "main/spaces/DesktopBridge.h"
#include "main/spaces/DisplaySpaces.h"
#include "support/NumberedElements.h"

namespace desktop_bridge_test {

using namespace velmora;
using host::defaults::Dictionary;
using host::defaults::List;
using host::defaults::Value;
using testing_support::numberedElement;
using testing_support::numberOf;

namespace {

// Spaces written as "D1" (a desktop with id64 1), "F2" (a full-screen space, type 4), "U3" (no
// type at all, a desktop) or "T5" (type text, not a desktop).
Value space(const std::string& written) {
  // Everything after the first letter is the number, so "F10" gives 10.
  const auto id = static_cast<std::int64_t>(std::stoll(written.substr(1)));
  switch (written.front()) {
    case 'F':
      return Dictionary{{"id64", id}, {"type", 4}};
    case 'U':
      return Dictionary{{"id64", id}};
    case 'T':
      return Dictionary{{"id64", id}, {"type", "0"}};
    default:
      return Dictionary{{"id64", id}, {"type", 0}};
  }
}

// The current space is written with type 0 even if the list has the same space as full-screen, so
// a correct answer has to take the type from the list. The current space need not be in the list
// at all; some cases below depend on that.
Value display(const std::string& identifier, std::int64_t current, const std::vector<std::string>& spaces) {
  List list;
  for (const auto& s : spaces) list.push_back(space(s));
  return Dictionary{{"Display Identifier", identifier},
                    {"Current Space", Dictionary{{"id64", current}, {"type", 0}}},
                    {"Spaces", list}};
}

// The second number of AdjacentDesktop is the distance in spaces, full-screen ones included. From
// 1 to the right, F2 is passed and D3 is reached after two steps, giving {3, 2}; from F2 itself it
// is one step, {3, 1}.
TEST(DisplaySpaceWalks, NearestDesktopPassesOverFullScreenSpaces) {
  const List displays{display("Main", 1, {"D1", "F2", "D3"}), display("Display 2", 9, {"U9", "F10"})};
  struct Case {
    const char* what;
    std::uint64_t from;
    int direction;
    // Empty when no desktop lies that way or the starting point is not usable.
    std::optional<AdjacentDesktop> expected;
  } cases[] = {
      {"next desktop over one full-screen space", 1, 1, AdjacentDesktop{3, 2}},
      {"back over it", 3, -1, AdjacentDesktop{1, 2}},
      {"none left of the first", 1, -1, std::nullopt},
      {"only a full-screen space to the right", 9, 1, std::nullopt},
      {"from a full-screen space", 2, 1, AdjacentDesktop{3, 1}},
      {"an unlisted space", 42, 1, std::nullopt},
      {"space 0 is none, even beside entries without an identifier", 0, 1, std::nullopt},
      {"a direction of 0", 1, 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(nearestDesktop(displays, c.from, c.direction), c.expected) << c.what;
}

TEST(DisplaySpaceWalks, TheFirstDisplayListingTheSpaceDecides) {
  // The same identifier on two displays: the first holds it at its right end.
  const List displays{display("Main", 1, {"D0", "D1"}), display("Display 2", 1, {"D1", "D7"})};
  // If the second display were searched as well, the answer would be space 7, one step away.
  EXPECT_EQ(nearestDesktop(displays, 1, 1), std::nullopt);
  EXPECT_FALSE(hasImmediateNeighbour(displays, 1, 1));
}

// Unlike nearestDesktop, this stops at the very next space whatever its type: F2 counts as the
// right neighbour of space 1.
TEST(DisplaySpaceWalks, ImmediateNeighbourCountsAnySpaceAndFallsBackToCurrentSpaces) {
  const List displays{display("Main", 1, {"D1", "F2"})};
  EXPECT_TRUE(hasImmediateNeighbour(displays, 1, 1));
  EXPECT_FALSE(hasImmediateNeighbour(displays, 1, -1));
  EXPECT_FALSE(hasImmediateNeighbour(displays, 2, 1));
  // An active space that no display lists: the first display with spaces whose current space it
  // lists decides.
  const List fallback{Dictionary{{"Display Identifier", "Display 3"}, {"Spaces", "not a list"}},
                      display("Display 2", 99, {"D5", "D6"}), display("Main", 6, {"D5", "D6"})};
  // Display 3 is passed over because its spaces are not a list, and Display 2 because its current
  // space 99 is not among its own. Main remains, with current space 6 at the right end of 5 and 6,
  // so there is a neighbour on the left and none on the right.
  EXPECT_TRUE(hasImmediateNeighbour(fallback, 42, -1));
  EXPECT_FALSE(hasImmediateNeighbour(fallback, 42, 1));
  EXPECT_FALSE(hasImmediateNeighbour({display("Main", 99, {"D5"})}, 42, -1));
  EXPECT_FALSE(hasImmediateNeighbour({display("Main", 5, {})}, 42, -1));
}

// Numbers start at 1 and count only desktops up to the current space: with D1, F2, D3 and space 3
// current, the result is 2. A current full-screen space gives 0, and a layout that cannot be used
// gives -1. In the case with "T1", the text "0" is not the number 0, so that space is not counted
// and D3 becomes desktop 1.
TEST(DisplaySpaceWalks, DesktopNumberOfTheMainDisplay) {
  struct Case {
    const char* what;
    List displays;
    std::int32_t expected;
  } cases[] = {
      {"the third space, the second desktop", {display("Main", 3, {"D1", "F2", "D3"})}, 2},
      {"a full-screen space is current", {display("Main", 2, {"D1", "F2", "D3"})}, 0},
      {"a space without a type is a desktop", {display("Main", 3, {"U1", "D3"})}, 2},
      {"a type that is not a number is not a desktop", {display("Main", 3, {"T1", "D3"})}, 1},
      {"the main display, found ignoring case, not the first",
       {display("Display 2", 8, {"D7", "D8"}), display("mAIN", 1, {"D1"})},
       1},
      {"no display called Main: the first", {display("Display 2", 8, {"D7", "D8"}), display("Other", 1, {"D1"})}, 2},
      {"the current space is not in its list", {display("Main", 4, {"D1", "D3"})}, -1},
      {"the current space is 0", {display("Main", 0, {"U1"})}, -1},
      {"an empty list", {}, -1},
      {"the first entry is not a dictionary", {Value("Main")}, -1},
      {"its spaces are not a list",
       {Dictionary{{"Display Identifier", "Main"}, {"Current Space", Dictionary{{"id64", 1}}}, {"Spaces", 1}}},
       -1},
  };
  for (const auto& c : cases) EXPECT_EQ(mainDisplayDesktopNumber(c.displays), c.expected) << c.what;
}

// The window server behind the private interfaces, recording what the program asked of it.
class FakeWindowServer : public host::windows::Backend {
 public:
  std::optional<std::vector<Dictionary>> windowList(std::uint32_t) override { return std::nullopt; }
  // One set of names serves for whole libraries such as "SkyLight" and for single functions or
  // classes, so a test can take away either.
  bool isPrivateInterfaceMissing(std::string_view name) const override { return missing.count(std::string(name)) > 0; }
  std::int32_t connectionID() const override { return 7; }
  std::uint64_t activeSpace() const override { return active; }
  List managedDisplaySpaces() const override { return displays; }
  // A window without an entry is left out, so asking for window 41 alone gives an empty list.
  std::vector<std::uint64_t> spacesOfWindows(const std::vector<std::uint32_t>& numbers) const override {
    std::vector<std::uint64_t> out;
    for (auto n : numbers)
      if (auto it = windowSpaces.find(n); it != windowSpaces.end()) out.push_back(it->second);
    return out;
  }
  // A negative number stands for an element whose window cannot be read. 0 is reported as a
  // success, so refusing it is up to the bridge.
  host::ax::Error windowNumberOfElement(const host::ax::Element& element, std::uint32_t& number) const override {
    if (numberOf(element) < 0) return host::ax::Error::failure;
    number = static_cast<std::uint32_t>(numberOf(element));
    return host::ax::Error::success;
  }
  // The request is recorded before the check, so a test can tell a move that had no effect from
  // one that was never asked for.
  void moveWindowsToSpace(const std::vector<std::uint32_t>& numbers, std::uint64_t space) override {
    moves.push_back(space);
    if (moveDoesNothing) return;
    for (auto n : numbers) windowSpaces[n] = space;
  }
  // Name and argument are kept as one text, for example "com.apple.expose.awake 0".
  void dockNotification(const std::string& name, std::int32_t argument) override {
    notifications.push_back(name + " " + std::to_string(argument));
  }

  std::set<std::string> missing;
  std::uint64_t active = 1;
  List displays{display("Main", 1, {"D1", "F2", "D3"})};
  // Window 40, the fixture's window, starts on space 1, which is also the active one.
  std::map<std::uint32_t, std::uint64_t> windowSpaces{{40, 1}};
  bool moveDoesNothing = false;
  std::vector<std::uint64_t> moves;
  std::vector<std::string> notifications;
};

// The process globals hold a pointer to the fixture's server, so TearDown resets them before the
// fixture and its server are destroyed.
class DesktopBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::core::Backends backends;
    backends.windows = &server;
    host::core::ProcessGlobals::install(backends);
  }
  void TearDown() override { host::core::ProcessGlobals::reset(); }

  FakeWindowServer server;
  host::ax::Element window = numberedElement(40);
};

// The result 2 matches the distance past F2 to D3, and the window goes there in one move. For the
// second call the active space is still 1, where a desktop would lie to the right. The answer 0
// therefore shows that the search starts from the space holding the window.
TEST_F(DesktopBridgeTest, MovesTheWindowOverAFullScreenSpaceAndChecksItMoved) {
  EXPECT_EQ(VLMMoveAXWindowToAdjacentSpace(&window, 1), 2);
  EXPECT_EQ(server.moves, std::vector<std::uint64_t>{3});
  EXPECT_EQ(server.windowSpaces[40], 3u);
  // Now on the last desktop: nothing lies that way, and nothing is moved.
  EXPECT_EQ(VLMMoveAXWindowToAdjacentSpace(&window, 1), 0);
  EXPECT_EQ(server.moves.size(), 1u);
}

// The server accepts the request but leaves the window on space 1. The failure can be noticed only
// by reading the window's space again after the move.
TEST_F(DesktopBridgeTest, AMoveThatReportsNothingAndDoesNothingIsAFailure) {
  server.moveDoesNothing = true;
  EXPECT_EQ(VLMMoveAXWindowToAdjacentSpace(&window, 1), -9);
  EXPECT_EQ(server.moves, std::vector<std::uint64_t>{3});
}

// The code names the step that failed: -1 for the arguments, -2 for the library, -3 for any of
// four entry points, -4 for the window number, -5 for the window's space and -7 for the class that
// carries out the move. Having no target is not a failure and gives 0.
TEST_F(DesktopBridgeTest, MoveFailureCodes) {
  const host::ax::Element noWindow;
  const auto unknownWindow = numberedElement(41);  // has a number, but no space
  const auto numberZero = numberedElement(0);
  const auto unreadable = host::ax::Element(std::make_shared<testing_support::NumberedNode>(-5));
  struct Case {
    const char* what;
    // Left empty where the default server will do; calling an empty std::function would throw,
    // hence the check in the loop.
    std::function<void(FakeWindowServer&)> arrange;
    const host::ax::Element* window;
    int direction;
    std::int32_t expected;
  } cases[] = {
      {"no element", {}, nullptr, 1, -1},
      {"an empty element", {}, &noWindow, 1, -1},
      {"direction 0", {}, &window, 0, -1},
      {"direction 2", {}, &window, 2, -1},
      {"no SkyLight", [](auto& s) { s.missing = {"SkyLight"}; }, &window, 1, -2},
      {"no connection", [](auto& s) { s.missing = {"SLSMainConnectionID"}; }, &window, 1, -3},
      {"no spaces of windows", [](auto& s) { s.missing = {"SLSCopySpacesForWindows"}; }, &window, 1, -3},
      {"no display spaces", [](auto& s) { s.missing = {"SLSCopyManagedDisplaySpaces"}; }, &window, 1, -3},
      {"no window numbers", [](auto& s) { s.missing = {"_AXUIElementGetWindow"}; }, &window, 1, -3},
      {"the window number cannot be read", {}, &unreadable, 1, -4},
      {"the window number is 0", {}, &numberZero, 1, -4},
      {"the window is on no space", {}, &unknownWindow, 1, -5},
      {"the move's class is missing", [](auto& s) { s.missing = {"SLSBridgedMoveWindowsToManagedSpaceOperation"}; },
       &window, 1, -7},
      {"the target reads 0",
       [](auto& s) {
         // The neighbour is a desktop, but its id is 0, which stands for no space, so there is
         // nowhere to move to.
         s.displays = {display("Main", 1, {"D1", "U0"})};
       },
       &window, 1, 0},
      {"the window's space is on no display", [](auto& s) { s.displays = {display("Main", 5, {"D5"})}; }, &window, 1,
       0},
  };
  // Every case installs a fresh server in place of the fixture's, so names taken away or displays
  // changed in one case do not reach the next.
  for (const auto& c : cases) {
    FakeWindowServer fresh;
    if (c.arrange) c.arrange(fresh);
    host::core::Backends backends;
    backends.windows = &fresh;
    host::core::ProcessGlobals::install(backends);
    EXPECT_EQ(VLMMoveAXWindowToAdjacentSpace(c.window, c.direction), c.expected) << c.what;
    // None of these outcomes may come after a move was already requested.
    EXPECT_TRUE(fresh.moves.empty()) << c.what;
  }
}

// Only F2 lies to the right of the current space, so the two questions differ: there is an
// adjacent space but no adjacent desktop.
TEST_F(DesktopBridgeTest, AdjacencyAnswersAndFailureCodes) {
  server.displays = {display("Main", 1, {"D1", "F2"})};
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentSpace(1), 1);
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentDesktop(1), 0);
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentSpace(-1), 0);
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentDesktop(-1), 0);
  for (const int bad : {0, 2}) {
    EXPECT_EQ(VLMCurrentSpaceHasAdjacentSpace(bad), -1);
    EXPECT_EQ(VLMCurrentSpaceHasAdjacentDesktop(bad), -1);
  }
  // An active space of 0 means that none could be read. This has its own code, so it is not
  // mistaken for the answer that nothing lies that way.
  server.active = 0;
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentSpace(1), -4);
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentDesktop(1), -4);
  server.active = 1;
  for (const char* entry : {"SLSMainConnectionID", "SLSGetActiveSpace", "SLSCopyManagedDisplaySpaces"}) {
    // Replaces the whole set, so exactly one entry point is gone in each round.
    server.missing = {entry};
    EXPECT_EQ(VLMCurrentSpaceHasAdjacentSpace(1), -3) << entry;
    EXPECT_EQ(VLMCurrentSpaceHasAdjacentDesktop(1), -3) << entry;
  }
}

// A failure to open a library must not be remembered: once the names are back, the same calls
// succeed without a restart of the process.
TEST_F(DesktopBridgeTest, AFailedOpenIsTriedAgainAtTheNextCall) {
  server.missing = {"SkyLight", "HIServices"};
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentSpace(1), -2);
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentDesktop(1), -2);
  EXPECT_EQ(VLMCurrentDesktopIndex(), -1);
  EXPECT_EQ(VLMMoveAXWindowToAdjacentSpace(&window, 1), -2);
  EXPECT_EQ(VLMOpenMissionControl(), -1);
  server.missing.clear();
  EXPECT_EQ(VLMCurrentSpaceHasAdjacentSpace(1), 1);
  EXPECT_EQ(VLMCurrentDesktopIndex(), 1);
  EXPECT_EQ(VLMOpenMissionControl(), 1);
  EXPECT_EQ(server.notifications, std::vector<std::string>{"com.apple.expose.awake 0"});
  // Entry points are looked up at every call: one gone since still fails on its own.
  server.missing = {"CoreDockSendNotification"};
  // Here the function is gone and not the library, which gives -2 where the failed open above gave
  // -1.
  EXPECT_EQ(VLMOpenMissionControl(), -2);
  server.missing = {"SLSCopyManagedDisplaySpaces"};
  // The desktop index gives -1 here as it did for the failed open, so its caller cannot tell the
  // two apart.
  EXPECT_EQ(VLMCurrentDesktopIndex(), -1);
}

// Display 2 is listed first and would give 1, so the answer 2 shows that Main was picked by its
// name. F2 as the current space gives 0, and no displays at all give -1.
TEST_F(DesktopBridgeTest, DesktopIndexOfTheMainDisplay) {
  server.displays = {display("Display 2", 9, {"D9"}), display("Main", 3, {"D1", "F2", "D3"})};
  EXPECT_EQ(VLMCurrentDesktopIndex(), 2);
  server.displays = {display("Main", 2, {"D1", "F2", "D3"})};
  EXPECT_EQ(VLMCurrentDesktopIndex(), 0);
  server.displays = {};
  EXPECT_EQ(VLMCurrentDesktopIndex(), -1);
}

}  // namespace

}  // namespace desktop_bridge_test
