/*
 * Checks the row of quick action buttons near the top of the menu: which buttons appear, on which
 * line, enabled or not, how wide the row is and where it lies on screen. A fixture string
 * describes a simulated desktop, a ProgramHarness launches the program on it, the menu is
 * presented at a point, and quickRow or rowFrames turns the menu's items into plain values to
 * compare. Most tests go through open(), which copies its findings into members because its
 * harness ends with the call. The layout test keeps its own harness, since frames can be read only
 * while the views sit in a window.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/Control.h"
#include "host/ui/Screen.h"
#include "host/ui/StackView.h"
#include "host/ui/Window.h"
#include "main/actions/MenuCustomisation.h"
#include "main/menu/PersistentMenu.h"
#include "support/ProgramHarness.h"
#include "support/QuickActionsFixtures.h"

namespace quick_actions_row_test {

using host::ui::Menu;
using testing_support::finderFixture;
using testing_support::kEditor;
using testing_support::kEmptyDesktop;
using testing_support::kFolderBackground;
using testing_support::kSelectedItem;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

using Line = std::vector<std::string>;

// The row as the menu shows it: each line's buttons by tool tip, a disabled one in parentheses.
struct Row {
  // A line whose buttons are all hidden still counts, as an empty Line.
  std::vector<Line> lines;
  double width = 0;
  bool followedBySeparator = false;
};

// Finds the item by its identifier and reads it into plain strings, so that a test can compare the
// whole row at once. The result is empty when the menu has no such item; an item whose view is not
// a StackView gives a Row with its width but no lines.
std::optional<Row> quickRow(const Menu& menu) {
  const auto& items = menu.itemArray();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->identifier != "VelmoraQuickActionsRow") continue;
    Row row;
    // An item that carries no number reads as -1, which no expected width matches.
    row.width = host::ui::numberValue(items[i]->representedObject).value_or(-1);
    // When the row ends the menu there is no next item to look at, and the answer is false.
    row.followedBySeparator = i + 1 < items.size() && items[i + 1]->isSeparatorItem();
    auto container = std::dynamic_pointer_cast<host::ui::StackView>(items[i]->view);
    if (!container) return row;
    for (const auto& view : container->arrangedSubviews()) {
      Line line;
      // The result of the cast is used directly, so each line must itself be a StackView; inside
      // it, anything but a visible button is passed over.
      for (const auto& sub : std::dynamic_pointer_cast<host::ui::StackView>(view)->arrangedSubviews())
        if (auto button = std::dynamic_pointer_cast<host::ui::Button>(sub); button && !button->isHidden())
          line.push_back(button->isEnabled() ? button->toolTip : "(" + button->toolTip + ")");
      row.lines.push_back(line);
    }
    return row;
  }
  return std::nullopt;
}

class QuickActionsRowTest : public ::testing::Test {
 protected:
  // Opens the menu for a press at the point, as the tap does, and reads its row and level width.
  void open(const std::string& fixture, host::gfx::Point at,
            const std::function<void(VelmoraController&)>& setUp = {}) {
    ProgramHarness harness(fixture);
    harness.launch([&] {
      auto& c = harness.controller();
      // The desktop row would set the level's width and add items of its own.
      c.settings.showDesktopControls = false;
      // Runs after the launch but before the menu is presented, so that a changed setting or a
      // pending cut is already in place when the row is built.
      if (setUp) setUp(c);
      harness.desktop->pointer = at;
      c.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
      // A failure here leaves just the lambda: open() returns as usual, with the members
      // unchanged.
      ASSERT_TRUE(c.menu->currentMenu());
      row = quickRow(*c.menu->currentMenu());
      // Without a panel the width reads as -1.
      levelWidth = c.menu->panel() ? c.menu->panel()->levels[0]->preferredSize.width : -1;
      items = c.menu->currentMenu()->numberOfItems();
    });
  }

  std::optional<Row> row;
  double levelWidth = 0;
  int items = 0;
};

// The longest line decides the row's width in these tests: 127 for four buttons, 156 for five and
// 185 for six, so 29 more for each further button. Here nothing else in the menu is wider, and the
// level takes the row's 185.
TEST_F(QuickActionsRowTest, OverTheEditorTheEditingButtonsShowTheirItemsAndScreenshotIsHiddenAtFirst) {
  open(kEditor, {300, 300});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->lines, (std::vector<Line>{{"(Undo)", "(Redo)", "Select All", "(Cut)", "(Copy)", "(Paste)"}}));
  EXPECT_EQ(row->width, 185);
  EXPECT_EQ(levelWidth, 185);
  EXPECT_TRUE(row->followedBySeparator);
}

TEST_F(QuickActionsRowTest, ScreenshotWindowNeedsAWindowUnderThePointer) {
  // An explicit list replaces the initial one, so an empty list brings out the Screenshot button
  // that is hidden in the test above.
  const std::string shown = R"({"apps": [{"kind": "editor", "frontmost": true,
      "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600], "text": "hello"}]}],
      "defaults": {"DisabledMenuButtons": []}})";
  open(shown, {300, 300});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->lines, (std::vector<Line>{{"(Undo)", "(Redo)", "Select All", "(Cut)", "(Copy)", "(Paste)"},
                                           {"Screenshot Window"}}));
  // The single button on the second line changes nothing: the six above it still set the width.
  EXPECT_EQ(row->width, 185);

  // With no window under the pointer it is disabled, and so left out.
  ProgramHarness harness(shown);
  harness.launch([&] {
    auto& c = harness.controller();
    const auto editor = harness.desktop->appWithBundleID("com.example.Editor")->pid;
    // Keeps the bundle but clears the other half of what the menu was opened for, so the row is
    // built with no window to capture, although the point stays the same.
    c.menu->setOpenedFor({c.menu->openedFor().bundleID, std::nullopt});
    ASSERT_TRUE(c.menu->showMenu(editor, std::nullopt, {300, 300}));
    auto bare = quickRow(*c.menu->currentMenu());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->lines.size(), 1u);
    // With every editing button hidden as well, there is no row and no separator for it.
    for (const char* name : {"Undo", "Redo", "Select All", "Cut", "Copy", "Paste"})
      MenuCustomisation::shared()->setButtonShown(name, false);
    ASSERT_TRUE(c.menu->showMenu(editor, std::nullopt, {300, 300}));
    EXPECT_FALSE(quickRow(*c.menu->currentMenu()));
    // Item 0 is the menu's head. File straight after it shows that neither the row nor its
    // separator was added.
    EXPECT_EQ(c.menu->currentMenu()->itemArray()[1]->title, "File");
  });
}

// With a selection under the pointer Cut and Copy are enabled; over empty space they are disabled,
// and folder buttons join Undo and Redo on the second line. Paste becomes Move files here while a
// cut is pending. The view options button keeps its tool tip when the menu item reads Hide View
// Options, and is left out when that item is disabled. Naming just Paste or New Folder as disabled
// also brings Screenshot Desktop out.
TEST_F(QuickActionsRowTest, FinderLinesFollowTheSelectionAndTheEmptySpaceUnderThePointer) {
  struct Case {
    const char* what;
    std::string fixture;
    host::gfx::Point at;
    std::function<void(VelmoraController&)> setUp;
    std::vector<Line> lines;
    double width;
    // The menu's width when another row of the level is wider than the quick actions.
    std::optional<double> levelWidth = std::nullopt;
  } cases[] = {
      {"a selection in a list view",
       finderFixture(),
       kSelectedItem,
       {},
       {{"(Undo)", "(Redo)", "Select All", "Cut files", "Copy files", "(Paste files)"}},
       185,
       186},
      {"a selection without the file and folder actions",
       finderFixture(),
       kSelectedItem,
       // The tag row, as wide as the menu's narrowest, would widen the level past this row.
       [](VelmoraController& c) {
         // Without these actions a selection gets two lines instead of one, with Undo and Redo
         // moved below the other four, and the width falls from 185 to 127.
         c.settings.showFileFolderActions = false;
         c.settings.showQuickTagsFlags = false;
       },
       {{"Select All", "Cut files", "Copy files", "(Paste files)"}, {"(Undo)", "(Redo)"}},
       127},
      {"the empty background of a folder window, Screenshot hidden at first",
       finderFixture(),
       kFolderBackground,
       {},
       {{"Select All", "(Cut files)", "(Copy files)", "(Paste files)"},
        {"(Undo)", "(Redo)", "New Folder", "Show View Options"}},
       127},
      {"the empty background with every button shown",
       finderFixture("Paste", "Show View Options", R"({"DisabledMenuButtons": []})"),
       kFolderBackground,
       {},
       {{"Select All", "(Cut files)", "(Copy files)", "(Paste files)"},
        {"(Undo)", "(Redo)", "New Folder", "Screenshot Desktop", "Show View Options"}},
       156},
      {"the desktop, files on the pasteboard and the view options shown",
       finderFixture("Paste 2 Items", "Hide View Options"),
       kEmptyDesktop,
       {},
       {{"Select All", "(Cut files)", "(Copy files)", "Paste files"},
        {"(Undo)", "(Redo)", "New Folder", "Show View Options"}},
       127},
      {"a cut waiting for its paste",
       finderFixture("Paste Item"),
       kFolderBackground,
       [](VelmoraController& c) { c.poster->finderCutPending = true; },
       {{"Select All", "(Cut files)", "(Copy files)", "Move files here"},
        {"(Undo)", "(Redo)", "New Folder", "Show View Options"}},
       127},
      {"Paste hidden hides Move files here too",
       finderFixture("Paste Item", "Show View Options", R"({"DisabledMenuButtons": ["Paste"]})"),
       kFolderBackground,
       [](VelmoraController& c) { c.poster->finderCutPending = true; },
       {{"Select All", "(Cut files)", "(Copy files)"},
        {"(Undo)", "(Redo)", "New Folder", "Screenshot Desktop", "Show View Options"}},
       156},
      {"a disabled view options item and New Folder hidden",
       R"({"apps": [{"kind": "finder", "frontmost": true, "menus": [{"title": "Finder", "items": []},
           {"title": "Edit", "items": [{"title": "Paste", "enabled": false}]},
           {"title": "View", "items": [{"title": "Show View Options", "enabled": false}]}]}],
           "defaults": {"DisabledMenuButtons": ["New Folder"]}})",
       kEmptyDesktop,
       {},
       {{"(Select All)", "(Cut files)", "(Copy files)", "(Paste files)"}, {"(Undo)", "(Redo)", "Screenshot Desktop"}},
       127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a harness and controller of its own, so the cut left pending in one does not
    // carry over to the next.
    open(c.fixture, c.at, c.setUp);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lines, c.lines);
    EXPECT_EQ(row->width, c.width);
    // The first case alone names a level width, 186 around a row of 185; in the others the level
    // must be exactly as wide as the row.
    EXPECT_EQ(levelWidth, c.levelWidth.value_or(c.width));
  }
}

TEST_F(QuickActionsRowTest, FinderWithoutAnEditMenuHasNoRowAndNoSeparator) {
  // First no Edit menu at all, with Go in its place, then an Edit menu without items: neither
  // gives the row anything to show.
  for (const std::string edit :
       {R"({"title": "Go", "items": [{"title": "Home"}]},)", R"({"title": "Edit", "items": []},)"}) {
    open(finderFixture("Paste", "Show View Options", "{}", edit), kFolderBackground);
    EXPECT_FALSE(row);
    // The head, then the other menus straight away.
    EXPECT_EQ(items, 6) << edit;
  }
}

// A null target view means the window's own coordinates, which the window then maps to the screen.
// The view must already be in a window.
host::gfx::Rect onScreen(const host::ui::View& view) {
  return view.window()->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr));
}

// Where the row and its buttons lie on screen, line by line, in framework coordinates.
struct RowFrames {
  host::gfx::Rect row;
  std::vector<std::vector<host::gfx::Rect>> lines;
};

// Takes any item whose view is a StackView in a window, not the identifier quickRow looks for. A
// second such item would overwrite row and append its lines, which is one reason to turn the
// desktop controls off first. Hidden buttons are not skipped here.
RowFrames rowFrames(const Menu& menu) {
  RowFrames out;
  for (const auto& item : menu.itemArray()) {
    auto container = std::dynamic_pointer_cast<host::ui::StackView>(item->view);
    if (!container || !container->window()) continue;
    // The frames are read right after this, so pending layout has to be carried out first.
    container->window()->contentView()->layoutSubtreeIfNeeded();
    out.row = onScreen(*container);
    for (const auto& line : container->arrangedSubviews()) {
      out.lines.emplace_back();
      for (const auto& view : std::dynamic_pointer_cast<host::ui::StackView>(line)->arrangedSubviews())
        if (std::dynamic_pointer_cast<host::ui::Button>(view)) out.lines.back().push_back(onScreen(*view));
    }
  }
  return out;
}

// Compares frames with one another and with the panel, not with fixed positions, so it does not
// matter where the menu opens. The y axis points up: maxY is a top edge.
TEST_F(QuickActionsRowTest, ButtonsSpreadEvenlyAndCentredOverTheLevel) {
  struct Case {
    const char* what;
    std::string fixture;
    host::gfx::Point at;
  } cases[] = {
      {"six in a level as wide as the row", kEditor, {300, 300}},
      {"four and four", finderFixture(), kFolderBackground},
      {"one alone in a wider level",
       R"({"apps": [{"kind": "editor", "frontmost": true,
           "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600]}]}],
           "defaults": {"DisabledMenuButtons": [], "MenuQuickEditingEnabled": false}})",
       {300, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramHarness harness(c.fixture);
    harness.launch([&] {
      auto& controller = harness.controller();
      controller.settings.showDesktopControls = false;
      harness.desktop->pointer = c.at;
      controller.menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, c.at.x, c.at.y);
      const auto panel = controller.menu->panel()->levels[0]->panel->frame();
      const auto frames = rowFrames(*controller.menu->currentMenu());
      const auto& lines = frames.lines;
      ASSERT_FALSE(lines.empty());
      // As far below the row's top as the last line is above its bottom.
      EXPECT_NEAR(frames.row.maxY() - lines.front().front().maxY(), lines.back().front().minY() - frames.row.minY(),
                  1e-9);
      double top = lines.front().front().maxY();
      for (const auto& line : lines) {
        // As far from the level's left edge as from its right edge, and evenly apart.
        EXPECT_NEAR(line.front().minX() - panel.minX(), panel.maxX() - line.back().maxX(), 1e-9);
        // Starts at the second button, so a line with one button has no spacing to check and
        // line[1] is not read for it.
        for (std::size_t i = 1; i < line.size(); ++i) {
          EXPECT_NEAR(line[i].minX() - line[i - 1].minX(), line[1].minX() - line[0].minX(), 1e-9);
          EXPECT_GT(line[i].minX(), line[i - 1].maxX());
        }
        for (const auto& frame : line) {
          EXPECT_EQ(frame.size, (host::gfx::Size{28, 28}));
          EXPECT_EQ(frame.maxY(), top);
        }
        // Lines start 30 apart and buttons are 28 high, which leaves 2 between them: with the
        // first line's top at 500, the second's must be at 470.
        top -= 30;
      }
    });
  }
}

}  // namespace

}  // namespace quick_actions_row_test
