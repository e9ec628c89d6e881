// How the runner prints the elements of the program's windows, sheets, popovers and alert
// accessories: the element line's parts in their order, and what each kind of view tells.
#include <gtest/gtest.h>

#include "host/ui/Alert.h"
#include "host/ui/Control.h"
#include "host/ui/ImageView.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "sim/ElementLines.h"
#include "support/DesktopFixture.h"

namespace element_lines_test {

namespace {

using host::gfx::Rect;
using sim::ElementDescription;
using State = ElementDescription::State;

// Sets only the kind and the name. The other fields keep their defaults, which print nothing, so a
// part appears in a line only when a test sets it.
ElementDescription element(std::string kind, std::string name) {
  ElementDescription e;
  e.kind = std::move(kind);
  e.name = std::move(name);
  return e;
}

TEST(ElementLine, PrintsEachPartWhenPresentInItsPlace) {
  // Applies one change to a fresh button "OK" and returns the result, so that no case sees
  // another's change.
  auto with = [](auto change) {
    auto e = element("button", "OK");
    change(e);
    return e;
  };
  // The cases with a single change show how each part is written. An empty item list still prints
  // as "of []", unlike a list that was never set, which prints nothing.
  const std::pair<ElementDescription, std::string> cases[] = {
      {element("label", "Name:"), R"(label "Name:")"},
      {element("field", "a \"b\"\nc"), R"(field "a \"b\"\nc")"},
      {with([](auto& e) { e.identifier = "F1"; }), R"(button "OK" id "F1")"},
      {with([](auto& e) {
         // The vector is spelled out because items tells an absent list from an empty one; onItems
         // needs no such wrapping.
         e.items = std::vector<std::string>{"Root menu", "---", "Work"};
       }),
       R"(button "OK" of ["Root menu", "---", "Work"])"},
      {with([](auto& e) { e.items = std::vector<std::string>{}; }), R"(button "OK" of [])"},
      {with([](auto& e) {
         e.onItems = {"Red", "Blue"};
       }),
       R"(button "OK" on ["Red", "Blue"])"},
      {with([](auto& e) { e.shows = "O\u2026"; }), R"(button "OK" shows "O…")"},
      {with([](auto& e) { e.toolTip = "Copy"; }), R"(button "OK" tip "Copy")"},
      {with([](auto& e) { e.disabled = true; }), R"(button "OK" [disabled])"},
      {with([](auto& e) { e.state = State::on; }), R"(button "OK" [on])"},
      {with([](auto& e) { e.state = State::mixed; }), R"(button "OK" [mixed])"},
      {with([](auto& e) { e.secondary = true; }), R"(button "OK" [secondary])"},
      {with([](auto& e) {
         // Whole numbers print without a decimal point, and 204.249 keeps its three decimals.
         e.frame = Rect{{500, 209.4}, {204.249, 16}};
       }),
       R"(button "OK" [500, 209.4, 204.249, 16])"},
      {with([](auto& e) {
         // Rounding hides the noise of floating-point sums: 0.1 + 0.2 is slightly more than 0.3
         // and prints as 0.3, 26.399999999999977 prints as 26.4, and -0.0001 becomes 0 without a
         // minus sign.
         e.frame = Rect{{0.1 + 0.2, 26.399999999999977}, {-0.0001, 3}};
       }),
       R"(button "OK" [0.3, 26.4, 0, 3])"},
      {with([](auto& e) { e.label = "Name:"; }), R"(button "OK" label "Name:")"},
      {with([](auto& e) { e.red = true; }), R"(button "OK" [red])"},
      {with([](auto& e) { e.focused = true; }), R"(button "OK" [focused])"},
      {with([](auto& e) { e.selected = true; }), R"(button "OK" [selected])"},
      {with([](auto& e) { e.keyEquivalent = "return"; }), R"(button "OK" [key=return])"},
      {with([](auto& e) { e.keyEquivalent = "escape"; }), R"(button "OK" [key=escape])"},
      {with([](auto& e) { e.symbol = "doc.on.doc"; }), R"(button "OK" symbol=doc.on.doc)"},
      {with([](auto& e) {
         // With all these parts set at once the expected line fixes their order, which the single
         // cases cannot do. A new part belongs here too, at its place in the line.
         e.shows = "O";
         e.identifier = "i";
         e.items = std::vector<std::string>{"a"};
         e.onItems = {"a"};
         e.toolTip = "t";
         e.disabled = true;
         e.state = State::on;
         e.secondary = true;
         e.frame = Rect{{1, 2}, {3, 4}};
         e.label = "l";
         e.red = true;
         e.focused = true;
         e.selected = true;
         e.keyEquivalent = "return";
         e.symbol = "s";
       }),
       R"(button "OK" shows "O" id "i" of ["a"] on ["a"] tip "t" [disabled] [on] [secondary] [1, 2, 3, 4] )"
       R"(label "l" [red] )"
       R"([focused] [selected] [key=return] symbol=s)"},
  };
  // The line is part of the failure message by itself, as both sides of the comparison are
  // strings.
  for (const auto& [described, line] : cases) EXPECT_EQ(sim::elementLine(described), line);
}

// The table's rows print directly below it, before the element that follows the table. With a
// starting indent of 2 the table stands at 2, its rows at 4 and the elements in a row at 6, and
// "Add" returns to 2.
TEST(ElementLine, ATablesRowsAndTheirCellsFollowItFurtherIn) {
  auto table = element("table", "name");
  table.frame = Rect{{10, 20}, {200, 100}};
  // The values are the row's index, its text, whether it is selected, its frame and the elements
  // inside it. The " | " is ordinary text here and is printed as it stands.
  ElementDescription::Row first{0, "Mail | Inbox", false, {{10, 20}, {200, 24}}, {element("button", "Open")}};
  // A row without text still prints its empty quotes, and [selected] comes before the frame.
  ElementDescription::Row second{1, "", true, {{10, 44}, {200, 24}}, {}};
  table.rows = {first, second};
  EXPECT_EQ(sim::elementLines({element("label", "Apps"), table, element("button", "Add")}, 2),
            (std::vector<std::string>{
                R"(  label "Apps")",
                R"(  table "name" [10, 20, 200, 100])",
                R"(    row 0 "Mail | Inbox" [10, 20, 200, 24])",
                R"(      button "Open")",
                R"(    row 1 "" [selected] [10, 44, 200, 24])",
                R"(  button "Add")",
            }));
}

// A text shows shortened when its style truncates it, when lines are cut off, or when it is clipped
// (then only the characters wholly inside show); an editable field scrolls, and a text that fits
// shows whole.
TEST(ShortenedText, TellsWhatAPersonReads) {
  // Used to measure the widths below; the expectations hold only while the labels draw their text
  // in the same font and size.
  const auto font = host::gfx::Font::systemFont(13);
  auto labelOf = [&](const std::string& text, host::gfx::LineBreakMode mode, double textWidth) {
    auto label = host::ui::TextField::labelWithString(text);
    label->style.lineBreakMode = mode;
    // The margin is added on both sides, so textWidth is the room left for the text itself.
    label->setFrame({{0, 0}, {textWidth + 2 * host::ui::TextField::horizontalMargin, 16}});
    return label;
  };
  using host::gfx::LineBreakMode;
  const double abc = font.widthOfString("abc");
  // Text exactly as wide as its room is not shortened.
  EXPECT_EQ(sim::shortenedText(*labelOf("abc", LineBreakMode::clipping, abc)), std::nullopt);
  // One spare point is too little for the "d", so only the three letters that fit whole are
  // reported.
  EXPECT_EQ(sim::shortenedText(*labelOf("abcdef", LineBreakMode::clipping, abc + 1)), "abc");
  // Ten letters in twice the width of "abc" cannot fit. Where the cut falls depends on the font's
  // measures, so the test asks only for an ellipsis and reuses the result in the next check.
  const auto middle = sim::shortenedText(*labelOf("abcdefghij", LineBreakMode::truncatingMiddle, abc * 2));
  ASSERT_TRUE(middle);
  EXPECT_NE(middle->find("\u2026"), std::string::npos);
  // The part starts with a space so that it can be appended to a line as it is, and it is empty
  // when nothing is cut.
  EXPECT_EQ(sim::showsPart(*labelOf("abcdefghij", LineBreakMode::truncatingMiddle, abc * 2)),
            " shows \"" + *middle + "\"");
  EXPECT_EQ(sim::showsPart(*labelOf("abc", LineBreakMode::truncatingMiddle, abc)), "");

  auto wrapped = host::ui::TextField::wrappingLabelWithString("aa bb cc");
  wrapped->maximumNumberOfLines = 2;
  // Wide enough for "aa bb" but not for "cc" after it, so the text takes two lines.
  wrapped->setFrame({{0, 0}, {font.widthOfString("aa bb") + 4.5, 40}});
  EXPECT_EQ(sim::shortenedText(*wrapped), std::nullopt);  // wrapped, every line shown
  // The frame stays the same; now only the line limit cuts off "cc", and the first line is what a
  // person can read.
  wrapped->maximumNumberOfLines = 1;
  EXPECT_EQ(sim::shortenedText(*wrapped), "aa bb");

  auto field = labelOf("abcdef", LineBreakMode::clipping, abc);
  // Without this the same text in the same width would be reported as clipped.
  field->isEditable = true;
  EXPECT_EQ(sim::shortenedText(*field), std::nullopt);
  // This form takes the full text and the text as shown, and tells only of a difference between
  // them.
  EXPECT_EQ(sim::showsPart("Open", "Open"), "");
  EXPECT_EQ(sim::showsPart("Open Recent", "Open\u2026"), " shows \"Open…\"");
}

// Call window() before printed(): it creates the window that printed() reads.
class ElementViewsTest : public testing_support::DesktopTest {
 protected:
  // A key titled window whose content's top-left corner is at the event point (100, 100), 400 × 300.
  std::shared_ptr<host::ui::View> window() {
    // Event coordinates grow downwards from the top of the screen and window frames upwards from
    // the bottom, so the rectangle is converted first.
    made = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {400, 300}}),
                                              host::ui::WindowStyleMask::titled, host::ui::BackingStoreType::buffered,
                                              false);
    made->title = "Test";
    made->setContentView(std::make_shared<host::ui::View>());
    made->orderFront();
    made->makeKeyWindow();
    return made->contentView();
  }
  std::vector<std::string> printed() {
    // Layout has to run first, because a stack view sets the frames of its arranged views only
    // then and the lines print those frames.
    made->contentView()->layoutSubtreeIfNeeded();
    return sim::elementLines(sim::describeElements(made->contentView()), 0);
  }

  // Keeps the window alive after window() has returned just its content view.
  std::shared_ptr<host::ui::Window> made;
};

TEST_F(ElementViewsTest, EachKindOfViewTellsItsNameStateAndLabel) {
  using host::ui::Button;
  using host::ui::TextField;
  auto content = window();
  // Frames are given from the bottom of the 300-point content but printed from the top of the
  // screen, so the printed y is 100 + 300 - y - height. The field at y 250 with height 22 prints
  // as 128.
  auto add = [&](const std::shared_ptr<host::ui::View>& view, Rect frame) {
    view->setFrame(frame);
    content->addSubview(view);
    return view;
  };
  auto note = TextField::labelWithString("Note");
  note->textColor = host::gfx::Color::secondaryLabelColor();
  add(note, {{0, 280}, {50, 20}});
  // The last label before the controls, so all of them print it as their label; "Note" comes
  // earlier and is not used.
  auto warning = TextField::labelWithString("Careful");
  warning->textColor = host::gfx::Color::systemRed();
  add(warning, {{60, 280}, {50, 20}});
  auto field = std::make_shared<TextField>();
  field->stringValue = "Work";
  add(field, {{0, 250}, {100, 22}});
  // Gives the field both its [focused] and its [selected] mark.
  field->selectText();
  auto box = Button::checkboxWithTitle("Keep", {}, "");
  box->state = host::ui::ControlStateValue::mixed;
  box->setEnabled(false);
  add(box, {{0, 220}, {80, 16}});
  auto toggle = Button::buttonWithTitle("Bold", {}, "");
  // A button that stays pushed in prints its state, unlike the push button "Save" below.
  toggle->buttonType = host::ui::ButtonType::pushOnPushOff;
  toggle->state = host::ui::ControlStateValue::on;
  add(toggle, {{100, 220}, {60, 21}});
  auto radio = Button::checkboxWithTitle("One", {}, "");
  // The radio button is left off, and off prints no state at all.
  radio->buttonType = host::ui::ButtonType::radio;
  add(radio, {{200, 220}, {60, 16}});
  auto save = Button::buttonWithTitle("Save", {}, "");
  // The return character prints as key=return, and the escape character of "Cancel" as key=escape.
  save->keyEquivalent = "\r";
  save->state = host::ui::ControlStateValue::on;  // a push button shows no state
  add(save, {{0, 190}, {60, 21}});
  auto cancel = Button::buttonWithTitle("Cancel", {}, "");
  cancel->keyEquivalent = "\x1b";
  add(cancel, {{70, 190}, {60, 21}});
  auto symbol = std::make_shared<Button>();
  symbol->image = std::make_shared<host::gfx::Image>(*host::gfx::Image::systemSymbol("doc.on.doc", "Copy"));
  symbol->toolTip = "Copy";
  add(symbol, {{140, 190}, {28, 28}});
  // With no title the button's name comes from its identifier, ahead of the tool tip, and both
  // still print as parts of their own.
  auto named = std::make_shared<Button>();
  named->identifier = "P1";
  named->toolTip = "Remove";
  add(named, {{180, 190}, {28, 28}});
  auto popUp = std::make_shared<host::ui::PopUpButton>();
  popUp->addItemsWithTitles({"Root menu", "Work"});
  popUp->menu()->addItem(host::ui::MenuItem::separatorItem());
  // The selected item's title becomes the pop-up's name. Index 1 is "Work", and the separator
  // counts as an item and prints as "---".
  popUp->selectItemAtIndex(1);
  popUp->identifier = "P1";
  add(popUp, {{0, 160}, {120, 21}});
  auto hidden = Button::buttonWithTitle("Gone", {}, "");
  // A hidden view is left out of the lines altogether.
  hidden->setHidden(true);
  add(hidden, {{0, 130}, {60, 21}});
  // An image view without an image prints nothing, so the thirteen views added give eleven lines.
  add(std::make_shared<host::ui::ImageView>(), {{0, 0}, {10, 10}});

  EXPECT_EQ(printed(),
            (std::vector<std::string>{
                R"(label "Note" [secondary] [100, 100, 50, 20])",
                R"(label "Careful" [160, 100, 50, 20] [red])",
                R"(field "Work" [100, 128, 100, 22] label "Careful" [focused] [selected])",
                R"(checkbox "Keep" [disabled] [mixed] [100, 164, 80, 16] label "Careful")",
                R"(button "Bold" [on] [200, 159, 60, 21] label "Careful")",
                R"(radio "One" [300, 164, 60, 16] label "Careful")",
                R"(button "Save" [100, 189, 60, 21] label "Careful" [key=return])",
                R"(button "Cancel" [170, 189, 60, 21] label "Careful" [key=escape])",
                R"(button "Copy" tip "Copy" [240, 182, 28, 28] label "Careful" symbol=doc.on.doc)",
                R"(button "P1" id "P1" tip "Remove" [280, 182, 28, 28] label "Careful")",
                R"(popup "Work" id "P1" of ["Root menu", "Work", "---"] [100, 219, 120, 21] label "Careful")",
            }));
}

TEST_F(ElementViewsTest, AStacksArrangedViewsPrintInTheirOrderAndLabelsStayInTheirContainer) {
  using host::ui::TextField;
  auto content = window();
  auto stack = std::make_shared<host::ui::StackView>(Rect{{0, 0}, {400, 300}});
  stack->orientation = host::ui::LayoutOrientation::vertical;
  content->addSubview(stack);
  auto row = std::make_shared<host::ui::StackView>();
  auto late = host::ui::Button::buttonWithTitle("Late", {}, "");
  auto hiddenLabel = TextField::labelWithString("Hidden");
  // Stands between "Row" and "Rename", yet "Rename" must still take "Row": a hidden label labels
  // nothing.
  hiddenLabel->setHidden(true);
  row->addArrangedSubview(TextField::labelWithString("Row"));
  row->addArrangedSubview(hiddenLabel);
  row->addArrangedSubview(host::ui::Button::buttonWithTitle("Rename", {}, ""));
  stack->addArrangedSubview(host::ui::Button::buttonWithTitle("First", {}, ""));  // no label before it
  stack->addArrangedSubview(late);
  stack->addArrangedSubview(TextField::labelWithString("Heading"));
  // "Row" names only what shares its container. "After", which follows the row in the outer stack,
  // takes "Heading" from that stack.
  stack->addArrangedSubview(row);
  stack->addArrangedSubview(host::ui::Button::buttonWithTitle("After", {}, ""));
  // Moved to the end of the arranged views, while it stays the second subview.
  stack->addArrangedSubview(late);

  std::vector<std::string> names;
  // Cuts the frame out of each line, since the stack's measures are not the point here. This takes
  // the first bracket for the frame, so it fits only lines with a frame and no mark such as
  // [disabled] before it.
  for (const auto& line : printed()) names.push_back(line.substr(0, line.find(" [")) + line.substr(line.find(']') + 1));
  EXPECT_EQ(names, (std::vector<std::string>{
                       R"(button "First")",
                       R"(label "Heading")",
                       R"(label "Row")",
                       R"(button "Rename" label "Row")",
                       R"(button "After" label "Heading")",
                       R"(button "Late" label "Heading")",
                   }));
}

TEST_F(ElementViewsTest, AnAlertsAccessoryPrintsAsItAppearedAndItsFieldTakesTheAnswersText) {
  // One alert with the buttons "Save" and "Cancel": the text and button of the queued answer, then
  // the field's value, the response and the failures expected afterwards. An absent text leaves
  // the field alone, and after is checked only when there is a field.
  struct Case {
    std::optional<std::string> text;
    bool withField;
    std::string answer;
    std::string after;
    int response;
    std::vector<std::string> failures;
  };
  // The text is entered as given, spaces included. The response counts the buttons from 1000 in
  // the order they were added, so "Cancel" gives 1001. Text for an alert without a field is
  // reported as a failure, but the button is still pressed.
  const Case cases[] = {
      {"  Home  ", true, "Save", "  Home  ", 1000, {}},
      {std::nullopt, true, "Cancel", "Work", 1001, {}},
      {"Home", true, "Nothing", "Home", 1000, {}},  // an unknown button: the first
      {"Home", false, "Save", "", 1000, {R"(the alert "Name?" has no text field)"}},
  };
  for (const auto& c : cases) {
    host::ui::Alert alert;
    alert.messageText = "Name?";
    alert.addButton("Save");
    alert.addButton("Cancel");
    auto field = std::make_shared<host::ui::TextField>(Rect{{0, 0}, {280, 24}});
    field->stringValue = "Work";
    if (c.withField) {
      alert.accessoryView = field;
    } else {
      alert.accessoryView = host::ui::TextField::labelWithString("Just a note");
    }
    // Queued before runModal, which does not return until the alert has been answered.
    desktop->queueAlertAnswer(c.answer, c.text);
    EXPECT_EQ(alert.runModal(), c.response);
    if (c.withField) {
      EXPECT_EQ(field->stringValue, c.after);
    }
    EXPECT_EQ(desktop->takeAlertAnswerFailures(), c.failures);
    const auto alerts = desktop->takeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    // The alert is 320 points wide, in the middle of the 1440 × 876 visible frame.
    const auto expected = c.withField ? R"(field "Work" [580, )" : R"(label "Just a note" [)";
    ASSERT_EQ(alerts[0].accessoryLines.size(), 1u);
    // Only the start of the line is compared. The alert's left edge is at (1440 - 320) / 2 = 560,
    // and the 280-point field is centred in it, 20 points further in, at 580. The line shows
    // "Work" because it was taken before the answer's text went in.
    EXPECT_EQ(alerts[0].accessoryLines[0].rfind(expected, 0), 0u) << alerts[0].accessoryLines[0];
    // Once answered, the alert has given up its window and the accessory view is no longer in one.
    EXPECT_FALSE(alert.window());
    EXPECT_FALSE(alert.accessoryView->window());
  }
}

}  // namespace

}  // namespace element_lines_test
