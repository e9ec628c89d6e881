/*
 * Tests the Tags submenu against a real file in a temporary tree. TagsMenu points the process-wide
 * file root and default settings at its own, stores tags on the file and wraps the tag store's
 * open call in a counter; build() then makes the submenu and registers it as the open menu.
 * Results are read from two sides: the labels the views show as selected and the tags stored on
 * the file. After a change made straight on the file, the main run loop is settled so that watcher
 * events arrive before the check. The pinning tests run the program through a harness and compare
 * the shared pins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/defaults/Defaults.h"
#include "host/fs/FileSystem.h"
#include "host/ui/Menu.h"
#include "main/actions/MenuCustomisation.h"
#include "main/app/VelmoraController.h"
#include "main/finder/FinderTagColourColumnView.h"
#include "main/finder/FinderTagColourRowView.h"
#include "main/finder/FinderTagStore.h"
#include "support/FinderTagFiles.h"
#include "support/ProgramHarness.h"
#include "support/TemporaryFolder.h"

namespace finder_tags_menu_test {

using host::fs::URL;
using host::ui::Menu;
using host::ui::MenuItem;
using namespace velmora;
using testing_support::binaryPlist;
using testing_support::storeAttribute;
using testing_support::storedTagEntries;
using Lines = std::vector<std::string>;

namespace {

// A controller over a root of its own holding /Users/u/item with the given tags, its settings in
// memory, counting the items the tag store opens.
struct TagsMenu {
  testing_support::TemporaryFolder root{"velmora-tags-menu"};
  // Taken while the members are initialised, before the constructor body replaces the standard
  // settings, so the destructor can put the old ones back.
  std::shared_ptr<host::defaults::Defaults> previousDefaults = host::defaults::Defaults::standard();
  std::shared_ptr<VelmoraController> controller = std::make_shared<VelmoraController>();
  // Counts calls through the wrapped openForAttributes. Tests set it to 0 just before settling the
  // loop, so that what it shows afterwards comes from watcher events and not from the build.
  int opens = 0;
  const URL item = URL::fileURL("/Users/u/item");

  // The root and the settings are switched before the file is made and tagged; both are
  // process-wide, so only one TagsMenu should be alive at a time.
  explicit TagsMenu(const std::vector<std::string>& tags, host::defaults::Dictionary settings = {}) {
    host::fs::setRoot(root.path());
    host::defaults::Defaults::setStandard(host::defaults::Defaults::inMemory(std::move(settings)));
    std::filesystem::create_directories(root / "Users/u");
    std::ofstream(root / "Users/u/item") << "item";
    setTags(tags);
    controller->menu->rows().tags->tagPlatform() = FinderTagPlatform::platform();
    // The original function is copied out before the member is overwritten. The wrapper calls that
    // copy; calling through the member instead would make it call itself without end.
    auto open = controller->menu->rows().tags->tagPlatform().openForAttributes;
    controller->menu->rows().tags->tagPlatform().openForAttributes = [this, open](const URL& url) {
      ++opens;
      return open(url);
    };
  }
  ~TagsMenu() {
    // The reset comes first because it ends the watcher, and the wrapped open call holds a pointer
    // to this object. Only then are the settings and the root given back, so nothing of this menu
    // goes on against another test's files.
    controller->menu->resetMenuBuildState();
    host::defaults::Defaults::setStandard(previousDefaults);
    host::fs::setRoot("");
  }
  // Not copyable: the counting wrapper has captured this, and a second destructor run would
  // restore the process-wide state twice.
  TagsMenu(const TagsMenu&) = delete;
  TagsMenu& operator=(const TagsMenu&) = delete;

  void setTags(const std::vector<std::string>& tags) {
    // Writes the attribute directly on disk, past the controller, so to the program it looks like
    // a change made by someone else.
    storeAttribute(root / "Users/u/item", kFinderTagsAttribute,
                   binaryPlist(host::defaults::List(tags.begin(), tags.end())));
  }
  // A file whose tags cannot be read gives the single entry "-", which keeps that case apart from
  // an empty list of tags.
  std::vector<std::string> tags() const { return storedTagEntries(root / "Users/u/item").value_or(Lines{"-"}); }

  // Builds the Tags item into a new menu that the controller then shows as its open menu.
  std::shared_ptr<Menu> build(const std::optional<URL>& url) {
    auto menu = Menu::make();
    // The menu counts as open only if the builder reports success. On failure it comes back empty
    // and the controller's current menu is left as it was.
    if (controller->menu->rows().tags->buildTagsSubmenu(menu, url)) controller->menu->menuShown(menu, nullptr);
    return menu;
  }
};

std::shared_ptr<MenuItem> tagsItem(const Menu& menu) {
  // Null unless the menu holds exactly one item, so a test that asserts on the result also proves
  // that nothing else was added.
  return menu.numberOfItems() == 1 ? menu.itemArray().front() : nullptr;
}

// The Tags submenu: the view item by its selection, then the hidden items.
Lines shape(const Menu& submenu) {
  Lines lines;
  for (const auto& item : submenu.itemArray()) {
    // An item without a view fails both casts and falls through to the last branch, which is how
    // plain commands are told from the two layouts.
    if (auto row = std::dynamic_pointer_cast<FinderTagColourRowView>(item->view)) {
      std::string line = "row";
      // The labels come out in ascending order, whatever the order of the tags in the file: tags
      // of 6 and then 2 print as "row 2 6".
      for (int label : row->selectedLabelNumbers) line += " " + std::to_string(label);
      lines.push_back(line);
    } else if (auto column = std::dynamic_pointer_cast<FinderTagColourColumnView>(item->view)) {
      std::string line = "column";
      for (const auto& entry : column->entries)
        line += " " + entry.title + (column->selectedLabelNumbers.contains(entry.label) ? "*" : "");
      lines.push_back(line);
    } else {
      // The action closes the line, so a hidden command reads "Tag Red hidden finder-tag-command
      // invoke:", while a visible one would lack the word "hidden".
      lines.push_back(item->title + (item->hidden ? " hidden " : " ") + item->identifier + " " + item->action);
    }
  }
  return lines;
}

TEST(FinderTagsMenu, BuildsTheRowWithItsHiddenTagCommands) {
  // A stored tag is its name, a line break and its label number. Here Red has label 6 and Green
  // label 2.
  TagsMenu tags({"Red\n6", "Green\n2"});
  auto menu = tags.build(tags.item);
  const auto item = tagsItem(*menu);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title, "Tags");
  EXPECT_TRUE(item->action.empty());
  ASSERT_TRUE(item->hasSubmenu());
  EXPECT_EQ(item->submenu()->title, "Tags");
  EXPECT_FALSE(item->submenu()->autoenablesItems);
  EXPECT_EQ(shape(*item->submenu()),
            (Lines{"row 2 6", "Tag Red hidden finder-tag-command invoke:",
                   "Tag Orange hidden finder-tag-command invoke:", "Tag Yellow hidden finder-tag-command invoke:",
                   "Tag Green hidden finder-tag-command invoke:", "Tag Blue hidden finder-tag-command invoke:",
                   "Tag Purple hidden finder-tag-command invoke:", "Tag Grey hidden finder-tag-command invoke:"}));
  // One closure for each of the seven hidden commands. The Tags item itself has an empty action
  // and adds none.
  EXPECT_EQ(tags.controller->menu->targets().closures.size(), 7u);
  const auto row = std::dynamic_pointer_cast<FinderTagColourRowView>(item->submenu()->itemArray()[0]->view);
  EXPECT_EQ(row->frame().size, (host::gfx::Size{126, 32}));
  EXPECT_EQ(row->autoresizingMask, host::ui::AutoresizingMask::widthSizable);
  EXPECT_EQ(row->circleStrings, (Lines{"\U0001F534", "\U0001F7E0", "\U0001F7E1", "\U0001F7E2", "\U0001F535",
                                       "\U0001F7E3", "\u26AA\uFE0F"}));
  EXPECT_TRUE(tags.controller->menu->rows().tags->isWatching());
}

TEST(FinderTagsMenu, TheColumnTitlesColoursByTheNamesOfTheirEntries) {
  // Two tags share label 6, and turning off the row setting selects the column, the layout that
  // has room for titles.
  TagsMenu tags({"Red\n6", "Urgent\n6"}, {{"QuickTagsFlagsRowLayout", false}});
  auto menu = tags.build(tags.item);
  ASSERT_TRUE(tagsItem(*menu));
  const auto submenu = tagsItem(*menu)->submenu();
  // Both names of label 6 are joined into one title, "Red, Urgent", with a single star since the
  // selection goes by label and not by name.
  EXPECT_EQ(shape(*submenu).front(), "column Red, Urgent* Orange Yellow Green Blue Purple Grey");
  EXPECT_EQ(submenu->itemArray()[0]->view->frame().size, (host::gfx::Size{126, 184}));

  // A refresh renames by the new state, and by the colour name where the state has none.
  tags.controller->menu->rows().tags->refreshTagViews(menu, {{2}, {{2, "Go"}}});
  EXPECT_EQ(shape(*submenu).front(), "column Red Orange Yellow Go* Blue Purple Grey");
}

TEST(FinderTagsMenu, NothingForAnUnreadableItemOrOneThatIsNoFile) {
  TagsMenu tags({});
  // Replaces the empty tag list from the constructor with one that mixes a text and a number,
  // which makes the attribute unreadable as tags even though its first entry is well formed.
  storeAttribute(tags.root / "Users/u/item", kFinderTagsAttribute, binaryPlist(host::defaults::List{"Red\n6", 6}));
  // Four ways to fail: no URL at all, a URL that is not a file, the item with the mixed list, and
  // a path where nothing exists.
  for (const auto& url : std::vector<std::optional<URL>>{std::nullopt, *URL::fromString("https://example.com/"),
                                                         tags.item, URL::fileURL("/Users/u/missing")}) {
    auto menu = tags.build(url);
    EXPECT_EQ(menu->numberOfItems(), 0);
  }
  // Checked after all four attempts: a refused build must leave neither a watcher nor command
  // closures behind.
  EXPECT_FALSE(tags.controller->menu->rows().tags->isWatching());
  EXPECT_TRUE(tags.controller->menu->targets().closures.empty());
}

TEST(FinderTagsMenu, AHiddenCommandTogglesAndAnAdjustKeepsTheMenu) {
  TagsMenu tags({"Red\n6"});
  auto menu = tags.build(tags.item);
  const auto submenu = tagsItem(*menu)->submenu();
  const auto row = std::dynamic_pointer_cast<FinderTagColourRowView>(submenu->itemArray()[0]->view);

  // Chosen with the Adjust gesture: toggled, and the open menu shows it.
  tags.controller->menu->rows().tags->setPerformingCustomisedAdjust(true);
  // Index 0 is the view item and the commands follow in colour order, so Red is 1, Orange 2,
  // Yellow 3 and Green 4.
  const auto green = submenu->itemArray()[4];
  // The item holds its target weakly, so it has to be locked first; the controller's menu must
  // still be alive for the lock to give a target.
  green->target.lock()->performAction(green->action, green);
  tags.controller->menu->rows().tags->setPerformingCustomisedAdjust(false);
  EXPECT_EQ(tags.tags(), (Lines{"Red\n6", "Green\n2"}));
  EXPECT_EQ(row->selectedLabelNumbers, (std::set<int>{2, 6}));
  EXPECT_EQ(tags.controller->menu->currentMenu(), menu);

  // A plain choice closes the menu first.
  const auto red = submenu->itemArray()[1];
  red->target.lock()->performAction(red->action, red);
  // Red was on, so choosing it takes it off again, and the Green added a moment ago stays.
  EXPECT_EQ(tags.tags(), (Lines{"Green\n2"}));
  EXPECT_FALSE(tags.controller->menu->currentMenu());
  // Closing the menu also ends the watcher.
  EXPECT_FALSE(tags.controller->menu->rows().tags->isWatching());
}

TEST(FinderTagsMenu, CopiesOfTagViewsShareTheirChoices) {
  for (bool rowLayout : {true, false}) {
    TagsMenu tags({"Blue\n4"}, {{"QuickTagsFlagsRowLayout", rowLayout}});
    auto menu = tags.build(tags.item);
    const auto viewItem = tagsItem(*menu)->submenu()->itemArray()[0];
    // The copy must get a view object of its own, as the inequality below checks, yet with the
    // same frame and choices and marked for drawing.
    const auto copy = tags.controller->menu->rows().customised->copyMenuItem(viewItem);
    ASSERT_TRUE(copy->view);
    EXPECT_NE(copy->view, viewItem->view);
    EXPECT_EQ(copy->view->frame(), viewItem->view->frame());
    EXPECT_TRUE(copy->view->needsDisplay());
    // Both layouts implement this interface, so one call below can drive either copy.
    auto* selecting = dynamic_cast<FinderTagAdjustSelecting*>(copy->view.get());
    ASSERT_TRUE(selecting);
    if (rowLayout) {
      const auto source = std::dynamic_pointer_cast<FinderTagColourRowView>(viewItem->view);
      const auto row = std::dynamic_pointer_cast<FinderTagColourRowView>(copy->view);
      ASSERT_TRUE(row);
      EXPECT_EQ(row->circleStrings, source->circleStrings);
      EXPECT_EQ(row->selectedLabelNumbers, (std::set<int>{4}));
    } else {
      const auto source = std::dynamic_pointer_cast<FinderTagColourColumnView>(viewItem->view);
      const auto column = std::dynamic_pointer_cast<FinderTagColourColumnView>(copy->view);
      ASSERT_TRUE(column);
      EXPECT_EQ(column->entries, source->entries);
      EXPECT_EQ(column->selectedLabelNumbers, (std::set<int>{4}));
    }
    // The copy's choice toggles the file as the original's would, here with the menu kept.
    selecting->chooseAtPoint(true, rowLayout ? host::gfx::Point{2, 16} : host::gfx::Point{60, 20});
    EXPECT_EQ(tags.tags(), (Lines{"Blue\n4", "Red\n6"})) << rowLayout;
  }
}

TEST(FinderTagsMenu, TheWatcherReadsChangesOnlyWhileItsMenuIsOpen) {
  TagsMenu tags({"Red\n6"});
  auto menu = tags.build(tags.item);
  const auto row = std::dynamic_pointer_cast<FinderTagColourRowView>(tagsItem(*menu)->submenu()->itemArray()[0]->view);
  auto& loop = host::core::RunLoop::main();
  // Lets events left from the setup run out first, so that the reads counted later belong to the
  // change made next.
  loop.settle();

  tags.setTags({"Orange\n7"});
  tags.opens = 0;
  loop.settle();
  // A lower bound only, because one change may be reported as more than one event.
  EXPECT_GE(tags.opens, 1);
  EXPECT_EQ(row->selectedLabelNumbers, (std::set<int>{7}));

  // A newer menu build leaves the old watcher's events unread.
  tags.controller->menu->interceptionStopped();
  tags.setTags({"Yellow\n5"});
  tags.opens = 0;
  loop.settle();
  EXPECT_EQ(tags.opens, 0);

  // After the reset there is no watcher at all.
  tags.controller->menu->interceptionStopped();
  // Built anew so that there is a running watcher for the reset to end; without it the check below
  // would prove nothing.
  menu = tags.build(tags.item);
  tags.controller->menu->resetMenuBuildState();
  EXPECT_FALSE(tags.controller->menu->rows().tags->isWatching());
  tags.setTags({"Green\n2"});
  tags.opens = 0;
  loop.settle();
  EXPECT_EQ(tags.opens, 0);
}

TEST(FinderTagsMenu, AReadThatFailsAfterAChangeKeepsWhatTheCirclesShowed) {
  TagsMenu tags({"Red\n6"});
  auto menu = tags.build(tags.item);
  const auto submenu = tagsItem(*menu)->submenu();
  const auto row = std::dynamic_pointer_cast<FinderTagColourRowView>(submenu->itemArray()[0]->view);
  auto& loop = host::core::RunLoop::main();
  loop.settle();

  // The watcher hears of a tags attribute that is no longer a list of texts.
  storeAttribute(tags.root / "Users/u/item", kFinderTagsAttribute, binaryPlist(host::defaults::List{"Blue\n4", 4}));
  tags.opens = 0;
  loop.settle();
  // Proves that a read was tried, so the unchanged circles below come from its failure and not
  // from an event that never arrived.
  EXPECT_GE(tags.opens, 1);
  EXPECT_EQ(row->selectedLabelNumbers, (std::set<int>{6}));

  // A toggle with the menu kept open: it fails on that attribute, and so does the read after it.
  tags.controller->menu->rows().tags->setPerformingCustomisedAdjust(true);
  const auto green = submenu->itemArray()[4];
  green->target.lock()->performAction(green->action, green);
  tags.controller->menu->rows().tags->setPerformingCustomisedAdjust(false);
  // The failed toggle neither closes the menu nor shows Green as selected.
  EXPECT_EQ(tags.controller->menu->currentMenu(), menu);
  EXPECT_EQ(row->selectedLabelNumbers, (std::set<int>{6}));

  // The item removed: its watcher's event reads nothing, and the circles stay.
  std::filesystem::remove(tags.root / "Users/u/item");
  loop.settle();
  EXPECT_EQ(row->selectedLabelNumbers, (std::set<int>{6}));
}

// Finder with one list view; its first item lies under 300,202.
const char* kFinderFixture = R"({"apps": [{"kind": "finder", "frontmost": true, "windows": [
    {"title": "Documents", "folder": "/Users/alex/Documents", "view": "list", "frame": [100, 100, 700, 300]}]}],
  "files": [{"path": "/Users/alex/Documents/a.txt", "text": "a"}]})";

using MenuPath = std::vector<MenuPathComponent>;

std::vector<MenuPath> finderPins() {
  // Only pins of Finder are gathered, in the order they are held, so a comparison also notices an
  // extra or repeated pin.
  std::vector<MenuPath> paths;
  for (const auto& pin : MenuCustomisation::shared()->pins)
    if (pin.bundleID == "com.apple.finder") paths.push_back(pin.path);
  return paths;
}

// The colour row stands directly in Finder's menu here, yet the pin must carry the path of the
// command inside the Tags submenu. A failed ASSERT in the lambda leaves only the lambda, not the
// test.
TEST(FinderTagsPinning, AnOptionPressPinsTheColoursCommandWhereTheBuilderPutIt) {
  testing_support::ProgramHarness harness(kFinderFixture);
  harness.launch([&] {
    auto& c = harness.controller();
    const auto finder = harness.desktop->appWithBundleID("com.apple.finder")->pid;
    ASSERT_TRUE(c.menu->showMenu(finder, std::nullopt, {300, 202}));
    std::shared_ptr<FinderTagColourRowView> row;
    for (const auto& item : c.menu->currentMenu()->itemArray())
      if (auto view = std::dynamic_pointer_cast<FinderTagColourRowView>(item->view)) row = view;
    ASSERT_TRUE(row);
    // A label outside the table pins nothing.
    row->onOptionChoose(9);
    EXPECT_TRUE(finderPins().empty());
    row->onOptionChoose(6);
    EXPECT_EQ(finderPins(), (std::vector<MenuPath>{{{"Tags", 0}, {"Tag Red", 0}}}));
    // The visible copy stands in the open menu at once; nothing was toggled.
    const auto& items = c.menu->currentMenu()->itemArray();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& item) {
      return item->title == "Tag Red" && !item->hidden && item->identifier.starts_with("custom-pin:");
    }));
    EXPECT_TRUE(row->selectedLabelNumbers.empty());
    // No tags attribute may exist on the file: an Option press pins the command and must not also
    // run it.
    EXPECT_FALSE(host::fs::extendedAttribute(URL::fileURL("/Users/alex/Documents/a.txt"), kFinderTagsAttribute));
  });
}

TEST(FinderTagsPinning, ATagsItemInTheMenuPinsThroughItsSubmenuAndANestedOneNothing) {
  testing_support::ProgramHarness harness(kFinderFixture);
  harness.launch([&] {
    auto& c = harness.controller();
    const auto url = URL::fileURL("/Users/alex/Documents/a.txt");
    // The "Tags" item standing in the open menu itself.
    auto menu = Menu::make();
    ASSERT_TRUE(c.menu->rows().tags->buildTagsSubmenu(menu, url));
    c.menu->menuShown(menu, nullptr);
    // The item handed over is the Tags item itself, not a view item inside it; label 2 has to lead
    // to Green within its submenu.
    c.menu->rows().tags->pinTagCommand(2, menu->itemArray().front());
    EXPECT_EQ(finderPins(), (std::vector<MenuPath>{{{"Tags", 0}, {"Tag Green", 0}}}));

    // Inside a nested submenu: neither the item's own path nor a tag command at the top level.
    auto nested = Menu::make();
    auto holder = MenuItem::make("More");
    auto inner = Menu::make("More");
    ASSERT_TRUE(c.menu->rows().tags->buildTagsSubmenu(inner, url));
    holder->setSubmenu(inner);
    nested->addItem(holder);
    c.menu->menuShown(nested, nullptr);
    // The same call for a Tags item one level further down, under More. The count stays at the one
    // pin made above.
    c.menu->rows().tags->pinTagCommand(6, inner->itemArray().front());
    EXPECT_EQ(finderPins().size(), 1u);
    c.menu->currentMenu().reset();
  });
}

}  // namespace

}  // namespace finder_tags_menu_test
