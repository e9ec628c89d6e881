// The simulated Mail: its fixture, its message list as accessibility shows it, and its commands by
// item title (Trash, flags, Select All) on its own menus and on menus a fixture gives, pressed by
// accessibility or by key.
#include <gtest/gtest.h>

#include "host/ax/Accessibility.h"
#include "main/accessibility/AXMenuSearch.h"
#include "main/accessibility/AXReaders.h"
#include "sim/AccessibilityServer.h"
#include "sim/KeyCodes.h"
#include "sim/MailApp.h"
#include "support/DesktopFixture.h"

namespace mail_app_test {

namespace {

using host::ax::Element;
using host::gfx::Rect;

// These fixtures are well-formed JSON, so parsing succeeds and the refusal comes from
// Desktop::fromFixture, which must return null and fill in the error.
TEST(MailFixture, BadMessagesAndTurnsAreErrorsNamingTheKeyPath) {
  // Indexes in a key path count from zero, so a bad "from" in the second message is reported at
  // apps[0].messages[1].from. The last number, 18446744073709551615, is the largest unsigned
  // 64-bit value. Narrowed to a signed one it would become -1, which is inside the allowed range,
  // so this row checks that it is refused and not wrapped.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"apps": [{"kind": "mail", "messages": {}}]})", "apps[0].messages must be an array of messages"},
      {R"({"apps": [{"kind": "mail", "messages": ["Invoice"]}]})", "apps[0].messages[0] must be an object"},
      {R"({"apps": [{"kind": "mail", "messages": [{"from": "Ann"}]}]})", "apps[0].messages[0] needs a \"subject\""},
      {R"({"apps": [{"kind": "mail", "messages": [{"subject": 7}]}]})", "apps[0].messages[0].subject must be a string"},
      {R"({"apps": [{"kind": "mail", "messages": [{"subject": "a"}, {"subject": "b", "from": null}]}]})",
       "apps[0].messages[1].from must be a string"},
      {R"({"apps": [{"kind": "mail", "messages": [{"subject": "a", "selected": "yes"}]}]})",
       "apps[0].messages[0].selected must be true or false"},
      {R"({"apps": [{"kind": "mail", "messages": [{"subject": "a", "flag": "Pink"}]}]})",
       "apps[0].messages[0].flag must be Red, Orange, Yellow, Green, Blue, Purple, Gray or null"},
      {R"({"apps": [{"kind": "mail", "messages": [{"subject": "a", "flag": "red"}]}]})",
       "apps[0].messages[0].flag must be"},
      {R"({"apps": [{"kind": "mail", "messages": [{"subject": "a", "mailbox": "Archive"}]}]})",
       "apps[0].messages[0].mailbox must be Inbox or Trash"},
      {R"({"apps": [{"kind": "mail", "messages": [{"subject": "a", "mailbox": "Trash", "selected": true}]}]})",
       "apps[0].messages[0] is selected but not in the Inbox"},
      {R"({"apps": [{"kind": "mail", "messages": [{"subject": "a", "date": "today"}]}]})",
       "unknown fixture key \"apps[0].messages[0].date\""},
      {R"({"apps": [{"kind": "editor", "messages": []}]})", "apps[0].messages is for Mail"},
      {R"({"apps": [{"kind": "finder", "messages": []}]})", "apps[0].messages is for Mail"},
      {R"({"apps": [{"kind": "editor", "selectionTurns": 1}]})", "apps[0].selectionTurns is for Finder and Mail"},
      {R"({"apps": [{"kind": "mail", "selectionTurns": -2}]})",
       "apps[0].selectionTurns must be a whole number from -1 to 10000"},
      {R"({"apps": [{"kind": "mail", "selectionTurns": 10001}]})", "apps[0].selectionTurns must be a whole number"},
      {R"({"apps": [{"kind": "finder", "selectionTurns": 1.5}]})", "apps[0].selectionTurns must be a whole number"},
      {R"({"apps": [{"kind": "finder", "selectionTurns": "2"}]})", "apps[0].selectionTurns must be a whole number"},
      {R"({"apps": [{"kind": "finder", "selectionTurns": 18446744073709551615}]})",
       "apps[0].selectionTurns must be a whole number"},
  };
  for (const auto& [fixture, message] : cases) {
    std::string error;
    EXPECT_EQ(sim::Desktop::fromFixture(nlohmann::json::parse(fixture), &error), nullptr) << fixture;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // That lets a row give just the beginning of a long message, such as "apps[0].messages[0].flag
    // must be".
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

// Gives as few keys as possible, so most of what is checked here is a default: names, paths,
// mailbox, flag, selection and turns.
TEST(MailFixture, MailAndOutlookAreOneKindWithTheirOwnNames) {
  std::string error;
  auto desktop = sim::Desktop::fromFixture(nlohmann::json::parse(R"({"apps": [
      {"kind": "mail", "selectionTurns": -1, "messages": [{"subject": "Invoice"}]},
      {"kind": "mail", "bundleID": "com.microsoft.Outlook", "name": "Microsoft Outlook"},
      {"kind": "finder", "selectionTurns": 3}]})"),
                                           &error);
  // A fatal check, because the lines below dereference the desktop.
  ASSERT_TRUE(desktop) << error;
  // Process ids follow the order of the fixture's apps from 201 on, so Mail is 201, Outlook 202
  // and Finder 203.
  const auto& mail = *desktop->app(201);
  EXPECT_EQ(mail.bundleID, "com.apple.mail");
  EXPECT_EQ(mail.name, "Mail");
  EXPECT_EQ(mail.path, "/Applications/Mail.app");
  EXPECT_EQ(mail.selectionTurns, -1);
  ASSERT_EQ(mail.messages.size(), 1u);
  EXPECT_EQ(mail.messages[0].from, "");
  EXPECT_EQ(mail.messages[0].mailbox, "Inbox");
  EXPECT_FALSE(mail.messages[0].selected);
  EXPECT_EQ(mail.messages[0].flag, "");
  const auto& outlook = *desktop->app(202);
  EXPECT_EQ(outlook.kind, sim::AppKind::mail);
  // The fixture gives Outlook a name but no path, so the path has to come from the name, as does
  // the title of its first menu below.
  EXPECT_EQ(outlook.path, "/Applications/Microsoft Outlook.app");
  EXPECT_EQ(outlook.selectionTurns, 0);
  ASSERT_FALSE(outlook.menus.empty());
  EXPECT_EQ(outlook.menus.front().title, "Microsoft Outlook");
  EXPECT_EQ(desktop->app(203)->selectionTurns, 3);
  EXPECT_EQ(desktop->appOfKind(sim::AppKind::finder)->pid, 203) << "a Finder entry replaces the stock one";
}

// Mail in front with four messages (one in the Trash) and a second window; Outlook behind it with
// menus of its own.
class MailAppTest : public testing_support::DesktopTest {
 protected:
  // The "json" delimiter of the raw string is needed: the title "Move to Trash (Archive)" contains
  // a parenthesis followed by a quote, which would end a plain raw string early. The order of the
  // two apps matters as well, because mail() and outlook() find them by process id.
  std::string fixtureJSON() const override {
    return R"json({"apps": [
        {"kind": "mail", "frontmost": true,
         "windows": [{"title": "Inbox", "frame": [100, 100, 900, 500]}, {"title": "New Message", "frame": [300, 300, 400, 300]}],
         "messages": [{"subject": "Invoice", "from": "Ann", "flag": "Red"},
                      {"subject": "Old", "from": "Bob", "mailbox": "Trash", "flag": "Green"},
                      {"subject": "Lunch", "from": "Cy"},
                      {"subject": "Report", "from": "Dee", "flag": "Gray"}]},
        {"kind": "mail", "bundleID": "com.microsoft.Outlook", "name": "Microsoft Outlook",
         "messages": [{"subject": "Budget", "from": "Eve"}, {"subject": "Plans", "from": "Fay", "flag": "Purple"}],
         "menus": [{"title": "Outlook", "items": []},
                   {"title": "Message", "items": [
                      {"title": "Move to Bin", "key": "delete"}, {"title": "Delete Message"},
                      {"title": "Move to Trash (Archive)", "mark": "•"},
                      {"title": "Follow Up", "items": [{"title": "grey"}, {"title": "Purple", "enabled": false},
                                                      "-", {"title": "Clear Flag"}]}]}]}]})json";
  }

  // Gives the live model, not a copy, so a test can change messages directly and see the change in
  // the next accessibility read.
  sim::AppModel& mail() { return *desktop->app(201); }
  sim::AppModel& outlook() { return *desktop->app(202); }
  // Sets the selection straight in the model, without a click or a command. Positions count the
  // messages in the Trash too, so {0, 0, 1} means Lunch in Mail's fixture, the third message. A
  // list shorter than the messages clears the rest, which makes {} deselect everything.
  void select(sim::AppModel& app, std::vector<bool> selected) {
    for (std::size_t i = 0; i < app.messages.size(); ++i) app.messages[i].selected = i < selected.size() && selected[i];
  }
  // "MAILBOX FLAG" of each message, "-" for no flag, then "*" when selected.
  static std::vector<std::string> state(const sim::AppModel& app) {
    std::vector<std::string> lines;
    for (const auto& m : app.messages)
      lines.push_back(m.mailbox + " " + (m.flag.empty() ? "-" : m.flag) + (m.selected ? " *" : ""));
    return lines;
  }
  // The menu item at a path of titles in an application's menu bar, found through accessibility.
  std::optional<Element> menuItem(const sim::AppModel& app, const std::vector<std::string>& path) {
    // Goes down one menu level per title, starting at the menu bar. An application without a
    // readable bar gives no item, and so does an empty path, since found is then never set.
    auto bar = host::ax::copyAttributeValue(host::ax::applicationElement(app.pid), "AXMenuBar");
    if (!bar.ok() || !bar.value->as<Element>()) return std::nullopt;
    std::optional<Element> container = *bar.value->as<Element>();
    std::optional<Element> found;
    for (const auto& title : path) {
      // Without this reset, a title missing at a deeper level would leave the parent item in found
      // and the search would seem to succeed.
      found.reset();
      for (const auto& child : velmora::axChildren(*container))
        if (velmora::axStringAttribute(child, "AXTitle") == title) found = child;
      if (!found) return std::nullopt;
      // A menu bar item or a submenu's item holds its entries inside a menu element, so the next
      // search must start from that menu. An item with no menu becomes the container itself, which
      // does no harm when it is the last title in the path.
      container = velmora::firstAXMenuChild(*found);
      if (!container) container = found;
    }
    return found;
  }
  // "✓ TITLE" or "TITLE", then " [disabled]", for each item of a menu, "---" for a separator.
  std::vector<std::string> menuLines(const sim::AppModel& app, const std::vector<std::string>& path) {
    std::vector<std::string> lines;
    auto item = menuItem(app, path);
    // A wrong path shows up as the line "no menu" in the comparison instead of stopping the test.
    if (!item) return {"no menu"};
    // The path must lead to an item that opens a menu, because the menu found under it is
    // dereferenced at once.
    for (const auto& child : velmora::axChildren(*velmora::firstAXMenuChild(*item))) {
      auto title = velmora::axStringAttribute(child, "AXTitle").value_or("");
      // Separators are told apart by having no title or an empty one, so they are handled before
      // marks and the disabled suffix are looked at.
      if (title.empty()) {
        lines.push_back("---");
        continue;
      }
      // The mark goes in front and the suffix is added afterwards, so an item with both reads "✓
      // Purple [disabled]".
      if (auto mark = velmora::axStringAttribute(child, "AXMenuItemMarkChar")) title = *mark + " " + title;
      if (velmora::axBoolAttribute(child, "AXEnabled") != true) title += " [disabled]";
      lines.push_back(title);
    }
    return lines;
  }
  // Finds the item again for each press. A path that leads nowhere gives Error::failure, which
  // differs from the cannotComplete expected of a disabled item, so a mistyped title can't pass
  // for a refused press.
  host::ax::Error press(const sim::AppModel& app, const std::vector<std::string>& path) {
    auto item = menuItem(app, path);
    return item ? host::ax::performAction(*item, "AXPress") : host::ax::Error::failure;
  }
};

// Reads the menus Mail gets when its fixture gives none.
TEST_F(MailAppTest, StockMenusHoldTheEditAndFlagCommands) {
  std::vector<std::string> titles;
  for (const auto& top : velmora::axChildren(desktop->accessibility().element(mail().pid, "mb")))
    titles.push_back(velmora::axStringAttribute(top, "AXTitle").value_or(""));
  EXPECT_EQ(titles, (std::vector<std::string>{"Apple", "Mail", "File", "Edit", "View", "Mailbox", "Message", "Window",
                                              "Help"}));
  // No message in the fixture starts out selected, so Delete is disabled while Select All can
  // still be used.
  EXPECT_EQ(menuLines(mail(), {"Edit"}), (std::vector<std::string>{"Undo", "Redo", "---", "Cut", "Copy", "Paste",
                                                                   "Delete [disabled]", "Select All"}));
  EXPECT_EQ(menuLines(mail(), {"Message"}), std::vector<std::string>{"Flag"});
}

TEST_F(MailAppTest, FlagItemsAreEnabledWithASelectionAndMarkTheFirstSelectedMessagesColour) {
  struct Case {
    const char* name;
    std::vector<bool> selected;
    std::vector<std::string> flagMenu;
  };
  const std::vector<std::string> disabled{
      "Red [disabled]",       "Orange [disabled]", "Yellow [disabled]", "Green [disabled]",
      "Blue [disabled]",      "Purple [disabled]", "Gray [disabled]",   "---",
      "Clear Flag [disabled]"};
  // The tick follows the first selected message in list order and no other. With {0, 0, 1, 1} that
  // is Lunch, which has no flag, so nothing is ticked even though Report is Gray. With {1, 0, 0,
  // 1} it is Invoice, so Red is ticked and Report's Gray is ignored.
  const Case cases[] = {
      {"nothing selected", {}, disabled},
      {"a red message", {1}, {"✓ Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray", "---", "Clear Flag"}},
      {"a message without a flag first, then a gray one",
       {0, 0, 1, 1},
       {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray", "---", "Clear Flag"}},
      {"a gray message first, then a red one",
       {1, 0, 0, 1},
       {"✓ Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray", "---", "Clear Flag"}},
  };
  for (const auto& c : cases) {
    select(mail(), c.selected);
    EXPECT_EQ(menuLines(mail(), {"Message", "Flag"}), c.flagMenu) << c.name;
  }
  // A fixture's own items: a colour's title in any case, "Grey" for Gray; a disabled item stays
  // disabled; an item that is no colour keeps its mark.
  select(outlook(), {1, 1});
  // Budget comes first and has no flag, so the Purple of the second selected message gets no tick.
  EXPECT_EQ(menuLines(outlook(), {"Message", "Follow Up"}),
            (std::vector<std::string>{"grey", "Purple [disabled]", "---", "Clear Flag"}));
  // Changing the model is enough for the next read of the menu to tick "grey". The item keeps the
  // fixture's spelling although the flag is stored as "Gray".
  outlook().messages[0].flag = "Gray";
  EXPECT_EQ(menuLines(outlook(), {"Message", "Follow Up"}),
            (std::vector<std::string>{"✓ grey", "Purple [disabled]", "---", "Clear Flag"}));
  // With Plans alone selected its Purple item is ticked and still disabled: the mark tells the
  // message's flag, and the fixture's "enabled" decides whether the item can be pressed.
  select(outlook(), {0, 1});
  EXPECT_EQ(menuLines(outlook(), {"Message", "Follow Up"}),
            (std::vector<std::string>{"grey", "✓ Purple [disabled]", "---", "Clear Flag"}));
  // Plans is still selected here, so the items that trash messages are enabled, and the bullet the
  // fixture gave stays in front of its title.
  EXPECT_EQ(menuLines(outlook(), {"Message"}),
            (std::vector<std::string>{"Move to Bin", "Delete Message", "• Move to Trash (Archive)", "Follow Up"}));
  // With no selection the three trashing items become disabled although the fixture says nothing
  // about it. "Follow Up" just opens a submenu and stays enabled.
  select(outlook(), {});
  EXPECT_EQ(menuLines(outlook(), {"Message"}),
            (std::vector<std::string>{"Move to Bin [disabled]", "Delete Message [disabled]",
                                      "• Move to Trash (Archive) [disabled]", "Follow Up"}));
}

// Runs one command per row and compares both the result of the press and the state of the whole
// message list, so a command that touches a message it should leave alone fails too.
TEST_F(MailAppTest, CommandsActOnTheSelectedMessagesByTheirTitles) {
  struct Case {
    const char* name;
    bool outlook;
    std::vector<bool> selected;
    std::vector<std::string> path;
    // What the press itself must report. Rows with cannotComplete also expect the messages to be
    // unchanged.
    host::ax::Error pressed;
    std::vector<std::string> after;
  };
  using host::ax::Error;
  // Trashed messages keep their flag but lose their selection: {1, 0, 0, 1} with Delete gives
  // "Trash Red" and "Trash Gray" without a star. Flag commands leave the selection alone, as
  // "Inbox Blue *" shows. Select All passes over the message already in the Trash. The Outlook
  // rows use titles from the fixture's own menus, so they check that a command is recognised by
  // its title.
  const Case cases[] = {
      {"Delete moves the selected messages to the Trash",
       false,
       {1, 0, 0, 1},
       {"Edit", "Delete"},
       Error::success,
       {"Trash Red", "Trash Green", "Inbox -", "Trash Gray"}},
      {"Delete with nothing selected cannot be pressed",
       false,
       {},
       {"Edit", "Delete"},
       Error::cannotComplete,
       {"Inbox Red", "Trash Green", "Inbox -", "Inbox Gray"}},
      {"a colour flags every selected message",
       false,
       {1, 0, 1},
       {"Message", "Flag", "Blue"},
       Error::success,
       {"Inbox Blue *", "Trash Green", "Inbox Blue *", "Inbox Gray"}},
      {"Clear Flag clears their flags",
       false,
       {0, 0, 0, 1},
       {"Message", "Flag", "Clear Flag"},
       Error::success,
       {"Inbox Red", "Trash Green", "Inbox -", "Inbox - *"}},
      {"Select All selects every listed message",
       false,
       {},
       {"Edit", "Select All"},
       Error::success,
       {"Inbox Red *", "Trash Green", "Inbox - *", "Inbox Gray *"}},
      {"a given Move to Bin", true, {0, 1}, {"Message", "Move to Bin"}, Error::success, {"Inbox -", "Trash Purple"}},
      {"a given Delete Message",
       true,
       {1, 1},
       {"Message", "Delete Message"},
       Error::success,
       {"Trash -", "Trash Purple"}},
      {"a title beginning Move to Trash",
       true,
       {1},
       {"Message", "Move to Trash (Archive)"},
       Error::success,
       {"Trash -", "Inbox Purple"}},
      {"a given Grey flags Gray",
       true,
       {1},
       {"Message", "Follow Up", "grey"},
       Error::success,
       {"Inbox Gray *", "Inbox Purple"}},
      {"a given colour the fixture disabled",
       true,
       {1},
       {"Message", "Follow Up", "Purple"},
       Error::cannotComplete,
       {"Inbox - *", "Inbox Purple"}},
  };
  for (const auto& c : cases) {
    // Looked up again for each row, because the reference must belong to the desktop that the last
    // SetUp made.
    auto& app = c.outlook ? outlook() : mail();
    select(app, c.selected);
    EXPECT_EQ(press(app, c.path), c.pressed) << c.name;
    EXPECT_EQ(state(app), c.after) << c.name;
    // A press changes messages, and gtest sets the fixture up just once per test, so each row ends
    // by building a new desktop. The order leaves a live desktop behind, which gtest's own final
    // TearDown then takes down.
    TearDown();
    SetUp();
  }
}

// Sends key events to the desktop as a whole, so the application in front decides whose menu item
// is pressed.
TEST_F(MailAppTest, KeysPressTheItemsTheirShortcutsName) {
  // ASSERT_TRUE needs a function that returns void, which this lambda does. A key name that can't
  // be parsed ends the lambda but not the test, so the state checks after it still run.
  auto key = [this](const std::string& keys) {
    auto combination = sim::parseKeyCombination(keys);
    ASSERT_TRUE(combination) << keys;
    sim::postKey(*desktop, combination->keyCode, combination->eventFlags());
  };
  key("command+a");
  EXPECT_EQ(state(mail()), (std::vector<std::string>{"Inbox Red *", "Trash Green", "Inbox - *", "Inbox Gray *"}));
  // Mail is in front in the fixture, so without this step the next key would go to Mail and not to
  // Outlook.
  desktop->activate(outlook().pid);
  select(outlook(), {0, 1});
  // The fixture gives "Move to Bin" just the key "delete", and command+delete presses it, so
  // Command is implied in a fixture's shortcut.
  key("command+delete");
  EXPECT_EQ(state(outlook()), (std::vector<std::string>{"Inbox -", "Trash Purple"}));
  // The first press moved Plans to the Trash and deselected it, and Budget was never selected. The
  // item is therefore disabled by now, and the second press must change nothing.
  key("command+delete");
  EXPECT_EQ(state(outlook()), (std::vector<std::string>{"Inbox -", "Trash Purple"})) << "nothing selected";
}

// Walks from the application down to the text of single rows and then goes the other way, from
// points on the screen back to elements, so the tree and the hit testing are held to the same
// layout.
TEST_F(MailAppTest, TheMessageListShowsTheInboxInItsFirstWindow) {
  // Selects Lunch, the third message in the model. The message before it in the Trash has no row,
  // so Lunch is row 1 in the list, which the r == 1 below relies on.
  select(mail(), {0, 0, 1});
  const auto app = host::ax::applicationElement(mail().pid);
  const auto windows = host::ax::copyAttributeValue(app, "AXWindows");
  ASSERT_TRUE(windows.ok());
  const auto& list = *windows.value->as<std::vector<Element>>();
  // Fatal, since list[0] and list[1] are used below.
  ASSERT_EQ(list.size(), 2u);
  const auto content = velmora::axChildren(list[0]);
  ASSERT_EQ(content.size(), 2u) << "the list and the message view";
  EXPECT_EQ(velmora::axStringAttribute(content[1], "AXRole"), "AXGroup");
  const auto scroll = content[0];
  EXPECT_EQ(velmora::axStringAttribute(scroll, "AXRole"), "AXScrollArea");
  const auto table = velmora::axChildren(scroll).at(0);
  EXPECT_EQ(velmora::axStringAttribute(table, "AXRole"), "AXTable");
  EXPECT_EQ(velmora::axStringAttribute(table, "AXIdentifier"), "Mail.messageList");
  // Worked out from the window at (100, 100), 900 by 500: the list starts 28 below the window's
  // top, at y 128, which leaves 500 - 28 = 472 for its height. It is 360 wide.
  const Rect listFrame{{100, 128}, {360, 472}};
  EXPECT_EQ(velmora::axPosition(table), listFrame.origin);
  EXPECT_EQ(velmora::axSize(table), listFrame.size);

  const auto rows = velmora::axChildren(table);
  ASSERT_EQ(rows.size(), 3u) << "the Inbox's messages";
  const std::pair<const char*, const char*> texts[] = {{"Invoice", "Ann"}, {"Lunch", "Cy"}, {"Report", "Dee"}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(velmora::axStringAttribute(rows[r], "AXRole"), "AXRow");
    EXPECT_EQ(velmora::axBoolAttribute(rows[r], "AXSelected"), r == 1);
    // Rows are 40 high and follow one another without gaps, so row 1 starts at 128 + 40 = 168 and
    // row 2 at 208.
    EXPECT_EQ(velmora::axPosition(rows[r]), (host::gfx::Point{100, 128 + 40.0 * static_cast<double>(r)}));
    EXPECT_EQ(velmora::axSize(rows[r]), (host::gfx::Size{360, 40}));
    const auto cells = velmora::axChildren(rows[r]);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(velmora::axStringAttribute(cells[0], "AXRole"), "AXStaticText");
    // The subject is the upper line and the sender the lower one.
    EXPECT_EQ(velmora::axStringAttribute(cells[0], "AXValue"), texts[r].first);
    EXPECT_EQ(velmora::axStringAttribute(cells[1], "AXValue"), texts[r].second);
    // Text starts 20 in from the row's left edge, at x 120. The subject lies 4 below the row's top
    // and the sender 20 below it, which is 132 and 148 for row 0.
    EXPECT_EQ(velmora::axPosition(cells[0]), (host::gfx::Point{120, 132 + 40.0 * static_cast<double>(r)}));
    EXPECT_EQ(velmora::axPosition(cells[1]), (host::gfx::Point{120, 148 + 40.0 * static_cast<double>(r)}));
    // 332 is the row's 360 less the 20 on the left and 8 on the right.
    EXPECT_EQ(velmora::axSize(cells[1]), (host::gfx::Size{332, 16}));
  }
  // Both attributes must name the very element that AXChildren gave for Lunch, so a client can
  // compare rows from either source.
  for (const char* attribute : {"AXSelectedRows", "AXSelectedChildren"}) {
    const auto selected = host::ax::copyAttributeValue(table, attribute);
    ASSERT_TRUE(selected.ok()) << attribute;
    EXPECT_EQ(*selected.value->as<std::vector<Element>>(), std::vector<Element>{rows[1]}) << attribute;
  }

  // At a point: the text on a line, the row itself in its gutter; the row's parent is the list.
  struct Hit {
    host::gfx::Point at;
    const char* role;
    const char* value;
  };
  // Lunch's row covers y 168 to 208, with its subject from 172 to 188 and its sender from 188, so
  // y 175 and 190 fall on different lines. At x 110 the point is left of the text, which starts at
  // 120, and hits the row. At y 250 it is past the third row, which ends at 248, but still in the
  // list. At x 700 it is right of the list's edge at 460.
  const Hit hits[] = {{{130, 175}, "AXStaticText", "Lunch"},
                      {{130, 190}, "AXStaticText", "Cy"},
                      {{110, 180}, "AXRow", nullptr},
                      {{300, 250}, "AXTable", nullptr},
                      {{700, 300}, "AXGroup", nullptr}};
  for (const auto& hit : hits) {
    auto found = velmora::axElementAtPoint(hit.at.x, hit.at.y);
    ASSERT_TRUE(found) << hit.at.x << "," << hit.at.y;
    // The second part of the hit is the process id. Outlook is running too, so it matters that the
    // element belongs to Mail.
    EXPECT_EQ(found->second, mail().pid);
    EXPECT_EQ(velmora::axStringAttribute(found->first, "AXRole"), hit.role) << hit.at.x << "," << hit.at.y;
    // A null value marks hits on elements that carry no text, where the role is all there is to
    // check.
    if (hit.value) {
      EXPECT_EQ(velmora::axStringAttribute(found->first, "AXValue"), hit.value);
    }
  }
  auto gutter = velmora::axElementAtPoint(110, 180);
  ASSERT_TRUE(gutter);
  const auto parent = host::ax::copyAttributeValue(gutter->first, "AXParent");
  ASSERT_TRUE(parent.ok());
  EXPECT_EQ(*parent.value->as<Element>(), table);

  // Another window holds no list; the list leaves with the Trash and follows the selection.
  EXPECT_EQ(velmora::axChildren(list[1]).size(), 1u);
  EXPECT_EQ(velmora::axStringAttribute(velmora::axChildren(list[1])[0], "AXRole"), "AXGroup");
  // Changes the model under elements fetched earlier. The old table element must then report two
  // rows, so elements have to read the current state and not a copy taken when they were found.
  mail().messages[2].mailbox = "Trash";
  // The selection is cleared by hand because this bypasses the commands, which deselect what they
  // trash. A fixture with a selected message outside the Inbox is refused for the same reason.
  mail().messages[2].selected = false;
  EXPECT_EQ(velmora::axChildren(table).size(), 2u);
  EXPECT_FALSE(host::ax::copyAttributeValue(table, "AXSelectedRows").value->as<std::vector<Element>>()->size());
}

// Calls the layout functions directly, without a desktop or accessibility.
TEST(MailPlaces, RowsAreFoundAndShownOnlyInTheListWindow) {
  // The window is 300 wide, less than the list's usual 360, so the list is as wide as the window.
  // Its height is 200 - 28 = 172.
  const Rect list = sim::mailListFrame(Rect{{100, 100}, {300, 200}});
  EXPECT_EQ(list, (Rect{{100, 128}, {300, 172}})) << "a narrow window's list takes its width";
  struct Case {
    host::gfx::Point at;
    std::size_t count;
    std::optional<std::size_t> row;
  };
  // Left and top edges belong to the list and right and bottom edges don't: x 100 and 399 hit, 99
  // and 400 miss. The row is the distance below 128 divided by 40, rounded down, so y 167 is row 0
  // and 168 is row 1. Y 248 would be row 3, which exists with four messages but not with three.
  // With nine, y 299 is still row 4, cut short by the list's end at 300.
  const Case cases[] = {
      {{100, 128}, 3, 0},           {{399, 167}, 3, 0},
      {{150, 168}, 3, 1},           {{150, 247}, 3, 2},
      {{150, 207}, 3, 1},           {{150, 248}, 3, std::nullopt},
      {{150, 248}, 4, 3},           {{400, 130}, 3, std::nullopt},
      {{99, 130}, 3, std::nullopt}, {{150, 127}, 3, std::nullopt},
      {{150, 299}, 9, 4},           {{150, 300}, 9, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sim::mailRowAt(list, c.count, c.at), c.row) << c.at.x << "," << c.at.y << " of " << c.count;

  sim::AppModel mail = sim::stockApp(sim::AppKind::mail);
  // The new messages keep their default mailbox. Just the middle one is moved to the Trash, to
  // show what a gap does to the rows after it.
  mail.messages.resize(3);
  mail.messages[1].mailbox = "Trash";
  using Frames = std::vector<std::optional<Rect>>;
  // The result has one entry per message, in the messages' order, and an entry is empty when its
  // message isn't shown. Three messages without a window therefore give three empty entries, not
  // an empty list.
  EXPECT_EQ(sim::mailMessageFrames(mail), Frames(3)) << "no window";
  mail.windows.resize(2);
  // The numbers run against the order in the vector on purpose of the check below: the expected
  // frames lie in the window numbered 3, which stands second here, so position in the vector
  // doesn't choose the list's window.
  mail.windows[0].number = 7;
  mail.windows[0].frame = {{500, 500}, {400, 300}};
  mail.windows[1].number = 3;
  // At (0, 0) the list starts at y 28, so the first message has its row there. The third message
  // gets y 28 + 40 = 68, the very next row, because the trashed one between them takes up no
  // space.
  mail.windows[1].frame = {{0, 0}, {800, 600}};
  // The first window listed holds the list, raised or not; a message in the Trash is not shown.
  EXPECT_EQ(sim::mailMessageFrames(mail), (Frames{Rect{{0, 28}, {360, 40}}, std::nullopt, Rect{{0, 68}, {360, 40}}}));
  // Minimises the window that holds the list. The other window is still open but doesn't take the
  // list over, so no message has a frame.
  mail.windows[1].minimized = true;
  EXPECT_EQ(sim::mailMessageFrames(mail), Frames(3)) << "minimised";
}

}  // namespace

}  // namespace mail_app_test
