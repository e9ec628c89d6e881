// The customisation content: what the model builds into its stack, and what its controls change.
#include <gtest/gtest.h>

#include "host/ui/Alert.h"
#include "host/ui/Control.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/TextField.h"
#include "main/actions/MenuCustomisation.h"
#include "main/actions/TopAlignedCustomisationStackView.h"
#include "sim/ElementLines.h"
#include "support/DesktopFixture.h"

namespace menu_customisation_content_test {

using host::defaults::Data;
using host::defaults::Defaults;
using host::defaults::Dictionary;
using host::defaults::Value;
using Lines = std::vector<std::string>;

namespace {

// The model keeps its lists as JSON bytes under defaults keys, so test text has to be wrapped as
// `Data` before it is stored. `text` turns it back for comparison.
Data json(std::string_view text) { return Data{{text.begin(), text.end()}}; }
std::string text(const Data& data) { return std::string(data.bytes.begin(), data.bytes.end()); }

// Raw strings keep `\n` as a backslash and an n, because the printed lines show a line break
// inside a title in that escaped form.
const char* kHintLine =
    R"(label "Option-click a submenu option to add it as a shortcut to the root menu.\nOption-click the copied )"
    R"(shortcut to remove it." [secondary])";
// `makeWithPins` makes F2 the automatic folder. It then gets no row of its own among the folder
// rows, yet it is still offered in each pin's pop-up.
const char* kFolders = R"([{"id":"F1","name":"Work"},{"id":"F2","name":"Auto"},{"id":"F3","name":"Home"}])";
// The three pins cover a folder that exists (F3), a folder id that no folder has ("gone"), and an
// empty path without a folder. The text has the key order and the compact form that the model
// writes, so tests can compare it with the stored data character by character. Reformatting it
// would break them.
const char* kPins =
    R"([{"id":"P1","bundleID":"com.example.Editor","path":[{"title":"File","occurrence":0},)"
    R"({"title":"Open Recent","occurrence":0},{"title":"Clear Menu","occurrence":0}],"folderID":"F3"},)"
    R"({"id":"P2","bundleID":"com.example.Mail","path":[{"title":"Edit","occurrence":1}],"folderID":"gone"},)"
    R"({"id":"P3","bundleID":"com.example.Mail","path":[]}])";

// A model over a domain in memory holding `stored`, its content in a stack of its own; alerts go to
// the desktop.
class ContentTest : public testing_support::DesktopTest {
 protected:
  // Loading happens in the model's constructor, before there is a stack, so the content has to be
  // attached and built explicitly afterwards. Each call replaces both the domain and the model,
  // which lets the table tests start every case from fresh data.
  void make(Dictionary stored) {
    defaults = Defaults::inMemory(std::move(stored));
    model = std::make_shared<velmora::MenuCustomisation>(defaults);
    model->content = std::make_shared<velmora::TopAlignedCustomisationStackView>();
    model->rebuildContent();
  }
  void makeWithPins(Dictionary more = {}) {
    more.emplace("CustomMenuFolders", json(kFolders));
    more.emplace("CustomMenuPins", json(kPins));
    more.emplace("AutomaticApplicationMenuFolder", "F2");
    make(std::move(more));
  }
  // Reads the views as they are at the moment of the call, so a list taken before an action can be
  // compared with one taken after it.
  Lines printed() const { return sim::elementLines(sim::describeElements(model->content), 0); }
  // The first control of that kind whose identifier and title are these.
  template <typename Control>
  std::shared_ptr<Control> control(const std::string& identifier, const std::string& title = {}) {
    // Stays null when nothing matches. The title is needed where controls share an identifier:
    // "Rename" and "Remove Folder" of one folder both carry that folder's id. An empty title
    // matches any.
    std::shared_ptr<Control> found;
    sim::visitElements(model->content, [&](const auto& view, const std::string&, const std::string&) {
      auto candidate = std::dynamic_pointer_cast<Control>(view);
      if (!candidate || candidate->identifier != identifier || (!title.empty() && candidate->title != title))
        return false;
      found = candidate;
      return true;
    });
    return found;
  }
  // Gives the raw stored text rather than decoded values, so a change of key order or spacing
  // shows up as well.
  std::string stored(const char* key) const {
    auto data = defaults->dataForKey(key);
    return data ? text(*data) : "absent";
  }

  // The same domain the model writes to, which is how the tests see what an action has stored.
  std::shared_ptr<Defaults> defaults;
  std::shared_ptr<velmora::MenuCustomisation> model;
};

TEST_F(ContentTest, WithoutPinsTheHintTheNoteTheCheckboxAndTheFolderRowsShow) {
  make({{"CustomMenuFolders", json(kFolders)}, {"AutomaticApplicationMenuFolder", "F2"}});
  // The trailing label of a checkbox or button line is the nearest label above it, so these lines
  // fix the order of the views too. F2 is missing because it is the automatic folder, and with no
  // pins there are no pop-ups.
  EXPECT_EQ(printed(), (Lines{
                           kHintLine,
                           R"(label "No shortcuts currently added.")",
                           R"(checkbox "Organise favourites into a folder" label "No shortcuts currently added.")",
                           R"(label "Work")",
                           R"(button "Rename" id "F1" label "Work")",
                           R"(button "Remove Folder" id "F1" label "Work")",
                           R"(label "Home")",
                           R"(button "Rename" id "F3" label "Home")",
                           R"(button "Remove Folder" id "F3" label "Home")",
                       }));
  auto hint = std::dynamic_pointer_cast<host::ui::TextField>(model->content->arrangedSubviews().at(0));
  EXPECT_TRUE(hint->wraps);
  EXPECT_EQ(hint->preferredMaxLayoutWidth, 430);
  EXPECT_EQ(hint->font, host::gfx::Font::systemFont(11));
}

TEST_F(ContentTest, EachPinShowsItsApplicationItsPathAndItsFolderChoice) {
  makeWithPins();
  const std::string folders = R"(of ["Root menu", "Work", "Auto", "Home"])";
  const Lines all = printed();
  // One hint, one checkbox, three lines for each of the two listed folders and three for each of
  // the three pins: 1 + 1 + 6 + 9 = 17. The pins therefore start at index 8.
  ASSERT_EQ(all.size(), 17u);
  // `rfind(prefix, 0) == 0` holds just when the line starts with the prefix; the rest of the long
  // hint is left out here.
  EXPECT_EQ(all.at(1).rfind(R"(checkbox "Organise favourites into a folder" label "Option-click a submenu)", 0), 0u);
  const Lines pins(all.begin() + 8, all.end());
  // P2 names a folder that does not exist and so shows "Root menu", like P3, which names none. The
  // occurrence number of P2's path is not shown, and P3's empty path leaves its label ending in
  // the line break.
  EXPECT_EQ(pins, (Lines{
                      R"(label "com.example.Editor\nFile › Open Recent › Clear Menu")",
                      R"(popup "Home" id "P1" )" + folders +
                          R"( label "com.example.Editor\nFile › Open Recent › Clear Menu")",
                      R"(button "Remove" id "P1" label "com.example.Editor\nFile › Open Recent › Clear Menu")",
                      R"(label "com.example.Mail\nEdit")",
                      R"(popup "Root menu" id "P2" )" + folders + R"( label "com.example.Mail\nEdit")",
                      R"(button "Remove" id "P2" label "com.example.Mail\nEdit")",
                      R"(label "com.example.Mail\n")",
                      R"(popup "Root menu" id "P3" )" + folders + R"( label "com.example.Mail\n")",
                      R"(button "Remove" id "P3" label "com.example.Mail\n")",
                  }));
  // The pin's label: 11 points, shortened in the middle, 185 points wide in its row.
  auto row = std::dynamic_pointer_cast<host::ui::StackView>(model->content->arrangedSubviews().at(4));
  ASSERT_TRUE(row);
  // The row gets its fitting size and is laid out by hand, since the label's frame is read
  // straight afterwards and has to be the result of a layout.
  row->setFrame({{0, 0}, row->fittingSize()});
  row->layoutSubtreeIfNeeded();
  auto label = std::dynamic_pointer_cast<host::ui::TextField>(row->arrangedSubviews().at(0));
  EXPECT_EQ(label->frame().width(), 185);
  EXPECT_EQ(label->font, host::gfx::Font::systemFont(11));
  EXPECT_EQ(label->style.lineBreakMode, host::gfx::LineBreakMode::truncatingMiddle);
}

TEST_F(ContentTest, FavouritesInAFolderTakeThePopUpsAwayAndBringThemBack) {
  // The setting is stored as text here to show that "yes" reads as on; the toggle below writes
  // real Booleans.
  makeWithPins({{"FavouritesInFolder", "yes"}});
  const Lines before = printed();
  EXPECT_EQ(before.at(1).rfind(R"(checkbox "Organise favourites into a folder" [on])", 0), 0u);
  EXPECT_EQ(before.at(8), R"(label "com.example.Editor\nFile › Open Recent › Clear Menu")");
  EXPECT_EQ(before.at(9), R"(button "Remove" id "P1" label "com.example.Editor\nFile › Open Recent › Clear Menu")");
  // The three pop-ups are gone, 17 - 3 = 14, and each pin's "Remove" button directly follows its
  // label.
  EXPECT_EQ(before.size(), 14u);

  auto checkbox = control<host::ui::Button>("", "Organise favourites into a folder");
  // `sendAction` does not flip the checkbox itself, so the test sets the new state first and the
  // action reads it from the sender.
  checkbox->state = host::ui::ControlStateValue::off;  // as the click leaves it
  checkbox->sendAction();
  EXPECT_EQ(defaults->object("FavouritesInFolder"), Value(false));
  EXPECT_EQ(printed().size(), 17u);
  EXPECT_EQ(printed().at(9).rfind(R"(popup "Home" id "P1")", 0), 0u);  // with its selection
  // The control is looked up again because the first toggle rebuilt the content, and `checkbox`
  // still points to the old button outside the stack.
  control<host::ui::Button>("", "Organise favourites into a folder")->state = host::ui::ControlStateValue::on;
  control<host::ui::Button>("", "Organise favourites into a folder")->sendAction();
  EXPECT_EQ(defaults->object("FavouritesInFolder"), Value(true));
  EXPECT_EQ(printed(), before);
}

TEST_F(ContentTest, RemovingAFolderOrAPinStoresTheChangeAndRebuilds) {
  struct Case {
    const char* action;
    const char* identifier;
    std::string folders, pins;
    std::size_t lines;
  };
  const std::string folders = kFolders, pins = kPins;
  // Removing F3 takes away its three lines and P1's `folderID`, 16 characters with the leading
  // comma, but keeps the pin. Removing P1 takes away that pin's three lines. Both come to 17 - 3 =
  // 14. P2's reference to the missing folder "gone" is left as it was.
  const Case cases[] = {
      {"removeFolder:", "F3", R"([{"id":"F1","name":"Work"},{"id":"F2","name":"Auto"}])",
       std::string(pins).replace(pins.find(R"(,"folderID":"F3")"), 16, ""), 14},
      {"removeShortcut:", "P1", folders, "[" + pins.substr(pins.find(R"({"id":"P2")")), 14},
      // An identifier that names nothing still saves the data unchanged and rebuilds.
      {"removeFolder:", "nothing", folders, pins, 17},
      {"removeShortcut:", "nothing", folders, pins, 17},
  };
  for (const auto& c : cases) {
    makeWithPins();
    // This copy keeps the old views alive, so a new view cannot reuse an old address and the
    // comparison with `front()` below really shows a rebuild.
    const auto before = model->content->arrangedSubviews();
    auto sender = std::make_shared<host::ui::Button>();
    sender->identifier = c.identifier;
    // The actions take nothing but the identifier from their sender, so a bare button outside the
    // content will do.
    model->performAction(c.action, sender);
    EXPECT_EQ(stored("CustomMenuFolders"), c.folders) << c.action << " " << c.identifier;
    EXPECT_EQ(stored("CustomMenuPins"), c.pins) << c.action << " " << c.identifier;
    EXPECT_EQ(printed().size(), c.lines) << c.action << " " << c.identifier;
    EXPECT_NE(model->content->arrangedSubviews().front(), before.front());  // made afresh
    for (const auto& gone : before) EXPECT_FALSE(gone->superview());
  }
}

TEST_F(ContentTest, ActionsWithoutAnIdentifierOrANamedObjectChangeNothing) {
  makeWithPins();
  const auto before = model->content->arrangedSubviews();
  const auto stack = model->content;
  // The sender is a pop-up button so that `changeFolder:` gets the kind of control it expects, and
  // the missing identifier is what stops it.
  for (const char* action : {"renameFolder:", "removeFolder:", "removeShortcut:", "changeFolder:"})
    model->performAction(action, std::make_shared<host::ui::PopUpButton>());
  auto unknown = std::make_shared<host::ui::PopUpButton>();
  unknown->identifier = "nothing";
  // Unlike the two remove actions, these two do nothing at all for an identifier that names no
  // object: no save, no rebuild and no prompt.
  model->performAction("renameFolder:", unknown);
  model->performAction("changeFolder:", unknown);
  model->performAction("toggleFavouritesFolder:", std::make_shared<host::ui::View>());  // not a checkbox
  EXPECT_EQ(stored("CustomMenuPins"), kPins);
  EXPECT_EQ(stored("CustomMenuFolders"), kFolders);
  EXPECT_FALSE(defaults->object("FavouritesInFolder"));
  // The views are compared by pointer, so equality means the content was not rebuilt, not merely
  // that it looks the same.
  EXPECT_EQ(model->content->arrangedSubviews(), before);
  EXPECT_TRUE(desktop->takeAlerts().empty());

  // `stack` still holds the old stack, which shows that a model without content leaves the earlier
  // views untouched.
  model->content.reset();
  model->rebuildContent();  // nothing to build into
  EXPECT_EQ(stack->arrangedSubviews(), before);
}

TEST_F(ContentTest, ChoosingAFolderMovesThePinWithoutRebuilding) {
  makeWithPins();
  const auto before = model->content->arrangedSubviews();
  auto popUp = control<host::ui::PopUpButton>("P2");
  // Item 0 is "Root menu", so folder i stands at item i + 1: item 1 is "Work", F1.
  popUp->selectItemAtIndex(1);
  popUp->sendAction();
  EXPECT_NE(
      stored("CustomMenuPins")
          .find(R"("id":"P2","bundleID":"com.example.Mail","path":[{"title":"Edit","occurrence":1}],"folderID":"F1")"),
      std::string::npos);
  auto first = control<host::ui::PopUpButton>("P1");
  first->selectItemAtIndex(0);  // "Root menu"
  first->sendAction();
  // F3 occurred just once in the stored pins, in P1, so its absence shows that "Root menu" drops
  // the key.
  EXPECT_EQ(stored("CustomMenuPins").find(R"("folderID":"F3")"), std::string::npos);
  EXPECT_EQ(model->pins[0].folderID, std::nullopt);
  // No rebuild is needed here, because the pop-up already shows the new choice.
  EXPECT_EQ(model->content->arrangedSubviews(), before);

  // A pop-up made before the folders changed no longer tells which folder is which.
  model->folders.pop_back();
  // The pop-up still has four items, but item 3 stood for the third folder and two are left. The
  // choice is ignored, and P2 keeps F1 from the move above.
  popUp->selectItemAtIndex(3);
  popUp->sendAction();
  EXPECT_EQ(model->pins[1].folderID, "F1");
}

TEST_F(ContentTest, RenamingStoresTheTrimmedNameAndRebuilds) {
  struct Case {
    const char* button;
    const char* typed;
    const char* name;
    bool rebuilt;
  };
  // White space is trimmed at both ends, Unicode spaces included, while the no-break space inside
  // a name stays. A name that is empty after trimming counts the same as "Cancel".
  const Case cases[] = {
      {"Save", "  Projects \n", "Projects", true},
      {"Save", "\u2003Deep\u00a0Work\t", "Deep\u00a0Work", true},
      {"Save", " \n\t", "Home", false},  // only white space: nothing changes
      {"Save", "", "Home", false},
      {"Cancel", "Projects", "Home", false},
  };
  for (const auto& c : cases) {
    makeWithPins();
    const auto before = model->content->arrangedSubviews();
    // The answer has to be queued before the button is pressed, because the prompt opens and
    // returns within `sendAction`.
    desktop->queueAlertAnswer(c.button, c.typed);
    control<host::ui::Button>("F3", "Rename")->sendAction();
    const auto alerts = desktop->takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Customised folder name");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Save", "Cancel"}));
    ASSERT_EQ(alerts[0].accessoryLines.size(), 1u);
    // The field starts with the folder's present name. Its left edge, width and height are
    // checked; the value between them is left open.
    EXPECT_EQ(alerts[0].accessoryLines[0].rfind(R"(field "Home" [580, )", 0), 0u) << alerts[0].accessoryLines[0];
    EXPECT_NE(alerts[0].accessoryLines[0].find(", 280, 24]"), std::string::npos) << alerts[0].accessoryLines[0];
    EXPECT_EQ(model->folders[2].name, c.name) << c.typed;
    EXPECT_NE(stored("CustomMenuFolders").find(std::string(R"("name":")") + c.name), std::string::npos);
    EXPECT_EQ(model->content->arrangedSubviews() != before, c.rebuilt) << c.typed;
  }
}

TEST_F(ContentTest, ThePromptAnswersTheTrimmedNameOrNothing) {
  struct Case {
    const char* button;
    std::optional<std::string> typed;
    std::optional<std::string> name;
  };
  // Without typed text the field keeps the initial " Work ", and the answer is still trimmed to
  // "Work". Line and paragraph breaks are trimmed like spaces, and a lone ideographic space leaves
  // nothing.
  const Case cases[] = {
      {"Save", std::nullopt, "Work"},  // the initial name, as it was
      {"Save", "\r\nA B\u2028", "A B"},
      {"Save", "\u3000", std::nullopt},
      {"Cancel", "A", std::nullopt},
  };
  for (const auto& c : cases) {
    desktop->queueAlertAnswer(c.button, c.typed);
    EXPECT_EQ(velmora::promptFolderName(" Work "), c.name);
  }
}

}  // namespace

}  // namespace menu_customisation_content_test
