/*
 * Checks the parts of desktop switching that can be worked out from plain values: when the
 * shortcut presses and the reopening fall, which element is the add-desktop button, and which
 * screen holds a point. The button search runs over FakeTree, a map of numbered nodes that
 * missionControl fills with display groups, spaces groups and buttons. The search tests build
 * their own trees and may edit the nodes before searching, so an expected result is just a node
 * number.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/spaces/DesktopSwitching.h"
#include "support/NumberedElements.h"

namespace desktop_switching_kernel_test {

using namespace velmora;
using testing_support::numberedElement;
using testing_support::numberOf;

namespace {

// Presses start at 0 and stand 0.45 apart, and the reopening follows the last one by the same gap:
// two presses fall at 0 and 0.45, the reopening at 0.9. Zero and negative counts still give one
// press.
TEST(DesktopShortcutSchedule, PressesApartThenTheReopen) {
  const auto one = desktopShortcutSchedule(1);
  EXPECT_EQ(one.presses, std::vector<double>{0});
  EXPECT_DOUBLE_EQ(one.reopen, 0.45);
  const auto two = desktopShortcutSchedule(2);
  EXPECT_EQ(two.presses, (std::vector<double>{0, 0.45}));
  EXPECT_DOUBLE_EQ(two.reopen, 0.9);
  EXPECT_EQ(desktopShortcutSchedule(0).presses.size(), 1u);
  EXPECT_EQ(desktopShortcutSchedule(-3).presses.size(), 1u);
}

// A tree of numbered elements: each node's children, identifier and display number.
struct Node {
  std::vector<int> children;
  std::string identifier;
  std::optional<std::uint32_t> display;
};

class FakeTree final : public MissionControlTree {
 public:
  std::vector<host::ax::Element> children(const host::ax::Element& element) const override {
    std::vector<host::ax::Element> out;
    // A number without a node has no children, so the bound test can list thousands of fillers
    // without adding them to the map.
    if (auto it = nodes.find(numberOf(element)); it != nodes.end())
      for (int child : it->second.children) out.push_back(numberedElement(child));
    ++expanded;
    return out;
  }
  std::optional<std::string> identifier(const host::ax::Element& element) const override {
    auto it = nodes.find(numberOf(element));
    // An empty string in a node stands for an element that has no identifier, as the root does.
    if (it == nodes.end() || it->second.identifier.empty()) return std::nullopt;
    return it->second.identifier;
  }
  std::optional<std::uint32_t> displayID(const host::ax::Element& element) const override {
    auto it = nodes.find(numberOf(element));
    return it == nodes.end() ? std::nullopt : it->second.display;
  }
  std::map<int, Node> nodes;
  mutable int expanded = 0;
};

// Mission Control with one display group per display number: display d holds its spaces group
// 10d + 1 and its add button 10d + 2.
FakeTree missionControl(const std::vector<std::uint32_t>& displays, bool addButton = true) {
  FakeTree tree;
  tree.nodes[0] = {{}, "", std::nullopt};
  tree.nodes[1] = {{}, "mc", std::nullopt};
  tree.nodes[0].children.push_back(1);
  for (auto d : displays) {
    const int group = static_cast<int>(10 * d);
    tree.nodes[1].children.push_back(group);
    // The label comes before the spaces group, so following first children would miss the button.
    // For display 2 the children are 23 and 21, and 21 holds the space 24, then the button 22.
    tree.nodes[group] = {{group + 3, group + 1}, "mc.display", d};
    tree.nodes[group + 3] = {{}, "mc.label", std::nullopt};
    tree.nodes[group + 1] = {{group + 4}, "mc.spaces", std::nullopt};
    tree.nodes[group + 4] = {{}, "mc.space", std::nullopt};
    if (addButton) {
      tree.nodes[group + 1].children.push_back(group + 2);
      tree.nodes[group + 2] = {{}, "mc.spaces.add", std::nullopt};
    }
  }
  return tree;
}

TEST(FindAddDesktopButton, TheDisplayUnderThePointerOrTheOnlyOne) {
  const auto root = numberedElement(0);
  struct Case {
    const char* what;
    FakeTree tree;
    std::uint32_t display;
    int expected;  // -1 for none
  } cases[] = {
      {"the second of two displays", missionControl({1, 2}), 2, 22},
      {"the first of two displays", missionControl({1, 2}), 1, 12},
      {"no display matches among two", missionControl({1, 2}), 3, -1},
      {"a single display whatever its number", missionControl({5}), 3, 52},
      {"no add button shown", missionControl({1}, false), 1, -1},
      {"no display groups", missionControl({}), 1, -1},
  };
  for (const auto& c : cases) {
    const auto found = findAddDesktopButtonIn(root, c.display, c.tree);
    EXPECT_EQ(found ? numberOf(*found) : -1, c.expected) << c.what;
  }
  // A display group without a spaces group has no button, even with one elsewhere.
  auto tree = missionControl({1, 2});
  // Button 22 still hangs under node 21, and display 1's button 12 is intact, yet neither may be
  // returned for display 2.
  tree.nodes[21].identifier = "mc.other";
  EXPECT_FALSE(findAddDesktopButtonIn(root, 2, tree));
}

TEST(FindAddDesktopButton, StopsGrowingPastTheBound) {
  // The application's first child leads to the display; its other children only fill the list. The
  // display is found while expanding that child finds the list at 4,999 elements, not past them.
  const auto root = numberedElement(0);
  // The root, node 1 and 4,997 fillers make 4,999 elements when node 1 is expanded, so group 10
  // still joins the list. One more filler makes 5,000, and the search ends without reaching the
  // display.
  for (const int fillers : {4997, 4998}) {
    auto tree = missionControl({1});
    tree.nodes[0].children.clear();
    tree.nodes[0].children.push_back(1);
    for (int i = 0; i < fillers; ++i) tree.nodes[0].children.push_back(100000 + i);
    const auto found = findAddDesktopButtonIn(root, 1, tree);
    EXPECT_EQ(found.has_value(), fillers == 4997) << fillers << " fillers";
  }
}

TEST(ScreenUnderPointer, TheScreenHoldingThePointElseTheMainOne) {
  host::ui::Screen main, right;
  main.frame = {{0, 0}, {1280, 800}};
  main.deviceDescription["NSScreenNumber"] = std::int64_t{1};
  right.frame = {{1280, 0}, {1920, 1080}};
  // A real here and an integer above must both read as screen numbers; text or a missing entry
  // gives none.
  right.deviceDescription["NSScreenNumber"] = 2.0;
  const std::vector<host::ui::Screen> screens{main, right};
  EXPECT_EQ(screenNumber(*screenContaining(screens, {1500, 900})), 2u);
  EXPECT_EQ(screenNumber(*screenContaining(screens, {1279, 0})), 1u);
  // This point lies left of both screens, so the main one answers; only an empty list gives no
  // screen.
  EXPECT_EQ(screenNumber(*screenContaining(screens, {-50, 0})), 1u);
  EXPECT_FALSE(screenContaining({}, {0, 0}));
  host::ui::Screen unnumbered, textual;
  textual.deviceDescription["NSScreenNumber"] = "2";
  EXPECT_FALSE(screenNumber(unnumbered));
  EXPECT_FALSE(screenNumber(textual));
}

}  // namespace

}  // namespace desktop_switching_kernel_test
