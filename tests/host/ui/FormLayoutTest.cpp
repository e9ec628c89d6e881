// The controls and layout a small form is made of: edge constraints, grids, wrapping labels with a
// line limit, text typed into a field and buttons pressed by their key equivalents.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/gfx/GraphicsContext.h"
#include "host/gfx/Image.h"
#include "host/ui/Control.h"
#include "host/ui/GridView.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"

namespace form_layout_test {

using host::gfx::Rect;
using host::gfx::Size;
using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;
using host::ui::TextField;
using host::ui::View;

namespace {

// A vertical stack pinned to a container's leading, trailing and top edges, as a popover's column.
std::shared_ptr<host::ui::StackView> pinnedColumn(const std::shared_ptr<View>& container) {
  auto stack = std::make_shared<host::ui::StackView>();
  stack->orientation = host::ui::LayoutOrientation::vertical;
  stack->alignment = host::ui::StackViewAlignment::leading;
  stack->spacing = 10;
  stack->translatesAutoresizingMaskIntoConstraints = false;
  // The stack joins the container before the constraints are activated, so that they link views of
  // one tree.
  container->addSubview(stack);
  // Trailing takes a negative constant to lie inside: 280 - 16 - 16 leaves a column 248 wide. The
  // top constant counts downwards although the container's y grows upwards.
  LayoutConstraint::activate({
      LayoutConstraint::make(stack, LayoutAttribute::leading, container, LayoutAttribute::leading, 16),
      LayoutConstraint::make(stack, LayoutAttribute::trailing, container, LayoutAttribute::trailing, -16),
      LayoutConstraint::make(stack, LayoutAttribute::top, container, LayoutAttribute::top, 14),
  });
  return stack;
}

TEST(FormLayout, EdgesPinAColumnWhoseWrappingLabelsTakeItsWidthAndTheirLineLimit) {
  auto container = std::make_shared<View>(Rect{{0, 0}, {280, 195}});
  auto stack = pinnedColumn(container);
  const std::string words = "All data on this 32.01 GB USB disk will be permanently erased, and more words follow.";
  auto message = TextField::wrappingLabelWithString(words);
  auto limited = TextField::wrappingLabelWithString(words + " " + words);
  limited->maximumNumberOfLines = 2;
  auto fixed = std::make_shared<View>();
  // The casts give the braced list a single element type, as two of the views are text fields and
  // one is a plain view.
  for (const auto& view : {std::static_pointer_cast<View>(message), std::static_pointer_cast<View>(limited), fixed})
    stack->addArrangedSubview(view);
  // Tied to the stack's width, the labels have a width to wrap at; their heights then follow from
  // the number of lines.
  for (const auto& label : {message, limited})
    LayoutConstraint::make(label, LayoutAttribute::width, stack, LayoutAttribute::width, 0)->setActive(true);
  // A plain view has no content to give it a height, so it gets one here.
  LayoutConstraint::make(fixed, LayoutAttribute::height, 20)->setActive(true);
  container->layoutSubtreeIfNeeded();

  const double line = message->font.lineHeight();
  // The text has the column's 248 points less the margins on both sides, which is 244.
  const auto messageLines = message->lines(248 - 2 * TextField::horizontalMargin).size();
  // If the text fitted on one line, the test would say nothing about wrapping.
  ASSERT_GT(messageLines, 1u);
  EXPECT_EQ(limited->lines(244).size(), 2u);
  // The three views from top to bottom with the spacing of 10 between them: the message, the two
  // lines of the limited label, and the fixed 20.
  const double height = line * static_cast<double>(messageLines) + 10 + 2 * line + 10 + 20;
  // 16 from the left and right, 14 below the top (the container's y runs upwards); no bottom edge,
  // so the column is as tall as its content.
  EXPECT_EQ(stack->frame(), (Rect{{16, 195 - 14 - height}, {248, height}}));
  // The first arranged view sits at y 0, so inside the stack y counts from the top, unlike in the
  // container.
  EXPECT_EQ(message->frame(), (Rect{{0, 0}, {248, line * static_cast<double>(messageLines)}}));
  EXPECT_EQ(limited->frame().height(), 2 * line);
}

TEST(FormLayout, AGridLinesUpItsColumnsAndRows) {
  auto name = TextField::labelWithString("Name:");
  auto format = TextField::labelWithString("Format:");
  auto field = std::make_shared<TextField>();
  auto popUp = std::make_shared<host::ui::Button>();
  popUp->title = "ExFAT";
  // Equal widths of 165 make the second column exactly that wide, whatever the field and the
  // button would ask for.
  for (const auto& view : {std::static_pointer_cast<View>(field), std::static_pointer_cast<View>(popUp)})
    LayoutConstraint::make(view, LayoutAttribute::width, 165)->setActive(true);
  auto grid = host::ui::GridView::gridViewWithViews({{name, field}, {format, popUp}});
  grid->rowSpacing = 8;
  grid->columnSpacing = 10;
  grid->columnAtIndex(0)->xPlacement = host::ui::GridCellPlacement::trailing;
  // The later setting replaces the earlier one, and the label positions below rely on leading.
  grid->columnAtIndex(0)->xPlacement = host::ui::GridCellPlacement::leading;
  EXPECT_EQ(grid->numberOfRows(), 2);
  EXPECT_EQ(grid->numberOfColumns(), 2);
  // Columns count from 0, so index 2 is past the end and gives null.
  EXPECT_FALSE(grid->columnAtIndex(2));
  EXPECT_EQ(grid->cellViewAt(1, 1), popUp);

  // A column is as wide as its widest view, so this width also decides where the second column
  // starts.
  const double labels = format->intrinsicContentSize().width;  // the wider label
  const double fieldHeight = field->intrinsicContentSize().height;
  // Row heights work the same way: the field sets the first and the button's 21 the second, with
  // one spacing of 8 between them.
  EXPECT_EQ(grid->fittingSize(), (Size{labels + 10 + 165, fieldHeight + 8 + 21}));
  // The grid has no superview to size it, so it gets its frame by hand before the layout.
  grid->setFrame({{0, 0}, grid->fittingSize()});
  grid->layoutSubtreeIfNeeded();
  // The labels at the leading edge of their column, every view centred in its row (from the top).
  const double labelHeight = name->intrinsicContentSize().height;
  EXPECT_EQ(name->frame(), (Rect{{0, (fieldHeight - labelHeight) / 2}, name->intrinsicContentSize()}));
  EXPECT_EQ(field->frame(), (Rect{{labels + 10, 0}, {165, fieldHeight}}));
  // The second row starts below the first and its spacing; half of the height left over then goes
  // above the label.
  EXPECT_EQ(format->frame().minY(), fieldHeight + 8 + (21 - labelHeight) / 2);
  EXPECT_EQ(popUp->frame(), (Rect{{labels + 10, fieldHeight + 8}, {165, 21}}));
}

// Supplies a titled window and buttons that report to one recording target. The buttons go into
// the window's content in the order they are added, which is the order in which a key looks for
// its button.
class FormControlsTest : public testing_support::DesktopTest {
 protected:
  std::shared_ptr<host::ui::Window> makeWindow() {
    auto window = std::make_shared<host::ui::Window>(Rect{{100, 100}, {300, 200}}, host::ui::WindowStyleMask::titled,
                                                     host::ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<View>());
    window->orderFront();
    return window;
  }
  std::shared_ptr<host::ui::Button> addButton(const std::shared_ptr<host::ui::Window>& window, const std::string& title,
                                              const std::string& key) {
    auto button = host::ui::Button::buttonWithTitle(title, target, "invoke:");
    button->keyEquivalent = key;
    window->contentView()->addSubview(button);
    return button;
  }
  // Held by a shared pointer so that it can be handed to the buttons as it is. A new fixture is
  // made for every test, so the list of senders starts empty.
  std::shared_ptr<testing_support::RecordingTarget> target = std::make_shared<testing_support::RecordingTarget>();
};

// Two buttons that cannot be pressed come before the one that can, with the same key. Return must
// pass over both and reach the third.
TEST_F(FormControlsTest, AKeyPressesTheFirstEnabledVisibleButtonWithThatKeyEquivalent) {
  auto window = makeWindow();
  auto hidden = addButton(window, "Hidden", "\r");
  hidden->setHidden(true);
  auto disabled = addButton(window, "Disabled", "\r");
  disabled->setEnabled(false);
  auto cancel = addButton(window, "Cancel", "\x1b");
  auto confirm = addButton(window, "Confirm", "\r");

  EXPECT_TRUE(window->performKeyEquivalent("\r"));
  EXPECT_TRUE(window->performKeyEquivalent("\x1b"));
  // False reports that no button has this key.
  EXPECT_FALSE(window->performKeyEquivalent("x"));
  // The senders follow the order of the keys pressed, not the order in which the buttons were
  // added.
  EXPECT_EQ(target->senders, (std::vector<std::shared_ptr<host::ui::Object>>{confirm, cancel}));
  // With this one disabled too, no button for Return is left to press and the key goes unhandled.
  confirm->setEnabled(false);
  EXPECT_FALSE(window->performKeyEquivalent("\r"));
}

TEST_F(FormControlsTest, TypingReplacesASelectedTextAndOtherwiseAddsToIt) {
  auto window = makeWindow();
  auto field = std::make_shared<TextField>(Rect{{10, 10}, {165, 22}});
  field->stringValue = "USB STICK";
  window->contentView()->addSubview(field);

  field->selectText();
  EXPECT_EQ(window->firstResponder(), field);
  EXPECT_TRUE(field->isTextSelected());
  // The whole text is selected, so the new text takes its place and the selection ends. The next
  // insertion finds no selection and is added at the end.
  field->insertText("BACKUP");
  EXPECT_EQ(field->stringValue, "BACKUP");
  EXPECT_FALSE(field->isTextSelected());
  field->insertText("2");
  EXPECT_EQ(field->stringValue, "BACKUP2");
  // Ending editing: the window's first responder is cleared, and the selection goes with it.
  field->selectText();
  window->makeFirstResponder(nullptr);
  EXPECT_FALSE(field->isTextSelected());
}

TEST(FormLayout, AContentTintColoursTheTitleAndTheSymbolExceptOnTheDefaultButton) {
  // An empty key makes an ordinary button, and Return makes the default one, whose title and
  // symbol are white in spite of the tint.
  for (const std::string key : {"", "\r"}) {
    auto button = host::ui::Button::buttonWithTitle("Move to Trash", {}, "");
    // The button gets an image object of its own, copied from the symbol.
    button->image = std::make_shared<host::gfx::Image>(*host::gfx::Image::systemSymbol("trash", "Move to Trash"));
    button->imagePosition = host::ui::ImagePosition::imageLeading;
    button->contentTintColor = host::gfx::Color::systemRed();
    button->keyEquivalent = key;
    button->setFrame({{0, 0}, button->intrinsicContentSize()});
    host::gfx::GraphicsContext context;
    button->displayInContext(context);
    const auto expected = key.empty() ? host::gfx::Color::systemRed() : host::gfx::Color::rgb(1, 1, 1);
    // Starts below zero so that a title drawn before the image, or without one, fails the check
    // that the image's end is positive.
    double imageEnd = -1;
    for (const auto& op : context.operations()) {
      if (op.kind == host::gfx::DrawOperation::Kind::image) {
        // Stops the test before the next line reads a configuration that is not there.
        ASSERT_TRUE(op.image->symbolConfiguration);
        EXPECT_EQ(op.image->symbolConfiguration->paletteColors, std::vector<host::gfx::Color>{expected});
        imageEnd = op.rect.maxX();
      }
      if (op.kind == host::gfx::DrawOperation::Kind::text) {
        EXPECT_EQ(op.color, expected);
        EXPECT_GT(op.rect.minX(), imageEnd);  // the image before the title
        EXPECT_GT(imageEnd, 0);
      }
    }
  }
}

}  // namespace

}  // namespace form_layout_test
