// The runner's commands for popovers and the program's front window: `fill`, `hit`, `push` and
// `print popovers`, over a small form shown in a popover from a stand-in button.
#include <gtest/gtest.h>

#include <sstream>

#include "host/gfx/Image.h"
#include "host/ui/Control.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/Popover.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "sim/Desktop.h"
#include "sim/runner/PopoverStage.h"
#include "sim/runner/Runner.h"
#include "support/TemporaryFolder.h"

namespace runner_popovers_test {

using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

namespace {

// A target that notes which button sent its action, and what the form's field held then.
class FormTarget : public host::ui::ActionTarget {
 public:
  bool respondsToAction(std::string_view action) const override { return action == "pressed:"; }
  // Notes lines such as "OK with Backup ☃". The field's text is read at the moment of the press,
  // so the line shows whether a fill took effect before the button did; a sender that is no button
  // is noted as "?".
  void performAction(std::string_view, const std::shared_ptr<host::ui::Object>& sender) override {
    auto button = std::dynamic_pointer_cast<host::ui::Button>(sender);
    pressed.push_back((button ? button->title : std::string("?")) + " with " + (field ? field->stringValue : ""));
  }
  // Set by FormController::loadView, so it is null until a form has loaded and afterwards belongs
  // to the latest form.
  std::shared_ptr<host::ui::TextField> field;
  std::vector<std::string> pressed;
};

// A form: a title, a field, a red note of at most one line, a pop-up with a tool tip, and Cancel
// (Escape) and OK (Return, the trash symbol, tinted red) side by side.
class FormController : public host::ui::ViewController {
 public:
  explicit FormController(std::shared_ptr<FormTarget> target) : target_(std::move(target)) {
    setPreferredContentSize({240, 170});
  }
  void loadView() override {
    auto root = std::make_shared<host::ui::View>(host::gfx::Rect{{0, 0}, preferredContentSize()});
    auto column = std::make_shared<host::ui::StackView>();
    column->orientation = host::ui::LayoutOrientation::vertical;
    column->alignment = host::ui::StackViewAlignment::leading;
    column->spacing = 8;
    // The column is placed by the constraints below alone; ones derived from its own frame would
    // conflict with them.
    column->translatesAutoresizingMaskIntoConstraints = false;
    root->addSubview(column);
    // No bottom edge is tied down, so the height follows from the rows. With the popover at
    // 220,215 the rows start at 220 + 16 = 236 and 215 + 14 = 229, as the transcripts print.
    LayoutConstraint::activate({
        LayoutConstraint::make(column, LayoutAttribute::leading, root, LayoutAttribute::leading, 16),
        LayoutConstraint::make(column, LayoutAttribute::trailing, root, LayoutAttribute::trailing, -16),
        LayoutConstraint::make(column, LayoutAttribute::top, root, LayoutAttribute::top, 14),
    });
    column->addArrangedSubview(host::ui::TextField::labelWithString("Rename \u201cStick\u201d"));
    target_->field = std::make_shared<host::ui::TextField>();
    target_->field->stringValue = "Stick";
    column->addArrangedSubview(target_->field);
    // Leading alignment leaves a row at its own width; this one is tied to the column's, 240 − 2 ·
    // 16 = 208 points.
    LayoutConstraint::make(target_->field, LayoutAttribute::width, column, LayoutAttribute::width, 0)->setActive(true);
    auto note = host::ui::TextField::wrappingLabelWithString("A note in red");
    note->textColor = host::gfx::Color::systemRed();
    note->maximumNumberOfLines = 1;
    column->addArrangedSubview(note);
    auto popUp = std::make_shared<host::ui::PopUpButton>();
    popUp->addItemWithTitle("APFS");
    popUp->toolTip = "Kept as it is.";
    column->addArrangedSubview(popUp);
    auto cancel = host::ui::Button::buttonWithTitle("Cancel", target_, "pressed:");
    cancel->keyEquivalent = "\x1b";
    auto ok = host::ui::Button::buttonWithTitle("OK", target_, "pressed:");
    ok->keyEquivalent = "\r";
    ok->image = std::make_shared<host::gfx::Image>(*host::gfx::Image::systemSymbol("trash", "OK"));
    ok->imagePosition = host::ui::ImagePosition::imageLeading;
    ok->contentTintColor = host::gfx::Color::systemRed();
    // This stack keeps its default orientation and spacing, which put OK 8 points after Cancel:
    // 236 + 64.456 + 8 = 308.456.
    auto buttons = std::make_shared<host::ui::StackView>();
    buttons->addArrangedSubview(cancel);
    buttons->addArrangedSubview(ok);
    column->addArrangedSubview(buttons);
    setView(root);
  }
  // Gives the field the focus with its text selected, hence [focused] [selected] in the first
  // listing.
  void viewDidAppear() override { target_->field->selectText(); }

 private:
  std::shared_ptr<FormTarget> target_;
};

class RunnerPopoversTest : public ::testing::Test {
 protected:
  // The desktop and popoverStage() live outside the fixture, so what one test sets there could
  // reach the next.
  void TearDown() override { sim::resetHost(); }

  // Runs the script in a fresh Runner, so line numbers start at 1, and returns 1 if a line failed,
  // else 0. The command and the print target registered here work on the fixture's members, which
  // outlive the runner.
  int run(const std::vector<std::string>& script) {
    sim::Runner runner(out, {.shotsFolder = {}, .echoComments = false, .baseFolder = folder.path()});
    // `form X Y transient|fixed`: a stand-in button at X Y shows the form in a popover to its right.
    runner.addCommand("form", [this](sim::Runner&, const auto& words, const auto&) {
      auto button = sim::addPopoverStandIn({std::stod(words[1]), std::stod(words[2])});
      popover = std::make_shared<host::ui::Popover>();
      // words[0] is the command itself, so the mode is the fourth word; whatever is not
      // "transient" gives applicationDefined.
      popover->behavior = words[3] == "transient" ? host::ui::PopoverBehavior::transient
                                                  : host::ui::PopoverBehavior::applicationDefined;
      popover->animates = false;
      popover->contentViewController = std::make_shared<FormController>(target);
      // Supplies the word after "popover" in the listing, as in "popover form at 220,215".
      sim::popoverStage().kindOf = [](const host::ui::Popover&) { return "form"; };
      popover->showRelativeToRect(button->bounds(), button, host::ui::RectEdge::maxX);
      return true;
    });
    runner.addPrint("pressed", [this](sim::Runner& r, const auto&, const auto&) {
      for (const auto& line : target->pressed) r.out() << line << "\n";
      // Cleared after printing, so print pressed lists just the presses since the one before.
      target->pressed.clear();
      return true;
    });
    return runner.run(script);
  }

  testing_support::TemporaryFolder folder;
  std::ostringstream out;
  std::shared_ptr<FormTarget> target = std::make_shared<FormTarget>();
  std::shared_ptr<host::ui::Popover> popover;
};

TEST_F(RunnerPopoversTest, FillsHitsAndPushesThePopoverInFrontAndPrintsIt) {
  EXPECT_EQ(run({"launch", "print popovers", "form 200 300 fixed", "print popovers", "fill \"Backup \\u2603\"",
                 "print popovers", "hit return", "hit escape", "push \"Cancel\"", "push \"OK\" right", "print pressed",
                 "fill 12", "hit space", "push \"Nothing\"", "push \"OK\" 2", "push \"OK\" left shift+command",
                 "print pressed"}),
            1);
  EXPECT_EQ(out.str(),
            "no popovers\n"
            "stand-in 1 enabled\n"
            "popover form at 220,215 size 240\u00d7170\n"
            "  label \"Rename \u201cStick\u201d\" [236, 229, 93.57, 15.6]\n"
            "  field \"Stick\" [236, 252.6, 208, 21.6] label \"Rename \u201cStick\u201d\" [focused] [selected]\n"
            "  label \"A note in red\" [236, 282.2, 77.71, 15.6] [red]\n"
            "  popup \"APFS\" of [\"APFS\"] tip \"Kept as it is.\" [236, 305.8, 71.956, 21] label \"A note in red\"\n"
            "  button \"Cancel\" [236, 334.8, 64.456, 21] [key=escape]\n"
            "  button \"OK\" [308.456, 334.8, 63.035, 21] [key=return] symbol=trash\n"
            "stand-in 1 enabled\n"
            "popover form at 220,215 size 240\u00d7170\n"
            "  label \"Rename \u201cStick\u201d\" [236, 229, 93.57, 15.6]\n"
            "  field \"Backup \u2603\" [236, 252.6, 208, 21.6] label \"Rename \u201cStick\u201d\" [focused]\n"
            "  label \"A note in red\" [236, 282.2, 77.71, 15.6] [red]\n"
            "  popup \"APFS\" of [\"APFS\"] tip \"Kept as it is.\" [236, 305.8, 71.956, 21] label \"A note in red\"\n"
            "  button \"Cancel\" [236, 334.8, 64.456, 21] [key=escape]\n"
            "  button \"OK\" [308.456, 334.8, 63.035, 21] [key=return] symbol=trash\n"
            "OK with Backup \u2603\n"
            "Cancel with Backup \u2603\n"
            "Cancel with Backup \u2603\n"
            "error: line 12: usage: fill JSON-STRING\n"
            "error: line 13: usage: hit return|escape\n"
            "error: line 14: no view \"Nothing\"\n"
            "error: line 15: no view \"OK\"\n"
            "OK with Backup \u2603\n");
}

TEST_F(RunnerPopoversTest, ATransientPopoverClosesOnAClickOutsideIt) {
  // The popover covers x 220 to 460 and y 215 to 385. The point 230,300 is in its 16-point left
  // margin, so that click meets no control and the field stays focused and selected; 900,700 is
  // outside.
  EXPECT_EQ(run({"launch", "form 200 300 transient", "move 230 300", "click left", "print popovers", "move 900 700",
                 "click left", "print popovers", "fill \"x\""}),
            1);
  // A click inside keeps it; one on the desktop closes it, and the stand-in's window has no field.
  EXPECT_EQ(out.str(),
            "stand-in 1 enabled\n"
            "popover form at 220,215 size 240\u00d7170\n"
            "  label \"Rename \u201cStick\u201d\" [236, 229, 93.57, 15.6]\n"
            "  field \"Stick\" [236, 252.6, 208, 21.6] label \"Rename \u201cStick\u201d\" [focused] [selected]\n"
            "  label \"A note in red\" [236, 282.2, 77.71, 15.6] [red]\n"
            "  popup \"APFS\" of [\"APFS\"] tip \"Kept as it is.\" [236, 305.8, 71.956, 21] label \"A note in red\"\n"
            "  button \"Cancel\" [236, 334.8, 64.456, 21] [key=escape]\n"
            "  button \"OK\" [308.456, 334.8, 63.035, 21] [key=return] symbol=trash\n"
            "stand-in 1 enabled\n"
            "error: line 9: no text field\n");
}

TEST_F(RunnerPopoversTest, APopoversButtonIsFoundBeforeAMenuRowsButtonOfTheSameName) {
  // The form's point 130,120 puts the popover at 150,35. Its OK starts 88.456 points in and is
  // 63.035 wide, so the centre is at 150 + 88.456 + 31.5175 = 269.9735. Without a number push
  // takes the first match, so the action comes from the form.
  EXPECT_EQ(
      run({"launch", R"(menu show 100 100 {"items": [{"view": {"size": [150, 30], "buttons": [{"toolTip": "OK"}]}}]})",
           "form 130 120 fixed", "move to \"OK\"", "print pointer", "move to \"OK\" 2", "print pointer", "push \"OK\"",
           "print pressed"}),
      0);
  // The popover's OK first (the popover lies right of x = 150), then the row's.
  EXPECT_EQ(out.str(), "pointer 269.9735,165.29999999999995\npointer 120,120\nOK with Stick\n");
}

}  // namespace

}  // namespace runner_popovers_test
