/*
 * Checks that a right press sends the button's action to its target and that a class-wide flag
 * reads true only during that send. The flag is static, so it cannot be judged from one button:
 * FlagTarget samples it from inside the action, and the tests read it again once the press has
 * returned. Refused presses must leave both the samples and the flag untouched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "main/disks/USBRightClickableButton.h"

namespace usb_right_clickable_button_test {

using velmora::USBRightClickableButton;

namespace {

// Notes the class flag as each action arrives.
class FlagTarget : public host::ui::ActionTarget {
 public:
  bool respondsToAction(std::string_view action) const override { return action == "press:"; }
  void performAction(std::string_view, const std::shared_ptr<host::ui::Object>& sender) override {
    flags.push_back(USBRightClickableButton::rightClickActionInProgress());
    senders.push_back(sender);
  }
  std::vector<bool> flags;
  std::vector<std::shared_ptr<host::ui::Object>> senders;
};

class RightClickableButton : public ::testing::Test {
 protected:
  // Process-wide state is reset after each test, so nothing one test leaves behind reaches the
  // next.
  void TearDown() override { host::core::ProcessGlobals::reset(); }
  static host::ui::Event rightPress() {
    host::ui::Event event;
    event.type = host::ui::EventType::rightMouseDown;
    event.buttonNumber = 1;
    return event;
  }
  const host::ui::Event rightDown = rightPress();
};

TEST_F(RightClickableButton, ARightClickSendsTheActionWithTheFlagSetOnlyMeanwhile) {
  auto target = std::make_shared<FlagTarget>();
  auto button = USBRightClickableButton::withTitle("Eject", target, "press:");
  EXPECT_FALSE(USBRightClickableButton::rightClickActionInProgress());
  button->rightMouseDown(rightDown);
  // A single element shows that the press sent the action once, and its value that the flag was
  // already set on arrival.
  EXPECT_EQ(target->flags, std::vector<bool>{true});
  EXPECT_EQ(target->senders.at(0), button);
  EXPECT_FALSE(USBRightClickableButton::rightClickActionInProgress());
  // A left press's action, sent by other means, never sees the flag.
  button->sendAction();
  EXPECT_EQ(target->flags, (std::vector<bool>{true, false}));
}

TEST_F(RightClickableButton, ADisabledButtonOrOneWithoutAnActionDoesNothing) {
  auto target = std::make_shared<FlagTarget>();
  auto disabled = USBRightClickableButton::withTitle("Eject", target, "press:");
  disabled->setEnabled(false);
  disabled->rightMouseDown(rightDown);
  EXPECT_TRUE(target->flags.empty());
  EXPECT_FALSE(USBRightClickableButton::rightClickActionInProgress());

  // This button is enabled and has a target, so the empty action alone has to stop the press.
  auto silent = USBRightClickableButton::withTitle("Eject", target, "");
  silent->rightMouseDown(rightDown);
  EXPECT_TRUE(target->flags.empty());
  EXPECT_FALSE(USBRightClickableButton::rightClickActionInProgress());
}

}  // namespace

}  // namespace usb_right_clickable_button_test
