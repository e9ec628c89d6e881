/*
 * Drives the simulated editor's Edit menu and text area through accessibility elements, and checks
 * what the editor's text, the pasteboard and the log of menu presses hold afterwards. The fixture
 * starts a desktop with one frontmost editor window containing "hello world". Its helpers look an
 * Edit item up again for each question or press, so they see its title and enabled state at that
 * moment. The last test uses the same fixture to search the whole menu bar by title.
 */
#include <gtest/gtest.h>

#include "host/ax/Accessibility.h"
#include "host/system/Pasteboard.h"
#include "main/accessibility/AXReaders.h"
#include "sim/AccessibilityServer.h"
#include "support/ProgramHarness.h"

using testing_support::ProgramHarness;

namespace {

class EditorTest : public ::testing::Test {
 protected:
  ProgramHarness harness{R"({"apps": [{"kind": "editor", "frontmost": true,
      "windows": [{"title": "Untitled", "frame": [100, 100, 600, 400], "text": "hello world"}]}]})"};
  sim::AppModel& editor() { return *harness.desktop->appWithBundleID("com.example.Editor"); }
  // Edit is the fourth item of the bar: Apple, Editor, File, Edit.
  host::ax::Element editItem(const std::string& title) {
    // Indexes in the element path count from zero, so mb/3 is the fourth item.
    const auto menu = harness.desktop->accessibility().element(editor().pid, "mb/3/menu");
    // A match at the start of the title is enough, so "Undo" also finds "Undo Paste"; the first
    // match in menu order wins.
    for (const auto& item : velmora::axChildren(menu))
      if (auto t = velmora::axStringAttribute(item, "AXTitle"); t && t->rfind(title, 0) == 0) return item;
    // Records the failure without ending the test; the caller goes on with an empty element.
    ADD_FAILURE() << "no item " << title;
    return {};
  }
  std::string titleOf(const std::string& prefix) {
    return velmora::axStringAttribute(editItem(prefix), "AXTitle").value_or("");
  }
  // An attribute that cannot be read counts as not enabled.
  bool enabled(const std::string& prefix) { return velmora::axBoolAttribute(editItem(prefix), "AXEnabled") == true; }
  void press(const std::string& prefix) {
    EXPECT_EQ(host::ax::performAction(editItem(prefix), "AXPress"), host::ax::Error::success);
  }
};

TEST_F(EditorTest, EditCommandsActOnTheTextAndThePasteboard) {
  auto& pasteboard = host::system::Pasteboard::general();
  EXPECT_FALSE(enabled("Copy"));
  EXPECT_FALSE(enabled("Paste"));
  EXPECT_EQ(titleOf("Undo"), "Undo");
  EXPECT_FALSE(enabled("Undo"));

  press("Select All");
  press("Copy");
  EXPECT_EQ(pasteboard.string(), "hello world");
  press("Paste");  // replaces the selection with itself
  // The first paste used up the selection, so this one adds a second copy behind the text.
  press("Paste");
  EXPECT_EQ(editor().windows[0].text, "hello worldhello world");
  EXPECT_EQ(titleOf("Undo"), "Undo Paste");
  press("Undo");
  EXPECT_EQ(editor().windows[0].text, "hello world");
  EXPECT_EQ(titleOf("Redo"), "Redo Paste");
  press("Redo");
  EXPECT_EQ(editor().windows[0].text, "hello worldhello world");

  // A disabled command cannot be pressed.
  EXPECT_EQ(host::ax::performAction(editItem("Cut"), "AXPress"), host::ax::Error::cannotComplete);
  // The refused Cut leaves no entry, and Undo and Redo are logged under the titles they had when
  // pressed.
  EXPECT_EQ(
      harness.desktop->accessibility().takeMenuPresses(),
      (std::vector<std::string>{"com.example.Editor: Edit > Select All", "com.example.Editor: Edit > Copy",
                                "com.example.Editor: Edit > Paste", "com.example.Editor: Edit > Paste",
                                "com.example.Editor: Edit > Undo Paste", "com.example.Editor: Edit > Redo Paste"}));
}

TEST_F(EditorTest, TheTextAreaShowsTextAndSelection) {
  press("Select All");
  // The point lies inside the window's frame, which spans 100 to 700 across and 100 to 500 down.
  const auto area = velmora::axElementAtPoint(300, 300);
  ASSERT_TRUE(area);
  EXPECT_EQ(velmora::axStringAttribute(area->first, "AXRole"), "AXTextArea");
  EXPECT_EQ(velmora::axStringAttribute(area->first, "AXSelectedText"), "hello world");
  EXPECT_EQ(velmora::axBoolAttribute(area->first, "AXFocused"), true);
}

}  // namespace

#include "main/accessibility/AXMenuSearch.h"

namespace editor_test {

namespace {

TEST_F(EditorTest, MenuItemsFoundByTitleAcrossTheBar) {
  const auto bar = harness.desktop->accessibility().element(editor().pid, "mb");
  const auto items = velmora::axChildren(bar);
  auto kern = velmora::findAXMenuItemByTitle("use none", items);  // Format > Font > Kern > Use None
  ASSERT_TRUE(kern);
  // An item's parent is the menu it sits in, and that menu's parent is the item that opens it,
  // hence two steps up to reach "Kern".
  auto parentMenu = host::ax::copyAttributeValue(*kern, "AXParent");
  ASSERT_TRUE(parentMenu.ok());
  EXPECT_EQ(
      velmora::axStringAttribute(*host::ax::copyAttributeValue(*parentMenu.value->as<host::ax::Element>(), "AXParent")
                                      .value->as<host::ax::Element>(),
                                 "AXTitle"),
      "Kern");
  // The search ignores case and also tests the bar's own items.
  EXPECT_EQ(velmora::axStringAttribute(*velmora::findAXMenuItemByTitle("EDIT", items), "AXRole"), "AXMenuBarItem");
  EXPECT_EQ(velmora::axStringAttribute(*velmora::findAXMenuItemByTitlePrefix("close a", items), "AXTitle"),
            "Close All");
  EXPECT_FALSE(velmora::findAXMenuItemByTitle("Nothing", items));
  EXPECT_TRUE(velmora::firstAXMenuChild(items.at(3)));
  EXPECT_FALSE(velmora::firstAXMenuChild(*kern));
}

}  // namespace

}  // namespace editor_test
