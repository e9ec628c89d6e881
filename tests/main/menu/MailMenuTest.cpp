/*
 * Tests what the menu offers over a mail message: a delete button among the quick actions and a
 * row of flag colours taken from the mail application's own menus. Most tests start the whole
 * program on a simulated desktop with a message list, open the menu over the first message and
 * read its items, then click and see which commands the application received. The later ones call
 * single functions: pressing a flag command, telling whether an item is checked, and moving a
 * submenu's items. Presses are collected by the simulated accessibility server, and taking them
 * also empties the list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ax/Accessibility.h"
#include "host/core/RunLoop.h"
#include "host/ui/Control.h"
#include "host/ui/Screen.h"
#include "host/ui/StackView.h"
#include "host/ui/Window.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "main/finder/MailFlagColourView.h"
#include "main/menu/MailFlagsMenu.h"
#include "main/menu/MenuBuilder.h"
#include "main/menu/PersistentMenu.h"
#include "sim/AccessibilityServer.h"
#include "sim/ProgramWindows.h"
#include "support/MailFixtures.h"
#include "support/ProgramHarness.h"

namespace mail_menu_test {

using host::ui::ControlStateValue;
using host::ui::Menu;
using host::ui::MenuItem;
using testing_support::mailFixture;
using testing_support::MailList;
using testing_support::ProgramHarness;
using namespace velmora;

namespace {

using Lines = std::vector<std::string>;

const char* kOutlook = "com.microsoft.Outlook";

// Outlook's menus: no Message menu, its flags and "Move to Bin" under Organise.
const std::string kOutlookMenus = R"([{"title": "Outlook", "items": [{"title": "About Outlook"}]},
    {"title": "Edit", "items": [{"title": "Undo"}, {"title": "Redo"}, {"title": "Cut"}, {"title": "Copy"},
                                {"title": "Paste"}, {"title": "Select All"}]},
    {"title": "Organise", "items": [{"title": "Move to Bin\u2026"}, {"title": "Flagged", "items": [
        {"title": "Red"}, {"title": "Orange"}, {"title": "Grey", "mark": "\u2713"}, {"title": "Unflag"}]}]}])";
// Mail without anything to delete or flag with.
const std::string kBareMenus = R"([{"title": "Mail", "items": [{"title": "About Mail"}]},
    {"title": "Edit", "items": [{"title": "Undo"}, {"title": "Redo"}, {"title": "Cut"}, {"title": "Copy"},
                                {"title": "Paste"}, {"title": "Select All"}]},
    {"title": "Message", "items": [{"title": "Reply"}, {"title": "Flag"}]}])";

void settle() { host::core::RunLoop::main().settle(); }

// The open menu's top level: "---" for a separator, "(ID)" for a hidden item, "{ID}" for a row
// view, else the title.
Lines shape(const Menu& menu) {
  // The tests run in order, so a hidden item shows as hidden even if it has a view.
  Lines out;
  for (const auto& item : menu.itemArray())
    out.push_back(item->isSeparatorItem() ? "---"
                  : item->hidden          ? "(" + item->identifier + ")"
                  : item->view            ? "{" + item->identifier + "}"
                                          : item->title);
  return out;
}

std::shared_ptr<MailFlagColourView> flagView(const Menu& menu) {
  // Null when there is no such row, and also when the item's view is of another type.
  for (const auto& item : menu.itemArray())
    if (item->identifier == "mail-flags-row") return std::dynamic_pointer_cast<MailFlagColourView>(item->view);
  return nullptr;
}

// The quick actions row's lines by tool tip, a disabled button's in parentheses.
std::vector<Lines> quickRow(const Menu& menu) {
  std::vector<Lines> lines;
  for (const auto& item : menu.itemArray()) {
    if (item->identifier != "VelmoraQuickActionsRow") continue;
    // The row has to be a stack of stacks, one inner stack for each line, with the buttons
    // directly inside.
    for (const auto& view : std::dynamic_pointer_cast<host::ui::StackView>(item->view)->arrangedSubviews()) {
      Lines line;
      // Hidden buttons are left out, and other views in the line are passed over, so a button the
      // user switched off leaves no trace.
      for (const auto& sub : std::dynamic_pointer_cast<host::ui::StackView>(view)->arrangedSubviews())
        if (auto button = std::dynamic_pointer_cast<host::ui::Button>(sub); button && !button->isHidden())
          line.push_back(button->isEnabled() ? button->toolTip : "(" + button->toolTip + ")");
      lines.push_back(line);
    }
  }
  return lines;
}

std::shared_ptr<host::ui::Button> quickButton(const Menu& menu, const std::string& toolTip) {
  // A std::function, because the lambda has to call itself; it searches depth first and stops at
  // the first button with this tool tip.
  std::function<std::shared_ptr<host::ui::Button>(const std::shared_ptr<host::ui::View>&)> find =
      [&](const std::shared_ptr<host::ui::View>& view) -> std::shared_ptr<host::ui::Button> {
    if (auto b = std::dynamic_pointer_cast<host::ui::Button>(view); b && b->toolTip == toolTip) return b;
    for (const auto& sub : view->subviews())
      if (auto found = find(sub)) return found;
    return nullptr;
  };
  for (const auto& item : menu.itemArray())
    if (item->identifier == "VelmoraQuickActionsRow") return find(item->view);
  return nullptr;
}

// The centre of a rectangle of a view, on screen in event coordinates, once the window is laid out.
host::gfx::Point screenCentre(const host::ui::View& view, std::optional<host::gfx::Rect> rect = std::nullopt) {
  // Without this pass the frames may not have been computed yet, and the click would go to the
  // wrong place.
  view.window()->contentView()->layoutSubtreeIfNeeded();
  // A null target view converts to window coordinates. The result then goes to the screen and last
  // to event coordinates, which the simulated mouse uses.
  const auto r = view.window()->convertRectToScreen(view.convertRectToView(rect.value_or(view.bounds()), nullptr));
  return host::ui::eventPointFromFrameworkPoint({r.midX(), r.midY()});
}

// A left click where a control tracks the press in a loop of its own until the release.
void clickAt(sim::Desktop& desktop, host::gfx::Point at) {
  sim::postMouseMove(desktop, at);
  auto& loop = host::core::RunLoop::main();
  bool released = false;
  // Pressing the button enters the control's tracking loop and does not return until the release.
  // The driver supplies that release from inside the loop, once, and afterwards reports that it
  // has nothing more to give.
  loop.setDriver([&] {
    if (released) return false;
    released = true;
    sim::postMouseRelease(desktop, sim::MouseButton::left);
    return true;
  });
  sim::postMousePress(desktop, sim::MouseButton::left, 0);
  // The driver refers to local variables of this function, so it must be taken off before they go.
  loop.setDriver(nullptr);
  // When nothing tracked the press, the driver never ran and the button would stay down for later
  // clicks.
  if (!released) sim::postMouseRelease(desktop, sim::MouseButton::left);
}

// Opens the menu over the first message, which is selected, as the tap does.
void openOverFirstMessage(ProgramHarness& h) {
  const auto at = MailList::rowPoint(0);
  // The pointer is placed at the same point that is passed to the menu, so both agree on which
  // message is meant.
  h.desktop->pointer = at;
  h.controller().menu->presentMenuAtPoint(MenuPlacement::panelAtPoint(), std::nullopt, false, at.x, at.y);
}

TEST(MailDeleteButton, JoinsTheUtilitiesAndPressesTheDeleteCommand) {
  const Lines editing{"Undo", "Redo", "Select All", "Cut", "Copy", "Paste"};
  // An empty list of disabled buttons, stated outright so that the delete button does not depend
  // on a default.
  const char* shown = R"({"DisabledMenuButtons": []})";
  struct Case {
    const char* what;
    const char* bundleID;
    std::string menus;
    const char* defaults;
    Lines utilities;
    Lines pressed;
  } cases[] = {
      {"Mail's Delete",
       "com.apple.mail",
       "",
       shown,
       {"Screenshot Window", "Delete selected message(s)"},
       {"com.apple.mail: Edit > Delete"}},
      {"Outlook's Move to Bin",
       kOutlook,
       kOutlookMenus,
       shown,
       {"Screenshot Window", "Delete selected message(s)"},
       {"com.microsoft.Outlook: Organise > Move to Bin\u2026"}},
      {"hidden by the user",
       "com.apple.mail",
       "",
       R"({"DisabledMenuButtons": ["Mail Trash"]})",
       {"Screenshot Window"},
       {}},
      // Disabled, so the row leaves it out.
      {"nothing to delete with", "com.apple.mail", kBareMenus, shown, {"Screenshot Window"}, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ProgramHarness h(mailFixture(k.bundleID, k.menus, k.defaults));
    MailList list;
    // The message list has to be in place before launch opens the menu over its first row.
    list.install(*h.desktop, k.bundleID);
    h.launch([&] {
      auto& c = h.controller();
      openOverFirstMessage(h);
      ASSERT_TRUE(c.menu->isShowingMenu());
      // Compares both lines of the row in full, so a missing or an extra button fails alike.
      EXPECT_EQ(quickRow(*c.menu->currentMenu()), (std::vector<Lines>{editing, k.utilities}));
      // Leaves the launch body only; the loop goes on with the next case. There is no delete
      // button to press here.
      if (k.pressed.empty()) return;
      auto button = quickButton(*c.menu->currentMenu(), "Delete selected message(s)");
      ASSERT_TRUE(button);
      // Throws away presses made so far, so that the list below holds only what the click caused.
      h.desktop->accessibility().takeMenuPresses();
      clickAt(*h.desktop, screenCentre(*button));
      // The command is sent on a later turn, after the menu has closed, so the loop has to settle
      // first.
      settle();
      EXPECT_FALSE(c.menu->isShowingMenu());
      EXPECT_EQ(h.desktop->accessibility().takeMenuPresses(), k.pressed);
    });
  }
}

// The sizes follow from the number of colours. A row is 22 points for each plus 10: 7 * 22 + 10 =
// 164 and 3 * 22 + 10 = 76. A column is 24 for each plus 16: 7 * 24 + 16 = 184 and 3 * 24 + 16 =
// 88.
TEST(MailFlagRow, StandsInTheMenuAfterASeparatorWithTheApplicationsColours) {
  struct Case {
    const char* bundleID;
    std::string menus;
    bool rowLayout;
    Lines colours;  // "*" marks a colour on
    host::gfx::Size size;
  } cases[] = {
      {"com.apple.mail", "", true, {"Red*", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"}, {164, 36}},
      {"com.apple.mail", "", false, {"Red*", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"}, {126, 184}},
      {kOutlook, kOutlookMenus, true, {"Red", "Orange", "Grey*"}, {76, 36}},
      {kOutlook, kOutlookMenus, false, {"Red", "Orange", "Grey*"}, {126, 88}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.bundleID + std::string(k.rowLayout ? " row" : " column"));
    ProgramHarness h(mailFixture(
        k.bundleID, k.menus, std::string(R"({"QuickTagsFlagsRowLayout": )") + (k.rowLayout ? "true" : "false") + "}"));
    MailList list;
    list.install(*h.desktop, k.bundleID);
    h.launch([&] {
      auto& c = h.controller();
      openOverFirstMessage(h);
      ASSERT_TRUE(c.menu->isShowingMenu());
      const Lines menus =
          std::string(k.bundleID) == kOutlook ? Lines{"Edit", "Organise"} : Lines{"Edit", "Message", "Window"};
      // The first entry is copied from the menu itself, so the comparison covers everything that
      // follows it.
      Lines expected{shape(*c.menu->currentMenu()).front(), "{VelmoraQuickActionsRow}", "---"};
      expected.insert(expected.end(), menus.begin(), menus.end());
      expected.insert(expected.end(),
                      {"---", "{mail-flags-row}", "---", "(custom-boundary)", "{VelmoraDesktopNavigationRow}"});
      EXPECT_EQ(shape(*c.menu->currentMenu()), expected);
      auto view = flagView(*c.menu->currentMenu());
      ASSERT_TRUE(view);
      EXPECT_EQ(view->isRow, k.rowLayout);
      Lines colours;
      // The commands are the menu items themselves, so their titles and check marks come straight
      // from the application, "Grey" in Outlook and "Gray" in Mail.
      for (const auto& command : view->commands) {
        colours.push_back(command->title + (command->state == ControlStateValue::on ? "*" : ""));
        EXPECT_EQ(command->identifier, "mail-flag-colour");
        // An item can belong to one menu at a time, so having none shows that it was removed and
        // not merely shared.
        EXPECT_FALSE(command->menu()) << "taken out of the Flags menu";
      }
      EXPECT_EQ(colours, k.colours);
      EXPECT_EQ(view->intrinsicContentSize(), k.size);
      // The size it was made with, before the panel fitted it into its row.
      auto holder = std::dynamic_pointer_cast<PersistentMenuCustomRowHolder>(view->superview());
      ASSERT_TRUE(holder);
      EXPECT_EQ(holder->hostedViewSize, k.size);
      // The row keeps track of the very view that is shown; a later press updates the marks
      // through this list.
      EXPECT_EQ(c.menu->rows().mailFlags->views(), std::vector<std::shared_ptr<MailFlagColourView>>{view});
      EXPECT_TRUE(c.menu->rows().mailFlags->inlinedFrom());
    });
  }
}

// The first case has a Flag command with no submenu, and the second has colours but the section is
// off. Either way the row is left out together with its separator.
TEST(MailFlagRow, NoneWithoutColoursOrWithTheSectionOff) {
  struct Case {
    const char* what;
    std::string menus;
    bool sectionShown;
    const char* lastMenu;
  } cases[] = {
      {"a Flag command without colours", kBareMenus, true, "Message"},
      {"the section switched off", "", false, "Window"},
  };
  for (const auto& k : cases) {
    ProgramHarness h(
        mailFixture("com.apple.mail", k.menus,
                    std::string(R"({"ShowQuickTagsFlags": )") + (k.sectionShown ? "true" : "false") + "}"));
    MailList list;
    list.install(*h.desktop);
    h.launch([&] {
      auto& c = h.controller();
      // Set on the running controller as well, so the build that follows reads the value of this
      // case.
      c.settings.showQuickTagsFlags = k.sectionShown;
      openOverFirstMessage(h);
      ASSERT_TRUE(c.menu->isShowingMenu()) << k.what;
      const auto s = shape(*c.menu->currentMenu());
      // The last four entries show the application's final menu directly before the closing
      // separator. A flag row would stand between them and push that title out.
      EXPECT_EQ(Lines(s.end() - 4, s.end()),
                (Lines{k.lastMenu, "---", "(custom-boundary)", "{VelmoraDesktopNavigationRow}"}))
          << k.what;
      EXPECT_TRUE(c.menu->rows().mailFlags->views().empty()) << k.what;
    });
  }
}

TEST(MailFlagRow, ALeftClickClosesTheMenuThenFlagsAndAnAdjustLeavesItOpen) {
  ProgramHarness h(mailFixture());
  MailList list;
  list.install(*h.desktop);
  h.launch([&] {
    auto& c = h.controller();
    auto& ax = h.desktop->accessibility();
    openOverFirstMessage(h);
    auto view = flagView(*c.menu->currentMenu());
    ASSERT_TRUE(view);
    // Index 1 is the second colour. The tool tip is checked before the click, so a changed order
    // fails here and not as a wrong press.
    const auto orange = view->toolTipAreas().at(1);
    ASSERT_EQ(view->stringForToolTip(orange.tag, {}, orange.userData), "Orange");
    clickAt(*h.desktop, screenCentre(*view, orange.rect));
    EXPECT_FALSE(c.menu->isShowingMenu());
    // The menu must be gone before the application is sent the command, which is why nothing has
    // been pressed at this point.
    EXPECT_TRUE(ax.takeMenuPresses().empty()) << "pressed on a later turn";
    settle();
    EXPECT_EQ(ax.takeMenuPresses(), Lines{"com.apple.mail: Message > Flag > Orange"});

    openOverFirstMessage(h);
    // Opening again builds a new view; the one from the closed menu must not be used any further.
    view = flagView(*c.menu->currentMenu());
    // Counted from 0: Red, Orange, Yellow, Green, Blue.
    const auto blue = view->commandRect(4);
    // The first argument marks this as an adjust, which presses the command but keeps the menu
    // open.
    view->chooseAtPoint(true, {blue.midX(), blue.midY()});
    settle();
    EXPECT_TRUE(c.menu->isShowingMenu());
    EXPECT_EQ(ax.takeMenuPresses(), Lines{"com.apple.mail: Message > Flag > Blue"});
    Lines on;
    for (const auto& command : view->commands)
      if (command->state == ControlStateValue::on) on.push_back(command->title);
    // Exactly one colour is on: choosing Blue also has to clear the mark that was there before.
    EXPECT_EQ(on, Lines{"Blue"});
  });
}

// Calls the press directly with elements in different states, with Red marked beforehand. The mark
// moves to Orange only if the element is not disabled, the press succeeds and the menu is still
// the one the press was meant for.
TEST(MailFlagPress, PressesAnEnabledCommandThenShowsItWhileTheMenuIsTheSame) {
  ProgramHarness h(mailFixture("com.apple.mail", R"([{"title": "Mail", "items": []},
      {"title": "Message", "items": [{"title": "Flag", "items": [{"title": "Red"}, {"title": "Orange"},
          {"title": "Blue", "enabled": false}]}]}])"));
  auto* app = h.desktop->appWithBundleID("com.apple.mail");
  auto& ax = h.desktop->accessibility();
  // A command that reports no enabled state at all.
  h.desktop->customWindowContent[app->windows[0].number] = [] {
    auto item = sim::genNode("AXMenuItem", std::nullopt);
    item.actions = {"AXPress"};
    return std::vector<sim::GenNode>{item};
  };
  const auto bar = axChildren(ax.element(app->pid, "mb"));
  // The result is dereferenced unchecked, so the title must exist in the menus above.
  auto command = [&](const std::string& title) { return *findAXMenuItemByTitle(title, bar); };
  struct Case {
    const char* what;
    host::ax::Element element;
    const char* title;
    bool renewGeneration;
    Lines pressed;
    // The case without an enabled state ends on Orange with nothing recorded: a missing state
    // counts as enabled, and the press on the window element succeeds.
    const char* on;  // afterwards; Red was on
  } cases[] = {
      {"an enabled colour", command("Orange"), "Orange", false, {"com.apple.mail: Message > Flag > Orange"}, "Orange"},
      {"a disabled colour", command("Blue"), "Blue", false, {}, "Red"},
      {"no enabled state",
       ax.element(app->pid, "w:" + std::to_string(app->windows[0].number) + "/0"),
       "Orange",
       false,
       {},
       "Orange"},
      {"a press that fails", command("Flag"), "Orange", false, {}, "Red"},
      {"a newer menu since", command("Orange"), "Orange", true, {"com.apple.mail: Message > Flag > Orange"}, "Red"},
  };
  for (const auto& k : cases) {
    auto c = std::make_shared<VelmoraController>();
    // Fresh items for each case, so that a mark moved by one case does not reach the next.
    auto red = MenuItem::make("Red"), orange = MenuItem::make("Orange");
    red->state = ControlStateValue::on;
    c->menu->rows().mailFlags->views() = {std::make_shared<MailFlagColourView>(
        std::vector<MailFlagColourView::Command>{red, orange}, true, std::vector<std::optional<host::gfx::Image>>{})};
    // Read before the build state may be reset, so in the last case the press carries a number
    // that is out of date.
    const auto generation = c->menu->buildGeneration();
    if (k.renewGeneration) c->menu->resetMenuBuildState();
    // Put in place again after the reset, so there is always a view that could be marked. Red
    // staying on in the last case is then due to the old generation and not to an empty list.
    c->menu->rows().mailFlags->views() = {std::make_shared<MailFlagColourView>(
        std::vector<MailFlagColourView::Command>{red, orange}, true, std::vector<std::optional<host::gfx::Image>>{})};
    MailFlagsRow::pressMailFlagCommand(k.element, c->menu->rows().mailFlags, generation, k.title);
    EXPECT_EQ(ax.takeMenuPresses(), k.pressed) << k.what;
    EXPECT_EQ((red->state == ControlStateValue::on ? "Red" : "Orange"), std::string(k.on)) << k.what;
    // Together with the line above this shows that exactly one of the two is on; the expression
    // there reads only Red.
    EXPECT_NE(red->state, orange->state) << k.what;
  }
}

// Either sign is enough on its own. "-" counts although the value is false, and a value of true
// counts although the mark is only white space. White space includes the no-break space U+00A0 and
// the em space U+2003, not just the ASCII blank.
TEST(MailFlagsMenu, AMarkIsTextBesideWhiteSpaceOrAValueOfTrue) {
  ProgramHarness h(R"({"apps": [{"bundleID": "com.example.Marks", "windows": [{"frame": [0, 0, 50, 50]}]}]})");
  auto* app = h.desktop->appWithBundleID("com.example.Marks");
  struct Case {
    std::optional<std::string> mark;
    std::optional<bool> value;
    bool checked;
  } cases[] = {
      {"\u2713", std::nullopt, true}, {"-", false, true},        {" ", std::nullopt, false},
      {"\u00a0\n", true, true},       {"", std::nullopt, false}, {std::nullopt, true, true},
      {std::nullopt, false, false},   {"\u2003", false, false},
  };
  for (const auto& k : cases) {
    // Captures the case by reference, so it is set anew in every round and used only within it.
    h.desktop->customWindowContent[app->windows[0].number] = [&k] {
      auto item = sim::genNode("AXMenuItem", std::nullopt);
      // An attribute is added only if the case has one, because a missing mark and an empty one
      // are separate cases.
      if (k.mark) item.attributes["AXMenuItemMarkChar"] = *k.mark;
      if (k.value) item.attributes["AXValue"] = *k.value;
      return std::vector<sim::GenNode>{item};
    };
    // Fetched after the content has been set, as the path names the first node of that window.
    const auto element =
        h.desktop->accessibility().element(app->pid, "w:" + std::to_string(app->windows[0].number) + "/0");
    EXPECT_EQ(isAXMenuItemChecked(element), k.checked) << k.mark.value_or("none") << " " << k.value.value_or(false);
  }
}

// Only the first submenu is considered: when it is empty nothing moves, even though the second has
// an item. A separator already at the end is not doubled, while an empty menu still gets one at
// its top.
TEST(InlineFirstSubmenu, MovesTheFirstSubmenusItemsAfterASeparator) {
  auto make = [](const Lines& titles) {
    auto menu = Menu::make();
    for (const auto& t : titles) menu->addItem(t == "---" ? MenuItem::separatorItem() : MenuItem::make(t));
    return menu;
  };
  struct Case {
    Lines menu;
    std::optional<Lines> first, second;  // the temporary menu's submenus, after a plain item
    bool moved;
    Lines after;
  } cases[] = {
      {{"A"}, Lines{"x", "y"}, Lines{"z"}, true, {"A", "---", "x", "y"}},
      {{"A", "---"}, Lines{"x"}, std::nullopt, true, {"A", "---", "x"}},
      {{}, Lines{"x"}, std::nullopt, true, {"---", "x"}},
      {{"A"}, Lines{}, Lines{"z"}, false, {"A"}},
      {{"A"}, std::nullopt, std::nullopt, false, {"A"}},
  };
  for (const auto& k : cases) {
    auto menu = make(k.menu);
    auto temporary = make({"plain"});
    std::shared_ptr<Menu> firstSubmenu;
    // No value adds no submenu at all, whereas an empty list adds a submenu without items. The
    // function has to refuse both.
    for (const auto* titles : {&k.first, &k.second}) {
      if (!*titles) continue;
      auto item = MenuItem::make("sub");
      item->setSubmenu(make(**titles));
      // Kept here so that the submenu can still be examined after the call, whatever becomes of
      // the temporary menu.
      if (!firstSubmenu) firstSubmenu = item->submenu();
      temporary->addItem(item);
    }
    EXPECT_EQ(inlineFirstSubmenu(temporary, menu), k.moved);
    // Also compared when nothing moved: a refusal must not leave a stray separator behind.
    EXPECT_EQ(shape(*menu), k.after);
    if (k.moved) {
      // The items were moved and not copied, so the submenu they came from is left empty.
      EXPECT_EQ(firstSubmenu->numberOfItems(), 0);
    }
  }
}

}  // namespace

}  // namespace mail_menu_test
