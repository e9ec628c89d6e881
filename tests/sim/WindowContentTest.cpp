// What the program finds inside the simulated windows: the text grid of text areas, content that a
// fixture describes, Finder's window titles and Enclosing Folder, the program's own pop-up menus,
// and the system cursor.
#include <gtest/gtest.h>

#include "host/ax/Accessibility.h"
#include "host/core/RunLoop.h"
#include "host/system/Pasteboard.h"
#include "host/ui/Cursor.h"
#include "host/ui/PopUpMenu.h"
#include "main/accessibility/AXReaders.h"
#include "sim/AccessibilityServer.h"
#include "sim/ProgramWindows.h"
#include "sim/WindowAnatomy.h"
#include "support/DesktopFixture.h"

namespace window_content_test {

namespace {

using host::ax::Element;
using host::ax::Error;
using host::ax::Range;
using host::gfx::Point;
using host::gfx::Rect;

// Asks the system-wide element, so the answer comes from whichever application owns the point
// rather than from one chosen beforehand. A failed lookup becomes an empty optional; callers that
// dereference the result at once rely on the fixture having something at that point.
std::optional<Element> elementAt(double x, double y) {
  auto hit =
      host::ax::copyElementAtPosition(host::ax::systemWideElement(), static_cast<float>(x), static_cast<float>(y));
  if (!hit.ok()) return std::nullopt;
  return *hit.value;
}

// Tells two failures apart in a test's output: "none" means nothing was hit, "?" means an element
// was hit that gives no role.
std::string roleAt(double x, double y) {
  auto element = elementAt(x, y);
  return element ? velmora::axStringAttribute(*element, "AXRole").value_or("?") : "none";
}

TEST(TextGrid, TheRangeAtAPointIsTheCharacterThereOrTheEnd) {
  // The area's text starts at 104,104: lines 16 high, characters 8 wide.
  const Rect area{{100, 100}, {300, 200}};
  // Seven bytes but six characters: a is 0, b is 1, the line break 2, c 3, d 4 and é 5. Offsets
  // count characters, so the end of the text is 6, not 7.
  const std::string text = "ab\ncd\xC3\xA9";  // "é" is one character
  // Column and row follow from the distance to 104,104. For 121,121 that is 17 in each direction:
  // 17 / 8 gives column 2 and 17 / 16 gives row 1, and the second line begins at offset 3, so the
  // answer is 3 + 2 = 5. A point that has no character under it yields an empty range at the end
  // of the whole text, not at the end of its own line, which is why 120,110 gives 6 and not 2.
  const std::pair<Point, Range> cases[] = {
      {{104, 104}, {0, 1}},      // "a"
      {{119.9, 119.9}, {1, 1}},  // "b", its last point
      {{120, 110}, {6, 0}},      // past the end of the first line
      {{104, 120}, {3, 1}},      // "c"
      {{121, 121}, {5, 1}},      // "é"
      {{104, 136}, {6, 0}},      // below the last line
      {{102, 104}, {6, 0}},      // in the inset
      {{500, 104}, {6, 0}},      // outside the area
  };
  for (const auto& [point, range] : cases)
    EXPECT_EQ(sim::textRangeAtPoint(text, area, point), range) << point.x << "," << point.y;
  // With no text the end is 0, even at the point where a first character would stand.
  EXPECT_EQ(sim::textRangeAtPoint("", area, {104, 104}), (Range{0, 0}));
}

class WindowContentTest : public testing_support::DesktopTest {
 protected:
  // Frames are x, y, width, height in screen coordinates, also for elements nested inside others.
  // No two windows overlap, so a point belongs to one window at most. One group in the web area is
  // left without a frame on purpose of the hit tests, and Finder's window has a title that its
  // folder is expected to override.
  std::string fixtureJSON() const override {
    return R"({"apps": [
        {"kind": "editor", "frontmost": true, "windows": [{"title": "Notes", "frame": [100, 100, 500, 300],
                                                           "text": "hello"}]},
        {"bundleID": "com.example.Browser", "name": "Browser", "windows": [
          {"title": "Page", "frame": [700, 100, 600, 500], "elements": [
            {"role": "AXButton", "title": "Go", "frame": [710, 135, 60, 24], "actions": ["AXPress"],
             "identifier": "go", "description": "Go button", "subrole": "AXToolbarButton"},
            {"role": "AXWebArea", "frame": [700, 170, 600, 430], "children": [
              {"role": "AXGroup", "frame": [720, 200, 300, 300], "domClasses": ["box", "overflow-y-auto"],
               "children": [{"role": "AXScrollBar", "frame": [1005, 200, 15, 300]},
                            {"role": "AXScrollBar", "frame": [720, 485, 285, 15]}]},
              {"role": "AXGroup", "children": [{"role": "AXLink", "title": "Home", "frame": [730, 210, 60, 20]}]},
              {"role": "AXTextArea", "frame": [1100, 200, 180, 100], "text": "hi"}]}]}]},
        {"kind": "finder", "windows": [{"title": "Anything", "folder": "/Users/alex/Documents", "view": "list",
                                        "frame": [100, 450, 400, 300]}]}],
      "cursor": {"hotSpot": [4.5, 4], "size": [32, 40]}})";
  }
  // Hands out the live model, so a test can move the window by assigning to its frame. The
  // dereference needs the browser to be in the fixture.
  sim::AppModel& browser() { return *desktop->appWithBundleID("com.example.Browser"); }
};

TEST_F(WindowContentTest, TextAreasAnswerTheRangeForAPosition) {
  // The same 4-point inset and 8 by 16 grid apply in both areas. In the editor x = 120 is 16
  // points past 104, hence column 2. In the described area the text starts at 1104,204, so 1113 is
  // 9 points in and falls in column 1, the "i" of "hi", while 1200,280 lies beyond the text and
  // gives its end, 2.
  const std::pair<Point, Range> cases[] = {{{120, 140}, {2, 1}},  // the editor's "l" at column 2
                                           {{300, 300}, {5, 0}},  // past its end
                                           {{1113, 206}, {1, 1}},
                                           {{1200, 280}, {2, 0}}};  // a described area
  for (const auto& [point, range] : cases) {
    auto area = elementAt(point.x, point.y);
    ASSERT_TRUE(area);
    // Checked before the range is asked for, so that a hit on some other element shows up as a
    // wrong role and not as an unsupported attribute.
    ASSERT_EQ(velmora::axStringAttribute(*area, "AXRole"), "AXTextArea");
    auto answer = host::ax::copyParameterizedAttributeValue(*area, "AXRangeForPosition", point);
    // Must stop the test on failure, since the next line dereferences the value.
    ASSERT_TRUE(answer.ok()) << point.x;
    EXPECT_EQ(*answer.value->as<Range>(), range) << point.x << "," << point.y;
  }
  const auto area = *elementAt(120, 140);
  // A known attribute given a parameter of the wrong type is an illegal argument. The two checks
  // after this one get a different error, because there the element does not offer the attribute
  // at all.
  EXPECT_EQ(host::ax::copyParameterizedAttributeValue(area, "AXRangeForPosition", "not a point").error,
            Error::illegalArgument);
  EXPECT_EQ(host::ax::copyParameterizedAttributeValue(area, "AXBoundsForRange", Range{0, 1}).error,
            Error::parameterizedAttributeUnsupported);
  // The "Go" button covers 710 to 770 by 135 to 159, so this point is on it. The attribute that
  // text areas answer is unsupported on a button.
  EXPECT_EQ(
      host::ax::copyParameterizedAttributeValue(*elementAt(750, 145), "AXRangeForPosition", Point{750, 145}).error,
      Error::parameterizedAttributeUnsupported);
}

TEST_F(WindowContentTest, DescribedContentTakesTheKindsPlace) {
  // The frontmost, deepest element holds the point; a frameless group is looked into.
  const std::pair<Point, std::string> roles[] = {
      {{740, 145}, "AXButton"}, {{740, 215}, "AXLink"},     {{1010, 300}, "AXScrollBar"}, {{800, 492}, "AXScrollBar"},
      {{900, 300}, "AXGroup"},  {{1290, 590}, "AXWebArea"}, {{1000, 120}, "AXWindow"},    {{710, 110}, "AXButton"}};
  // The link at 740,215 also lies within the box, which spans 720 to 1020 by 200 to 500, and is
  // still the one found, although its own parent has no frame. At 900,300 the box has no child
  // under the point and answers itself. The last two points are in the title bar: 1000,120 is bare
  // and gives the window, while 710,110 is on a title bar button, which described content does not
  // replace.
  for (const auto& [point, role] : roles) EXPECT_EQ(roleAt(point.x, point.y), role) << point.x << "," << point.y;

  const auto button = *elementAt(740, 145);
  EXPECT_EQ(velmora::axStringAttribute(button, "AXSubrole"), "AXToolbarButton");
  EXPECT_EQ(velmora::axStringAttribute(button, "AXDescription"), "Go button");
  EXPECT_EQ(velmora::axStringAttribute(button, "AXIdentifier"), "go");
  EXPECT_EQ(host::ax::copyActionNames(button).value, std::vector<std::string>{"AXPress"});
  // The link's description lists no actions, and the answer is an empty list. A missing class
  // list, checked next, is reported as an error instead.
  EXPECT_EQ(host::ax::copyActionNames(*elementAt(740, 215)).value, std::vector<std::string>{});
  EXPECT_EQ(host::ax::copyAttributeValue(*elementAt(740, 215), "AXDOMClassList").error, Error::noValue);

  const auto box = *elementAt(900, 300);
  auto classes = host::ax::copyAttributeValue(box, "AXDOMClassList");
  ASSERT_TRUE(classes.ok());
  EXPECT_EQ(*classes.value->as<std::vector<std::string>>(), (std::vector<std::string>{"box", "overflow-y-auto"}));
  // The fixture does not say which bar is which. The one expected here is 15 wide and 300 high,
  // the horizontal one 285 wide and 15 high.
  auto vertical = host::ax::copyAttributeValue(box, "AXVerticalScrollBar");
  ASSERT_TRUE(vertical.ok());
  // Compares an element reached through an attribute with one reached by hit testing, so both
  // routes must produce equal elements.
  EXPECT_EQ(*vertical.value->as<Element>(), *elementAt(1010, 300));
  auto horizontal = host::ax::copyAttributeValue(box, "AXHorizontalScrollBar");
  ASSERT_TRUE(horizontal.ok());
  EXPECT_EQ(*horizontal.value->as<Element>(), *elementAt(800, 492));
  // Parents lead to the window.
  auto web = velmora::axStringAttribute(*host::ax::copyAttributeValue(box, "AXParent").value->as<Element>(), "AXRole");
  EXPECT_EQ(web, "AXWebArea");

  // The content moves with its window.
  browser().windows[0].frame.origin = {600, 150};
  // The origin went from 700,100 to 600,150, a shift of -100,+50, which takes the button's point
  // from 740,145 to 640,195. The old point now lies 5 points above the window's top edge.
  EXPECT_EQ(roleAt(640, 195), "AXButton");
  EXPECT_NE(roleAt(740, 145), "AXButton");
}

// The start-up disk's window takes the volume's name, as every display name of a mount point does.
TEST_F(WindowContentTest, FinderWindowsAreTitledByTheirFolderAndGoUpToTheEnclosingOne) {
  auto& finder = *desktop->appOfKind(sim::AppKind::finder);
  // Names the window by its number instead of by a point or title, so the same element can be
  // asked again while its title changes.
  const auto window = desktop->accessibility().element(finder.pid, "w:" + std::to_string(finder.windows[0].number));
  // The fixture calls this window "Anything"; the last part of its folder's path wins.
  EXPECT_EQ(velmora::axStringAttribute(window, "AXTitle"), "Documents");
  // Go is the sixth menu: Apple, Finder, File, Edit, View, Go.
  const auto up = desktop->accessibility().element(finder.pid, "mb/5/menu/0");
  ASSERT_EQ(velmora::axStringAttribute(up, "AXTitle"), "Enclosing Folder");
  // Gives the first step something to clear; a selection names files of the folder being left.
  finder.windows[0].selection = {"Report.pdf"};
  // Each entry is the folder and title expected after one press, so the order matters: every step
  // starts where the previous one ended, beginning at /Users/alex/Documents.
  const std::pair<std::string, std::string> steps[] = {
      {"/Users/alex", "alex"}, {"/Users", "Users"}, {"/", "Macintosh HD"}};
  for (const auto& [folder, title] : steps) {
    ASSERT_EQ(velmora::axBoolAttribute(up, "AXEnabled"), true) << folder;
    EXPECT_EQ(host::ax::performAction(up, "AXPress"), Error::success);
    EXPECT_EQ(finder.windows[0].folder, folder);
    EXPECT_EQ(velmora::axStringAttribute(window, "AXTitle"), title);
    EXPECT_TRUE(finder.windows[0].selection.empty());
  }
  // At the root there is no enclosing folder. The item is disabled, and pressing it anyway fails
  // instead of quietly succeeding.
  EXPECT_EQ(velmora::axBoolAttribute(up, "AXEnabled"), false);
  EXPECT_EQ(host::ax::performAction(up, "AXPress"), Error::cannotComplete);
}

TEST_F(WindowContentTest, TheProgramsPopUpMenuIsAMenuOfItems) {
  auto menu = std::make_shared<host::ui::Menu>();
  for (const char* title : {"Open", "Close"}) menu->addItem(host::ui::MenuItem::make(title));
  menu->itemArray()[1]->enabled = false;
  std::vector<std::string> seen;
  auto& loop = host::core::RunLoop::main();
  bool looked = false;
  // The menu exists only while popUpMenu is running below, so the looking has to happen from
  // inside the run loop. The first call does all of it and ends the tracking; any later call
  // returns false. Results are collected in a list and compared after the menu has closed.
  loop.setDriver([&] {
    if (looked) return false;
    looked = true;
    const auto program = desktop->accessibility().applicationElement(sim::Desktop::kProgramPid);
    // The open menu is expected as a direct child of the program's application element, with its
    // items as children of the menu.
    for (const auto& child : velmora::axChildren(program)) {
      seen.push_back(velmora::axStringAttribute(child, "AXRole").value_or("?"));
      for (const auto& item : velmora::axChildren(child))
        seen.push_back(velmora::axStringAttribute(item, "AXTitle").value_or("?") +
                       (velmora::axBoolAttribute(item, "AXEnabled") == true ? "" : " [disabled]"));
    }
    // The menu's top-left corner is at 300,300; its second row lies 22 points below the first.
    seen.push_back(roleAt(310, 310) + " " + velmora::axStringAttribute(*elementAt(310, 310), "AXTitle").value_or(""));
    seen.push_back(velmora::axStringAttribute(*elementAt(310, 330), "AXTitle").value_or(""));
    // Ends the tracking so that popUpMenu can return to the test.
    host::ui::cancelPopUpTracking(nullptr);
    return true;
  });
  // The menu is placed in the framework's coordinates while the hit tests use event coordinates,
  // hence the conversion of 300,300.
  host::ui::popUpMenu(menu, nullptr, host::ui::frameworkPointFromEventPoint({300, 300}), nullptr);
  // The driver holds references to this test's local variables, so it has to be taken out before
  // they go away.
  loop.setDriver(nullptr);
  // The first three entries come from walking the tree and the last two from hit testing, which
  // finds the disabled row as well.
  EXPECT_EQ(seen, (std::vector<std::string>{"AXMenu", "Open", "Close [disabled]", "AXMenuItem Open", "Close"}));
  // Once it has closed it is gone.
  EXPECT_TRUE(velmora::axChildren(desktop->accessibility().applicationElement(sim::Desktop::kProgramPid)).empty());
  // With the menu gone, the same point reaches the editor's text area beneath it.
  EXPECT_EQ(roleAt(310, 310), "AXTextArea");
}

// A press outside the pop-up ends its tracking, choosing nothing, and reaches no application; a
// click inside on a row that cannot be chosen leaves it open.
TEST_F(WindowContentTest, APressOutsideThePopUpMenuClosesIt) {
  auto menu = std::make_shared<host::ui::Menu>();
  menu->addItem(host::ui::MenuItem::make("Open"));
  menu->itemArray().front()->enabled = false;
  auto& loop = host::core::RunLoop::main();
  int steps = 0;
  std::vector<bool> open;
  // Each call plays one step. Step 0 clicks the disabled row; step 1 notes whether the menu
  // survived that and then presses outside it, at 200,350.
  loop.setDriver([&] {
    switch (steps++) {
      case 0:
        sim::postMouseMove(*desktop, {310, 310});
        sim::postMousePress(*desktop, sim::MouseButton::left, 0);
        sim::postMouseRelease(*desktop, sim::MouseButton::left);
        break;
      case 1:
        open.push_back(host::ui::openPopUp().has_value());
        sim::postMouseMove(*desktop, {200, 350});
        sim::postMousePress(*desktop, sim::MouseButton::right, 0);
        break;
      // Reached only if the outside press did not end the tracking. It closes the menu so that the
      // test fails instead of waiting, and it raises the step count to 3.
      default:
        host::ui::cancelPopUpTracking(nullptr);
        return false;
    }
    return true;
  });
  const bool chosen = host::ui::popUpMenu(menu, nullptr, host::ui::frameworkPointFromEventPoint({300, 300}), nullptr);
  loop.setDriver(nullptr);
  // Two steps mean the outside press alone ended the tracking.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(open, std::vector<bool>{true});
  EXPECT_FALSE(chosen);
  // The editor under both points saw neither press.
  for (const auto& event : desktop->takeDeliveredEvents()) EXPECT_FALSE(host::events::isMouseDown(event.type));
  // The right button has been held since the outside press; this lets it go.
  sim::postMouseRelease(*desktop, sim::MouseButton::right);
}

TEST_F(WindowContentTest, TheCursorAndThePasteboardCountAreTheSystems) {
  EXPECT_EQ(host::ui::Cursor::currentSystemCursor(), (host::ui::Cursor{{4.5, 4}, {32, 40}}));
  auto& pasteboard = host::system::Pasteboard::general();
  // The count is compared with its earlier value, not with a fixed number, because the general
  // pasteboard is shared.
  const auto before = pasteboard.changeCount();
  pasteboard.setString("same");
  pasteboard.setString("same");
  // Writing the same string twice counts twice: the count follows writes, not differences in
  // content.
  EXPECT_EQ(pasteboard.changeCount(), before + 2);
  sim::resetHost();
  // After a reset there is no system cursor, which is reported as an empty optional and not as a
  // default one.
  EXPECT_EQ(host::ui::Cursor::currentSystemCursor(), std::nullopt);
}

TEST(CursorFixture, DefaultsAndErrors) {
  auto plain = sim::Desktop::plain();
  EXPECT_EQ(plain->cursor, (host::ui::Cursor{{4, 4}, {17, 23}}));
  // Messages give the full path to the offending key, with array positions counted from zero, down
  // to nested children.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"cursor": [4, 4]})", "\"cursor\" must be an object"},
      {R"({"cursor": {"hotSpot": [4]}})", "cursor.hotSpot must be [x, y]"},
      {R"({"cursor": {"size": [-1, 3]}})", "cursor.size must be [width, height]"},
      {R"({"cursor": {"image": "arrow"}})", "unknown fixture key \"cursor.image\""},
      {R"({"apps": [{"windows": [{"elements": [{"title": "x"}]}]}]})",
       "apps[0].windows[0].elements[0] needs a \"role\""},
      {R"({"apps": [{"windows": [{"elements": [{"role": "AXGroup", "text": "x"}]}]}]})",
       "apps[0].windows[0].elements[0].text is for \"AXTextArea\" elements"},
      {R"({"apps": [{"windows": [{"elements": [{"role": "AXGroup", "children": [{"role": "AXLink", "domClasses": "a"}]}]}]}]})",
       "apps[0].windows[0].elements[0].children[0].domClasses must be an array of strings"},
      {R"({"apps": [{"windows": [{"resizable": 1}]}]})", "apps[0].windows[0].resizable must be true or false"},
  };
  // All these texts are well-formed JSON, as parse would otherwise throw before the fixture is
  // examined. What is refused is their shape or their keys.
  for (const auto& [fixture, message] : bad) {
    std::string error;
    EXPECT_FALSE(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error)) << fixture;
    EXPECT_EQ(error, message);
  }
}

}  // namespace

}  // namespace window_content_test
