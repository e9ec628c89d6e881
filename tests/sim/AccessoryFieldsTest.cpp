// The fields of `answer alert "BUTTON" FIELDS`: a target names an element of the alert's accessory
// view as `move to` names one, and a label's text names the element it labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/Control.h"
#include "host/ui/ScrollView.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "host/ui/TextView.h"
#include "sim/Desktop.h"
#include "support/DesktopFixture.h"

namespace accessory_fields_test {

namespace {

using host::ui::TextField;

// The fixture keeps handles to the four controls whose values the test compares. The labels and
// the scroll view are reached only through the form, which is what the tested call gets.
class AccessoryFieldsTest : public testing_support::DesktopTest {
 protected:
  // A form as the support form lays one out: labels above the fields, a text view in a scroll view,
  // a checkbox, and a label that labels nothing after it.
  void SetUp() override {
    DesktopTest::SetUp();
    auto stack = std::make_shared<host::ui::StackView>();
    stack->orientation = host::ui::LayoutOrientation::vertical;
    subject = std::make_shared<TextField>();
    other = std::make_shared<TextField>();
    // The text view lies one level deeper than the fields: what follows "Notes:" in the stack is
    // the scroll view, while the text has to land in the document view inside it.
    auto scroll = std::make_shared<host::ui::ScrollView>(host::gfx::Rect{{0, 0}, {200, 80}});
    notes = std::make_shared<host::ui::TextView>();
    scroll->setDocumentView(notes);
    include = host::ui::Button::checkboxWithTitle("Include details", {}, "");
    // The order of these calls carries the cases. Each labelled element comes directly after its
    // label, the field under "Other:" is the second one and so answers to "field 2", and "Just a
    // note" comes last so that no element follows it.
    stack->addArrangedSubview(TextField::labelWithString("Subject:"));
    stack->addArrangedSubview(subject);
    stack->addArrangedSubview(TextField::labelWithString("Other:"));
    stack->addArrangedSubview(other);
    stack->addArrangedSubview(TextField::labelWithString("Notes:"));
    stack->addArrangedSubview(scroll);
    stack->addArrangedSubview(include);
    stack->addArrangedSubview(TextField::labelWithString("Just a note"));
    form = stack;
  }

  std::shared_ptr<host::ui::View> form;
  std::shared_ptr<TextField> subject, other;
  std::shared_ptr<host::ui::TextView> notes;
  std::shared_ptr<host::ui::Button> include;
};

// Each case gives targets with values, the expected error and the state of all four controls
// afterwards. The first lists "Notes:" before "Other:", against the order of the form, so a target
// has to be found by its name and not by its position among the values.
TEST_F(AccessoryFieldsTest, ALabelNamesTheElementItLabelsAndOnlyItselfWhenNothingElseMatches) {
  struct Case {
    const char* name;
    std::vector<sim::AccessoryValue> values;
    std::string why;  // empty: every value was set
    std::string subject, other, notes;
    bool included;
  };
  const Case cases[] = {
      {"labels name their fields and the text view in its scroll view",
       {{"Subject:", std::string("Crash")}, {"Notes:", std::string("It froze.")}, {"Other:", std::string("x")}},
       "",
       "Crash",
       "x",
       "It froze.",
       false},
      {"kinds and numbers count as before",
       {{"field 2", std::string("second")}, {"text 1", std::string("t")}},
       "",
       "",
       "second",
       "t",
       false},
      {"a checkbox by its title", {{"Include details", true}}, "", "", "", "", true},
      {"a label that labels nothing is itself, and takes no text",
       {{"Just a note", std::string("x")}},
       "the element cannot take a text",
       "",
       "",
       "",
       false},
      {"a label by its kind is itself",
       {{"label 1", std::string("x")}},
       "the element cannot take a text",
       "",
       "",
       "",
       false},
      {"the labelled field takes no true or false",
       {{"Subject:", true}},
       "the element cannot take true or false",
       "",
       "",
       "",
       false},
      {"a name that matches nothing",
       {{"Body:", std::string("x")}},
       "the alert has no element \"Body:\"",
       "",
       "",
       "",
       false},
  };
  // One form serves all the cases, so each of them first puts the controls back to empty and off.
  // Without that, "Crash" from the first case would still be in the subject field when the second
  // expects it empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    subject->stringValue.clear();
    other->stringValue.clear();
    notes->stringValue.clear();
    include->state = host::ui::ControlStateValue::off;
    std::string why;
    // The expected result follows from the expected message: an empty one means the call returns
    // true, any other that it returns false.
    EXPECT_EQ(sim::applyAccessoryValues(form, c.values, why), c.why.empty());
    EXPECT_EQ(why, c.why);
    // All four controls are compared in every case, so a value that lands in the wrong element
    // fails the test as well as one that is lost.
    EXPECT_EQ(subject->stringValue, c.subject);
    EXPECT_EQ(other->stringValue, c.other);
    EXPECT_EQ(notes->stringValue, c.notes);
    EXPECT_EQ(include->state == host::ui::ControlStateValue::on, c.included);
  }
}

}  // namespace

}  // namespace accessory_fields_test
