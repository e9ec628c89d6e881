/*
 * Launches the program over a simulated desktop, puts pins and folders into the shared
 * customisation model, opens the menu over an application and checks the customised section at its
 * end. The menus are flattened to text lines, so one comparison covers order, nesting, enabled
 * state, ticks and tips. A pin names a command by a path of titles with occurrence numbers; the
 * tests cover how paths resolve to copied items, how an option-click adds or removes a pin, and
 * how copies share the queue of submenus still to be filled. Settings kept in the defaults are
 * written before the launch, the model inside it but before the menu is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/defaults/Defaults.h"
#include "host/ui/Menu.h"
#include "main/actions/MenuCustomisation.h"
#include "main/app/VelmoraController.h"
#include "main/menu/PersistentMenu.h"
#include "sim/AccessibilityServer.h"
#include "support/ProgramHarness.h"

namespace customised_folders_test {

using host::ui::Menu;
using host::ui::MenuItem;
using testing_support::ProgramHarness;
using namespace velmora;
using Path = std::vector<MenuPathComponent>;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kEditorID = "com.example.Editor";
// Expected on a pin that finds no command when it stands in the section itself or in Favourites.
// The same pin inside a folder is disabled but carries no tip.
constexpr const char* kUnavailableTip = "Original command is currently unavailable";

// The editor with menus that repeat titles in a submenu two levels down, and a second application.
const char* kFixture = R"({"apps": [
  {"kind": "editor", "frontmost": true,
   "menus": [{"title": "Editor", "items": [{"title": "About Editor"}]},
             {"title": "File", "items": [{"title": "Open Recent", "items": [
                 {"title": "Report.txt"}, {"title": "Notes.txt"}, {"title": "Report.txt", "mark": "✓"}]}]},
             {"title": "Edit", "items": [{"title": "Copy", "key": "c"}, {"title": "Select All", "key": "a"}, "-",
                 {"title": "Find", "items": [{"title": "Find Next", "key": "g"}]}]},
             {"title": "Window", "items": [{"title": "Zoom"}]}],
   "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600], "text": "hello"}]},
  {"bundleID": "com.example.Viewer", "name": "Viewer", "windows": [{"title": "Picture", "frame": [950, 120, 400, 400]}]}]})";

// Flattens an item and, by recursion, its submenu, for example "Work {Thing [disabled]; Find
// Next}". A separator is "---" and never counts as disabled. Neither the hidden flag nor a mixed
// state leaves a trace in the text, so a test that cares about them has to check them separately.
std::string describe(const MenuItem& item) {
  std::string line = item.isSeparatorItem() ? "---" : item.title;
  if (!item.enabled && !item.isSeparatorItem()) line += " [disabled]";
  if (item.state == host::ui::ControlStateValue::on) line += " [on]";
  if (!item.toolTip.empty()) line += " (" + item.toolTip + ")";
  if (item.hasSubmenu()) {
    line += " {";
    for (const auto& child : item.submenu()->itemArray())
      line += (child == item.submenu()->itemArray().front() ? "" : "; ") + describe(*child);
    line += "}";
  }
  return line;
}

// The items of the customised section: those after the last application menu up to the placeholder.
Lines section(const Menu& menu) {
  // The order of the three checks in the loop matters: the placeholder ends the walk before it is
  // recorded, and Window switches recording on only after its own turn, so neither appears in the
  // result. A menu without an item titled Window gives an empty list.
  Lines lines;
  bool inSection = false;
  for (const auto& item : menu.itemArray()) {
    if (item->identifier == "custom-boundary") break;
    if (inSection) lines.push_back(describe(*item));
    if (item->title == "Window") inSection = true;
  }
  return lines;
}

// The count goes down only on a title match, because && stops before it otherwise. With occurrence
// 1, the first Report.txt lowers the count to 0 and the second is returned. A miss records a test
// failure and returns null.
std::shared_ptr<MenuItem> titled(const Menu& menu, const std::string& title, int occurrence = 0) {
  for (const auto& item : menu.itemArray())
    if (item->title == title && occurrence-- == 0) return item;
  ADD_FAILURE() << "no item " << title;
  return nullptr;
}

// The folder comes before the bundle identifier here, since more tests set it, whereas the struct
// takes identifier, bundle, path and folder in that order. Without a folder the pin stands
// directly in the section.
MenuShortcut pin(std::string id, Path path, std::optional<std::string> folder = std::nullopt,
                 std::string bundleID = kEditorID) {
  return {std::move(id), std::move(bundleID), std::move(path), std::move(folder)};
}

class CustomisedFoldersTest : public ::testing::Test {
 protected:
  CustomisedFoldersTest() : harness(kFixture) {}
  std::int32_t pidOf(const char* bundleID) { return harness.desktop->appWithBundleID(bundleID)->pid; }
  // Runs `body` in the running program, with these pins and folders, once the menu over the editor is
  // shown.
  void withMenu(std::vector<MenuShortcut> pins, std::vector<CustomMenuFolder> folders,
                const std::function<void(VelmoraController&, const std::shared_ptr<Menu>&)>& body,
                const char* bundleID = kEditorID) {
    // The pins and folders go into the model before showMenu, because the section is already built
    // when that call returns. An ASSERT that fails in here or in the body leaves only that
    // function, so statements after withMenu in a test still run.
    harness.launch([&] {
      auto model = MenuCustomisation::shared();
      model->pins = std::move(pins);
      model->folders = std::move(folders);
      auto& c = harness.controller();
      // The desktop row would follow the section; these menus end with it.
      c.settings.showDesktopControls = false;
      ASSERT_TRUE(c.menu->showMenu(pidOf(bundleID), std::nullopt, {300, 300}));
      body(c, c.menu->currentMenu());
    });
  }
  ProgramHarness harness;
};

TEST_F(CustomisedFoldersTest, PinsOutsideFoldersThenTheFoldersAboveThePlaceholder) {
  // Marks the folder "auto" as the automatic one. No pin below belongs to it, so it must be absent
  // from the expected lines, although it is in the folder list.
  host::defaults::Defaults::standard()->set(kAutomaticApplicationMenuFolder, "auto");
  withMenu({pin("select", {{"Edit", 0}, {"Select All", 0}}), pin("gone", {{"Edit", 0}, {"Gone", 0}}), pin("empty", {}),
            pin("missing", {{"Missing", 0}, {"Thing", 0}}, "work"),
            pin("next", {{"Edit", 0}, {"Find", 0}, {"Find Next", 0}}, "work"),
            pin("viewer", {{"Edit", 0}, {"Copy", 0}}, "viewer", "com.example.Viewer")},
           {{"work", "Work"}, {"viewer", "Viewer Things"}, {"auto", "Application Menus"}},
           [](VelmoraController& c, const std::shared_ptr<Menu>& menu) {
             // Select All resolves. Gone has a valid parent but no such item, so it takes its
             // title from the last path component; the empty path has no title to take and becomes
             // Unavailable. Thing fails inside a folder and gets no tip. The folder "viewer" holds
             // only another application's pin, so over the editor it shows the hint.
             EXPECT_EQ(
                 section(*menu),
                 (Lines{"---", "Select All", "Gone [disabled] (" + std::string(kUnavailableTip) + ")",
                        "Unavailable [disabled] (" + std::string(kUnavailableTip) + ")",
                        "Work {Thing [disabled]; Find Next}", "Viewer Things {Add shortcuts in Settings [disabled]}"}));
             EXPECT_EQ(c.menu->openedFor().bundleID, kEditorID);
             auto work = titled(*menu, "Work");
             EXPECT_EQ(work->identifier, "custom-folder:work");
             ASSERT_TRUE(work->image);
             EXPECT_EQ(work->image->name, "folder");
             EXPECT_EQ(work->image->accessibilityDescription, "Work");
             // With automatic enabling off, the flag set on each row stands, which the disabled
             // Thing row depends on.
             EXPECT_FALSE(work->submenu()->autoenablesItems);
             EXPECT_EQ(titled(*menu, "Select All", 0)->identifier, "custom-pin:select");
             EXPECT_EQ(titled(*work->submenu(), "Thing")->identifier, "custom-pin:missing");
             // The placeholder stays last and hidden.
             EXPECT_EQ(menu->itemArray().back()->identifier, "custom-boundary");
           });
}

TEST_F(CustomisedFoldersTest, TheAutomaticFolderShowsOnlyWithAPinOfAnyApplication) {
  host::defaults::Defaults::standard()->set(kAutomaticApplicationMenuFolder, "auto");
  // The only pin in the automatic folder belongs to the viewer while the menu is over the editor.
  // That is enough to show the folder, but the pin itself is not listed, so the hint takes its
  // place.
  withMenu({pin("viewer", {{"Edit", 0}, {"Copy", 0}}, "auto", "com.example.Viewer")}, {{"auto", "Application Menus"}},
           [](VelmoraController&, const std::shared_ptr<Menu>& menu) {
             EXPECT_EQ(section(*menu), (Lines{"---", "Application Menus {Add shortcuts in Settings [disabled]}"}));
           });
}

TEST_F(CustomisedFoldersTest, FavouritesListEveryPinOfTheApplicationAndNoFolder) {
  // With this setting the section is a single Favourites submenu. The pin filed under "work" is
  // listed there too, now with the tip it would lack in its folder, and the folder "work" is not
  // shown.
  host::defaults::Defaults::standard()->set(kFavouritesInFolder, true);
  const std::vector<MenuShortcut> pins{pin("select", {{"Edit", 0}, {"Select All", 0}}),
                                       pin("missing", {{"Missing", 0}, {"Thing", 0}}, "work")};
  withMenu(pins, {{"work", "Work"}}, [](VelmoraController&, const std::shared_ptr<Menu>& menu) {
    EXPECT_EQ(section(*menu),
              (Lines{"---", "Favourites {Select All; Thing [disabled] (" + std::string(kUnavailableTip) + ")}"}));
    auto favourites = titled(*menu, "Favourites");
    EXPECT_EQ(favourites->identifier, "custom-favourites");
    EXPECT_EQ(favourites->image->accessibilityDescription, "Favourites");
    EXPECT_EQ(favourites->submenu()->title, "Favourites");
  });
  // An application without pins gets the hint alone.
  withMenu(
      pins, {{"work", "Work"}},
      [](VelmoraController&, const std::shared_ptr<Menu>& menu) {
        EXPECT_EQ(section(*menu), (Lines{"---", "Favourites {Option-click a command to add a favourite [disabled]}"}));
      },
      "com.example.Viewer");
}

TEST_F(CustomisedFoldersTest, PinsResolveThroughSubmenusStillWaitingAndOnlyThose) {
  // Occurrence 1 means the second Report.txt, the one the fixture ticks, so "[on]" in the expected
  // line proves that the right twin was found.
  withMenu({pin("second", {{"File", 0}, {"Open Recent", 0}, {"Report.txt", 1}}),
            pin("next", {{"Edit", 0}, {"Find", 0}, {"Find Next", 0}})},
           {}, [](VelmoraController& c, const std::shared_ptr<Menu>& menu) {
             // Shown before the pump ever ran.
             EXPECT_EQ(section(*menu), (Lines{"---", "Report.txt [on]", "Find Next"}));
             auto original = titled(*titled(*titled(*menu, "Edit")->submenu(), "Find")->submenu(), "Find Next");
             auto copy = titled(*menu, "Find Next");
             // The copy shares the original's action and target, so choosing either reaches the
             // same object. The key equivalent is left out, although the fixture gives Find Next
             // the key g.
             EXPECT_EQ(copy->action, "invoke:");
             EXPECT_EQ(copy->target.lock(), original->target.lock());
             EXPECT_TRUE(copy->keyEquivalent.empty());
             // Window is on no path: still waiting for the pump.
             auto window = titled(*menu, "Window")->submenu();
             // The fixture gives Window a Zoom item, so an empty submenu shows that its contents
             // have not been read yet.
             EXPECT_EQ(window->numberOfItems(), 0);
             EXPECT_TRUE(std::any_of(c.menu->rows().mirror->pendingAXSubmenuBuilds().begin(),
                                     c.menu->rows().mirror->pendingAXSubmenuBuilds().end(),
                                     [&](const auto& entry) { return entry.menu == window; }));
             // The submenus on the paths were taken off the queue as they were filled.
             const auto recent = titled(*titled(*menu, "File")->submenu(), "Open Recent")->submenu();
             EXPECT_TRUE(std::none_of(c.menu->rows().mirror->pendingAXSubmenuBuilds().begin(),
                                      c.menu->rows().mirror->pendingAXSubmenuBuilds().end(),
                                      [&](const auto& entry) { return entry.menu == recent; }));
           });
}

TEST_F(CustomisedFoldersTest, OptionClickPinsThePathAndTheCopyUnpinsIt) {
  withMenu({}, {}, [](VelmoraController& c, const std::shared_ptr<Menu>& menu) {
    auto file = titled(*menu, "File");
    // File has to be filled first, because the Open Recent item does not exist until then; only
    // afterwards can its own submenu be filled.
    c.menu->rows().mirror->promotePendingAXSubmenu(file);
    auto recent = titled(*file->submenu(), "Open Recent");
    c.menu->rows().mirror->promotePendingAXSubmenu(recent);
    auto session = c.menu->panel();
    // Opens File as a second level, so that the later count of one level shows that pinning really
    // closed it.
    session->openLevel(file->submenu(), 1, {500, 500}, std::nullopt);
    const auto second = titled(*recent->submenu(), "Report.txt", 1);

    EXPECT_TRUE(c.menu->rows().customised->toggleFavourite(second, false, menu, kEditorID));
    auto model = MenuCustomisation::shared();
    ASSERT_EQ(model->pins.size(), 1u);
    EXPECT_EQ(model->pins[0].bundleID, kEditorID);
    EXPECT_EQ(model->pins[0].path, (Path{{"File", 0}, {"Open Recent", 0}, {"Report.txt", 1}}));
    EXPECT_FALSE(model->pins[0].folderID);
    EXPECT_EQ(section(*menu), (Lines{"Report.txt [on]"}));  // no separator until the next build
    auto copy = titled(*menu, "Report.txt");
    EXPECT_EQ(copy->identifier, "custom-pin:" + model->pins[0].id);
    EXPECT_EQ(copy->target.lock(), second->target.lock());
    EXPECT_EQ(session->levels.size(), 1u);  // collapsed to the root
    EXPECT_FALSE(session->isDismissed);

    // The same command again adds nothing, and still uses the click.
    EXPECT_TRUE(c.menu->rows().customised->toggleFavourite(second, false, menu, kEditorID));
    EXPECT_EQ(model->pins.size(), 1u);
    EXPECT_EQ(section(*menu), (Lines{"Report.txt [on]"}));

    // The copy stands in the root menu, hence true for the level. Its custom-pin identifier sets
    // it apart from ordinary top-level items, which are refused.
    EXPECT_TRUE(c.menu->rows().customised->toggleFavourite(copy, true, menu, kEditorID));
    EXPECT_TRUE(model->pins.empty());
    EXPECT_EQ(section(*menu), Lines{});
    EXPECT_FALSE(session->isDismissed);
    EXPECT_EQ(c.menu->panel(), session);
  });
  // Read after the program has ended: removing the last pin stores an empty JSON list instead of
  // leaving the earlier entry in place.
  auto stored = host::defaults::Defaults::standard()->object(kCustomMenuPins);
  ASSERT_TRUE(stored && stored->asData());
  EXPECT_EQ(std::string(stored->asData()->bytes.begin(), stored->asData()->bytes.end()), "[]");
}

TEST_F(CustomisedFoldersTest, OptionClicksThatPinNothingAreLeftToThePlainClick) {
  host::defaults::Defaults::standard()->set(kFavouritesInFolder, true);
  withMenu({}, {{"work", "Work"}}, [](VelmoraController& c, const std::shared_ptr<Menu>& menu) {
    auto edit = titled(*menu, "Edit");
    c.menu->rows().mirror->promotePendingAXSubmenu(edit);
    const auto copyItem = titled(*edit->submenu(), "Copy");
    // With no pins, the hint is the only row in Favourites, so the first item is the hint.
    const auto hint = titled(*menu, "Favourites")->submenu()->itemArray().front();
    struct Case {
      const char* what;
      std::shared_ptr<MenuItem> item;
      bool isRootLevel;
      std::string bundleID;
    };
    const Case cases[] = {
        {"a top-level item", edit, true, kEditorID},
        {"an application without a bundle identifier", copyItem, false, ""},
        {"the hint in Favourites", hint, false, kEditorID},
    };
    // Taken before the clicks, so each refused case can be shown to leave the section as it was,
    // not just to return false.
    const auto before = section(*menu);
    for (const auto& [what, item, isRootLevel, bundleID] : cases) {
      EXPECT_FALSE(c.menu->rows().customised->toggleFavourite(item, isRootLevel, menu, bundleID)) << what;
      EXPECT_TRUE(MenuCustomisation::shared()->pins.empty()) << what;
      EXPECT_EQ(section(*menu), before) << what;
    }
  });
  // A folder's hint, with Favourites off.
  host::defaults::Defaults::standard()->set(kFavouritesInFolder, false);
  withMenu({}, {{"work", "Work"}}, [](VelmoraController& c, const std::shared_ptr<Menu>& menu) {
    const auto hint = titled(*menu, "Work")->submenu()->itemArray().front();
    EXPECT_FALSE(c.menu->rows().customised->toggleFavourite(hint, false, menu, kEditorID));
    EXPECT_TRUE(MenuCustomisation::shared()->pins.empty());
  });
}

TEST_F(CustomisedFoldersTest, OptionClickInsideACopysSubmenuExtendsItsPath) {
  withMenu({pin("find", {{"Edit", 0}, {"Find", 0}})}, {}, [](VelmoraController& c, const std::shared_ptr<Menu>& menu) {
    auto copy = titled(*menu, "Find");
    ASSERT_EQ(copy->identifier, "custom-pin:find");
    // Pinning Find copied it while its submenu was still empty. The copy therefore has its own
    // queue entry and must be filled here before Find Next can be looked up in it.
    c.menu->rows().mirror->promotePendingAXSubmenu(copy);  // the copy's submenu was queued again, and fills now
    auto next = titled(*copy->submenu(), "Find Next");
    EXPECT_TRUE(c.menu->rows().customised->toggleFavourite(next, false, menu, kEditorID));
    auto model = MenuCustomisation::shared();
    ASSERT_EQ(model->pins.size(), 2u);
    // Seen from the copy the path is only Find, Find Next. The stored path starts with that of the
    // pin "find", so Edit comes first and the new pin resolves from the menu bar like any other.
    EXPECT_EQ(model->pins[1].path, (Path{{"Edit", 0}, {"Find", 0}, {"Find Next", 0}}));
    // The new copy of Find waits for the pump, like the original's submenu did when it was copied.
    EXPECT_EQ(section(*menu), (Lines{"---", "Find {}", "Find Next"}));
    // Looked up again because the click rebuilt the section, and the item held in "copy" is no
    // longer the one in the menu.
    const auto findCopy = titled(*menu, "Find")->submenu();
    EXPECT_TRUE(std::any_of(c.menu->rows().mirror->pendingAXSubmenuBuilds().begin(),
                            c.menu->rows().mirror->pendingAXSubmenuBuilds().end(),
                            [&](const auto& entry) { return entry.menu == findCopy; }));
  });
}

TEST_F(CustomisedFoldersTest, CopiesRequeueWaitingSubmenusAndCopyFilledOnes) {
  withMenu({}, {}, [&](VelmoraController& c, const std::shared_ptr<Menu>&) {
    // A filled submenu with a separator, a hidden item and a submenu still waiting.
    auto waiting = Menu::make("Later");
    const auto element = harness.desktop->accessibility().element(pidOf(kEditorID), "mb/2");
    // The entry is made by hand with a known element and depth, so the entry added for the copy
    // can be compared with it field by field.
    c.menu->rows().mirror->pendingAXSubmenuBuilds().push_back({waiting, element, 3});
    auto source = MenuItem::make("Top", "", "t");
    source->identifier = "application-menu";
    source->toolTip = "tip";
    source->enabled = false;
    source->state = host::ui::ControlStateValue::mixed;
    auto filled = Menu::make("Top");
    filled->addItem(MenuItem::make("One", "invoke:"));
    filled->addItem(MenuItem::separatorItem());
    auto hidden = MenuItem::make("Two");
    hidden->hidden = true;
    filled->addItem(hidden);
    auto later = MenuItem::make("Later");
    later->setSubmenu(waiting);
    filled->addItem(later);
    source->setSubmenu(filled);
    // Counted after the manual entry was added, so that entry sits at queuedBefore - 1 and one
    // added for the copy lands right behind it.
    const auto queuedBefore = c.menu->rows().mirror->pendingAXSubmenuBuilds().size();

    auto copy = c.menu->rows().customised->copyMenuItem(source);
    // Two is listed although it is hidden, and the mixed state of Top is not visible in this text;
    // both are checked on their own below.
    EXPECT_EQ(describe(*copy), "Top [disabled] (tip) {One; ---; Two; Later {}}");
    EXPECT_EQ(copy->state, host::ui::ControlStateValue::mixed);
    EXPECT_TRUE(copy->identifier.empty());
    EXPECT_TRUE(copy->keyEquivalent.empty());
    EXPECT_NE(copy->submenu(), filled);
    EXPECT_FALSE(copy->submenu()->autoenablesItems);
    EXPECT_TRUE(copy->submenu()->itemArray()[2]->hidden);
    EXPECT_EQ(copy->submenu()->itemArray()[0]->action, "invoke:");
    // The waiting submenu is queued once more for the copy; its own entry stays.
    ASSERT_EQ(c.menu->rows().mirror->pendingAXSubmenuBuilds().size(), queuedBefore + 1);
    const auto& added = c.menu->rows().mirror->pendingAXSubmenuBuilds().back();
    EXPECT_EQ(added.menu, copy->submenu()->itemArray()[3]->submenu());
    // The same element and depth mean that the copy's submenu will later be filled from the same
    // source as the original's.
    EXPECT_EQ(added.sourceMenuElement, element);
    EXPECT_EQ(added.depth, 3);
    EXPECT_EQ(c.menu->rows().mirror->pendingAXSubmenuBuilds()[queuedBefore - 1].menu, waiting);
  });
}

TEST_F(CustomisedFoldersTest, WithoutAPlaceholderTheSectionEndsTheMenuAndReplacesItsOldItems) {
  // A path of one component is looked up among the items of the menu itself, not in a submenu.
  withMenu({pin("gone", {{"Gone", 0}})}, {}, [](VelmoraController& c, const std::shared_ptr<Menu>&) {
    auto menu = Menu::make();
    menu->addItem(MenuItem::make("Gone"));  // a title of the menu itself, found
    auto old = MenuItem::make("Old");
    old->identifier = "custom-pin:old";
    menu->addItem(old);
    menu->addItem(MenuItem::make("Last"));
    c.menu->rows().customised->buildCustomisedFolders(menu, kEditorID);
    Lines lines;
    for (const auto& item : menu->itemArray()) lines.push_back(item->title + " " + item->identifier);
    // Each line is the title, a space and the identifier, so "Gone " is the original without one.
    // The old pin is removed from the middle, the new copy goes after Last, and no separator is
    // added.
    EXPECT_EQ(lines, (Lines{"Gone ", "Last ", "Gone custom-pin:gone"}));
  });
}

}  // namespace

}  // namespace customised_folders_test
