// The controls the settings pages are made of: checkboxes, pop-up buttons, text fields that wrap,
// scroll views and titled windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/RunLoop.h"
#include "host/gfx/GraphicsContext.h"
#include "host/ui/Control.h"
#include "host/ui/PopUpButton.h"
#include "host/ui/PopUpMenu.h"
#include "host/ui/ScrollView.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "support/DesktopFixture.h"

namespace controls_test {

using host::gfx::Rect;
using host::gfx::Size;
using host::ui::ButtonType;
using host::ui::ControlStateValue;

namespace {

// Drives controls with simulated mouse input and checks their state, size, drawing and the actions
// they send. A press on a control can start a loop that waits for more input and does not return
// until that input arrives, so withInput queues the later steps before it performs the press.
// Actions arrive at the shared target, whose list of senders shows what was sent and by whom.
// Tests of pure measurement need no desktop and stand outside the fixture.
class ControlsTest : public testing_support::DesktopTest {
 protected:
  // A key titled window whose content's top-left corner is at the event point (100, 100), 300 × 200.
  std::shared_ptr<host::ui::Window> makeWindow() {
    // The event rectangle counts y downwards and window frames count it upwards, hence the
    // conversion. The rectangle describes the content; the title bar is added above it.
    auto window = std::make_shared<host::ui::Window>(host::ui::frameworkRectFromEventRect({{100, 100}, {300, 200}}),
                                                     host::ui::WindowStyleMask::titled,
                                                     host::ui::BackingStoreType::buffered, false);
    window->setContentView(std::make_shared<host::ui::View>());
    window->orderFront();
    window->makeKeyWindow();
    return window;
  }

  // Runs `steps` as the desktop's next input, one per turn of whatever loop is waiting for input.
  void withInput(std::vector<std::function<void()>> steps, const std::function<void()>& act) {
    // The driver refers to this counter and to the steps by reference, so both must stay alive for
    // as long as it is installed.
    std::size_t next = 0;
    auto& loop = host::core::RunLoop::main();
    loop.setDriver([&] {
      // False tells the loop that no input is left.
      if (next >= steps.size()) return false;
      // The index moves on before the step runs, so a step that makes the loop turn again gets the
      // following step and not itself.
      steps[next++]();
      return true;
    });
    act();
    // Removed before returning, because the driver refers to locals of this call.
    loop.setDriver(nullptr);
  }

  // A plain member, so tests that need a shared pointer to it wrap its address with a deleter that
  // does nothing.
  testing_support::RecordingTarget target;
};

TEST_F(ControlsTest, AClickTurnsACheckboxOrAToggleAndThenSendsTheAction) {
  struct Case {
    ButtonType type;
    ControlStateValue before, after;
  };
  // A mixed checkbox goes to on, not off. A radio button that is on stays on, since a click cannot
  // clear it, and a momentary button keeps its state although it still sends its action.
  const Case cases[] = {
      {ButtonType::switchButton, ControlStateValue::off, ControlStateValue::on},
      {ButtonType::switchButton, ControlStateValue::on, ControlStateValue::off},
      {ButtonType::switchButton, ControlStateValue::mixed, ControlStateValue::on},
      {ButtonType::pushOnPushOff, ControlStateValue::on, ControlStateValue::off},
      {ButtonType::radio, ControlStateValue::on, ControlStateValue::on},
      {ButtonType::radio, ControlStateValue::off, ControlStateValue::on},
      {ButtonType::momentaryPushIn, ControlStateValue::off, ControlStateValue::off},
  };
  auto window = makeWindow();
  // The empty deleter leaves ownership with the fixture; a normal one would delete a member.
  auto shared = std::shared_ptr<testing_support::RecordingTarget>(&target, [](auto*) {});
  for (const auto& c : cases) {
    auto button = host::ui::Button::checkboxWithTitle("Keep", shared, "invoke:");
    button->buttonType = c.type;
    button->state = c.before;
    window->contentView()->addSubview(button);
    // One target serves all the cases, so the senders of the previous case must go before the
    // count below means anything.
    target.senders.clear();
    // The release is queued first because the press does not return until the button has seen it.
    withInput({[&] { sim::postMouseRelease(*desktop, sim::MouseButton::left); }}, [&] {
      moveTo(centreOf(*button));
      sim::postMousePress(*desktop, sim::MouseButton::left, 0);
    });
    EXPECT_EQ(button->state, c.after) << static_cast<int>(c.type) << " " << static_cast<int>(c.before);
    ASSERT_EQ(target.senders.size(), 1u);
    EXPECT_EQ(target.senders[0], button);
    // The next case's button would otherwise share the window with this one and lie at the same
    // place.
    button->removeFromSuperview();
  }
}

TEST(Button, IntrinsicSizeFollowsTitleImageAndKind) {
  const auto font = host::gfx::Font::systemFont(13);
  auto push = host::ui::Button::buttonWithTitle("Rename", {}, "");
  // A push button adds 24 points to its title's width, and a checkbox 20 for its box and gap.
  EXPECT_EQ(push->intrinsicContentSize(), (Size{font.widthOfString("Rename") + 24, 21}));
  EXPECT_EQ(push->frame().size, push->intrinsicContentSize());
  auto box = host::ui::Button::checkboxWithTitle("Keep", {}, "");
  EXPECT_EQ(box->intrinsicContentSize(), (Size{20 + font.widthOfString("Keep"), 16}));
  auto bare = std::make_shared<host::ui::Button>();
  // With neither title nor image there is nothing to measure, and -1 means no size of its own in
  // that direction.
  EXPECT_EQ(bare->intrinsicContentSize(), (Size{-1, -1}));
  bare->image = std::make_shared<host::gfx::Image>(host::gfx::Image::named("App", {16, 16}));
  bare->imagePosition = host::ui::ImagePosition::imageOnly;
  bare->isBordered = false;
  EXPECT_EQ(bare->intrinsicContentSize(), (Size{16, 16}));
}

TEST_F(ControlsTest, APopUpButtonChoosesInItsPopUpMenuAndSendsItsAction) {
  auto window = makeWindow();
  auto popUp = std::make_shared<host::ui::PopUpButton>(Rect{{20, 100}, {150, 21}});
  // Equal titles stay separate items: index 2 has to exist for the selection below, and index 1 is
  // chosen later.
  popUp->addItemsWithTitles({"Root menu", "Work", "Work"});
  EXPECT_EQ(popUp->indexOfSelectedItem(), 0);  // the first item added is selected
  popUp->selectItemAtIndex(2);
  auto shared = std::shared_ptr<testing_support::RecordingTarget>(&target, [](auto*) {});
  popUp->target = shared;
  popUp->action = "invoke:";
  window->contentView()->addSubview(popUp);

  // A click opens the menu with the selected item on, over the button; cancelling changes nothing.
  std::optional<host::ui::OpenPopUp> shown;
  // The first step ends the click and the menu stays open; the second looks at it and closes it.
  // Both run inside the press, which returns when tracking ends.
  withInput({[&] { sim::postMouseRelease(*desktop, sim::MouseButton::left); },
             [&] {
               // Read here because the menu is open just while the press is being handled.
               shown = host::ui::openPopUp();
               host::ui::cancelPopUpTracking(nullptr);
             }},
            [&] {
              moveTo(centreOf(*popUp));
              sim::postMousePress(*desktop, sim::MouseButton::left, 0);
            });
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->menu, popUp->menu());
  // Screen y grows upwards, so the third item's top lies below the menu's top by 5 points and two
  // rows of 22, 49 in all.
  const auto itemFrame = shown->frame.maxY() - 5 - 2 * 22;  // the top of the third item
  // Bounds go to window coordinates first (a null view stands for the window) and then to the
  // screen, where the menu's frame is given.
  const auto buttonTop = window->convertRectToScreen(popUp->convertRectToView(popUp->bounds(), nullptr)).maxY();
  EXPECT_DOUBLE_EQ(itemFrame, buttonTop);
  std::vector<ControlStateValue> states;
  for (const auto& item : shown->menu->itemArray()) states.push_back(item->state);
  EXPECT_EQ(states, (std::vector{ControlStateValue::off, ControlStateValue::off, ControlStateValue::on}));
  EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
  EXPECT_TRUE(target.senders.empty());

  // Choosing selects the item, then the button's action goes out.
  withInput({[&] { sim::postMouseRelease(*desktop, sim::MouseButton::left); },
             [&] { host::ui::choosePopUpItem(popUp->itemAtIndex(1)); }},
            [&] { sim::postMousePress(*desktop, sim::MouseButton::left, 0); });
  // Both items are titled the same, so the index is what shows that the choice moved from 2 to 1.
  EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
  EXPECT_EQ(popUp->titleOfSelectedItem(), "Work");
  ASSERT_EQ(target.senders.size(), 1u);
  EXPECT_EQ(target.senders[0], popUp);

  // The valid indices are 0 to 2. An index past the end clears the selection instead of keeping
  // the old one.
  popUp->selectItemAtIndex(3);
  EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
  EXPECT_EQ(popUp->titleOfSelectedItem(), "");
}

TEST(TextField, LinesBreakAtLineBreaksAndWrapAtSpacesWithinThePreferredWidth) {
  const auto font = host::gfx::Font::systemFont(13);
  // Half a space of slack lets the measured words fit without leaving room for another word, and
  // keeps rounding from deciding the break.
  const double space = font.widthOfString(" ");
  struct Case {
    std::string text;
    bool wraps;
    double width;
    std::vector<std::string> lines;
  };
  // A field that does not wrap ignores the width, and an empty text still has one line. A carriage
  // return followed by a line feed counts as one break. The space at which a line wraps belongs to
  // neither line. At width 1 nothing fits, yet every line takes one character, so the wrapping
  // always moves forward.
  const Case cases[] = {
      {"one line", false, 10, {"one line"}},
      {"a\nb\r\nc\rd", false, 1000, {"a", "b", "c", "d"}},
      {"a\u2028b\u2029c\u0085d\ve\ff", false, 1000, {"a", "b", "c", "d", "e", "f"}},
      {"", false, 1000, {""}},
      {"aa bb cc", true, font.widthOfString("aa bb") + space / 2, {"aa bb", "cc"}},
      {"aa bb cc", true, font.widthOfString("aa"), {"aa", "bb", "cc"}},
      // A word wider than the width breaks between characters, never inside one.
      {"aaaaaa x", true, font.widthOfString("aaa") + space / 2, {"aaa", "aaa", "x"}},
      {"e\u0301e\u0301e\u0301", true, font.widthOfString("e\u0301e\u0301") + space / 2, {"e\u0301e\u0301", "e\u0301"}},
      {"longword x", true, 1, {"l", "o", "n", "g", "w", "o", "r", "d", "x"}},
      {"aa bb\ncc dd", true, font.widthOfString("aa bb"), {"aa bb", "cc dd"}},
  };
  for (const auto& c : cases) {
    auto field = host::ui::TextField::labelWithString(c.text);
    field->wraps = c.wraps;
    EXPECT_EQ(field->lines(c.width), c.lines) << c.text;
  }

  // A wrapping label measures its lines at its preferred width; a field of its own has only a height.
  auto label = host::ui::TextField::wrappingLabelWithString("aa bb cc");
  // The 4 points are the margins, 2 on either side, so the text gets exactly the width of its
  // first two words and needs two lines.
  label->preferredMaxLayoutWidth = font.widthOfString("aa bb") + 4;
  EXPECT_EQ(label->intrinsicContentSize(), (Size{font.widthOfString("aa bb") + 4, 2 * font.lineHeight()}));
  // Zero means no preferred width, so the text is measured as one line.
  label->preferredMaxLayoutWidth = 0;
  EXPECT_EQ(label->intrinsicContentSize(), (Size{font.widthOfString("aa bb cc") + 4, font.lineHeight()}));
  host::ui::TextField field;
  EXPECT_TRUE(field.isEditable);
  EXPECT_EQ(field.intrinsicContentSize(), (Size{-1, font.lineHeight() + 6}));
}

TEST(TextField, EachLineIsShortenedAsTheStyleSays) {
  auto label = host::ui::TextField::labelWithString("com.example.Editor\nFile \u203a Open Recent \u203a Clear Menu");
  label->font = host::gfx::Font::systemFont(11);
  label->style.lineBreakMode = host::gfx::LineBreakMode::truncatingMiddle;
  // The margins leave 100 points for text: enough for the first line, too few for the second.
  // Shortening is decided line by line.
  label->setFrame({{0, 0}, {104, 26.4}});
  host::gfx::GraphicsContext context;
  label->displayInContext(context);
  std::vector<std::string> drawn;
  for (const auto& op : context.operations()) drawn.push_back(op.text);
  // Stops the test here if a line is missing, since the checks below index both.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], "com.example.Editor");
  EXPECT_EQ(drawn[1].find("File"), 0u);
  EXPECT_NE(drawn[1].find("\u2026"), std::string::npos);
  EXPECT_NE(drawn[1].find("Menu"), std::string::npos);
  // From the top down; the label's y grows upwards.
  EXPECT_EQ(context.operations()[0].rect.minY(), 26.4 - label->font.lineHeight());
  EXPECT_EQ(context.operations()[1].rect.minY(), 26.4 - 2 * label->font.lineHeight());
}

TEST(TextField, TellsWhatItShowsOfItsTextAndMarksLinesCutOffWithAnEllipsis) {
  const auto font = host::gfx::Font::systemFont(13);
  auto label = host::ui::TextField::wrappingLabelWithString("aa bb cc dd ee");
  // Wide enough for two of the words but not for three, so five words make three lines.
  const double width = font.widthOfString("aa bb") + font.widthOfString(" ") / 2;
  label->setFrame({{0, 0}, {width + 2 * host::ui::TextField::horizontalMargin, 100}});
  EXPECT_EQ(label->displayedLines(), (std::vector<std::string>{"aa bb", "cc dd", "ee"}));
  EXPECT_FALSE(label->isTruncated());

  // Lines cut off are text left out, marked or not.
  label->maximumNumberOfLines = 2;
  EXPECT_EQ(label->displayedLines(), (std::vector<std::string>{"aa bb", "cc dd"}));
  EXPECT_TRUE(label->isTruncated());
  label->truncatesLastVisibleLine = true;
  const auto shown = label->displayedLines();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "aa bb");
  // The ellipsis needs room within the same width, so the end of the line gives way to it.
  EXPECT_TRUE(shown[1].starts_with("cc") && shown[1].ends_with("\u2026")) << shown[1];
  EXPECT_LE(font.widthOfString(shown[1]), width);

  // One line shortened by its style.
  auto title = host::ui::TextField::labelWithString("Quarterly Report");
  title->style.lineBreakMode = host::gfx::LineBreakMode::truncatingMiddle;
  title->setFrame({{0, 0}, {font.widthOfString("Quarterly") + 4, 16}});
  EXPECT_TRUE(title->isTruncated());
  EXPECT_NE(title->displayedLines().front().find("\u2026"), std::string::npos);
  // At its own measured size, margins included, the title fits whole again.
  title->setFrame({{0, 0}, title->intrinsicContentSize()});
  EXPECT_FALSE(title->isTruncated());
}

TEST_F(ControlsTest, SelectingAFieldsTextMakesItFirstResponderUntilTheTextChanges) {
  auto window = makeWindow();
  auto field = std::make_shared<host::ui::TextField>(Rect{{10, 10}, {100, 22}});
  field->stringValue = "Work";
  auto label = host::ui::TextField::labelWithString("Name");
  // Without this a label could take the selection; with it, selectText leaves the window's first
  // responder empty.
  label->isSelectable = false;
  window->contentView()->addSubview(label);
  label->selectText();
  EXPECT_EQ(window->firstResponder(), nullptr);
  field->selectText();  // not in a window yet
  EXPECT_FALSE(field->isTextSelected());
  window->contentView()->addSubview(field);
  field->selectText();
  EXPECT_EQ(window->firstResponder(), field);
  EXPECT_TRUE(field->isTextSelected());
  // Assigning the text drops the selection, but the field stays first responder, as the last check
  // shows.
  field->stringValue = "Home";
  EXPECT_FALSE(field->isTextSelected());
  EXPECT_FALSE(window->makeFirstResponder(std::make_shared<host::ui::View>()));  // not of this window
  EXPECT_EQ(window->firstResponder(), field);
}

TEST_F(ControlsTest, ATitledWindowsFrameHasItsTitleBarAboveTheContent) {
  auto window = makeWindow();
  // The content's 200 points and a title bar of 28.
  EXPECT_EQ(window->frame().size, (Size{300, 228}));
  EXPECT_EQ(window->contentView()->frame(), (Rect{{0, 0}, {300, 200}}));
  EXPECT_EQ(window->contentRectForFrameRect(window->frame()).size, (Size{300, 200}));
  // Resizing the frame resizes the content: 328 - 28 = 300.
  window->setFrame({{0, 0}, {400, 328}}, false);
  EXPECT_EQ(window->contentView()->frame().size, (Size{400, 300}));
  // The content lies under the title bar.
  EXPECT_EQ(window->convertRectToScreen(window->contentView()->frame()).maxY(), window->frame().maxY() - 28);
  // With no style bits there is no title bar, so the frame equals the content rectangle.
  auto borderless = host::ui::Window({{0, 0}, {10, 10}}, 0, host::ui::BackingStoreType::buffered, false);
  EXPECT_EQ(borderless.frame(), (Rect{{0, 0}, {10, 10}}));
}

TEST_F(ControlsTest, AScrollViewShowsItsDocumentFromTheTopAndClipsIt) {
  auto window = makeWindow();
  auto scroll = std::make_shared<host::ui::ScrollView>(Rect{{0, 0}, {100, 50}});
  scroll->drawsBackground = false;
  auto document = std::make_shared<host::ui::TextField>();
  document->stringValue = "a\nb\nc\nd\ne";
  // A bezel would add to the field's height; without it the height is exactly five lines.
  document->isBezeled = false;
  document->translatesAutoresizingMaskIntoConstraints = false;
  scroll->setDocumentView(document);
  window->contentView()->addSubview(scroll);
  scroll->layoutSubtreeIfNeeded();
  const double height = 5 * document->font.lineHeight();
  EXPECT_EQ(document->frame(), (Rect{{0, 0}, {100, height}}));  // at least as wide as the scroll view
  // Far past the end, so the distance is held to the document's height less the 50 visible points.
  scroll->scrollToDistance(1000);
  EXPECT_EQ(scroll->scrolledDistance(), height - 50);
  // Scrolling down moves the document to a negative y, so y counts downwards inside the scroll
  // view.
  EXPECT_EQ(document->frame().minY(), -(height - 50));

  host::gfx::GraphicsContext context;
  scroll->displayInContext(context);
  // The loop below would pass without checking anything if nothing had been drawn.
  ASSERT_FALSE(context.operations().empty());
  for (const auto& op : context.operations()) EXPECT_EQ(op.clip, (Rect{{0, 0}, {100, 50}}));
}

}  // namespace

}  // namespace controls_test
