// The "Launcher Contents" window opened as the program opens it: its panel, the controls and the keys
// they write, the rows of its item table, and reordering and adding through its drop rules.
#include <gtest/gtest.h>

#include <functional>

#include "host/gfx/GraphicsContext.h"
#include "host/ui/Application.h"
#include "host/ui/Control.h"
#include "host/ui/Window.h"
#include "main/app/AppDelegate.h"
#include "main/launcher/LauncherSettingsController.h"
#include "support/ProgramHarness.h"

namespace launcher_settings_controller_test {

using namespace velmora;
using host::fs::URL;
using host::ui::ControlStateValue;
using testing_support::ProgramHarness;

namespace {

using Kind = LauncherItemKind;
using Row = LauncherDisplayRow;

// The stored paths are deliberately out of name order, with a file between the folders, so sorting
// and grouping both show. As the rows below confirm, the kind numbers are 0 for applications, 1
// for folders, 2 for files and 3 for websites; the section order therefore starts with websites.
// The 940-point screen less its 40-point menu bar leaves 900 visible.
constexpr const char* kFolders = R"({
  "screens": [{"frame": [0, 0, 1440, 940], "menuBarHeight": 40}],
  "files": [{"path": "/Users/alex/A", "dir": true}, {"path": "/Users/alex/B", "dir": true},
            {"path": "/Users/alex/C", "dir": true}, {"path": "/Users/alex/n.txt", "text": "n"}],
  "defaults": {"LauncherCustomPaths": ["/Users/alex/C", "/Users/alex/n.txt", "/Users/alex/A", "/Users/alex/B"],
               "LauncherSortModes": {"1": "nameAscending"},
               "LauncherSectionOrder": [3, 1, 0, 2]}})";

URL home(const std::string& name) { return URL::fileURL("/Users/alex/" + name); }

// Goes through the delegate, as the program does, so a second call in the same test reopens the
// existing controller instead of making another.
std::shared_ptr<LauncherSettingsController> opened(ProgramHarness& harness) {
  harness.delegate().showLauncherSettings();
  return harness.delegate().launcherSettingsController;
}

// Reads the defaults and not the table, so the tests see what was really saved. A missing key
// gives an empty list.
std::vector<std::string> storedPaths(const LauncherSettingsController& controller) {
  return controller.store->defaults->stringArrayForKey("LauncherCustomPaths").value_or(std::vector<std::string>{});
}

TEST(LauncherSettingsController, OpensOnceAsAFloatingPanelOverEverySpace) {
  ProgramHarness harness(kFolders);
  harness.launch([&] {
    auto controller = opened(harness);
    ASSERT_TRUE(controller);
    auto& panel = *controller->window;
    EXPECT_EQ(panel.title, "Launcher Contents");
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isFloatingPanel());
    EXPECT_EQ(panel.level, 25);
    EXPECT_EQ(panel.collectionBehavior, 257u);
    EXPECT_FALSE(panel.hidesOnDeactivate);
    EXPECT_FALSE(panel.releasedWhenClosed);
    // Visible height 900: the panel's content is 760 high.
    EXPECT_EQ(panel.contentView()->frame().size, (host::gfx::Size{430, 760}));
    // Closing only hides the panel: the controller and its window live on, which keeps the panel
    // reference valid and lets the next opening return the same controller.
    panel.close();
    EXPECT_EQ(opened(harness), controller);
    EXPECT_TRUE(panel.isVisible());
  });
}

TEST(LauncherSettingsController, RowsFollowTheSectionOrderAndEachKindsSortOrder) {
  ProgramHarness harness(kFolders);
  harness.launch([&] {
    auto controller = opened(harness);
    // Every section has its header even when it is empty, as websites and applications are here.
    // The folders appear as A, B, C although they are stored as C, A, B, because their sort mode
    // is by name.
    const std::vector<Row> expected = {
        Row::header(Kind::website), Row::header(Kind::folder),      Row::item(home("A")),    Row::item(home("B")),
        Row::item(home("C")),       Row::header(Kind::application), Row::header(Kind::file), Row::item(home("n.txt"))};
    EXPECT_EQ(controller->displayRows(), expected);
    EXPECT_EQ(controller->tableView->numberOfRows(), 8);
    // Row rectangles include the spacing between cells, so it is added to the plain heights of 25
    // for a header and 30 for an item.
    EXPECT_EQ(controller->tableView->rectOfRow(0).height(), 25 + controller->tableView->intercellSpacing.height);
    EXPECT_EQ(controller->tableView->rectOfRow(2).height(), 30 + controller->tableView->intercellSpacing.height);
  });
}

TEST(LauncherSettingsController, OpenedURLsShowAtOnceWhileTheWindowExists) {
  ProgramHarness harness(kFolders);
  harness.launch([&] {
    auto controller = opened(harness);
    host::ui::Application::shared().openURLs({*URL::fromString("https://example.com")});
    // Websites are the first section, so the new address lands at index 1, right under the header
    // at 0, and the 8 rows become 9. No reload is asked for here; the open window has to update
    // itself.
    EXPECT_EQ(controller->displayRows()[1], Row::item(*URL::fromString("https://example.com")));
    EXPECT_EQ(controller->tableView->numberOfRows(), 9);
  });
}

// Clicks a button of the window and answers the stored value of a key afterwards.
TEST(LauncherSettingsController, EachCheckboxWritesItsKey) {
  ProgramHarness harness(kFolders);
  harness.launch([&] {
    auto controller = opened(harness);
    auto& c = *controller;
    struct Case {
      std::shared_ptr<host::ui::Button> button;
      const char* key;
      bool expected;
    } cases[] = {
        {c.checkboxes.at(LauncherLocation::downloads), "LauncherBuiltin.downloads", false},
        {c.checkboxes.at(LauncherLocation::downloads), "LauncherBuiltin.downloads", true},
        {c.checkboxes.at(LauncherLocation::disk), "LauncherBuiltin.disk", false},
        {c.showPortableDrivesCheckbox, "LauncherShowMountedDrives", false},
        {c.showPlusCheckbox, "LauncherShowManagePlus", false},
        {c.organiseIntoMenusCheckbox, "LauncherOrganiseIntoMenus", true},
    };
    for (const auto& k : cases) {
      k.button->performClick();
      auto value = c.store->defaults->object(k.key);
      // An absent key must fail here: a default that merely reads as the expected value would not
      // prove that the click wrote anything.
      ASSERT_TRUE(value) << k.key;
      EXPECT_EQ(value->boolReading(), k.expected) << k.key;
    }
    // Portable drives off: "Hide Time Machine" is disabled at once, and keeps what it stored.
    EXPECT_FALSE(c.hideTimeMachineCheckbox->isEnabled());
    // Disabling the dependent checkbox must not write its key, so the user's choice is not
    // replaced by a side effect.
    EXPECT_FALSE(c.store->defaults->hasObject("LauncherHideTimeMachineVolumes"));
    c.showPortableDrivesCheckbox->performClick();
    EXPECT_TRUE(c.hideTimeMachineCheckbox->isEnabled());
    c.hideTimeMachineCheckbox->performClick();
    // Compares the store with the checkbox instead of a fixed value, so the test holds whichever
    // state the box starts in.
    EXPECT_EQ(c.store->hideTimeMachineVolumes(), c.hideTimeMachineCheckbox->state == ControlStateValue::on);
  });
}

TEST(LauncherSettingsController, OrganiseControlsFollowTheirSwitchAndTheNameButtonsFlipTheirBoxes) {
  // Kind 2 is files, so one category is already chosen while organising itself is still off.
  ProgramHarness harness(R"({"defaults": {"LauncherOrganisedMenuKinds": [2]}})");
  harness.launch([&] {
    auto controller = opened(harness);
    auto& c = *controller;
    EXPECT_TRUE(c.organiseKindsStack->isHidden());
    EXPECT_EQ(c.organiseDisclosureButton->image->name, "chevron.right");
    c.organiseDisclosureButton->performClick();
    EXPECT_FALSE(c.organiseKindsStack->isHidden());
    EXPECT_EQ(c.organiseDisclosureButton->image->name, "chevron.down");
    // Organising is off: the category controls are disabled and dimmed.
    EXPECT_FALSE(c.organiseKindCheckboxes.at(Kind::folder)->isEnabled());
    EXPECT_FALSE(c.organiseKindOptionButtons.at(Kind::folder)->isEnabled());
    EXPECT_EQ(c.organiseKindsStack->alphaValue(), 0.45);
    EXPECT_EQ(c.organiseKindCheckboxes.at(Kind::file)->state, ControlStateValue::on);

    c.organiseIntoMenusCheckbox->performClick();
    EXPECT_TRUE(c.organiseKindCheckboxes.at(Kind::folder)->isEnabled());
    EXPECT_EQ(c.organiseKindsStack->alphaValue(), 1.0);
    // The name beside a box acts as a second way to flip it. The chosen kinds go from {file} to
    // {file, folder} here, and the click on the file box then leaves {folder}.
    c.organiseKindOptionButtons.at(Kind::folder)->performClick();
    EXPECT_EQ(c.organiseKindCheckboxes.at(Kind::folder)->state, ControlStateValue::on);
    c.organiseKindCheckboxes.at(Kind::file)->performClick();
    EXPECT_EQ(c.store->organisedKinds(), std::set<Kind>{Kind::folder});
    // Switching organising off must keep the chosen kinds, so that they are still there when it is
    // switched on again.
    c.organiseIntoMenusCheckbox->performClick();
    EXPECT_EQ(c.store->organisedKinds(), std::set<Kind>{Kind::folder});
    // A tag that names no category is ignored.
    auto stray = host::ui::Button::checkboxWithTitle("", {}, "");
    stray->tag = 4;
    // The state is on so that a tag wrongly taken as a category would add a kind and show up in
    // the set. The handler is called directly because this button belongs to no window.
    stray->state = ControlStateValue::on;
    c.applyOrganisedKind(stray);
    EXPECT_EQ(c.store->organisedKinds(), std::set<Kind>{Kind::folder});
    c.organiseDisclosureButton->performClick();
    EXPECT_TRUE(c.organiseKindsStack->isHidden());
  });
}

// Stored C, n.txt, A, B with the folders shown "Name A-Z" as A, B, C (rows 2, 3, 4 under the header
// at row 1): a drag keeps the shown order of the rows that were not dragged (B, A, C and B, C, A), the
// folders taking the places they held among the stored paths.
TEST(LauncherSettingsController, ReorderingASortedCategoryStartsFromTheShownOrder) {
  // The expected lists can be worked out in two steps. The folders are first written in shown
  // order into the places they hold, turning C, n, A, B into A, n, B, C; then the dragged path is
  // taken out and put before its new neighbour. Moving A before C gives n, B, A, C, and moving C
  // to the top gives C, A, n, B.
  const std::string a = "/Users/alex/A", b = "/Users/alex/B", c = "/Users/alex/C", n = "/Users/alex/n.txt";
  struct Case {
    const char* name;
    std::string payload;
    // The table row the item is dropped above, counted with headers: 0 is the website header, 1
    // the folder header, 2 to 4 the folders, 5 the application header, 6 the file header and 7
    // n.txt. Row 5 therefore still means the end of the folders.
    int row;
    bool accepted;
    std::vector<std::string> expected;
  } cases[] = {
      {"A between B and C", "file://" + a, 4, true, {n, b, a, c}},
      {"A to the end", a, 5, true, {n, b, c, a}},
      {"C onto the header", c, 1, true, {c, a, n, b}},
      {"A above the header", a, 0, false, {c, n, a, b}},
      {"A into another category", a, 7, false, {c, n, a, b}},
  };
  for (const auto& k : cases) {
    // A new program for each case, because an accepted move changes both the stored order and the
    // sort mode.
    ProgramHarness harness(kFolders);
    harness.launch([&] {
      auto controller = opened(harness);
      EXPECT_EQ(controller->reorderItem(k.payload, k.row), k.accepted) << k.name;
      EXPECT_EQ(storedPaths(*controller), k.expected) << k.name;
      // An accepted move switches the category to manual order; sorting by name would otherwise
      // undo it at once. A refused one must leave both the paths and the mode as they were.
      EXPECT_EQ(controller->store->sortMode(Kind::folder),
                k.accepted ? LauncherSortMode::manual : LauncherSortMode::nameAscending)
          << k.name;
    });
  }
}

TEST(LauncherSettingsController, OfferedItemsAreAddedOnceAndShownAtOnce) {
  ProgramHarness harness(kFolders);
  harness.launch([&] {
    auto controller = opened(harness);
    EXPECT_FALSE(controller->addOffered({{}, std::nullopt, "not an address"}));
    // Returns true because the address is new, although neither path adds anything: A is already
    // stored, and the list keeps its 4 entries with /Applications offered too. The bare host name
    // is completed to an https address, which becomes the ninth row.
    EXPECT_TRUE(controller->addOffered({{home("A"), URL::fileURL("/Applications")}, std::nullopt, "example.com"}));
    EXPECT_EQ(controller->displayRows()[1], Row::item(*URL::fromString("https://example.com")));
    EXPECT_EQ(storedPaths(*controller).size(), 4u);
    EXPECT_EQ(controller->tableView->numberOfRows(), 9);
  });
}

TEST(LauncherSettingsController, TheColumnKeepsItsMarginsAndTheDropAreaShowsTheTextBackground) {
  ProgramHarness harness(kFolders);
  harness.launch([&] {
    auto controller = opened(harness);
    auto content = controller->window->contentView();
    // Lays the window out first, so the frames measured below are final.
    content->layoutSubtreeIfNeeded();
    // Every control of the column ends within the 24-point margins of the 430-point panel.
    std::function<void(const std::shared_ptr<host::ui::View>&)> visit =
        [&](const std::shared_ptr<host::ui::View>& view) {
          for (const auto& sub : view->subviews()) {
            // Skipping a view here skips its whole subtree too, so neither hidden controls nor the
            // table's cells are measured.
            if (sub->isHidden() || sub == controller->tableView) continue;
            if (std::dynamic_pointer_cast<host::ui::Control>(sub)) {
              // Bounds are converted to the content view's coordinates, so that controls at any
              // depth can be compared with the same limits of 24 and 406. Views that are not
              // controls are not measured, but their children are still visited.
              const auto r = sub->convertRectToView(sub->bounds(), content.get());
              EXPECT_GE(r.minX(), 24) << sub->identifier << sub->toolTip;
              EXPECT_LE(r.maxX(), 430 - 24) << sub->identifier << sub->toolTip;
            }
            visit(sub);
          }
        };
    visit(content);
    // The list's clip view, under the rows, paints the text background over its whole area.
    auto clip = controller->tableView->superview();
    ASSERT_TRUE(std::dynamic_pointer_cast<LauncherItemsDropClipView>(clip));
    // Records the drawing operations instead of painting pixels. The background has to be the
    // first of them, since whatever is drawn later lies on top of it.
    host::gfx::GraphicsContext drawing;
    clip->displayInContext(drawing);
    // Must stop the test here, because front() on an empty list is undefined.
    ASSERT_FALSE(drawing.operations().empty());
    const auto& first = drawing.operations().front();
    EXPECT_EQ(first.kind, host::gfx::DrawOperation::Kind::fillRect);
    EXPECT_EQ(first.rect, clip->bounds());
    ASSERT_TRUE(first.color);
    // Checks the colour by name and not by its components, so the result does not depend on the
    // appearance in force.
    EXPECT_EQ(first.color->name(), host::gfx::NamedColor::textBackground);
  });
}

}  // namespace

}  // namespace launcher_settings_controller_test
