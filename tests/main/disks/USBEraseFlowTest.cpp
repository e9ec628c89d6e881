/*
 * Checks what the erase popover's views write and how they lay it out, using targets filled in by
 * hand. A test makes a view controller, calls view() to build its controls, and then reads the
 * labels, the format popup or the frames. The message test also sets a height limit first and runs
 * the layout itself, since no window does it. The quoted title is tested directly, without a
 * controller or the fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/ProcessGlobals.h"
#include "host/ui/TextField.h"
#include "main/disks/USBEraseFlow.h"

namespace usb_erase_flow_test {

using namespace velmora;

namespace {

// Resets the process-wide state after each test, so that what one view sets up cannot reach the
// next test.
class EraseFlowViews : public ::testing::Test {
 protected:
  void TearDown() override { host::core::ProcessGlobals::reset(); }

  // Sets the name, size and format and leaves the other fields at their defaults, so the result
  // suits the views but not an erase.
  static USBEraseTarget disk(std::uint64_t size, std::optional<USBEraseFormat> format) {
    USBEraseTarget target;
    target.originalName = "STICK";
    target.size = size;
    target.currentFormat = format;
    return target;
  }

  // The texts of the labels in the view, depth first.
  static std::vector<std::string> labels(const std::shared_ptr<host::ui::View>& view) {
    // A view's own text comes before those of its subviews, in subview order. Tests pick labels by
    // position, so a label added to a view shifts the later ones.
    std::vector<std::string> texts;
    // Editable fields are left out, because their contents are input and not a label.
    if (auto field = std::dynamic_pointer_cast<host::ui::TextField>(view); field && !field->isEditable)
      texts.push_back(field->stringValue);
    for (const auto& subview : view->subviews())
      for (auto& text : labels(subview)) texts.push_back(std::move(text));
    return texts;
  }
};

// Units are decimal, so 16000000000 bytes read as 16 GB, and zero is written as a word. UINT64_MAX
// turned straight into a signed number would be -1; held at the largest signed value,
// 9223372036854775807, it gives 9.22 EB.
TEST_F(EraseFlowViews, TheConfirmationWritesTheSizeWithTheByteCountFormatter) {
  struct Case {
    std::uint64_t size;
    std::string sentence;
  } cases[] = {
      {0, "All data on this Zero KB USB disk will be permanently erased."},
      {16000000000, "All data on this 16 GB USB disk will be permanently erased."},
      // Sizes beyond the largest signed 64-bit number are written as that number.
      {UINT64_MAX, "All data on this 9.22 EB USB disk will be permanently erased."},
  };
  for (const auto& c : cases) {
    auto controller =
        std::make_shared<USBEraseConfirmationViewController>(disk(c.size, std::nullopt), "NEW", USBEraseFormat::exfat);
    // The sentence is the second label. If the view had fewer than two, at() would throw instead
    // of reading past the end.
    EXPECT_EQ(labels(controller->view()).at(1), c.sentence);
  }
}

// A disk whose format is not recognised falls back to ExFAT, the same choice as for a disk that
// already has it.
TEST_F(EraseFlowViews, TheSetupPreselectsTheCurrentFormatAndExFATOtherwise) {
  struct Case {
    std::optional<USBEraseFormat> current;
    std::string selected;
  } cases[] = {{USBEraseFormat::exfat, "ExFAT"},
               {USBEraseFormat::hfs, "Mac OS Extended"},
               {USBEraseFormat::apfs, "APFS"},
               {USBEraseFormat::fat, "MS-DOS (FAT)"},
               {std::nullopt, "ExFAT"}};
  for (const auto& c : cases) {
    auto controller = std::make_shared<USBEraseSetupViewController>(disk(1, c.current));
    // Called for its effect: the popup is read only once the view has been built.
    controller->view();
    EXPECT_EQ(controller->formatPopup->titleOfSelectedItem(), c.selected);
    // All four formats stay on offer, whichever one is preselected.
    EXPECT_EQ(controller->formatPopup->numberOfItems(), 4);
  }
}

// However narrow or wide its characters, a title that does not fit shortens only its name: the lead,
// both quotes and the name's last character show, and the line fits.
TEST(QuotedNameTitleTest, ShortensTheNameInItsMiddleKeepingTheQuotesAndItsEnd) {
  // The final Z occurs nowhere else in the name, so a line that ends with it must have kept the
  // true end.
  const std::string longLatin = "Samsung Portable SSD T7 Shield Backup Volume for Photographs and Videos 2026Z";
  const std::string japanese =
      "\u5199\u771f\u3068\u30d3\u30c7\u30aa\u306e\u30d0\u30c3\u30af\u30a2\u30c3\u30d7"
      "\u7528\u30dd\u30fc\u30bf\u30d6\u30eb\u30c7\u30a3\u30b9\u30af\u672b";
  std::string emoji;
  // Each visible character is two code points and eight bytes, so width, character count and byte
  // count all differ for this name.
  for (int i = 0; i < 30; ++i) emoji += "\U0001F44D\U0001F3FD";
  emoji += "\u2705";
  struct Case {
    std::string lead, name, trail;
    // Chosen too narrow for the full title, which the loop confirms before it looks at the
    // shortened line.
    double width;
    std::string lastCharacter;
  } cases[] = {
      {"Eject ", longLatin, "", 173, "Z"},          {"Rename ", longLatin, "", 243, "Z"},
      {"Erase Disk ", japanese, "", 253, "\u672b"}, {"Erase ", emoji, "?", 248, "\u2705"},
      {"Erase Volume ", longLatin, "", 150, "Z"},
  };
  for (const auto& c : cases) {
    auto title = QuotedNameTitle::make(c.lead, c.name, c.trail);
    // Changes the width alone and keeps the height the title gave itself.
    title->setFrame({{0, 0}, {c.width, title->frame().height()}});
    ASSERT_TRUE(title->isTruncated()) << c.name;
    const auto shown = title->displayedLines();
    ASSERT_EQ(shown.size(), 1u);
    const auto& line = shown.front();
    EXPECT_TRUE(line.starts_with(c.lead + "\u201C")) << line;
    EXPECT_TRUE(line.ends_with(c.lastCharacter + "\u201D" + c.trail)) << line;
    EXPECT_NE(line.find("\u2026"), std::string::npos) << line;
    // The drawn line is measured against the room for text, with a tiny allowance for rounding.
    EXPECT_LE(title->font.widthOfString(line), title->textWidth() + 1e-9) << line;
    // Shortening affects only what is drawn; the stored text stays whole.
    EXPECT_EQ(title->stringValue, c.lead + "\u201C" + c.name + "\u201D" + c.trail);
  }
  // A title that fits shows whole.
  auto title = QuotedNameTitle::make("Eject ", "STICK", "");
  // This title keeps the frame it was made with, so its natural size must be enough.
  EXPECT_FALSE(title->isTruncated());
  EXPECT_EQ(title->displayedLines(), std::vector<std::string>{"Eject \u201CSTICK\u201D"});
}

// A refusal taller than the screen allows loses lines, ends with an ellipsis and keeps its whole text
// in its tool tip; with room to spare the popover grows to show it all. Either way its Close button
// lies inside the popover.
TEST_F(EraseFlowViews, TheMessageGrowsToItsTextUpToTheHeightLimit) {
  // Builds 600 four-letter words with a space between them, 2999 characters in all, which is far
  // more than 400 points can show.
  std::string message;
  for (int i = 0; i < 600; ++i) message += (i ? " " : "") + std::string(i % 5 ? "word" : "disk");
  // A limit of zero means no limit, so the first pass grows freely and the second is cut.
  for (const double limit : {0.0, 400.0}) {
    auto controller = std::make_shared<USBEraseMessageViewController>(message);
    controller->heightLimit = limit;
    auto root = controller->view();
    const double height = controller->preferredContentSize().height;
    // The root takes its preferred size before the layout, as a popover would give it; the frames
    // read below depend on this.
    root->setFrame({{0, 0}, controller->preferredContentSize()});
    root->layoutSubtreeIfNeeded();
    std::shared_ptr<host::ui::TextField> text;
    std::shared_ptr<host::ui::View> close;
    // Walks the whole tree. It is a std::function because a lambda cannot call itself by name. The
    // text is matched by its stored value, which stays complete even when the drawn lines are cut.
    std::function<void(const std::shared_ptr<host::ui::View>&)> find = [&](const std::shared_ptr<host::ui::View>& v) {
      if (auto field = std::dynamic_pointer_cast<host::ui::TextField>(v); field && field->stringValue == message)
        text = field;
      if (auto button = std::dynamic_pointer_cast<host::ui::Button>(v); button && button->title == "Close") close = v;
      for (const auto& sub : v->subviews()) find(sub);
    };
    find(root);
    ASSERT_TRUE(text && close);
    // A frame is relative to its parent view, so the button is converted to the root's coordinates
    // before the comparison.
    const auto closeFrame = close->convertRectToView(close->bounds(), root.get());
    EXPECT_TRUE(root->bounds().contains(host::gfx::Point{closeFrame.midX(), closeFrame.midY()})) << limit;
    if (limit == 0) {
      EXPECT_GT(height, 600);
      EXPECT_FALSE(text->isTruncated());
      EXPECT_EQ(text->toolTip, "");
    } else {
      EXPECT_LE(height, limit);
      EXPECT_GT(height, limit - text->font.lineHeight());
      EXPECT_TRUE(text->displayedLines().back().ends_with("\u2026"));
      EXPECT_EQ(text->toolTip, message);
    }
  }
}

}  // namespace

}  // namespace usb_erase_flow_test
