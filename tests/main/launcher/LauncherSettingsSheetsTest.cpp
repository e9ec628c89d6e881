// The sheets of the "Launcher Contents" window, opened as its buttons open them and answered as the
// desktop answers them: what each writes on its answers, and what it leaves alone on the others.
#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "host/ui/Alert.h"
#include "host/ui/OpenPanel.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TextField.h"
#include "main/app/AppDelegate.h"
#include "main/launcher/LauncherCategoryOrderTable.h"
#include "main/launcher/LauncherSettingsController.h"
#include "support/ProgramHarness.h"

namespace launcher_settings_sheets_test {

using namespace velmora;
using host::fs::URL;
using testing_support::ProgramHarness;

namespace {

using Kind = LauncherItemKind;

// The desktop that the tests in this file start from. Projects and Report.txt are listed in the
// launcher, while Zoo exists on disk without being listed, so it can stand for an unlisted item or
// for a new one. Projects already has the alias "Work", which gives the name sheet something to
// keep or remove. The website is stored with a capital and a closing slash so that a paste can
// offer the same address in another form.
constexpr const char* kItems = R"({
  "screens": [{"frame": [0, 0, 1440, 940], "menuBarHeight": 40}],
  "files": [{"path": "/Users/alex/Projects", "dir": true}, {"path": "/Users/alex/Report.txt", "text": "r"},
            {"path": "/Users/alex/Zoo", "dir": true}],
  "defaults": {"LauncherCustomPaths": ["/Users/alex/Projects", "/Users/alex/Report.txt"],
               "LauncherCustomWebsites": ["https://Example.com/"],
               "LauncherDisplayAliases": {"file:/Users/alex/Projects": "Work"}}})";

// The window has to be shown first; the controller is read from the delegate only after that.
std::shared_ptr<LauncherSettingsController> opened(ProgramHarness& harness) {
  harness.delegate().showLauncherSettings();
  return harness.delegate().launcherSettingsController;
}

// Ending a sheet leaves its completion to the run loop, so results can be checked only after this
// call.
void settle() { host::core::RunLoop::main().settle(); }

// Null when no sheet is open and also when the open sheet is of another type, such as the open
// panel.
std::shared_ptr<host::ui::AlertWindow> sheetOf(const LauncherSettingsController& controller) {
  return std::dynamic_pointer_cast<host::ui::AlertWindow>(controller.window->attachedSheet());
}

// Ends the open sheet with a response and runs its completion.
void answer(const LauncherSettingsController& controller, long response) {
  // The local pointer keeps the sheet alive while the window lets go of it.
  auto sheet = controller.window->attachedSheet();
  // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
  ASSERT_TRUE(sheet);
  controller.window->endSheet(sheet, response);
  settle();
}

// Finds the table row of an item. Headers take up rows too, so the result is an index into all the
// display rows and not a count of items. It is -1 when the address is not listed.
int rowOf(const LauncherSettingsController& controller, const URL& url) {
  const auto rows = controller.displayRows();
  for (std::size_t index = 0; index < rows.size(); ++index)
    if (rows[index].isItem() && rows[index].url == url) return static_cast<int>(index);
  return -1;
}

std::shared_ptr<LauncherDisplayNameButton> pencilOf(const LauncherSettingsController& controller, int row) {
  // The search goes depth first and has to call itself, which a lambda held in an auto variable
  // cannot do by name; hence the std::function, captured by reference.
  std::function<std::shared_ptr<LauncherDisplayNameButton>(const std::shared_ptr<host::ui::View>&)> find =
      [&](const std::shared_ptr<host::ui::View>& view) -> std::shared_ptr<LauncherDisplayNameButton> {
    if (auto button = std::dynamic_pointer_cast<LauncherDisplayNameButton>(view)) return button;
    for (const auto& sub : view->subviews())
      if (auto found = find(sub)) return found;
    return nullptr;
  };
  // The button is looked for inside the cell view of column 0; the result is null when that view
  // holds none.
  return find(controller.tableView->viewAtColumn(0, row));
}

TEST(LauncherSettingsSheets, PasteWebsiteAddsTheOfferedAddressAndSelectsIt) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::vector<std::string> urls;
    std::optional<std::string> publicURL;
    std::vector<std::string> stored;
    // The absolute string of the row selected afterwards; none for no selection change.
    std::optional<std::string> selected;
  };
  const Case cases[] = {
      {"a URL object as it stands",
       "other.org",
       {"HTTP://News.Example.org/a"},
       std::nullopt,
       {"HTTP://News.Example.org/a", "https://Example.com/"},
       "HTTP://News.Example.org/a"},
      {"a single copied word",
       "  example\n",
       {},
       std::nullopt,
       {"https://example", "https://Example.com/"},
       "https://example"},
      {"the url string before the text",
       "text.org",
       {"ftp://x.org"},
       "url.org",
       {"https://url.org", "https://Example.com/"},
       "https://url.org"},
      {"present in another form: nothing new, no selection",
       "example.com",
       {},
       std::nullopt,
       {"https://Example.com/"},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness harness(kItems);
    harness.desktop->clipboard.write(c.text, {}, c.urls, c.publicURL);
    // A failed ASSERT inside this lambda ends only the lambda, so the remaining cases still run.
    harness.launch([&] {
      auto controller = opened(harness);
      // Clearing the selection first makes an empty selection afterwards prove that the paste
      // selected nothing.
      controller->tableView->deselectAll();
      controller->pasteWebsiteButtonPressed(nullptr);
      EXPECT_EQ(controller->store->defaults->stringArrayForKey("LauncherCustomWebsites"), c.stored);
      const auto selected = controller->tableView->selectedRowIndexes();
      if (c.selected) {
        ASSERT_EQ(selected.size(), 1u);
        // The absolute string is compared, so the row must show the address in the form in which
        // it was stored, capitals included.
        EXPECT_EQ(controller->displayRows()[selected[0]].url.absoluteString(), *c.selected);
      } else {
        EXPECT_TRUE(selected.empty());
      }
      EXPECT_FALSE(controller->window->attachedSheet());
      EXPECT_TRUE(controller->window->isKeyWindow());
      EXPECT_EQ(harness.desktop->takeBeeps(), 0);
    });
  }
}

// The clipboard holds a text, a file and a URL object, and none of them gives a website: the text
// has spaces, the file is not a web address and mailto is not a web scheme. The stored list must
// come through unchanged.
TEST(LauncherSettingsSheets, PasteWebsiteWithoutAnAddressBeepsAndExplains) {
  ProgramHarness harness(kItems);
  harness.desktop->clipboard.write("not an address", {"/Users/alex/Zoo"}, {"mailto:a@b.org"});
  harness.launch([&] {
    auto controller = opened(harness);
    controller->pasteWebsiteButtonPressed(nullptr);
    // Taking the beeps also resets their count, which is why the second press further down expects
    // 1 again and not 2.
    EXPECT_EQ(harness.desktop->takeBeeps(), 1);
    auto sheet = sheetOf(*controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->alertStyle, host::ui::AlertStyle::Informational);
    EXPECT_EQ(sheet->messageText, "No Website Address Found");
    EXPECT_EQ(sheet->informativeText, "Copy a website address first, then click Paste Website.");
    EXPECT_EQ(sheet->buttonTitles, std::vector<std::string>{"OK"});
    answer(*controller, 1000);
    EXPECT_EQ(controller->store->defaults->stringArrayForKey("LauncherCustomWebsites"),
              std::vector<std::string>{"https://Example.com/"});
    // With the window ordered out there is only the beep.
    controller->window->orderOut();
    controller->pasteWebsiteButtonPressed(nullptr);
    EXPECT_EQ(harness.desktop->takeBeeps(), 1);
    EXPECT_FALSE(controller->window->attachedSheet());
  });
}

// Opens the name sheet from an item's own button, types a name, answers, and then reads the alias
// back from the store. Projects starts with the alias "Work" and Report.txt with none.
TEST(LauncherSettingsSheets, DisplayNameSheetStoresRemovesOrKeepsTheAlias) {
  struct Case {
    const char* name;
    const char* item;
    // A std::string and not a C string, because one case holds a NUL that would otherwise end the
    // text after its first letter.
    std::string typed;
    long response;
    std::optional<std::string> alias;
    int beeps = 0;
  };
  // Responses count the buttons from 1000: Save is 1000, Use Original Name 1001 and Cancel 1002.
  // With Save, "  Projects " is trimmed to the item's default name, so the alias is removed
  // instead of being stored as a copy of that name.
  const Case cases[] = {
      {"save stores the trimmed name", "Report.txt", "  Notes \n", 1000, "Notes"},
      {"save of the default name in spaces removes", "Projects", "  Projects ", 1000, std::nullopt},
      {"save of a blank name removes", "Projects", "   ", 1000, std::nullopt},
      {"use original name removes an edited name", "Projects", "Edited", 1001, std::nullopt},
      {"cancel keeps the alias", "Projects", "Edited", 1002, "Work"},
      // The settings file would bring it back as U+FFFD.
      {"save of a name holding a NUL beeps and keeps the alias", "Projects", std::string("A\0B", 3), 1000, "Work", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness harness(kItems);
    harness.launch([&] {
      auto controller = opened(harness);
      const auto url = URL::fileURL(std::string("/Users/alex/") + c.item);
      const int row = rowOf(*controller, url);
      // rowOf gives -1 for an unlisted item, and no button could be looked up with that.
      ASSERT_GE(row, 0);
      // With nothing selected beforehand, the next check shows that opening the sheet is what
      // selects the row.
      controller->tableView->deselectAll();
      controller->changeDisplayName(pencilOf(*controller, row));
      EXPECT_EQ(controller->tableView->selectedRowIndexes(), std::vector<int>{row});
      auto sheet = sheetOf(*controller);
      ASSERT_TRUE(sheet);
      EXPECT_EQ(sheet->messageText, "Launcher Display Name");
      EXPECT_EQ(sheet->buttonTitles, (std::vector<std::string>{"Save", "Use Original Name", "Cancel"}));
      auto field = std::dynamic_pointer_cast<host::ui::TextField>(sheet->accessoryView);
      ASSERT_TRUE(field);
      EXPECT_EQ(field->frame().size, (host::gfx::Size{300, 24}));
      // The field starts with the alias where there is one and with the default name otherwise.
      EXPECT_EQ(field->stringValue, std::string(c.item) == "Projects" ? "Work" : "Report.txt");
      // The field has the focus from the start, so typing goes into it without a click.
      EXPECT_EQ(sheet->firstResponder(), field);
      field->stringValue = c.typed;
      answer(*controller, c.response);
      EXPECT_EQ(controller->store->displayAlias(url), c.alias);
      EXPECT_EQ(harness.desktop->takeBeeps(), c.beeps);
      // The row stays the only one selected, after a reload or without one.
      EXPECT_EQ(controller->tableView->selectedRowIndexes(), std::vector<int>{rowOf(*controller, url)});
    });
  }
}

// Three calls are refused with one beep each and no sheet: no button, a button without a URL, and
// a button whose URL is not in the list. The last call shows that the button's URL decides, not
// its place in a table.
TEST(LauncherSettingsSheets, DisplayNameNeedsAButtonOfAListedItem) {
  ProgramHarness harness(kItems);
  harness.launch([&] {
    auto controller = opened(harness);
    controller->changeDisplayName(nullptr);
    EXPECT_EQ(harness.desktop->takeBeeps(), 1);
    auto loose = std::make_shared<LauncherDisplayNameButton>();
    controller->changeDisplayName(loose);
    EXPECT_EQ(harness.desktop->takeBeeps(), 1);
    // Zoo is a real folder, so this refusal comes from its missing entry in the launcher's list
    // and not from a missing file.
    loose->launcherURL = URL::fileURL("/Users/alex/Zoo");
    controller->changeDisplayName(loose);
    EXPECT_EQ(harness.desktop->takeBeeps(), 1);
    EXPECT_FALSE(controller->window->attachedSheet());
    // A button outside the table finds its item by its URL.
    loose->launcherURL = URL::fileURL("/Users/alex/Report.txt");
    controller->changeDisplayName(loose);
    EXPECT_EQ(harness.desktop->takeBeeps(), 0);
    ASSERT_TRUE(sheetOf(*controller));
    EXPECT_EQ(std::dynamic_pointer_cast<host::ui::TextField>(sheetOf(*controller)->accessoryView)->stringValue,
              "Report.txt");
  });
}

// Changes two pop-ups and answers the sheet twice, first with Cancel and then with Apply. The
// stored modes may change only in the second pass.
TEST(LauncherSettingsSheets, SortSheetWritesEveryModeOnApplyOnly) {
  ProgramHarness harness(kItems);
  harness.launch([&] {
    auto controller = opened(harness);
    // One mode is stored beforehand, so that the sheet has a value other than Manual to show and
    // the cancelled pass has exactly one entry to leave alone.
    controller->store->setSortMode(LauncherSortMode::newestFirst, Kind::file);
    // Cancel comes first on purpose: the second pass checks again that the first pop-up shows
    // Manual, so a choice from the cancelled sheet must not reappear.
    for (const long response : {1001L, 1000L}) {
      controller->showSortOptions();
      auto sheet = sheetOf(*controller);
      ASSERT_TRUE(sheet);
      EXPECT_EQ(sheet->messageText, "Sort Launcher items");
      EXPECT_EQ(sheet->accessoryView->frame().size, (host::gfx::Size{270, 135}));
      // The pop-ups are collected in subview order, which is the order of the kinds: application,
      // folder, file, website. Index 2 is therefore the file pop-up that was set above.
      std::vector<std::shared_ptr<host::ui::PopUpButton>> popUps;
      std::function<void(const std::shared_ptr<host::ui::View>&)> collect = [&](const auto& view) {
        if (auto popUp = std::dynamic_pointer_cast<host::ui::PopUpButton>(view)) popUps.push_back(popUp);
        for (const auto& sub : view->subviews()) collect(sub);
      };
      collect(sheet->accessoryView);
      ASSERT_EQ(popUps.size(), 4u);
      EXPECT_EQ(popUps[2]->titleOfSelectedItem(), "Newest first");
      EXPECT_EQ(popUps[0]->titleOfSelectedItem(), "Manual");
      // Positions count the modes from Manual at 0, so 2 is name descending for applications and 4
      // is oldest first for websites.
      popUps[0]->selectItemAtIndex(2);
      popUps[3]->selectItemAtIndex(4);
      answer(*controller, response);
      const auto modes = controller->store->defaults->dictionaryForKey("LauncherSortModes");
      ASSERT_TRUE(modes);
      if (response == 1001) {
        // The one entry is the file mode stored before the loop; after Cancel nothing has been
        // added to it.
        EXPECT_EQ(modes->size(), 1u);
        continue;
      }
      EXPECT_EQ(controller->store->sortMode(Kind::application), LauncherSortMode::nameDescending);
      // The folder pop-up was not touched, and applying the sheet leaves its mode at manual.
      EXPECT_EQ(controller->store->sortMode(Kind::folder), LauncherSortMode::manual);
      EXPECT_EQ(controller->store->sortMode(Kind::file), LauncherSortMode::newestFirst);
      EXPECT_EQ(controller->store->sortMode(Kind::website), LauncherSortMode::oldestFirst);
    }
  });
}

// The order table is the document of a scroll view that must be the first subview of the accessory
// view. The result is null when either of them has another type.
std::shared_ptr<LauncherCategoryOrderTable> categoryTableOf(const host::ui::AlertWindow& sheet) {
  auto scroll = std::dynamic_pointer_cast<host::ui::ScrollView>(sheet.accessoryView->subviews().at(0));
  return scroll ? std::dynamic_pointer_cast<LauncherCategoryOrderTable>(scroll->documentView()) : nullptr;
}

// Drags a payload over the table and drops it at the proposed row, as the table's drag does.
bool dropCategory(LauncherCategoryOrderTable& table, const std::string& payload, int row) {
  auto pasteboard = std::make_shared<host::system::Pasteboard>(std::vector<host::system::PasteboardItem>{
      host::system::PasteboardItem::withString(payload, kLauncherCategoryOrderPasteboardType)});
  const host::ui::DraggingInfo info(pasteboard, host::ui::DragOperation::move, nullptr);
  // Validation comes first, as in a real drag, and a refused drop must never reach the accept
  // step.
  if (table.tableViewValidateDrop(table, info, row, host::ui::TableViewDropOperation::above) ==
      host::ui::DragOperation::none)
    return false;
  // The accept step gets the row and operation the table itself holds after validation, not the
  // arguments passed in here.
  return table.tableViewAcceptDrop(table, info, table.dropRow(), table.dropOperation());
}

// Makes the same two drags in a cancelled and in an applied sheet. Since both passes must end in
// the same arrangement, the second sheet has to start from the stored order and not from the
// cancelled one.
TEST(LauncherSettingsSheets, CategoryOrderSheetRearrangesAndWritesOnApplyOnly) {
  ProgramHarness harness(kItems);
  harness.launch([&] {
    auto controller = opened(harness);
    for (const long response : {1001L, 1000L}) {
      controller->showCategoryOrder();
      auto sheet = sheetOf(*controller);
      ASSERT_TRUE(sheet);
      EXPECT_EQ(sheet->messageText, "Category order");
      auto table = categoryTableOf(*sheet);
      ASSERT_TRUE(table);
      EXPECT_EQ(table->numberOfRows(), 4);
      EXPECT_EQ(table->selectedRowIndexes(), std::vector<int>{0});
      auto writer = table->tableViewPasteboardWriterForRow(*table, 0);
      ASSERT_TRUE(writer);
      // A dragged row travels as its index in decimal text; row 4 is past the last of the four
      // rows and has no writer.
      EXPECT_EQ(writer->stringForType(kLauncherCategoryOrderPasteboardType), "0");
      EXPECT_FALSE(table->tableViewPasteboardWriterForRow(*table, 4));
      // Two refusals: 7 is not a row of the table, and 5 is below the last boundary, which is 4.
      EXPECT_FALSE(dropCategory(*table, "7", 1));
      EXPECT_FALSE(dropCategory(*table, "0", 5));
      // Row 0 dropped at boundary 4 puts applications last: folder, file, website, application.
      // Then "+2" picks website, now at row 2, and drops it just above itself, so the order stays
      // and only the selection moves to 2.
      EXPECT_TRUE(dropCategory(*table, "0", 4));
      EXPECT_TRUE(dropCategory(*table, "+2", 2));
      const std::vector<Kind> arranged = {Kind::folder, Kind::file, Kind::website, Kind::application};
      EXPECT_EQ(table->order, arranged);
      EXPECT_EQ(table->selectedRowIndexes(), std::vector<int>{2});
      answer(*controller, response);
      // After Cancel the key must not exist at all, not even with the standard order written out.
      EXPECT_EQ(controller->store->defaults->hasObject("LauncherSectionOrder"), response == 1000);
      if (response == 1000) {
        EXPECT_EQ(controller->store->sectionOrder(), arranged);
        // The window itself must follow the new order, so its first row is now the header of the
        // folders.
        EXPECT_EQ(controller->displayRows().front(), LauncherDisplayRow::header(Kind::folder));
      }
    }
  });
}

// Checks that the sheet is tall enough to show the four categories without scrolling: four rows of
// 30 need 120, and the scroll view has a height of 124.
TEST(LauncherSettingsSheets, CategoryOrderSheetShowsEveryRowWhole) {
  ProgramHarness harness(kItems);
  harness.launch([&] {
    auto controller = opened(harness);
    controller->showCategoryOrder();
    auto sheet = sheetOf(*controller);
    ASSERT_TRUE(sheet);
    auto table = categoryTableOf(*sheet);
    ASSERT_TRUE(table);
    auto scroll = std::dynamic_pointer_cast<host::ui::ScrollView>(sheet->accessoryView->subviews().at(0));
    // Frames and the visible rectangle mean something only after layout, so it is forced before
    // they are read.
    sheet->accessoryView->layoutSubtreeIfNeeded();
    EXPECT_EQ(scroll->frame().size, (host::gfx::Size{300, 124}));
    const auto visible = scroll->documentVisibleRect();
    for (int row = 0; row < table->numberOfRows(); ++row) {
      const auto rect = table->rectOfRow(row);
      EXPECT_EQ(rect.height(), 30) << row;
      EXPECT_GE(rect.minY(), visible.minY()) << row;
      EXPECT_LE(rect.maxY(), visible.maxY()) << row;
    }
    answer(*controller, 1001);
  });
}

// Opens the panel twice, cancelling it first and then choosing one new folder together with one
// that is already listed.
TEST(LauncherSettingsSheets, OpenPanelAddsWhatItReturns) {
  ProgramHarness harness(kItems);
  harness.launch([&] {
    auto controller = opened(harness);
    controller->addFilesOrFolders();
    auto panel = std::dynamic_pointer_cast<host::ui::OpenPanel>(controller->window->attachedSheet());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->canChooseFiles && panel->canChooseDirectories && panel->allowsMultipleSelection);
    EXPECT_FALSE(panel->canCreateDirectories);
    EXPECT_EQ(panel->prompt, "Add");
    // A value changed behind the window's back shows only when the window reloads.
    controller->store->defaults->set("LauncherShowManagePlus", false);
    // Cancelling must not reload the window, so the checkbox still shows the old value although
    // the stored one is already false.
    panel->cancel();
    settle();
    EXPECT_EQ(controller->showPlusCheckbox->state, host::ui::ControlStateValue::on);
    // Read after the cancelled panel and compared at the end, to show that cancelling wrote no
    // path.
    const auto before = controller->store->defaults->stringArrayForKey("LauncherCustomPaths");
    controller->addFilesOrFolders();
    // The second call opens a new sheet, so the panel has to be fetched again.
    panel = std::dynamic_pointer_cast<host::ui::OpenPanel>(controller->window->attachedSheet());
    ASSERT_TRUE(panel);
    panel->choose({URL::fileURL("/Users/alex/Zoo"), URL::fileURL("/Users/alex/Projects")});
    settle();
    // Zoo goes in behind Projects, the folder before it by name, and so ahead of Report.txt.
    // Projects was chosen too but is not stored twice.
    EXPECT_EQ(controller->store->defaults->stringArrayForKey("LauncherCustomPaths"),
              (std::vector<std::string>{"/Users/alex/Projects", "/Users/alex/Zoo", "/Users/alex/Report.txt"}));
    EXPECT_GE(rowOf(*controller, URL::fileURL("/Users/alex/Zoo")), 0);
    // Adding reloads the window, and only now does the value changed earlier reach the checkbox.
    EXPECT_EQ(controller->showPlusCheckbox->state, host::ui::ControlStateValue::off);
    EXPECT_EQ(before, (std::vector<std::string>{"/Users/alex/Projects", "/Users/alex/Report.txt"}));
  });
}

}  // namespace

}  // namespace launcher_settings_sheets_test
