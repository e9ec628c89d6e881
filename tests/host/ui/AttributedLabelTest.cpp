// Labels whose text holds inline images, and the keyboard focus an alert sheet's accessory field gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/ui/Alert.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"
#include "support/Drawing.h"

namespace attributed_label_test {

using host::gfx::Image;
using host::gfx::Rect;
namespace ui = host::ui;

namespace {

// What one inline image contributes to a label's stringValue: a single character, three bytes long
// in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBC";

// Text on both sides of a 12 by 10 image, so the tests can check where the image starts and that
// the text after it is still counted.
ui::AttributedString pencilText() {
  ui::AttributedString text("Use ");
  text.append(ui::TextAttachment{Image::named("pencil", {12, 10})});
  text.append(" to rename");
  return text;
}

TEST(AttributedLabelTest, AnInlineImageIsACharacterOfTheTextAndTakesItsWidth) {
  auto label = ui::TextField::labelWithString("");
  label->setAttributedStringValue(pencilText());
  EXPECT_EQ(label->stringValue, "Use " + kReplacement + " to rename");
  // The image survives the round trip, even though stringValue shows only a replacement character
  // for it.
  EXPECT_EQ(label->attributedStringValue(), pencilText());
  const auto& font = label->font;
  // The image adds its own 12 points; the width a font would give the replacement character plays
  // no part.
  const double width = font.widthOfString("Use ") + 12 + font.widthOfString(" to rename");
  EXPECT_DOUBLE_EQ(label->intrinsicContentSize().width, width + 2 * ui::TextField::horizontalMargin);

  // The label gets exactly the size it asks for, which the positions below rely on.
  label->setFrame({{0, 0}, label->intrinsicContentSize()});
  const auto lines = testing_support::drawn(*label);
  const double imageX = ui::TextField::horizontalMargin + font.widthOfString("Use ");
  // The image, 10 points high, is centred in the line's height.
  const double imageY = (font.lineHeight() - 10) / 2;
  // Matches the start of a line only, so what follows the position in a text line is left
  // unchecked.
  auto has = [&](const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.rfind(prefix, 0) == 0; });
  };
  // The text before the image is drawn as a run of its own, ending with its space, from x 2 and y
  // 0.
  EXPECT_TRUE(has("text \"Use \" 2,0 ")) << testing::PrintToString(lines);
  bool imageAt = false;
  for (const auto& line : lines) {
    std::ostringstream expected;
    // The numbers are written with the stream's default formatting and the whole line is compared,
    // so a change in how the drawing helper prints numbers fails here too.
    expected << "image pencil " << imageX << "," << imageY << " 12x10";
    imageAt = imageAt || line == expected.str();
  }
  EXPECT_TRUE(imageAt) << testing::PrintToString(lines);

  // Text set plainly afterwards drops the images.
  label->stringValue = "plain";
  EXPECT_EQ(label->attributedStringValue(), ui::AttributedString("plain"));
}

TEST(AttributedLabelTest, WrappingCountsTheImagesWidth) {
  auto label = ui::TextField::wrappingLabelWithString("");
  ui::AttributedString text("aa ");
  text.append(ui::TextAttachment{Image::named("pencil", {200, 10})});
  text.append(" bb");
  label->setAttributedStringValue(text);
  // The image is 200 points wide in a width of 100, so it fits beside neither word and gets a line
  // to itself. The spaces at the breaks belong to no line.
  EXPECT_EQ(label->lines(100), (std::vector<std::string>{"aa", kReplacement, "bb"}));
}

class AlertFocusTest : public testing_support::DesktopTest {
 protected:
  // Takes the windows off the screen before the base class tears the desktop down, so none stays
  // in the window list.
  void TearDown() override {
    for (const auto& shown : ui::Window::orderedWindows()) shown->orderOut();
    DesktopTest::TearDown();
  }
};

TEST_F(AlertFocusTest, TheAccessoryFieldHasTheFocusWhenTheSheetShows) {
  auto window = std::make_shared<ui::Window>(Rect{{100, 100}, {400, 300}}, ui::WindowStyleMask::titled,
                                             ui::BackingStoreType::buffered, false);
  window->setContentView(std::make_shared<ui::View>());
  window->makeKeyAndOrderFront();
  auto field = std::make_shared<ui::TextField>(Rect{{0, 0}, {300, 24}});
  field->stringValue = "Notes";
  ui::Alert alert;
  alert.messageText = "Name";
  alert.addButton("Save");
  alert.accessoryView = field;
  // Names the view that is to have the focus; the checks on the sheet below depend on it.
  alert.initialFirstResponder = field;
  std::vector<int> responses;
  alert.beginSheetModalForWindow(window, [&](int response) { responses.push_back(response); });
  // The sheet is attached as soon as the call above returns, without a turn of the run loop.
  auto sheet = window->attachedSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->firstResponder(), field);
  // The existing "Notes" is selected as a whole, which is why the insertion replaces it instead of
  // adding to it.
  EXPECT_TRUE(field->isTextSelected());
  // Typing replaces the whole text.
  field->insertText("Work");
  EXPECT_EQ(field->stringValue, "Work");
  window->endSheet(sheet, 1000);
  // Lets the run loop finish its pending work before the responses are read. The handler must have
  // run exactly once by then, with the code given to endSheet.
  host::core::RunLoop::main().settle();
  EXPECT_EQ(responses, std::vector<int>{1000});
}

}  // namespace

}  // namespace attributed_label_test
