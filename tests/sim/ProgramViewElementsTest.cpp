// The program's own windows in the accessibility tree: their controls carry their roles, so a press
// in them is judged as on the platform.
#include <gtest/gtest.h>

#include "host/ax/Accessibility.h"
#include "host/ui/Control.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "host/ui/TextView.h"
#include "main/accessibility/AXReaders.h"
#include "support/DesktopFixture.h"

namespace program_view_elements_test {

namespace {

using host::gfx::Rect;

class ProgramViewElementsTest : public testing_support::DesktopTest {};

// Hit-tests as a client of the accessibility tree would, from the system-wide element down, in
// event coordinates with y growing downwards. "none" means that no element was hit and "?" that
// the element has no role, so a failed comparison tells the two apart.
std::string roleAt(double x, double y) {
  auto hit =
      host::ax::copyElementAtPosition(host::ax::systemWideElement(), static_cast<float>(x), static_cast<float>(y));
  if (!hit.ok()) return "none";
  return velmora::axStringAttribute(*hit.value, "AXRole").value_or("?");
}

TEST_F(ProgramViewElementsTest, ControlsOfTheProgramsWindowsCarryTheirRoles) {
  // Content 400 × 300 with its top-left corner at the event point (100, 128), below a title bar.
  auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {400, 328}}),
                                                   host::ui::WindowStyleMask::titled,
                                                   host::ui::BackingStoreType::buffered, false);
  // The frame counts the title bar: 328 − 28 leaves 300 points of content, starting at y = 100 +
  // 28 = 128.
  window->setFrame(host::ui::frameworkRectFromEventRect({{100, 100}, {400, 328}}), true);
  auto content = std::make_shared<host::ui::View>();
  window->setContentView(content);
  // View coordinates grow upwards, so y 200 to 300 is the top of the content, event y 128 to 228.
  auto stack = std::make_shared<host::ui::StackView>(Rect{{0, 200}, {400, 100}});
  stack->orientation = host::ui::LayoutOrientation::horizontal;
  stack->addArrangedSubview(host::ui::Button::checkboxWithTitle("Check", {}, {}));
  stack->addArrangedSubview(host::ui::Button::radioButtonWithTitle("Radio", {}, {}));
  content->addSubview(stack);
  auto put = [&](const std::shared_ptr<host::ui::View>& view, Rect frame) {
    view->setFrame(frame);
    content->addSubview(view);
  };
  put(host::ui::TextField::labelWithString("Label"), {{0, 150}, {100, 20}});
  put(std::make_shared<host::ui::TextField>(), {{120, 150}, {100, 20}});
  put(std::make_shared<host::ui::PopUpButton>(), {{240, 150}, {100, 21}});
  put(std::make_shared<host::ui::TextView>(), {{0, 0}, {200, 100}});
  put(host::ui::Button::buttonWithTitle("Push", {}, {}), {{240, 0}, {100, 21}});
  window->orderFrontRegardless();
  // The stack places its two buttons during layout, so their centres can be read only after this.
  content->layoutSubtreeIfNeeded();

  // Goes from the view through the window to the screen and then flips y. The label at {0, 150,
  // 100, 20} has its centre at (50, 160) in the content, which is the event point (150, 268).
  auto centre = [&](const host::ui::View& view) {
    const auto r = host::ui::eventRectFromFrameworkRect(
        window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr)));
    return std::pair{r.midX(), r.midY()};
  };
  const auto& arranged = stack->arrangedSubviews();
  // The stack went in first and is subview 0, so the views added by put start at 1, in the order
  // of the calls.
  const std::vector<std::pair<std::shared_ptr<host::ui::View>, std::string>> cases{
      {arranged[0], "AXCheckBox"},
      {arranged[1], "AXRadioButton"},
      {content->subviews()[1], "AXStaticText"},
      {content->subviews()[2], "AXTextField"},
      {content->subviews()[3], "AXPopUpButton"},
      {content->subviews()[4], "AXTextArea"},
      {content->subviews()[5], "AXButton"}};
  for (const auto& [view, role] : cases) {
    const auto [x, y] = centre(*view);
    EXPECT_EQ(roleAt(x, y), role) << role;
  }
  // Between the stack's controls lies the stack, a group; an empty spot is the window.
  EXPECT_EQ(roleAt(499, 150), "AXGroup");
  // In the content this is the point (350, 28), just beyond the push button, whose far corner is
  // (340, 21).
  EXPECT_EQ(roleAt(450, 400), "AXWindow");
}

}  // namespace

}  // namespace program_view_elements_test
