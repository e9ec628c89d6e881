/*
 * Launches the program over simulated desktops and compares what the menu controller shows with
 * expected item lists. The building tests change settings or defaults, call showMenu and flatten
 * the result with shown(). Later tests follow a menu's life, either as a panel session or, when an
 * anchor side is given, as a tracked pop-up. For a pop-up, showMenu returns only after tracking
 * has ended, so those tests install a run loop driver first and look at the open menu from inside
 * it. Separator tidying and pop-up clamping are tested directly on hand-made menus.
 */
#include <gtest/gtest.h>

#include "host/core/RunLoop.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/Screen.h"
#include "host/ui/Window.h"
#include "main/menu/MenuBuilder.h"
#include "main/menu/PersistentMenu.h"
#include "sim/AccessibilityServer.h"
#include "sim/ProgramWindows.h"
#include "support/ProgramHarness.h"

namespace menu_builder_test {

using host::ui::Menu;
using host::ui::MenuItem;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

// Turns each item into one string: "(identifier)" if hidden, "---" for a separator, "[identifier]"
// for a view row, otherwise the title. Hidden is tested first, so a hidden item keeps its brackets
// whatever else it is.
std::vector<std::string> shown(const Menu& menu) {
  std::vector<std::string> out;
  for (const auto& item : menu.itemArray())
    out.push_back(item->hidden              ? "(" + item->identifier + ")"
                  : item->isSeparatorItem() ? "---"
                  : item->view              ? "[" + item->identifier + "]"
                                            : item->title);
  return out;
}

const char* kEditor = R"({"apps": [{"kind": "editor", "frontmost": true,
    "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600], "text": "hello"}]}]})";

class MenuBuilderTest : public ::testing::Test {
 protected:
  // Derived fixtures pass their own desktop here. It must contain an application with the bundle
  // ID that editorPid() looks up, since the result is dereferenced unchecked.
  explicit MenuBuilderTest(const std::string& fixture = kEditor) : harness(fixture) {}
  std::int32_t editorPid() { return harness.desktop->appWithBundleID("com.example.Editor")->pid; }
  // Shows the menu over the editor and answers what the open menu holds.
  std::vector<std::string> build(const std::function<void(VelmoraController&)>& setUp = {}) {
    // Stays empty when showMenu refuses, so a refusal appears in a comparison as an empty list.
    std::vector<std::string> result;
    harness.launch([&] {
      auto& c = harness.controller();
      // Runs before showMenu because the menu is built from the settings during that call.
      if (setUp) setUp(c);
      if (!c.menu->showMenu(editorPid(), std::nullopt, {300, 300})) return;
      result = shown(*c.menu->currentMenu());
    });
    return result;
  }
  ProgramHarness harness;
};

TEST_F(MenuBuilderTest, HeadThenSectionsInTheirOrder) {
  EXPECT_EQ(build(),
            (std::vector<std::string>{"Editor", "[VelmoraQuickActionsRow]", "---", "File", "Edit", "Format", "View",
                                      "Window", "---", "(custom-boundary)", "[VelmoraDesktopNavigationRow]"}));
}

TEST_F(MenuBuilderTest, QuickActionsCanBeSwitchedOff) {
  // The separator that followed the quick actions row goes with it, so "File" comes directly after
  // the head.
  EXPECT_EQ(build([](VelmoraController& c) { c.settings.showQuickActions = false; }),
            (std::vector<std::string>{"Editor", "File", "Edit", "Format", "View", "Window", "---", "(custom-boundary)",
                                      "[VelmoraDesktopNavigationRow]"}));
}

TEST_F(MenuBuilderTest, AppleMenuHelpAndAnotherOrder) {
  EXPECT_EQ(build([](VelmoraController& c) {
              c.settings.showAppleMenu = true;
              c.settings.hideHelp = false;
              // The head, "Apple" and "Editor", stays in front whatever the order says. The file
              // and tag sections have nothing to show here and leave no separators behind.
              c.settings.menuSectionOrder = {MenuSection::customisedFolders, MenuSection::applicationMenus,
                                             MenuSection::quickActions,      MenuSection::fileFolderActions,
                                             MenuSection::quickTagsFlags,    MenuSection::desktopControls};
            }),
            (std::vector<std::string>{"Apple", "Editor", "(custom-boundary)", "---", "File", "Edit", "Format", "View",
                                      "Window", "Help", "---", "[VelmoraQuickActionsRow]", "---",
                                      "[VelmoraDesktopNavigationRow]"}));
}

TEST_F(MenuBuilderTest, ApplicationMenusSectionCanBeSwitchedOff) {
  // This switch is a stored default, written before the launch, whereas the other tests here
  // change the settings of the running controller.
  host::defaults::Defaults::standard()->set("ShowApplicationMenusSection", false);
  EXPECT_EQ(build(), (std::vector<std::string>{"Editor", "[VelmoraQuickActionsRow]", "---", "(custom-boundary)",
                                               "[VelmoraDesktopNavigationRow]"}));
}

TEST(DesktopSection, NeedsItsSwitchAndOneShownCommand) {
  const char* allFive = R"(["Previous Desktop", "Move Window to Previous Desktop", "Desktop number",
      "Move Window to Next Desktop", "Next Desktop"])";
  // No separator stands before "(custom-boundary)": that item is hidden, so nothing visible would
  // follow the line.
  const std::vector<std::string> withoutRow{"Editor", "File", "Edit", "Format", "View", "Window", "(custom-boundary)"};
  struct Case {
    const char* what;
    std::string hidden;
    bool sectionShown;
    std::vector<std::string> expected;
  } cases[] = {
      {"all five hidden", allFive, true, withoutRow},
      {"the desktop number alone is enough, and a separator opens the section",
       R"(["Previous Desktop", "Move Window to Previous Desktop", "Move Window to Next Desktop", "Next Desktop"])",
       true,
       {"Editor", "---", "[VelmoraDesktopNavigationRow]", "---", "File", "Edit", "Format", "View", "Window",
        "(custom-boundary)"}},
      {"switched off", "[]", false, withoutRow},
  };
  for (const auto& c : cases) {
    // The hidden list is spliced in as a JSON array, and the closing "}}" ends first the defaults
    // object and then the whole fixture. Each case gets its own harness because the list is read
    // from that fixture.
    ProgramHarness harness(R"({"apps": [{"kind": "editor", "frontmost": true,
        "windows": [{"title": "Untitled", "frame": [100, 100, 800, 600]}]}],
        "defaults": {"DisabledMenuButtons": )" +
                           c.hidden + "}}");
    harness.launch([&] {
      auto& controller = harness.controller();
      controller.settings.showQuickActions = false;
      controller.settings.showDesktopControls = c.sectionShown;
      // Desktop controls come first so that the separator between the head and the row can be
      // seen.
      controller.settings.menuSectionOrder = {MenuSection::desktopControls, MenuSection::applicationMenus,
                                              MenuSection::customisedFolders};
      const auto pid = harness.desktop->appWithBundleID("com.example.Editor")->pid;
      // A failed assertion returns from this lambda only, so the loop goes on with the next case.
      // The streamed name tells which case failed.
      ASSERT_TRUE(controller.menu->showMenu(pid, std::nullopt, {300, 300})) << c.what;
      EXPECT_EQ(shown(*controller.menu->currentMenu()), c.expected) << c.what;
    });
  }
}

TEST_F(MenuBuilderTest, MirroredSectionItemsCarryTheirIdentifier) {
  harness.launch([&] {
    auto& c = harness.controller();
    ASSERT_TRUE(c.menu->showMenu(editorPid(), std::nullopt, {300, 300}));
    const auto& items = c.menu->currentMenu()->itemArray();
    // The head carries no identifier. Index 3 is the first mirrored section item, after the head,
    // the quick actions row and a separator.
    EXPECT_EQ(items[0]->identifier, "");
    EXPECT_EQ(items[3]->title, "File");
    EXPECT_EQ(items[3]->identifier, "application-menu");
    EXPECT_EQ(c.menu->currentMenu()->title, "Velmora 1.6");
    EXPECT_FALSE(c.menu->currentMenu()->autoenablesItems);
  });
}

TEST_F(MenuBuilderTest, RefusalsShowNothing) {
  harness.launch([&] {
    auto& c = harness.controller();
    auto& defaults = *host::defaults::Defaults::standard();
    defaults.set("AppMenuBehaviourOverrides", host::defaults::Dictionary{{"com.example.Editor", "ignoreApplication"}});
    EXPECT_FALSE(c.menu->showMenu(editorPid(), std::nullopt, {300, 300}));
    // Removed again so that the second refusal can come only from the main switch.
    defaults.remove("AppMenuBehaviourOverrides");
    defaults.set("VelmoraEnabled", false);
    // Taking the counts also resets them, so the next reading covers only the second showMenu. An
    // empty result means the switch is checked before the application is asked anything.
    harness.desktop->accessibility().takeCallCounts();
    EXPECT_FALSE(c.menu->showMenu(editorPid(), std::nullopt, {300, 300}));
    EXPECT_TRUE(harness.desktop->accessibility().takeCallCounts().empty());
    EXPECT_FALSE(c.menu->isShowingMenu());
  });
}

TEST_F(MenuBuilderTest, ShowingAgainClosesTheOpenMenuFirst) {
  harness.launch([&] {
    auto& c = harness.controller();
    ASSERT_TRUE(c.menu->showMenu(editorPid(), std::nullopt, {300, 300}));
    // Keeps the first session alive after the controller lets go of it. Its state can then be
    // read, and the new session cannot reuse its address and compare equal.
    auto first = c.menu->panel();
    ASSERT_TRUE(c.menu->showMenu(editorPid(), std::nullopt, {300, 300}));
    EXPECT_TRUE(first->isDismissed);
    EXPECT_NE(c.menu->panel(), first);
    // A single ordered window shows that the first panel left the screen and was not just covered
    // by the second.
    EXPECT_EQ(host::ui::Window::orderedWindows().size(), 1u);
  });
}

class SingleMenuTest : public MenuBuilderTest {
 protected:
  // The bundle ID is written out because editorPid() searches for it. Help is the application's
  // only menu of its own.
  SingleMenuTest()
      : MenuBuilderTest(R"({"apps": [{"bundleID": "com.example.Editor", "name": "One", "frontmost": true,
          "menus": [{"title": "Help", "items": [{"title": "Search"}]}]}]})") {}
};

TEST_F(SingleMenuTest, DroppingTheAppleAndHelpMenusLeavesNoHead) {
  // The bar holds the Apple menu and Help: nothing is left once both are dropped.
  EXPECT_EQ(build(), (std::vector<std::string>{"[VelmoraQuickActionsRow]", "---", "(custom-boundary)",
                                               "[VelmoraDesktopNavigationRow]"}));
}

TEST_F(SingleMenuTest, ASingleMenuLeftStandsAsTheHead) {
  // With Help kept, one menu is left over. It becomes the head, and no application menus section
  // follows.
  EXPECT_EQ(build([](VelmoraController& c) { c.settings.hideHelp = false; }),
            (std::vector<std::string>{"Help", "[VelmoraQuickActionsRow]", "---", "(custom-boundary)",
                                      "[VelmoraDesktopNavigationRow]"}));
}

TEST(TidySeparators, LeadingDoubledAndTrailingGoHiddenItemsStay) {
  auto menu = Menu::make();
  auto hidden = MenuItem::make("");
  hidden->hidden = true;
  hidden->identifier = "custom-boundary";
  // Traced: the first separator leads and goes; the one after "A" stays; the one after the hidden
  // item counts as doubled, since nothing visible lies between the two; the last one trails and
  // goes.
  for (const auto& item : {MenuItem::separatorItem(), MenuItem::make("A"), MenuItem::separatorItem(), hidden,
                           MenuItem::separatorItem(), MenuItem::make("B"), MenuItem::separatorItem()})
    menu->addItem(item);
  tidySeparators(menu);
  EXPECT_EQ(shown(*menu), (std::vector<std::string>{"A", "---", "(custom-boundary)", "B"}));
}

TEST(PopUpClamp, KeepsThePopUpOnTheVisibleFrame) {
  ProgramHarness harness(R"({"screens": [{"frame": [0, 0, 1440, 900], "menuBarHeight": 24}]})");
  auto menu = Menu::make();
  for (int i = 0; i < 22; ++i) menu->addItem(MenuItem::make("Item"));  // 22 × 22 + 10 = 494 points
  const double h = host::ui::menuSize(*menu).height;
  ASSERT_EQ(h, 494);
  // The y value is the menu's top edge and grows upwards. From 100 a menu of 494 points would end
  // at -394, so the top is raised to 498, which leaves 4 points below it.
  EXPECT_EQ(clampPopUpLocation(nullptr, *menu, {100, 100}), (host::gfx::Point{100, h + 4}));
  // Here the bottom edge would be at 700 - 494 = 206, so the location is kept.
  EXPECT_EQ(clampPopUpLocation(nullptr, *menu, {100, 700}), (host::gfx::Point{100, 700}));
  // With an item given as the first argument the location is returned as it is, even though the
  // menu would run off the bottom.
  EXPECT_EQ(clampPopUpLocation(menu->itemArray()[0], *menu, {100, 100}), (host::gfx::Point{100, 100}));
  // 42 × 22 + 10 = 934 points. No location could fit that on a screen of 900, so the point is left
  // alone.
  for (int i = 0; i < 20; ++i) menu->addItem(MenuItem::make("Item"));  // taller than the screen
  EXPECT_EQ(clampPopUpLocation(nullptr, *menu, {100, 100}), (host::gfx::Point{100, 100}));
}

TEST_F(MenuBuilderTest, AnchoredReopenTracksAPopUpAndClearsTheStateWhenItCloses) {
  // A copy taken while the pop-up tracks, because nothing of it is open any more when showMenu
  // returns.
  std::optional<host::ui::OpenPopUp> seen;
  bool looked = false;
  harness.launch([&] {
    auto& c = harness.controller();
    // The pop-up's tracking loop asks for input: look, then close it; after that, no more input.
    host::core::RunLoop::main().setDriver([&] {
      if (looked) return false;
      looked = true;
      seen = host::ui::openPopUp();
      host::ui::cancelPopUpTracking(nullptr);
      return true;
    });
    harness.desktop->pointer = {300, 300};
    c.settings.showDesktopControls = false;
    // The result tells that a menu was shown, not that one is still open: by now the pop-up has
    // been opened and cancelled.
    EXPECT_TRUE(c.menu->showMenu(editorPid(), DesktopAnchorSide::right, {300, 300}));
    const auto generation = c.menu->buildGeneration();
    ASSERT_TRUE(seen);
    // No desktop row: the menu's top-left corner is at the pointer.
    const auto pointer = host::ui::mouseLocation();
    EXPECT_EQ(seen->frame.minX(), pointer.x);
    EXPECT_EQ(seen->frame.maxY(), pointer.y);
    // The controller has dropped the menu and its mirrored targets by itself; no dismissMenu was
    // called.
    EXPECT_FALSE(c.menu->currentMenu());
    EXPECT_FALSE(c.menu->isShowingMenu());
    EXPECT_TRUE(c.menu->targets().mirrored.empty());
    // Its lazy submenus may still be filled: the build is not forgotten.
    EXPECT_TRUE(c.menu->buildGeneration() == generation);
  });
}

TEST_F(MenuBuilderTest, APopUpEndingAfterANewerMenuWasShownLeavesTheNewerMenuAlone) {
  bool pressed = false;
  harness.launch([&] {
    auto& c = harness.controller();
    // While the pop-up tracks, a right click dismisses it and the panel menu opens.
    host::core::RunLoop::main().setDriver([&] {
      if (pressed) return false;
      pressed = true;
      // Ends the pop-up while the outer showMenu is still on the stack. The panel below is
      // therefore shown before the outer call reaches its own cleanup.
      c.menu->dismissMenu();
      EXPECT_TRUE(c.menu->showMenu(editorPid(), std::nullopt, {300, 300}));
      return true;
    });
    harness.desktop->pointer = {300, 300};
    c.settings.showDesktopControls = false;
    EXPECT_TRUE(c.menu->showMenu(editorPid(), DesktopAnchorSide::right, {300, 300}));
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(c.menu->panel());
    EXPECT_TRUE(c.menu->isShowingMenu());
    // The outer call's cleanup must clear only state that belongs to its own pop-up. Clearing
    // without that check would drop the panel's menu and its targets while the panel is on screen.
    EXPECT_EQ(c.menu->currentMenu(), c.menu->panel()->rootMenu);
    EXPECT_FALSE(c.menu->targets().mirrored.empty());
  });
}

TEST_F(MenuBuilderTest, APanelMenuClosingByItselfForgetsItsBuildButNotAnAwaitedAdjustRelease) {
  harness.launch([&] {
    auto& c = harness.controller();
    harness.desktop->pointer = {300, 300};
    ASSERT_TRUE(c.menu->showMenu(editorPid(), std::nullopt, {300, 300}));
    const auto generation = c.menu->buildGeneration();
    // Set by hand to stand for a right press whose release has not arrived yet.
    c.tap->tapMemory.pendingAdjustMenuMouseUp = true;
    // As after a chosen row.
    c.menu->panel()->dismiss();
    // The session was dismissed directly, so the controller must have heard of it from the
    // session. All three answers have to be empty for this to pass.
    EXPECT_FALSE(c.menu->isShowingMenu() || c.menu->currentMenu() || c.menu->panel());
    EXPECT_TRUE(c.menu->targets().mirrored.empty());
    // Unlike a closed pop-up, a closed panel changes the generation, so work begun for the old
    // build no longer matches.
    EXPECT_FALSE(c.menu->buildGeneration() == generation);
    // The right press it belongs to was kept from the application; so is its release.
    EXPECT_TRUE(c.tap->tapMemory.pendingAdjustMenuMouseUp);
  });
}

}  // namespace

namespace {

class FullScreenTest : public MenuBuilderTest {
 protected:
  // The window covers the whole default screen and is marked as full screen, which is the
  // condition for using a carrier.
  FullScreenTest()
      : MenuBuilderTest(R"({"apps": [{"kind": "editor", "frontmost": true,
          "windows": [{"title": "Untitled", "frame": [0, 0, 1440, 900], "fullScreen": true, "text": "hi"}]}]})") {}
};

TEST_F(FullScreenTest, APopUpOverAFullScreenApplicationOpensFromACarrierPanel) {
  std::vector<std::shared_ptr<host::ui::Window>> duringPopUp;
  bool looked = false;
  harness.launch([&] {
    auto& c = harness.controller();
    host::core::RunLoop::main().setDriver([&] {
      if (looked) return false;
      looked = true;
      // Copying the shared pointers keeps both windows readable after they have closed. The list
      // runs from front to back.
      duringPopUp = host::ui::Window::orderedWindows();
      host::ui::cancelPopUpTracking(nullptr);
      return true;
    });
    harness.desktop->pointer = {300, 300};
    EXPECT_TRUE(c.menu->showMenu(editorPid(), DesktopAnchorSide::left, {300, 300}));
    // The carrier must go together with the pop-up, or an invisible window would stay over the
    // application.
    EXPECT_TRUE(host::ui::Window::orderedWindows().empty());
  });
  // The pop-up's window lies in front of the carrier it opened from.
  ASSERT_EQ(duringPopUp.size(), 2u);
  // Reading front() and back() relies on the size assertion above. The pop-up takes the mouse,
  // while the carrier must let it through.
  EXPECT_FALSE(duringPopUp.front()->ignoresMouseEvents);
  const auto& carrier = *duringPopUp.back();
  EXPECT_EQ(carrier.frame().size, (host::gfx::Size{2, 2}));
  EXPECT_EQ(carrier.level, 101);
  EXPECT_EQ(carrier.collectionBehavior, 321u);
  EXPECT_TRUE(carrier.ignoresMouseEvents);
  EXPECT_FALSE(carrier.hasShadow);
}

}  // namespace

}  // namespace menu_builder_test
