#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/menu/MenuPaths.h"

namespace menu_paths_test {

using host::ui::Menu;
using host::ui::MenuItem;
using velmora::MenuPathComponent;
using Path = std::vector<MenuPathComponent>;

namespace {

std::shared_ptr<MenuItem> item(const std::string& title, const std::string& identifier = {},
                               std::vector<std::shared_ptr<MenuItem>> submenu = {}, bool withSubmenu = false) {
  auto made = MenuItem::make(title);
  made->identifier = identifier;
  if (!submenu.empty() || withSubmenu) {
    auto menu = Menu::make(title);
    for (auto& child : submenu) menu->addItem(child);
    made->setSubmenu(menu);
  }
  return made;
}

// A root menu with repeated titles at every level, the customised section's items among them, and
// Finder's hidden tag commands, each item named by a key for the tables.
struct Fixture {
  std::map<std::string, std::shared_ptr<MenuItem>> items;
  std::shared_ptr<Menu> root = Menu::make("root");

  std::shared_ptr<MenuItem> add(const std::string& key, std::shared_ptr<MenuItem> made) {
    items[key] = made;
    return made;
  }

  Fixture() {
    auto z = add("Z", item("Z"));
    auto q = add("Q", item("Q"));
    auto w = add("W", item("W"));
    auto hint = add("folder hint", item("Add shortcuts in Settings"));
    auto favouritesHint = add("favourites hint", item("Option-click a command to add a favourite"));
    auto blue = add("Tag Blue", item("Tag Blue"));
    for (const auto& top :
         {add("A", item("A", "", {add("X", item("X")), add("X#2", item("X")), add("Y", item("Y", "", {z}))})),
          add("copy A", item("A", "custom-pin:P", {w})), add("A#2", item("A", "application-menu", {q})),
          add("folder", item("Work", "custom-folder:F", {hint})),
          add("favourites", item("Favourites", "custom-favourites", {favouritesHint})),
          add("Tags", item("Tags", "", {blue})), add("Tag Red", item("Tag Red", "finder-tag-command")),
          add("Tag Red#2", item("Tag Red", "finder-tag-command")), add("Hidden", item("Hidden"))}) {
      root->addItem(top);
    }
    items["Tag Red"]->hidden = true;
    items["Hidden"]->hidden = true;
  }
};

TEST(MenuPaths, ResolveByTitleAndOccurrenceLeavingTheSectionOut) {
  const std::pair<Path, const char*> cases[] = {
      {{}, nullptr},
      {{{"A", 0}}, "A"},
      {{{"A", 1}}, "A#2"},  // the copy titled A in between is not counted
      {{{"A", 2}}, nullptr},
      {{{"A", -1}}, nullptr},
      {{{"A", 0}, {"X", 1}}, "X#2"},
      {{{"A", 0}, {"Y", 0}, {"Z", 0}}, "Z"},
      {{{"A", 1}, {"Q", 0}}, "Q"},
      {{{"A", 0}, {"X", 0}, {"Z", 0}}, nullptr},  // X has no submenu
      {{{"A", 0}, {"Q", 0}}, nullptr},
      {{{"B", 0}}, nullptr},
      {{{"Work", 0}}, nullptr},
      {{{"Hidden", 0}}, "Hidden"},
      {{{"Tags", 0}, {"Tag Red", 0}}, "Tag Red"},  // the first top-level tag command of the title
      {{{"Tags", 0}, {"Tag Red", 1}}, "Tag Red"},
      {{{"Tags", 0}, {"Tag Blue", 0}}, "Tag Blue"},  // no such command at the top: through "Tags"
      {{{"Tags", 1}, {"Tag Red", 0}}, nullptr},
      {{{"Tags", 0}, {"Tag Red", 0}, {"More", 0}}, nullptr},
  };
  Fixture f;
  for (const auto& [path, expected] : cases) {
    std::string described;
    for (const auto& step : path) described += step.title + "#" + std::to_string(step.occurrence) + " ";
    EXPECT_EQ(velmora::resolveMenuPath(path, f.root, nullptr), expected ? f.items.at(expected) : nullptr) << described;
  }
}

TEST(MenuPaths, SubmenusOnTheWayAreOpenedBeforeTheyAreSearched) {
  auto later = Menu::make("Recent");
  auto root = Menu::make();
  auto recent = item("Recent");
  recent->setSubmenu(later);
  root->addItem(recent);
  std::vector<std::shared_ptr<Menu>> opened;
  auto filled = item("Report");
  auto found = velmora::resolveMenuPath({{"Recent", 0}, {"Report", 0}}, root, [&](const std::shared_ptr<Menu>& menu) {
    opened.push_back(menu);
    if (menu->numberOfItems() == 0) menu->addItem(filled);
  });
  EXPECT_EQ(found, filled);
  EXPECT_EQ(opened, std::vector<std::shared_ptr<Menu>>{later});
  opened.clear();
  // The last step's own submenu is not opened.
  EXPECT_EQ(velmora::resolveMenuPath({{"Recent", 0}}, root, [&](const auto& menu) { opened.push_back(menu); }), recent);
  EXPECT_TRUE(opened.empty());
}

TEST(MenuPaths, PathsUpToTheRootCountOnlyItemsOutsideTheSection) {
  const std::map<std::string, Path> storedPins{{"P", {{"Edit", 0}, {"Find", 1}}}};
  const std::pair<const char*, Path> cases[] = {
      {"X#2", {{"A", 0}, {"X", 1}}},
      {"Z", {{"A", 0}, {"Y", 0}, {"Z", 0}}},
      {"Q", {{"A", 1}, {"Q", 0}}},
      {"A#2", {{"A", 1}}},
      {"W", {{"Edit", 0}, {"Find", 1}, {"W", 0}}},  // inside a pinned copy: the pin's path, extended
      {"folder hint", {}},                          // a folder's hint is no command
      {"favourites hint", {}},
      {"Tag Red#2", {{"Tag Red", 1}}},
  };
  Fixture f;
  auto lookUp = [&](std::string_view id) -> std::optional<Path> {
    auto pin = storedPins.find(std::string(id));
    return pin == storedPins.end() ? std::nullopt : std::optional(pin->second);
  };
  for (const auto& [key, expected] : cases)
    EXPECT_EQ(velmora::menuPathToItem(f.items.at(key), f.root, lookUp), expected) << key;
  // A copy whose pin has gone counts as an item of its own title, the section's items left out.
  EXPECT_EQ(velmora::menuPathToItem(f.items.at("W"), f.root, nullptr), (Path{{"A", 1}, {"W", 0}}));
}

TEST(MenuPaths, AWalkStopsWhereNoMenuLeadsUp) {
  Fixture f;
  // A child menu shown beside a control belongs to no item: its path starts there.
  auto childMenu = Menu::make("Open With");
  auto editor = item("Editor");
  childMenu->addItem(item("Editor"));
  childMenu->addItem(editor);
  EXPECT_EQ(velmora::menuPathToItem(editor, f.root, nullptr), (Path{{"Editor", 1}}));
  // An item in no menu at all.
  EXPECT_EQ(velmora::menuPathToItem(item("Loose"), f.root, nullptr), (Path{{"Loose", 0}}));
}

TEST(MenuPaths, PinIdentifiers) {
  EXPECT_EQ(velmora::pinIDOfMenuItem(*item("A", "custom-pin:1234")), "1234");
  EXPECT_EQ(velmora::pinIDOfMenuItem(*item("A", "custom-pin:")), "");
  EXPECT_FALSE(velmora::pinIDOfMenuItem(*item("A", "custom-folder:1234")));
  EXPECT_FALSE(velmora::pinIDOfMenuItem(*item("A")));
  EXPECT_TRUE(velmora::isCustomisedMenuItem(*item("", "custom-boundary")));
  EXPECT_FALSE(velmora::isCustomisedMenuItem(*item("", "application-menu")));
}

}  // namespace

}  // namespace menu_paths_test
